#include "devices/upgrade/DeviceUpdaterCloud.h"

#include <KelCore/KelDevice.h>

DeviceUpdaterCloud::DeviceUpdaterCloud(IVMSDataDEV* device)
    : IDeviceUpdater(device)
{
}

DeviceUpdaterCloud::~DeviceUpdaterCloud()
{
    JoinStart();
}

int DeviceUpdaterCloud::Start(const char* file)
{
    Q_UNUSED(file)
    if (!m_device)
        return -9;
    JoinStart();
    m_starting = true;
    m_start = std::thread([this] {
        if (Ask() != 0)
            SetState(StartFailed);
        m_starting = false;
    });
    return 0;
}

void DeviceUpdaterCloud::JoinStart()
{
    if (m_start.joinable())
        m_start.join();
}

int DeviceUpdaterCloud::Ask()
{
    if (IDeviceUpdater::Start(nullptr) < 0)
        return -1;
    if (KelDeviceIoControl(m_connection, KelIoCode::CloudUpgradeQuery, &m_info, nullptr, 5000) != 0) {
        SetState(Failed);
        return -1;
    }
    SetState(m_info.GetResult());
    if (m_info.GetResult() == 4 &&
        KelDeviceIoControl(m_connection, KelIoCode::CloudUpgradeRequest, &m_info, nullptr, 5000) != 0) {
        SetState(Failed);
        return -1;
    }
    SetState(CloudRequested);
    return 0;
}

int DeviceUpdaterCloud::UpdateProgress()
{
    if (KelDeviceIoControl(m_connection, KelIoCode::CloudUpgradeProgress, nullptr, &m_info, 5000) != 0) {
        SetState(Failed);
        return 0;
    }
    const int v = m_info.GetResult();
    if (v == -3 || v == -1) {
        SetState(Failed);
        return 0;
    }
    if (v == -2) {
        SetPercent(100);
        SetState(Done);
        return 0;
    }
    const bool wasStalled = GetState() == CloudStalled;
    SetState(Running);
    if (v != GetPercent()) {
        SetPercent(v);
    } else if (GetPercent() == 50) {
        SetState(CloudStalled);
        if (!wasStalled)
            m_stalledSince.start();
        else if (m_stalledSince.isValid() && m_stalledSince.elapsed() >= m_stallLimitMs)
            SetState(Failed);
    }
    if (GetState() != CloudStalled && GetState() != Failed)
        m_stalledSince.invalidate();
    return 0;
}
