#pragma once

#include "devices/upgrade/IDeviceUpdater.h"

#include <cstdint>
#include <memory>

class CKelSystemMaintain;

// Local upgrade: the firmware file is handed to the media engine over the device connection; the
// engine reports on its own thread through UpgradeProgressCallback.
class DeviceUpdaterLocal : public IDeviceUpdater
{
public:
    explicit DeviceUpdaterLocal(IVMSDataDEV* device);
    ~DeviceUpdaterLocal() override;

    int Start(const char* file) override;
    int Stop() override;

    // total/current as the engine reports them; user is the job.
    static void UpgradeProgressCallback(void* unused0, void* unused1, int32_t total, int32_t current, void* user);

protected:
    void ReleaseRecord() override;

private:
    std::unique_ptr<CKelSystemMaintain> m_record;
};
