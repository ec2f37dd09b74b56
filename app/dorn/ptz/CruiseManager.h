#pragma once

#include <KelBase/CKelThread.h>

#include <QByteArray>
#include <QList>
#include <QObject>

class CruiseGrid;
class ICruiseOwner;
class IVMSData;
class IVMSDataCruiseChan;
class IVMSDataCruiseTask;
class IVMSDataGRP;
class IVMSVirtualCruiseTask;
class QTimer;

namespace INFRA {
class VideoPanel;
}

// Run state of a live page's cruise; the page reads and writes it on the UI thread.
struct CruiseRunState
{
    int running = 0;         // 1 while a cruise or a plan runs
    int mode = 0;            // 1 group in one window, 2 group over all windows, 3 stored task
    QByteArray planName;     // the running plan (UTF-8), emptied when a cruise of it starts
    int virtualTaskId = -1;  // stored running cruise
    int bindTaskId = 0;      // stored task played in mode 3
    int planId = 0;          // running plan, 0 none
};

// The cruise runner each live page owns: rotates channels through the windows of the page's
// video panel. A worker thread turns the posted commands 105 (execute), 106 (pause) and 107
// (resume) into signals that reach the slots queued on the UI thread; a 500 ms tick switches
// the windows whose dwell is over. Everything but the worker loop runs on the UI thread.
class CruiseManager : public QObject, public CKelThread
{
    Q_OBJECT
public:
    enum Command : unsigned { Quit = 1, Execute = 105, Pause = 106, Resume = 107 };
    static constexpr int TickMs = 500;

    CruiseManager();
    // Reads "custom.ini" from settingsFolder instead of the program folder (tests).
    explicit CruiseManager(const QString& settingsFolder);
    ~CruiseManager() override;

    void SetOwner(ICruiseOwner* page) { m_owner = page; }
    void SetVideoPanel(INFRA::VideoPanel* panel) { m_videoPanel = panel; }
    // Holds one reference on the live page's view data (null allowed).
    void SetPanelView(IVMSData* view);
    // The working task becomes a copy of task.
    void SetTask(IVMSDataCruiseTask* task);
    void SetDefaultInterval(unsigned seconds) { m_defaultInterval = seconds; }
    unsigned GetDefaultInterval() const { return m_defaultInterval; }
    // Channels of the group's video items into task: all in window (>= 0), or spread over
    // windowCount windows (window < 0). -1 for a null task or group, else 0.
    int BuildTaskFromGroup(IVMSDataCruiseTask* task, IVMSDataGRP* group, unsigned windowCount, int window);

    bool IsRunning() const { return m_state.running == 1; }
    bool IsRunningTask(const QByteArray& name) const { return IsRunning() && m_state.planName == name; }
    // Thread state of the worker (commands are posted only while it runs).
    bool IsThreadRunning() const { return CKelThread::IsRunning(); }

    void NextChannel(int window) { StepChannel(window, true); }
    void PrevChannel(int window) { StepChannel(window, false); }
    CruiseGrid* FindGrid(int window) const;
    // 0, or -1 when the window has no runner.
    int RemoveGrid(int window);
    void CloseAllCruise();

    CruiseRunState& State() { return m_state; }
    const CruiseRunState& State() const { return m_state; }
    const QList<CruiseGrid*>& Runners() const { return m_runners; }
    IVMSVirtualCruiseTask* GetWorkingTask() const { return m_task; }
    bool IgnoreFailedChannel() const { return m_ignoreFailedChannel; }
    bool CruiseShowLogo() const { return m_cruiseShowLogo; }
    QTimer* GetTimer() const { return m_timer; }

    // Kept for completeness; nothing calls them.
    int GetTaskId() const;
    bool IsAnyWindowActive() const;
    void SetGridIndex(int index) { m_gridIndex = index; }
    void SetTimeInterval(unsigned seconds);

signals:
    int SigSingleCruiseNext();
    int SigMultiCruiseNext();
    int SigExecuteTask();
    int SigStopCruise();
    int SigResumeCruise();

public slots:
    int OnExecuteTask();
    int PauseCruise();
    int ResumeCruise();
    void CruiseGridTimeOut();

protected:
    int Run() override;

private:
    void StepChannel(int window, bool forward);
    static void RotateQueue(CruiseGrid* runner);
    void ClearRunners();
    int SetActive(bool active);
    void NotifyStartFailed();
    // The URL a channel plays from: the channel's stream with the device's account put in.
    QByteArray ChannelUrl(IVMSDataCruiseChan* chan) const;

    INFRA::VideoPanel* m_videoPanel = nullptr;
    IVMSVirtualCruiseTask* m_task = nullptr;
    unsigned m_defaultInterval = 5;
    int m_gridIndex = -1;
    bool m_ignoreFailedChannel = false;
    bool m_cruiseShowLogo = false;
    QList<CruiseGrid*> m_runners;
    IVMSData* m_panelView = nullptr;
    QTimer* m_timer = nullptr;
    CruiseRunState m_state;
    ICruiseOwner* m_owner = nullptr;
};
