#pragma once

#include "KelFile.h"
#include "PlayerConfig.h"

#include <KelCore/KelMedia.h>

#include <QString>

#include <array>
#include <memory>

class CKelFileDesc;
class CKelList;
class CKelTime;

namespace INFRA {
class VideoDisplayPanel;
}

// The player's playback controller: the one play list and the 16 views of the video panel, each
// with its own engine player. Everything runs on the UI thread. Result codes: 0 success, -1
// failure, -4 missing argument or view out of range, -11 no such list or entry, -17 duplicate.
class CPlayControler : public IPlayListSource
{
public:
    static constexpr int ViewCount = 16;

    static CPlayControler* GetInstance();
    CPlayControler();
    ~CPlayControler() override;

    // The panel whose views play; the controller does not own it.
    void SetPanel(INFRA::VideoDisplayPanel* panel) { m_panel = panel; }
    INFRA::VideoDisplayPanel* Panel() const { return m_panel; }

    // Play lists (at most one).
    int AddPlayList(const char* name, uint32_t capacity);
    int SetCurrentList(const char* name);
    CKelPlayFileList* FindPlayList(const char* name) const;
    CKelPlayFileList* CurrentList() const { return m_list.get(); }
    // Appends the list's name (nothing without a list).
    int ListNames(CKelList* names) const;
    QStringList ListNames() const override;
    CKelPlayFileList* FindList(const QString& name) const override;
    int AddEntry(const char* name, const CKelFileDesc* desc, CKelFile** out);
    int CopyEntries(const char* name, CKelPlayFileList* source, std::list<CKelFile*>* added);
    int RemoveEntry(const char* name, CKelFile* entry);

    // Views.
    int GetCurrentView() const { return m_current; }
    void SetCurrentView(int view);
    // Plays the entry in the view (closing what it played before).
    int OpenFile(int view, CKelFile* entry);
    int Stop(int view);
    int Pause(int view);
    int Resume(int view);
    // View state word: 0x10 an open player, 0x20 the end reached, 0x40 paused.
    unsigned GetState(int view) const;
    CKelFile* GetPlayFileEntry(int view) const;
    // The view's current file as a descriptor: 0, or -4 without one.
    int GetPlayFile(int view, CKelFileDesc* desc) const;
    int GetPlaybackTime(int view, CKelTime& time) const;
    int SeekTime(int view, const CKelTime& time);
    // Saves the shown picture into folder: 0 and the path written, or the engine's code.
    int Snapshot(int view, const QString& folder, int format, QString* saved);
    void EnableShowSmart(bool show);
    KEL_PLAYER Player(int view) const;

private:
    struct View
    {
        KEL_PLAYER player = nullptr;
        CKelFile* entry = nullptr;
    };
    bool Valid(int view) const { return view >= 0 && view < ViewCount; }

    INFRA::VideoDisplayPanel* m_panel = nullptr;
    std::unique_ptr<CKelPlayFileList> m_list;
    std::array<View, ViewCount> m_views;
    int m_current = 0;
};
