#include "devices/upgrade/DornUpdaterManager.h"

#include "devices/upgrade/DeviceUpdaterCloud.h"
#include "devices/upgrade/DeviceUpdaterLocal.h"

#include <KelBase/KelBase.h>
#include <SightCore/VMSDataTypes.h>

#include <vector>

DornUpdaterManager::DornUpdaterManager(QObject* parent, bool startThread)
    : QObject(parent)
    , CKelThread(nullptr, 0, 30)
{
    if (startThread)
        ThreadStart();
}

DornUpdaterManager::~DornUpdaterManager()
{
    ThreadStop();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : m_jobs)
        delete entry.second;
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
        // Only an ended job is used again; one still at work (also before its first report, or
        // a cloud job the device accepted) is left alone.
        if (!IDeviceUpdater::IsFinished(it->second->GetState()))
            return -6;
        if (it->second->GetKind() == kind) {
            job = it->second;
        } else {
            // A job of the other kind would run the wrong upgrade: make a new one.
            delete it->second;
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
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_jobs.empty())
            return;
        std::vector<IDeviceUpdater*> ended;
        for (auto it = m_jobs.begin(); it != m_jobs.end();) {
            IDeviceUpdater* job = it->second;
            if (job->IsStarting()) {
                ++it;
                continue;
            }
            job->UpdateProgress();
            IVMSDataDEV* device = job->GetDevice();
            const int state = job->GetState();
            device->SetUpgState(state);
            device->SetUpgPercent(job->GetPercent());
            m_last[device->GetID()] = {state, job->GetPercent()};
            if (IDeviceUpdater::IsFinished(state)) {
                it = m_jobs.erase(it);
                ended.push_back(job);
            } else {
                ++it;
            }
            if (state == 0 || state == -5) {
                job->Stop();
                if (state == 0)
                    job->Reboot();
            }
        }
        for (IDeviceUpdater* job : ended)
            delete job;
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
