#include "devices/status/DevicesStatusThread.h"

#include "devices/DeviceUrls.h"
#include "devices/status/DevicesStatus.h"
#include "devices/status/DevicesStatusDlg.h"

#include <KelBase/CKelString.h>
#include <KelCore/KelDevice.h>
#include <SightCore/VMSDataTypes.h>

namespace {
constexpr int kIoTimeoutMs = 5000;
}

DevicesStatusThread::DevicesStatusThread(DevicesStatusDlg* dialog, IVMSDataDEV* device)
    : m_dialog(dialog)
    , m_device(device)
{
}

void DevicesStatusThread::run()
{
    IVMSDataDEV* dev = m_device;
    if (!dev || m_dialog->IsStopping())
        return;
    const int type = dev->GetType();
    if (type == IVMSDataDEV::RecordServer || type == IVMSDataDEV::EventServer)
        return;
    const QByteArray url = CgiUrlWithAccount(m_dialog->CgiUrl(dev).ToByteArray(), dev->GetUser(), dev->GetPwd());
    if (url.isEmpty())
        return;
    KEL_CGI cgi = nullptr;
    if (KelCGIConfigCreate(&cgi, url.constData()) != 0 || !cgi)
        return;
    DevicesStatus* status = m_dialog->NewStatus(dev);
    if (type == IVMSDataDEV::IoT) {
        if (KelCGIIOTConfigGetDeviceStatus(cgi, &status->iot) == 0) {
            status->hasIot = true;
            m_dialog->Report(status);
        }
        KelCGIConfigDelete(cgi);
        return;
    }
    if (KelCGIGetRecordStatus(cgi, &status->records) == 0) {
        status->hasRecords = true;
        m_dialog->Report(status);
    }
    KelCGIConfigDelete(cgi);

    const bool connectable = dev->GetProtocal() == QLatin1String("vesk")
                             || (dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4);
    if (!connectable || m_dialog->IsStopping())
        return;
    void* connection = dev->Open(dev->GetUser(), dev->GetPwd());
    if (!connection)
        return;
    if (KelDeviceIoControl(connection, KelIoCode::OnlineUserCfg, nullptr, &status->users, kIoTimeoutMs) == 0) {
        status->hasUsers = true;
        m_dialog->Report(status);
    }
    if (!m_dialog->IsStopping()
        && KelDeviceIoControl(connection, KelIoCode::HddCfg, nullptr, &status->disks, kIoTimeoutMs) == 0) {
        status->hasDisks = true;
        m_dialog->Report(status);
    }
    IVMSDataDEV::Close(connection);
}
