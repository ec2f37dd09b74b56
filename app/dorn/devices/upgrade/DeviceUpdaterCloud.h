#pragma once

#include "devices/upgrade/IDeviceUpdater.h"

#include <KelConfig/CKelCloudUpgradeInfo.h>

#include <QElapsedTimer>

// Cloud upgrade: the device is told to fetch the version the cloud offers and is then asked for
// its progress on every pass.
class DeviceUpdaterCloud : public IDeviceUpdater
{
public:
    explicit DeviceUpdaterCloud(IVMSDataDEV* device);

    int Start(const char* file) override;
    int UpdateProgress() override;
    int Stop() override { return 0; }

    // A job that stays at 50 % (state 7) longer than this fails; a device that never moves on
    // would otherwise look busy for ever.
    void SetStallLimitMs(qint64 ms) { m_stallLimitMs = ms; }

private:
    CKelCloudUpgradeInfo m_info;
    QElapsedTimer m_stalledSince;
    qint64 m_stallLimitMs = 10 * 60 * 1000;
};
