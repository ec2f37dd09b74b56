#include "devices/devlist/DeviceListPorter.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/MultiMessageBox.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VMSUtility.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

namespace {

DORN_HANDLE Connection()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

bool IsServer(const IVMSDataDEV* dev)
{
    return dev->GetType() == IVMSDataDEV::RecordServer || dev->GetType() == IVMSDataDEV::EventServer;
}

// Devices of a cloud account carry the account's number; they belong to that account.
bool IsAccountDevice(const IVMSDataDEV* dev)
{
    return dev->GetCloud() >= 1 && dev->GetCloud() <= 19999;
}

} // namespace

DeviceListPorter::DeviceListPorter(QWidget* page) : QObject(page), m_page(page) {}

DeviceListPorter::~DeviceListPorter()
{
    // The worker uses this object's records: it must not outlive them. It stops at its next
    // create call.
    m_cancel = true;
    if (m_overlay)
        m_overlay->wait();
}

QWidget* DeviceListPorter::Page() const
{
    return m_page.data();
}

bool DeviceListPorter::Export(const QVector<unsigned>& deviceIds)
{
    DORN_HANDLE h = Connection();
    auto checked = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    if (h && !deviceIds.isEmpty())
        DornGetVMSObjectBatch(h, VMSType::Device, deviceIds, checked.Get());

    auto devices = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    bool server = false;
    bool account = false;
    for (IVMSData* data : checked->GetTable()) {
        IVMSDataDEV* dev = VMSDataCast<IVMSDataDEV>(data);
        if (!dev)
            continue;
        if (IsServer(dev)) {
            server = true;
            continue;
        }
        if (IsAccountDevice(dev)) {
            account = true;
            continue;
        }
        // The file carries the device's credentials: only for devices this user manages.
        if (!INFRA::VMSPermWidget::VerifyUserPermission(UA_DeviceManager, __AolAct{1, dev->GetID(), 0, 0}, nullptr)) {
            INFRA::MultiMessageBox::Notify(QObject::tr("K2356_Fail"), QObject::tr("K4755_ErrNoPri"), INFRA::MultiMessageBox::Failure);
            return false;
        }
        devices->Add(dev);
    }
    if (server)
        INFRA::MultiMessageBox::Notify(QObject::tr("K4604_LbWarning"), QObject::tr("K9143_Sever"), INFRA::MultiMessageBox::Failure);
    if (account)
        INFRA::MultiMessageBox::Notify(QObject::tr("K4604_LbWarning"), QObject::tr("K9144_CloudDevice"), INFRA::MultiMessageBox::Failure);
    if (devices->GetCount() == 0) {
        INFRA::MessageBox::Warning(Page(), QObject::tr("K2356_Fail"), QObject::tr("K9145_DeviceExportFailed"));
        return false;
    }

    QString path = m_savePath ? m_savePath()
                              : QFileDialog::getSaveFileName(nullptr, QObject::tr("K3723_Export"),
                                                             VMSUtility::DefaultSaveFolder(),
                                                             QObject::tr("Configuration Files(*.cfg)"));
    if (path.isEmpty())
        return false;
    // The import reads a list back by its suffix only.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".cfg");

    QString error;
    if (!DeviceListFile::WriteCfg(path, devices.Get(), &error)) {
        INFRA::MessageBox::Warning(Page(), QObject::tr("K2356_Fail"), QObject::tr("K9145_DeviceExportFailed") + QLatin1Char('\n') + error);
        return false;
    }
    INFRA::MessageBox::Information(Page(), QObject::tr("K2354_Success"),
                                   QObject::tr("K9142_DeviceExportSuccess") + QLatin1Char('\n')
                                       + QObject::tr("The file holds the devices' passwords: keep it in a safe place."));
    return true;
}

void DeviceListPorter::Import()
{
    if (m_importing)
        return;
    const QString path = m_openPath ? m_openPath()
                                    : QFileDialog::getOpenFileName(Page(), QObject::tr("K0431_Selmport"), QString(),
                                                                   QCoreApplication::translate("DevManagerForm", "Files (*.xml *.cfg)"));
    if (path.isEmpty())
        return;
    ImportFile(path);
}

void DeviceListPorter::ImportFailed(const QString& reason)
{
    INFRA::MessageBox::Warning(Page(), QObject::tr("K2356_Fail"), reason);
}

bool DeviceListPorter::ImportFile(const QString& path)
{
    if (m_importing)
        return false;
    if (!INFRA::VMSPermWidget::VerifyUserPermission(UA_DeviceManager)) {
        ImportFailed(QObject::tr("K4755_ErrNoPri"));
        return false;
    }
    const QString suffix = QFileInfo(path).suffix();
    if (suffix != QLatin1String("cfg") && suffix != QLatin1String("xml")) {
        ImportFailed(QObject::tr("The file is not a device list."));
        return false;
    }
    m_handle = Connection();
    // More rows than the store can ever hold are not kept: the limit bounds the memory too.
    const int limit = DornGetDeviceLimit(m_handle);
    m_keepAtMost = limit >= 0 ? limit : DornDefaultDeviceLimit;
    m_path = path;
    m_records.clear();
    m_report = DevListReadReport();
    m_readError.clear();
    m_readOk = false;
    m_created = 0;
    m_overLimit = 0;
    m_cancel = false;
    m_importing = true;
    m_overlay = INFRA::BusyLoading::animate(Page(), this, &DeviceListPorter::ImportWorker, nullptr);
    m_overlay->EnableProgress(true);
    m_overlay->EnableCancel(true);
    connect(m_overlay.data(), &INFRA::BusyLoading::cancelRequested, this, &DeviceListPorter::CancelImport);
    connect(m_overlay.data(), &INFRA::BusyLoading::returned, this, &DeviceListPorter::OnImportReturned);
    return true;
}

void DeviceListPorter::CancelImport()
{
    if (m_importing)
        m_cancel = true;
}

int DeviceListPorter::ImportWorker(void*)
{
    m_readOk = DeviceListFile::ReadDeviceList(m_path, m_records, &m_readError, &m_report, m_keepAtMost);
    if (!m_readOk || m_records.isEmpty())
        return DornResult::Ok;
    return DeviceListFile::ImportRecords(m_handle, m_records, &m_created, [this](int done, int total) {
        // The overlay belongs to the UI thread: its percentage is set from there.
        QMetaObject::invokeMethod(this, [this, done, total] {
            if (m_overlay)
                m_overlay->percent(100.0 * done / total);
        }, Qt::QueuedConnection);
    }, &m_overLimit, &m_cancel);
}

void DeviceListPorter::OnImportReturned(int)
{
    m_importing = false;
    const int kept = m_records.size();
    m_records.clear();
    m_records.squeeze();
    QStringList lines;
    if (m_report.refused > 0)
        lines << QObject::tr("%1 rows refused: a port outside 1-65535 or a NUL character.").arg(m_report.refused);
    if (!m_readOk || kept == 0) {
        const QString reason = !m_readOk ? m_readError : QObject::tr("The file lists no device to import.");
        lines.prepend(reason);
        ImportFailed(lines.join(QLatin1Char('\n')));
        emit importFailed(reason);
        return;
    }
    const int total = kept + m_report.refused + m_report.notKept;
    const int overLimit = m_report.notKept + m_overLimit;
    const bool cancelled = m_cancel.load();
    if (overLimit > 0)
        lines << QObject::tr("%1 devices not added: the store holds at most %2 devices.").arg(overLimit).arg(m_keepAtMost);
    if (cancelled)
        lines << QObject::tr("The import was cancelled; the devices created before stay.");
    lines.prepend(QObject::tr("%1 of %2 devices created.").arg(m_created).arg(total));
    const QString text = lines.join(QLatin1Char('\n'));
    if (m_created == total)
        INFRA::MultiMessageBox::Notify(QObject::tr("K4602_LbTitle"), QObject::tr("K8591_ImportOver") + QLatin1Char('\n') + text,
                                       INFRA::MultiMessageBox::Information);
    else
        INFRA::MultiMessageBox::Notify(QObject::tr("K4602_LbTitle"), text, INFRA::MultiMessageBox::Failure);
    emit importFinished(m_created, total);
}
