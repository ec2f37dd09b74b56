#include "devices/upgrade/DornUpdaterManager.h"

#include "devices/upgrade/DeviceUpdaterCloud.h"
#include "devices/upgrade/DeviceUpdaterLocal.h"

#include <KelBase/KelBase.h>
#include <KelCore/KelDevice.h>
#include <SightCore/VMSDataTypes.h>

#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <thread>
#include <vector>

namespace {

// Jobs that left the engine and still end on a thread of their own.
std::mutex g_retireMutex;
std::condition_variable g_retired;
int g_retiring = 0;

void DrainRetiring()
{
    // A silent device gets its time-outs (the login, a stop and a reboot), not more.
    const KelDeviceNetSettings s = KelDeviceGetNetSettings();
    DornUpdaterManager::WaitRetired(s.connectTimeoutMs + 2 * 5000 + 1000);
}

} // namespace

struct DornUpdaterManager::Pass
{
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<IDeviceUpdater*> jobs;
    bool answered = false;  // every job of the pass was asked
    bool stop = false;      // the engine goes: its thread waits no more
    bool left = false;      // the engine left the jobs to the pass
};

void DornUpdaterManager::Retire(IDeviceUpdater* job, bool stop, bool reboot)
{
    if (!job)
        return;
    {
        std::lock_guard<std::mutex> lock(g_retireMutex);
        static const bool drained = [] {
            if (QCoreApplication::instance())
                qAddPostRoutine(&DrainRetiring);
            return true;
        }();
        Q_UNUSED(drained)
        ++g_retiring;
    }
    std::thread([job, stop, reboot] {
        if (stop)
            job->Stop();
        if (reboot)
            job->Reboot();
        delete job;
        std::lock_guard<std::mutex> lock(g_retireMutex);
        --g_retiring;
        g_retired.notify_all();
    }).detach();
}

int DornUpdaterManager::RetiringJobs()
{
    std::lock_guard<std::mutex> lock(g_retireMutex);
    return g_retiring;
}

bool DornUpdaterManager::WaitRetired(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(g_retireMutex);
    return g_retired.wait_for(lock, std::chrono::milliseconds(timeoutMs), [] { return g_retiring == 0; });
}

DornUpdaterManager::DornUpdaterManager(QObject* parent, bool startThread)
    : QObject(parent)
    , CKelThread(nullptr, 0, 30)
{
    if (startThread)
        ThreadStart();
}

DornUpdaterManager::~DornUpdaterManager()
{
    {
        // A pass waiting for a device lets the engine's thread go at once.
        std::lock_guard<std::mutex> lock(m_passMutex);
        m_going = true;
        if (m_pass) {
            std::lock_guard<std::mutex> passLock(m_pass->mutex);
            m_pass->stop = true;
            m_pass->cv.notify_all();
        }
    }
    ThreadStop();
    // A job may still log in to its device or hand a file over: it ends on a thread of its own
    // (its transfer is stopped there), so that no device answer is waited for here.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : m_jobs)
        Retire(entry.second, false, false);
    m_jobs.clear();
}

IDeviceUpdater* DornUpdaterManager::CreateUpdater(IVMSDataDEV* device, int kind)
{
    IDeviceUpdater* job = nullptr;
    if (kind == 0)
        job = new DeviceUpdaterLocal(device);
    else if (kind == 1)
        job = new DeviceUpdaterCloud(device);
    if (job)
        job->SetKind(kind);
    return job;
}

int DornUpdaterManager::StartUpgrade(IVMSDataDEV* device, int kind, const char* file)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!device)
        return -9;
    IDeviceUpdater* job = nullptr;
    auto it = m_jobs.find(device);
    if (it != m_jobs.end()) {
        // Only an ended job is used again; one still at work (also before its first report, a
        // cloud job the device accepted, or one a polling pass is asking) is left alone.
        if (!IDeviceUpdater::IsFinished(it->second->GetState()) || it->second->InPass())
            return -6;
        if (it->second->GetKind() == kind) {
            job = it->second;
        } else {
            // A job of the other kind would run the wrong upgrade: make a new one.
            Retire(it->second, false, false);
            m_jobs.erase(it);
        }
    }
    if (!job) {
        job = CreateUpdater(device, kind);
        if (!job) {
            device->SetUpgState(-10);
            return -1;
        }
        if (auto* cloud = dynamic_cast<DeviceUpdaterCloud*>(job))
            cloud->SetStallLimitMs(m_stallLimitMs);
        m_jobs.emplace(device, job);
    }
    job->SetState(IDeviceUpdater::Created);
    job->SetPercent(0);
    if (job->Start(file) == 0)
        return 0;
    job->SetState(IDeviceUpdater::StartFailed);
    device->SetUpgState(IDeviceUpdater::StartFailed);
    return -1;
}

bool DornUpdaterManager::IsStarting(IVMSDataDEV* device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_jobs.find(device);
    return it != m_jobs.end() && it->second->IsStarting();
}

bool DornUpdaterManager::IsUpgrading(IVMSDataDEV* device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_jobs.find(device);
    return it != m_jobs.end() && !IDeviceUpdater::IsFinished(it->second->GetState());
}

void DornUpdaterManager::SetStallLimitMs(qint64 ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stallLimitMs = ms;
    for (auto& entry : m_jobs) {
        if (auto* cloud = dynamic_cast<DeviceUpdaterCloud*>(entry.second))
            cloud->SetStallLimitMs(ms);
    }
}

std::map<unsigned, std::pair<int, int>> DornUpdaterManager::LastStates()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::map<unsigned, std::pair<int, int>> out = m_last;
    // An ended job's last state is told once; later changes of the device are not the engine's.
    for (auto it = m_last.begin(); it != m_last.end();) {
        bool running = false;
        for (const auto& job : m_jobs)
            running = running || job.first->GetID() == it->first;
        it = running ? std::next(it) : m_last.erase(it);
    }
    return out;
}

int DornUpdaterManager::JobCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_jobs.size());
}

void DornUpdaterManager::PollJobs()
{
    // The jobs of the pass, taken under the lock; their progress is asked without it (a cloud
    // job asks its device), so that a device that does not answer holds no caller of the engine.
    std::vector<IDeviceUpdater*> polled;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_jobs.empty())
            return;
        for (auto& entry : m_jobs) {
            if (entry.second->IsStarting())
                continue;
            entry.second->SetInPass(true);
            polled.push_back(entry.second);
        }
    }
    if (polled.empty()) {
        emit SignalProgress();
        return;
    }
    // The questions go on a thread of their own; this one waits for their answers unless the
    // engine goes meanwhile.
    auto pass = std::make_shared<Pass>();
    pass->jobs = polled;
    {
        std::lock_guard<std::mutex> lock(m_passMutex);
        if (m_going) {
            std::lock_guard<std::mutex> jobsLock(m_mutex);
            for (IDeviceUpdater* job : polled)
                job->SetInPass(false);
            return;
        }
        m_pass = pass;
    }
    {
        std::lock_guard<std::mutex> lock(g_retireMutex);
        ++g_retiring; // the pass's thread, until it ended
    }
    std::thread([pass] {
        // A job that has ended (its start failed) is not asked again.
        for (IDeviceUpdater* job : pass->jobs)
            if (!IDeviceUpdater::IsFinished(job->GetState()))
                job->UpdateProgress();
        bool left = false;
        {
            std::lock_guard<std::mutex> lock(pass->mutex);
            pass->answered = true;
            left = pass->left;
            pass->cv.notify_all();
        }
        // Jobs of an engine that went end here, as the engine ends its jobs when it goes.
        if (left) {
            for (IDeviceUpdater* job : pass->jobs)
                Retire(job, false, false);
        }
        std::lock_guard<std::mutex> lock(g_retireMutex);
        --g_retiring;
        g_retired.notify_all();
    }).detach();
    {
        std::unique_lock<std::mutex> lock(pass->mutex);
        pass->cv.wait(lock, [&pass] { return pass->answered || pass->stop; });
        if (!pass->answered) {
            // The engine goes: the pass's jobs are the pass's now.
            pass->left = true;
            lock.unlock();
            std::lock_guard<std::mutex> jobsLock(m_mutex);
            for (IDeviceUpdater* job : polled) {
                for (auto it = m_jobs.begin(); it != m_jobs.end(); ++it) {
                    if (it->second == job) {
                        m_jobs.erase(it);
                        break;
                    }
                }
            }
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_passMutex);
        m_pass.reset();
    }
    if (pass->left)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (IDeviceUpdater* job : polled) {
            job->SetInPass(false);
            IVMSDataDEV* device = job->GetDevice();
            const int state = job->GetState();
            device->SetUpgState(state);
            device->SetUpgPercent(job->GetPercent());
            m_last[device->GetID()] = {state, job->GetPercent()};
            if (!IDeviceUpdater::IsFinished(state))
                continue;
            for (auto it = m_jobs.begin(); it != m_jobs.end(); ++it) {
                if (it->second == job) {
                    m_jobs.erase(it);
                    break;
                }
            }
            // An ended job is stopped (and rebooted after success) on a thread of its own.
            Retire(job, state == 0 || state == -5, state == 0);
        }
    }
    emit SignalProgress();
}

int DornUpdaterManager::Run()
{
    while (IsRunning()) {
        CKelMessageT* msg = KelGetMessage(100);
        if (msg && msg->Command == KEL_MSG_QUIT)
            break;
        PollJobs();
        // Sleep in short steps so that a stop is not held up by a whole second.
        for (int i = 0; i < 10 && !IsStopRequested(); ++i)
            KelSleepMS(100);
    }
    return 0;
}
