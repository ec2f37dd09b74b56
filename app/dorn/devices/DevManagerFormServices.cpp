// Device manager page: the tool bar's pictures and fitting, arm and disarm of the checked
// devices, their status overview and a device's web page.
#include "devices/DevManagerForm.h"

#include "cloud/CloudServers.h"
#include "devices/CDeviceManager.h"
#include "devices/DevToolBarFit.h"
#include "devices/DeviceDataModel.h"
#include "devices/DeviceOperationResult.h"
#include "devices/DeviceUrls.h"
#include "devices/status/DevicesStatusDlg.h"
#include "ui_DevManagerForm.h"

#include <KelBase/CKelString.h>
#include <KelBase/KelRefPtr.h>
#include <KelNetCGI/KelNetCGI.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/AutoFitButton.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/FrameLessDialog.h>
#include <SightInfra/MultiMessageBox.h>
#include <SightInfra/VMSPermWidget.h>

namespace {

constexpr int kRightArm = 11;

bool HasRight(int right, const IVMSDataDEV* dev)
{
    __AolAct act;
    act.kind = 1;
    act.a = dev->GetID();
    return INFRA::VMSPermWidget::VerifyUserPermission(right, act, nullptr);
}

// Closes a CGI connection when it goes out of scope.
struct CgiConnection
{
    KEL_CGI cgi = nullptr;
    int rc = -1;
    explicit CgiConnection(const QByteArray& url) { rc = url.isEmpty() ? -9 : KelCGIConfigCreate(&cgi, url.constData()); }
    ~CgiConnection() { KelCGIConfigDelete(cgi); }
    bool IsOpen() const { return rc == 0 && cgi; }
};

} // namespace

void DevManagerForm::SetupToolBarFit()
{
    const QList<QPair<autoFitPushButton*, const char*>> pictures = {
        {ui->m_BtnAdd, "add"},        {ui->m_BtnDel, "delete"},    {ui->m_btnUpgrade, "upgrade"},
        {ui->m_btnImport, "import"},  {ui->m_btnExport, "export"}, {ui->m_BtnRfresh, "refresh"},
        {ui->m_btnFilter, "filter"},  {ui->m_BtnRecn, "connect"},  {ui->m_BtnDisc, "disconnect"},
        {ui->m_btnArm, "arm"},        {ui->m_btnDisarm, "disarm"}, {ui->m_btnStatus, "status"},
    };
    QList<autoFitPushButton*> buttons;
    for (const auto& p : pictures) {
        p.first->setIcon(DevToolBarFit::Icon(QString::fromLatin1(p.second)));
        buttons << p.first;
    }
    buttons << ui->m_BtnQR;
    new DevToolBarFit(ui->wgtDevMgr, buttons, ui->lblSelTotal, ui->edtDevFilter);
}

// --- Arm and disarm ---------------------------------------------------------------------------

int DevManagerForm::ArmingMode(int type, quint64 ability, bool arm)
{
    if (arm)
        return 0;
    if (type == IVMSDataDEV::NVR && (ability & NvrDisarmAbility))
        return 1;
    return 3;
}

QPair<QString, QString> DevManagerForm::ArmingWindow(const QDateTime& start)
{
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    return {start.toString(format), start.addSecs(28800).toString(format)};
}

QVector<DevManagerForm::ArmTarget> DevManagerForm::ArmTargets() const
{
    QVector<ArmTarget> out;
    for (IVMSDataDEV* dev : CheckedDevices(false)) {
        const int type = dev->GetType();
        if (dev->IsOnline() == 0 || (type != IVMSDataDEV::IPC && type != IVMSDataDEV::NVR)
            || !(dev->GetAblity() & ArmAbility))
            continue;
        ArmTarget t;
        t.id = dev->GetID();
        t.name = dev->GetName();
        t.type = type;
        t.ability = dev->GetAblity();
        t.user = dev->GetUser();
        t.password = dev->GetPwd();
        out << t;
    }
    return out;
}

void DevManagerForm::StartArmRun(bool arm)
{
    if (!m_devModel || m_armOverlay)
        return;
    const QVector<ArmTarget> targets = ArmTargets();
    // Every device of the run needs the alarm right; one refusal sends nothing at all.
    for (const ArmTarget& t : targets) {
        auto* dev = VMSDataCast<IVMSDataDEV>(m_devModel->GetRowDataByID(t.id));
        if (!dev || !HasRight(kRightArm, dev)) {
            INFRA::MultiMessageBox::Notify(QObject::tr("K2356_Fail"), QObject::tr("K4755_ErrNoPri"), 1);
            return;
        }
    }
    if (targets.isEmpty())
        return;
    m_armTargets = targets;
    m_armOverlay = arm ? INFRA::BusyLoading::animate(this, this, static_cast<int (DevManagerForm::*)(void*)>(&DevManagerForm::OnArming), &m_armTargets)
                       : INFRA::BusyLoading::animate(this, this, static_cast<int (DevManagerForm::*)(void*)>(&DevManagerForm::OnDisarm), &m_armTargets);
}

void DevManagerForm::OnArming()
{
    StartArmRun(true);
}

void DevManagerForm::OnDisarm()
{
    StartArmRun(false);
}

int DevManagerForm::OnArming(void* param)
{
    Q_UNUSED(param)
    return RunArming(true);
}

int DevManagerForm::OnDisarm(void* param)
{
    Q_UNUSED(param)
    return RunArming(false);
}

// Worker thread: reads only the targets collected before the run and the URL services.
int DevManagerForm::RunArming(bool arm)
{
    const QPair<QString, QString> window = ArmingWindow(QDateTime::currentDateTime());
    const QByteArray start = window.first.toUtf8();
    const QByteArray end = window.second.toUtf8();
    int failures = 0;
    int done = 0;
    for (const ArmTarget& t : m_armTargets) {
        CKelString url;
        GetDeviceCgiUrl(t.id, url);
        CgiConnection cgi(CgiUrlWithAccount(url.ToByteArray(), t.user, t.password));
        int rc = -1;
        if (cgi.IsOpen()) {
            const int mode = ArmingMode(t.type, t.ability, arm);
            if (t.type == IVMSDataDEV::NVR) {
                CKelString number;
                rc = KelCGIGetAlmDisarmNumber(cgi.cgi, number);
                if (rc == 0)
                    rc = KelCGISetAlmDisarm(cgi.cgi, mode, number.GetBuffer(), start.constData(), end.constData());
            } else {
                rc = KelCGISetAlmDisarm(cgi.cgi, mode, nullptr, start.constData(), end.constData());
            }
        }
        if (rc != 0) {
            emit SignalReportError(DeviceOperationResult::ReportFailure, QObject::tr("K4505_Fail"),
                                   QObject::tr(arm ? "K10370_ArmFail" : "K10371_DisarmFail").arg(t.name));
            ++failures;
        }
        ++done;
    }
    if (done > 0 && failures == 0)
        emit SignalReportError(DeviceOperationResult::ReportSuccess, QObject::tr("K4503_Success"),
                               QObject::tr(arm ? "K10368_ArmSuccess" : "K10369_DisarmSuccess"));
    return failures;
}

// --- Status overview and web page -------------------------------------------------------------

void DevManagerForm::OnStatus()
{
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // Copies: the workers read them while state events change the rows.
    for (IVMSDataDEV* dev : CheckedDevices(false)) {
        KelRefPtr<IVMSData> copy = KelRefPtr<IVMSData>::Adopt(dev->Clone());
        list->Add(copy.Get());
    }
    if (list->GetCount() == 0)
        return;
    auto* dialog = new DevicesStatusDlg(this);
    dialog->SetUrlService([this](uint id, CKelString& url) { GetDeviceCgiUrl(id, url); });
    dialog->LoadDevices(list.Get());
    dialog->exec(INFRA::ShowAppModal);
    delete dialog;
}

void DevManagerForm::OnRowWebBrowser()
{
    if (IVMSDataDEV* dev = DeviceAt(MenuRow()))
        OpenDeviceWebPage(dev);
}

// --- Cloud tunnels ----------------------------------------------------------------------------

void DevManagerForm::OpenTunnelFor(IVMSDataDEV* dev)
{
    InitCloudServers();
    if (!dev || !m_tunnels)
        return;
    const int type = dev->GetType();
    if (type == IVMSDataDEV::RecordServer || type == IVMSDataDEV::EventServer || dev->GetProtocal() == QLatin1String("rtsp"))
        return;
    m_tunnels->AddDevice(dev);
}

void DevManagerForm::CloseTunnelFor(IVMSDataDEV* dev)
{
    if (m_tunnels)
        m_tunnels->RemoveDevice(dev ? CDeviceManager::DeviceKey(dev) : std::string(), false);
}
