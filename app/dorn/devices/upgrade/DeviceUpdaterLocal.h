#pragma once

#include "devices/upgrade/IDeviceUpdater.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

class CKelSystemMaintain;

// Local upgrade: the firmware file is handed to the media engine over the device connection; the
// engine reports on its own thread through UpgradeProgressCallback. Start checks the file and
// leaves the login and the hand-over to a thread of the job (a device that does not answer holds
// only that thread); a hand-over that fails sets the job's state to StartFailed.
class DeviceUpdaterLocal : public IDeviceUpdater
{
public:
    explicit DeviceUpdaterLocal(IVMSDataDEV* device);
    ~DeviceUpdaterLocal() override;

    int Start(const char* file) override;
    int Stop() override;
    bool IsStarting() const override { return m_starting; }

    // total/current as the engine reports them; user is the job.
    static void UpgradeProgressCallback(void* unused0, void* unused1, int32_t total, int32_t current, void* user);

protected:
    void ReleaseRecord() override;

private:
    void Hand(const QByteArray& file);
    void JoinStart();

    std::unique_ptr<CKelSystemMaintain> m_record;
    std::thread m_start;
    std::atomic<bool> m_starting{false};
    std::atomic<bool> m_abandoned{false};
};
