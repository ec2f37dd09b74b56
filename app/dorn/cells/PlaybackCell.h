#pragma once

// One cell of the playback panel: plays the recordings of one request through its own
// controller, started as a named background task, keeps its state bits in step with the
// controller, shows its status bar and the shared tool bar while the mouse is over it, turns
// the controller's signals into panel commands, notices and dialogs, and runs the clip and
// download functions. Commands to the panel: 1003 closed, 3001 system configuration, 3002
// working, 3003 play live, 3004 current file [index, url], 3005 download queued, 3006 clip
// queued (both with a PlaybackDownload).

#include "PlaybackActionCtrl.h"
#include "PlaybackDownload.h"
#include "PlaybackRequest.h"
#include "VideoCell.h"

#include <QPointer>
#include <QStringList>

#include <functional>

class PlaybackStatusBar;
class PlaybackToolBar;

namespace INFRA {
class BusyLoading;
}

class PlaybackCell : public VideoCell
{
    Q_OBJECT
public:
    // What the clip dialog gives back when the operator confirms it.
    struct ClipChoice
    {
        CKelTime start, end;
        int format = 1; // 1 dav, 2 avi, 3 mp4
        bool encrypt = false;
        QString password;
    };
    // The clip dialog: channel name and the marked range in, the choice out; true when accepted.
    using ClipDialog = std::function<bool(const QString& channelName, const CKelTime& start, const CKelTime& end, ClipChoice* out)>;
    // The record download dialog over the files of the cell (borrowed): the checked files are
    // appended to chosen; true when accepted.
    using DownloadDialog = std::function<bool(QWidget* parent, const CKelFileDescList* files, const QString& channelName,
                                              int source, CKelFileDescList* chosen, int* format, bool* encrypt,
                                              QString* password)>;
    // The download module installs its dialogs here at start; without them nothing is offered.
    static void SetClipDialog(ClipDialog dialog);
    static void SetDownloadDialog(DownloadDialog dialog);
    // How freed memory goes back to the system after the last render view (tests count it).
    static void SetMemoryTrim(std::function<void()> trim);
    static constexpr int TrimDelayMs = 5000;
    // Render views of playback cells alive now, and trims armed but not yet due.
    static int LiveRenderViews();
    static int PendingTrims();
    // The shared tool bar, null while no playback cell exists.
    static PlaybackToolBar* SharedToolBar();

    enum Pending { PendingNone = 0, PendingStop = 1, PendingRestart = 2 };

    explicit PlaybackCell(QWidget* parent);
    ~PlaybackCell() override;

    void SetCommandFunc(Cell::CommandFunc func) { m_command = std::move(func); }

    void Open(const PlaybackRequest& request);
    void Stop() override;
    void ShowCell(bool onPage) override;
    VideoActionCtrl* GetActionCtrl() override { return m_ctrl; }
    void SetupRenderView(INFRA::RenderView* view) override;
    int OnStreamMessage(void* a, unsigned code, void* b) override;

    int GetRecordPeriods(int mask, QVector<RecordTimePeriod>& out);
    int GetEventPeriods(int mask, QVector<RecordTimePeriod>& out);
    int GetFileSegments(QVector<RecordTimePeriod>& out);
    int GetPlaybackMode(int& out);
    int GetSpeed(int& out);
    int GetPlayState(int& out);
    int GetPlayerStatus(CKelTime& out);
    int GetDownloadInfo(PlaybackDownloadInfo* info);
    int GetGraphType() const { return m_graphType; }
    int Pause();
    int Resume();
    int SetPlaybackMode(int mode);
    int SetSpeed(int speed);
    int StepFrame();
    int SeekTime(const CKelTime& time);
    void PlayFileByUrl(const QString& uri);
    void CheckPlayEnd(int second);
    int Refresh();
    int IsCellPlaying() const;
    int ResearchRecords();
    // type 2 searches by the drawn figure: read here (UI thread), searched on a worker, done with
    // the code on the UI thread (PlaybackActionCtrl::SearchByGraph); 1 clears; other types search
    // the device's events on the calling thread.
    int SmartSearch(int type, std::function<void(int rc)> done = {});
    int BeginSmartSearch();
    void StartDrawGraph(int type, int flag);
    void StopDrawGraph();
    void SetModeField(int value);
    void SetSpeedField(int value);
    void SetStateField(int value);
    void SetPlayerTask(KEL_TASK task);
    void DownloadRange();
    void ClipRange();
    // Before the panel deletes the play task: the start ends (or never begins), the cell sends
    // nothing more and its player is closed.
    void ClosePlayerForPanel();

    // The start task of this cell: the operation, "#", the index and a serial of the cell, so
    // that cells of two panels never refuse or wait for each other's starts.
    QString StartTaskName() const;
    PlaybackActionCtrl* Controller() const { return m_ctrl; }
    PlaybackStatusBar* StatusBar() const { return m_statusBar; }
    const PlaybackRequest& Request() const { return m_request; }
    int PendingAction() const { return m_pending; }

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void OnClosed();
    void OnAction(int act);
    void OnPlayFile(QString url);
    void ShowError(int code, QString name);

private:
    void StartPlayback();
    void OnStartFinished(int result);
    void Send(unsigned command, const QVariant& arg);
    void ShowBars();
    void HideBars();
    // Queues the info's files (one task, merged, for a clip) and reports; true when queued.
    bool QueueDownload(PlaybackDownloadInfo& info, int kind, int format, bool encrypt, QString& password);
    void StopBusy();

    PlaybackRequest m_request;
    PlaybackActionCtrl* m_ctrl = nullptr;
    PlaybackStatusBar* m_statusBar = nullptr;
    Cell::CommandFunc m_command;
    // A request that came while the start ran; it starts when that one has ended.
    PlaybackRequest m_queued;
    int m_pending = PendingNone;
    // The start task runs (its work may still use view 0).
    bool m_starting = false;
    int m_graphType = -1;
    quint64 m_serial = 0;
    QPointer<INFRA::BusyLoading> m_busy;
};
