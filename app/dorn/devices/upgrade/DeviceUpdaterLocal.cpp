#include "devices/upgrade/DeviceUpdaterLocal.h"

#include <KelConfig/CKelSystemMaintain.h>
#include <KelCore/KelDevice.h>
#include <KelCore/KelFirmware.h>
#include <SightCore/VMSDebug.h>

#include <QString>

DeviceUpdaterLocal::DeviceUpdaterLocal(IVMSDataDEV* device)
    : IDeviceUpdater(device)
{
}

DeviceUpdaterLocal::~DeviceUpdaterLocal()
{
    m_abandoned = true;
    JoinStart();
    // The record goes first: its engine thread is stopped and joined, so no progress reaches a
    // job that is being deleted, and the connection it sends on is still open meanwhile.
    ReleaseRecord();
}

void DeviceUpdaterLocal::ReleaseRecord()
{
    m_record.reset();
}

int DeviceUpdaterLocal::Start(const char* file)
{
    // The file is checked whole before the device is even reached.
    const QString path = QString::fromLocal8Bit(file ? file : "");
    const int check = KelFirmware::Check(path, nullptr, true);
    if (check != KelFirmware::Ok) {
        VMSDBG_Printf_f(0x7fff, 1, "DeviceUpdaterLocal::Start", "firmware file refused: %s",
                        qPrintable(KelFirmware::ErrorText(check)));
        return -10;
    }
    if (!m_device)
        return -9;
    JoinStart();
    m_starting = true;
    m_start = std::thread(&DeviceUpdaterLocal::Hand, this, QByteArray(file));
    return 0;
}

void DeviceUpdaterLocal::Hand(const QByteArray& file)
{
    int ret = IDeviceUpdater::Start(file.constData());
    // A job deleted during the login starts no transfer.
    if (ret == 0 && m_abandoned)
        ret = -1;
    if (ret == 0) {
        ReleaseRecord();
        m_record.reset(new CKelSystemMaintain);
        m_record->SetUpgradeFile(file.constData(), 0);
        m_record->m_progress = &DeviceUpdaterLocal::UpgradeProgressCallback;
        m_record->SetUserData(this);
        ret = KelDeviceIoControl(m_connection, KelIoCode::LocalUpgrade, m_record.get(), m_record.get(), 5000);
    }
    VMSDBG_Printf_f(0x7fff, 3, "DeviceUpdaterLocal::Start", "DeviceUpdaterLocal::Start ,ret=> %d", ret);
    if (ret != 0)
        SetState(StartFailed);
    m_starting = false;
}

void DeviceUpdaterLocal::JoinStart()
{
    if (m_start.joinable())
        m_start.join();
}

int DeviceUpdaterLocal::Stop()
{
    return KelDeviceIoControl(m_connection, KelIoCode::StopUpgrade, m_record.get(), m_record.get(), 5000);
}

void DeviceUpdaterLocal::UpgradeProgressCallback(void* unused0, void* unused1, int32_t total, int32_t current, void* user)
{
    Q_UNUSED(unused0)
    Q_UNUSED(unused1)
    auto* job = static_cast<DeviceUpdaterLocal*>(user);
    if (!job)
        return;
    job->SetState(Running);
    int percent = 0;
    int step = 0;
    if (total == -1) {
        percent = current / 2 + 50;
        step = 1;
    } else if (total == 0 && current == -1) {
        percent = 100;
        job->SetState(Done);
        step = 2;
    } else if (total == 0) {
        percent = 0;
        job->SetState(Failed);
        step = 3;
    } else {
        percent = int((qint64(current) * 100 / total) / 2);
        step = 4;
    }
    job->SetPercent(percent);
    VMSDBG_Printf_f(0x7fff, 3, "DeviceUpdaterLocal", "updatelocal percent[%d] =>%d", step, percent);
}
