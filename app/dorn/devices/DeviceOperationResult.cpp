/*
 * Turns operation outcomes into notices for the operator. A refusal code is looked up as text and
 * shown in a failure box at once. A worker's result goes through the reporter's signal to its
 * slot, which passes it to ReportOperationResult to choose box or toast. The functions keep no
 * state; the reporter adds just the change of thread.
 */
#include "devices/DeviceOperationResult.h"

#include <SightInfra/MultiMessageBox.h>
#include <SightInfra/NotifierManager.h>

#include <QCoreApplication>

namespace {

// The page's operation texts share the plain QObject context with its other notices.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

} // namespace

namespace DeviceOperationResult {

QString ErrorText(unsigned code)
{
    switch (code) {
    case DeviceOffline: return Tr("K1005_DevOffline");
    case NotSupported: return Tr("K1006_OprNotSupport");
    case Upgrading: return Tr("K1009_OprDeniedForUpgrading");
    case SharedDevice: return Tr("K8682_SharedDeviceNoSupport");
    case IotDevice: return Tr("K8742_IOTDeviceNoSupport");
    case Disconnected: return Tr("K9835_Disconnect");
    default:
        // The cast shows the code as a signed number: 0x80010001 reads -2147418111.
        return QStringLiteral("DeviceManager,error code = %1").arg(static_cast<int>(code));
    }
}

QString ErrorTitle()
{
    return Tr("K4505_Fail");
}

} // namespace DeviceOperationResult

void ShowOperationError(unsigned code)
{
    INFRA::MultiMessageBox::Notify(DeviceOperationResult::ErrorTitle(), DeviceOperationResult::ErrorText(code),
                                   INFRA::MultiMessageBox::Failure);
}

OperationResultReporter::OperationResultReporter(QObject* parent)
    : QObject(parent)
{
    // The choice is made at each emit: from the reporter's own thread the slot runs directly, from
    // another it is queued with copied arguments. The reporter must therefore live in the UI
    // thread, whose event loop delivers the queued calls.
    connect(this, &OperationResultReporter::SignalReportError, this, &OperationResultReporter::OnReportError,
            Qt::AutoConnection);
}

OperationResultReporter::~OperationResultReporter() = default;

void OperationResultReporter::OnReportError(int ret, QString info, QString message)
{
    ReportOperationResult(ret, info, message);
}

void ReportOperationResult(int ret, const QString& info, const QString& message)
{
    // In both kinds info takes the title's place and message the body's, as in ShowOperationError.
    if (ret == DeviceOperationResult::ReportFailure)
        INFRA::MultiMessageBox::Notify(info, message, INFRA::MultiMessageBox::Failure);
    else if (ret == DeviceOperationResult::ReportSuccess)
        INFRA::NotifierManager::instance()->notify(info, message, INFRA::NotifierManager::Success, QStringLiteral("#"));
}
