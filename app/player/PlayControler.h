#pragma once

#include "KelFile.h"
#include "PlayerConfig.h"

#include <KelBase/IKelCallback.h>
#include <KelCore/KelMedia.h>

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

class CKelFileDesc;
class CKelFileDescList;
class CKelList;
class CKelTime;
class QWidget;

namespace INFRA {
class VideoDisplayPanel;
}

// The player's playback controller: the one play list, the video panel with its 16 views and one
// engine player per view, with each view's speed code, entry and source. Everything runs on the
// UI thread. Result codes: 0 success, the engine's code where an operation forwards one, -1
// failure, -4 missing argument or view out of range, -11 no such list or entry, -17 duplicate.
class CPlayControler : public QObject, public IPlayListSource
{
    Q_OBJECT
public:
    static constexpr int ViewCount = 16;

    static CPlayControler* GetInstance();
    static CPlayControler* Instance() { return GetInstance(); }
    CPlayControler();
    ~CPlayControler() override;

    // Engine and panel.
    int InitializeEngine();
    void ReleaseEngine();
    // Makes the panel (owned) on parent with a rows x cols grid and the picture of empty views.
    int CreatePanel(QWidget* parent, int rows, int cols, const QString& videoLostLogo);
    // Closes every view and deletes the panel.
    int DestroyPanel();
    INFRA::VideoDisplayPanel* Panel() const { return m_panel; }
    int SetLayout(int rows, int cols);
    void SetFullScreen(bool on);
    int GetCurrentView() const { return m_currentView; }
    // "[VideoOption]" ... "harddecoder=1" in "PageConfig.ini" (blanks ignored), read afresh at
    // every call: the program folder's file, then the suite's settings folder's.
    static bool IsHardDecodingEnabled();
    // The switch of "PageConfig.ini": the user's file where it names it, else the program
    // folder's (the installation's default); off when neither does.
    static bool IsHardDecodingEnabled(const QString& programFolder, const QString& userFolder);

    // Play lists (at most one).
    int AddPlayList(const char* name, uint32_t capacity);
    int SetCurrentList(const char* name);
    CKelPlayFileList* FindPlayList(const char* name) const;
    CKelPlayFileList* CurrentList() const { return m_currentList; }
    int AppendListName(CKelList* names) const;
    QStringList ListNames() const override;
    CKelPlayFileList* FindList(const QString& name) const override;
    int AddEntry(const char* name, const CKelFileDesc* desc, CKelFile** out);
    int AddEntries(const char* name, CKelFileDescList* list, std::list<CKelFile*>* added);
    int CopyEntries(const char* name, CKelPlayFileList* source, std::list<CKelFile*>* added);
    int ClearList(const char* name);
    // Unlinks the entry (the caller deletes it); views showing it forget it.
    int RemoveEntry(const char* name, CKelFile* entry);
    int FindEntry(const char* name, const char* source, CKelFile** out) const;

    // Playback of one view. The callback gets the engine's notices on engine threads.
    int OpenStream(int view, CKelFile* entry, void* context, KelCallbackFn fn);
    // Plays the current list's recorded entries from entry on.
    int OpenFiles(int view, CKelFile* entry, void* context, KelCallbackFn fn);
    // 0, or -1 when the panel has no grid for the view (item and source are cleared anyway).
    int CloseView(int view);
    int SeekFile(int view, CKelFile* entry);
    int SeekTime(int view, const CKelTime* time);
    int SeekTime(int view, const CKelTime& time) { return SeekTime(view, &time); }
    int Pause(int view);
    int Resume(int view);
    int Refresh(int view);
    // Speed codes run 16, 8, 4, 2, 1, -2, -4, -8, -16 (1/2 .. 1/16); -1 past either end.
    int Faster(int view, int* newCode);
    int Slower(int view, int* newCode);
    int NormalSpeed(int view);
    int GetSpeed(int view, int* code) const;
    // 0 one frame forward, 1 one key frame back, 2 one key frame forward.
    int Step(int view, int kind);
    int SetPlayBackDirection(int view, int direction);
    int SetPlayBackMode(int view, int mode);
    int Direction() const { return m_direction; }
    // listMode: 0 single, 1 single looped, 2 list, 3 list looped; applied to every view.
    int SetFilePlayMode(int mode, int listMode);
    int ListMode() const { return m_listMode; }
    void SetVolume(uint16_t volume);
    void SetMute(bool muted);
    uint16_t Volume() const { return m_volume; }
    bool Muted() const { return m_muted; }
    int Snapshot(int view, const CKelString& target, CKelString* savedName, int format);
    int SetDisplayScale(int view, int mode, float ratio);
    int ShowSmart(int view, bool on);
    void EnableShowSmart(bool show);
    // The view state word: 0x10 an open player, 0x20 the end reached, 0x40 paused.
    int GetState(int view, uint32_t* state) const;
    unsigned GetState(int view) const;
    int GetPlaybackTime(int view, CKelTime* out) const;
    int GetPlaybackTime(int view, CKelTime& out) const { return GetPlaybackTime(view, &out); }
    KEL_PLAYER GetPlayer(int view) const;
    KEL_PLAYER Player(int view) const { return GetPlayer(view); }
    int GetViewItem(int view, CKelFile** out) const;
    int SetViewItem(int view, CKelFile* entry);
    int GetViewSource(int view, CKelString& out) const;
    int SetViewSource(int view, const CKelString& source);
    CKelFile* GetPlayFileEntry(int view) const;
    // Drops the recorded entries from the files the view's player plays.
    int RemoveFilesFromView(int view, const std::list<CKelFile*>& entries);
    // Appends the recorded entries to the file list of the view's player, so that the view
    // walks on to them: 0, -4 no such view, -1 the view plays no file list, -9 nothing recorded.
    int AddFilesToView(int view, const std::list<CKelFile*>& entries);

    // The stream key of a "vesk" source: the device's key over https, else over http (the
    // password only as a Digest answer), else the configured default key. Empty for other
    // sources (they ask nothing).
    static QByteArray FetchStreamKey(const char* source);
    // The key query (CGI session on url, its key); tests put a recorder in place.
    using KeyQuery = std::function<int(const QByteArray& url, unsigned flags, char key[256])>;
    static KeyQuery& KeyQueryFunction();

public slots:
    void SetCurrentView(int view);

private:
    struct Slot
    {
        KEL_PLAYER player = nullptr;
        KEL_TASK task = nullptr;
    };
    bool Valid(int view) const { return view >= 0 && view < int(m_viewCount); }
    void AllocateViews(uint32_t count);
    // Stops and frees what the view plays; the grid is not touched.
    void ReleaseSlot(int view);
    void ApplyVolume(int view, KEL_PLAYER player);

    std::unique_ptr<CKelPlayFileList> m_list;
    CKelPlayFileList* m_currentList = nullptr;
    int m_filePlayMode = 1;
    int m_listMode = 0;
    int m_direction = 1;
    uint16_t m_volume = 50;
    bool m_muted = false;
    uint16_t m_audioMask = 0;
    uint32_t m_viewCount = 0;
    std::array<int, ViewCount> m_speedCodes{};
    mutable std::mutex m_lock; // guards m_viewItems and m_viewSources
    std::array<CKelFile*, ViewCount> m_viewItems{};
    std::array<CKelString, ViewCount> m_viewSources;
    INFRA::VideoDisplayPanel* m_panel = nullptr;
    int m_currentView = 0;
    std::array<Slot, ViewCount> m_slots;
};
