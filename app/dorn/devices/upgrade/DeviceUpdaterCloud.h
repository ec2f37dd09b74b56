#pragma once

#include "devices/upgrade/IDeviceUpdater.h"

#include <KelConfig/CKelCloudUpgradeInfo.h>

#include <QElapsedTimer>

#include <atomic>
#include <thread>

// Cloud upgrade: the device is told to fetch the version the cloud offers and is then asked for
// its progress on every pass. Start leaves the login, the query and the request to a thread of
// the job (a device that does not answer holds only that thread); a start that fails sets the
// job's state to StartFailed.
class DeviceUpdaterCloud : public IDeviceUpdater
{
public:
    explicit DeviceUpdaterCloud(IVMSDataDEV* device);
    ~DeviceUpdaterCloud() override;

    int Start(const char* file) override;
    bool IsStarting() const override { return m_starting; }
    int UpdateProgress() override;
    int Stop() override { return 0; }

    // A job that stays at 50 % (state 7) longer than this fails; a device that never moves on
    // would otherwise look busy for ever.
    void SetStallLimitMs(qint64 ms) { m_stallLimitMs = ms; }

private:
    // The login, the query and the request; 0 when the device took the request.
    int Ask();
    void JoinStart();

    std::thread m_start;
    std::atomic<bool> m_starting{false};
    CKelCloudUpgradeInfo m_info;
    QElapsedTimer m_stalledSince;
    qint64 m_stallLimitMs = 10 * 60 * 1000;
};
