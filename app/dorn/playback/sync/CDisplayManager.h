#pragma once

// The synchronised-playback manager of the classic playback page: one engine player per window
// of its video panel, all players in one play task, so that windows pause, step, seek and change
// speed and direction alone or in step.
//
// Threads: every operation is for the UI thread, except SeekTime, Resume (the seek threads) and
// QueryPlaybackTime (the play-time poller). Engine notices arrive on engine threads and are
// passed on to the UI thread before they read a window record or touch a cell, so that a close
// on the UI thread never races them.
// Lock: one plain mutex guards the window map and each window's open generation; no engine call
// is made from a worker while holding it.

#include "SeekRequest.h"
#include "VMSDataPBGrid.h"

#include "core/DornDispatcher.h"

#include <KelBase/IKelCallback.h>
#include <KelCore/KelMedia.h>
#include <SightInfra/VideoPanel.h>

#include <QObject>
#include <QPointer>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

class CSeekTimeThread;
class CPlaybackTime;
class CSmartSeekTimeThread;
class CKelMsg;
class IVMSDataPRE;

// What the manager asks of the record searches of its windows: the windows' search managers
// move with an exchange, and a window's searched day bounds its first file.
class PlaybackSearchLink
{
public:
    virtual ~PlaybackSearchLink() = default;
    virtual void ExchangeWindows(int a, int b) = 0;
    // False when the window has no search (then its files stay as they are).
    virtual bool GetWindowDate(int window, CKelTime* day) = 0;
};

class CDisplayManager : public QObject, public DornDispatcher
{
    Q_OBJECT
public:
    explicit CDisplayManager(int windowCount);
    // Closes the windows that still have players first: an open player holds the callbacks.
    ~CDisplayManager() override;

    static CDisplayManager* Instance();
    static void DestroyInstance();

    void SetPanel(QObject* panel);
    INFRA::VideoDisplayPanel* GetVideoPanel() const { return m_panel.data(); }
    int GetWindowCount() const { return m_count; }
    void SetSearchManager(PlaybackSearchLink* manager) { m_search = manager; }
    void SetNotifyCallback(void (*fn)(void*), void* context)
    {
        m_notify = fn;
        m_notifyContext = context;
    }
    int GetStatusFlag() const { return m_status; }
    bool IsSyncMode() const { return m_sync; }
    void SetSyncFlag(bool on) { m_sync = on; }

    // Window records; -1 means the selected window.
    VMSDataPBGrid* GetWindowData(int window) const;
    void* GetWindowPlayer(int window) const;
    CKelFileDescList* GetWindowFileList(int window) const;
    VMSDataPBGrid* CreateWindowData(int window);
    VMSDataPBGrid* CreateWindowDataLocked(int window);
    int SetWindowChannel(int window, int chanId, int groupId, int devId, int chanIndex);
    // The record owns files (and items) from here on, also on failure.
    int SetWindowFiles(int window, CKelFileDescList* files);
    int SetWindowEventItems(int window, QList<EventSearchItem*>* items);
    int SetWindowFlag(int window, int value);
    int SetWindowState(int window, int value);
    int SetWindowDirection(int window, int value);
    int SetWindowSpeedLevel(int window, int value);
    int SetWindowListening(int window, int value);
    int SetWindowRecordStatus(int window, int value);
    int SetWindowTalkStatus(int window, int value);
    int SetWindowTimeout(int window, int ms);
    bool IsWindowTimedOut(int window) const;
    int SetSelectedWindow(int window);
    int GetSelectedWindow() const { return m_selected; }
    void ExchangeWindows(int a, int b);
    int FindWindowByPlayer(void* player) const;
    VMSDataPBGrid* FindWindowByChannel(int chanId) const;

    int GetPlayState(int window) const;
    int GetActiveWindowCount() const;
    bool HasPlayingWindow() const;
    int GetPlayDirection(int window) const;
    int GetSpeedLevel(int window) const;
    bool IsListening(int window) const;
    bool IsSelectedListening() const { return IsListening(m_selected); }
    int GetChanID(int window) const;
    int GetSelectedChanID() const { return GetChanID(m_selected); }
    int GetRecordStatus(int window) const;
    int GetTalkStatus(int window) const;
    int GetCurrentFile(int window, CKelFileDesc* out) const;

    // Opening and closing.
    int OpenRecord(int window, CKelTime* time, bool localFile, bool noSeek, const char* key);
    int CloseWindow(int window, bool manual);
    int ClosePlayer(int window);
    int CancelPending();
    CKelFileDesc* FindFileAt(CKelFileDescList* list, CKelTime* time) const;
    const CKelTime* FindTimeInList(CKelFileDescList* list, CKelTime* time) const;
    void ClampFirstFileStart(CKelFileDescList* list, int window);
    // Cloud credentials into a record file's address: "/authen=user&password" (both
    // percent-encoded) before "/cloudid=", replacing one that stands before it; an address whose
    // "/authen=" follows "/cloudid=" stays as it is.
    static QByteArray WithCloudCredentials(const QByteArray& uri, const QString& user, const QString& password);

    // The seek threads' check: true while the window has not been closed or opened again since
    // the generation was taken (always true for the whole task, -1).
    bool IsCurrentGeneration(int window, uint64_t generation) const;
    uint64_t WindowGeneration(int window) const;

    // Transport.
    int SetPause(int window, bool pause);
    int Resume(int window) { return SetPause(window, false); }
    bool StepFrame(int window, bool start);
    void* StepFrameBack(int, int) { return nullptr; }
    int SeekTime(int window, CKelTime* time);
    int SeekWindowTime(int window, CKelTime* time);
    void RequestSeek(int window, CKelTime time, bool all);
    bool GetSeekState();
    void RequestSmartSeek(int window, CKelTime time);
    void ClearSmartSeek();
    void SetTimeWindow(int window);
    int GetPolledTime(CKelTime* out);
    int GetPlaybackTime(int window, CKelTime* out);
    int QueryPlaybackTime(int window, CKelTime* out);
    int GetPlayerState(int window, unsigned* out);
    int SetPlayBackMode(int window, int mode);
    void PlayForward(int window);
    void PlayReverse(int window);
    int SetSpeed(int window, int level);
    int Faster(int window);
    int Slower(int window);
    int SetSync(CKelTime* time, bool on);
    int StartListen(int window, int volume, bool mark);
    int StopListen(int window, bool mark);
    int SetVolume(int window, int volume);
    int Snapshot(int window, int flags, const char* target, CKelString* savedName, int format);
    int SetDisplayScale(int window, int mode, float ratio);
    void RefreshWindow(int window);
    void RefreshAll(int window);
    VMSDataPBGrid* setClipStartPos();
    VMSDataPBGrid* setClipEndPos();
    CKelTime* GetClipStart();
    CKelTime* GetClipEnd();
    int GetSelectedWindowFlag() const;
    // Drawing on the selected window's picture: kind 0 line, 1 area, 2 motion cells (whole 1:
    // every cell); the block layouts are INFRA::GridView's.
    int StartDrawGeometry(int kind, int whole);
    int StopDrawGeometry();
    // out: a block of INFRA::GridView::GeometrySize(kind) bytes.
    int GetDrawnGeometry(int kind, void* out);
    void SetSmartSearchMode(bool) {}
    void CheckFileEnd(int window, int position);
    // The engine's speed code of a level k: 2^k, or -(2^-k) below normal speed.
    static int SpeedCode(int level);

signals:
    void onChangeFile(uint window);
    void signalPlayStatusChanged(uint groupId, uint chnId, int status);
    void SignalGridViewChanged(IVMSDataPRE* data, int index);

public slots:
    void OnPBSelectGridViewChanged(IVMSDataPRE* data, int index);

private:
    static int OnStream(void* context, unsigned code, void* p1, void* p2, void* p3);
    static int OnDraw(void* context, unsigned code, void* p1, void* p2, void* p3);
    static int OnSettings(void* context, unsigned code, void* p1, void* p2, void* p3);
    // UI thread: a player moved to another file (the message's URL and the descriptor it
    // carried, when it carried one).
    void HandleFileChanged(void* player, const QByteArray& url, const CKelFileDesc& desc, bool hasDesc);
    void HandleDraw();
    void UpdateCurrentFile(int window, const CKelFileDesc& file);
    void ReleaseChannel(int window);
    void BumpGeneration(int window);
    VMSDataPBGrid* RecordLocked(int window) const;
    template <typename F>
    int ForWindows(int window, F&& set, bool needPlayer = false);

    int m_count;
    KEL_TASK m_task = nullptr;
    std::map<int, std::unique_ptr<VMSDataPBGrid>> m_windows;
    std::map<int, uint64_t> m_generation;
    mutable std::mutex m_lock;
    int m_selected = -1;
    PlaybackSearchLink* m_search = nullptr;
    QPointer<INFRA::VideoDisplayPanel> m_panel;
    bool m_sync = false;
    int m_listening = -1;
    std::unique_ptr<IKelCallback> m_streamCb, m_drawCb, m_settingsCb;
    void (*m_notify)(void*) = nullptr;
    void* m_notifyContext = nullptr;
    int m_status = 0;
    std::atomic<bool> m_drawPosted{false};
    CSeekTimeThread* m_seek = nullptr;
    CPlaybackTime* m_poller = nullptr;
    CSmartSeekTimeThread* m_smartSeek = nullptr;
};
