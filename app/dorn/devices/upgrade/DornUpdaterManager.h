#pragma once

#include <KelBase/CKelThread.h>

#include <QObject>

#include <map>
#include <memory>
#include <mutex>

class IDeviceUpdater;
class IVMSDataDEV;

// Firmware upgrade engine of the device manager page: one job per device, polled about once a
// second on the engine's own thread, which copies each job's state and percentage into its device
// and ends finished jobs (stop, reboot after success, delete). Receivers of SignalProgress read the
// devices' upgrade state and percentage. No device is asked under the engine's lock, and no
// caller waits for a device: the engine's calls return at once whatever the devices do.
class DornUpdaterManager : public QObject, public CKelThread
{
    Q_OBJECT
public:
    // startThread false: no polling thread (PollJobs is called by hand).
    explicit DornUpdaterManager(QObject* parent = nullptr, bool startThread = true);
    ~DornUpdaterManager() override;

    static IDeviceUpdater* CreateUpdater(IVMSDataDEV* device, int kind);
    // 0 started, -1 not started (the device's state is then -10), -6 the device's job runs,
    // -9 no device. kind 0: file is the firmware path (local 8-bit code page); 1: cloud. The
    // device is reached on the job's own thread: a refusal there ends the job as StartFailed.
    int StartUpgrade(IVMSDataDEV* device, int kind, const char* file);
    int Upgrade(IVMSDataDEV* device, int kind, const char* file) { return StartUpgrade(device, kind, file); }
    bool IsUpgrading(IVMSDataDEV* device);
    // The device's job still logs in and hands its start over, on a thread of its own.
    bool IsStarting(IVMSDataDEV* device);
    // One polling pass.
    void PollJobs();
    // How long a cloud job may stay at 50 % before it fails.
    void SetStallLimitMs(qint64 ms);
    int JobCount();
    // The last state and percentage a pass copied, by device id: for views whose device objects
    // were replaced since the start. An ended job's entry is given once.
    std::map<unsigned, std::pair<int, int>> LastStates();

    // Ended jobs, and jobs of an engine that went, end on threads of their own: a finished job
    // is stopped there (and its device rebooted after success), a job still logging in is
    // waited for there. Those still at it, of all engines; waiting for them, at most timeoutMs.
    static int RetiringJobs();
    static bool WaitRetired(int timeoutMs);

signals:
    void SignalProgress();

protected:
    int Run() override;

private:
    static void Retire(IDeviceUpdater* job, bool stop, bool reboot);
    struct Pass;

    std::mutex m_mutex;
    // The progress questions of the pass under way, asked on a thread of their own. An engine
    // that goes meanwhile leaves them to it: its jobs end there once the devices answered (or
    // their time-outs came), and the engine's delete waits for no device.
    std::mutex m_passMutex;
    std::shared_ptr<Pass> m_pass;
    bool m_going = false;
    std::map<IVMSDataDEV*, IDeviceUpdater*> m_jobs;
    std::map<unsigned, std::pair<int, int>> m_last;
    qint64 m_stallLimitMs = 10 * 60 * 1000;
};
