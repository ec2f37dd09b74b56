#include "devices/remoteconfig/RemoteConfigurationDialog.h"

#include "cloud/CloudShareRight.h"
#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelNetCGI/KelNetCGI.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/Customization.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTimerEvent>
#include <QUrl>
#include <QVBoxLayout>

#include <cstring>

namespace {

// Process-wide state: UI thread only.
QPointer<QWidget> g_widget;
RemoteConfigurationDialog* g_current = nullptr;
int g_currentDevId = 0;
bool g_idle = true;
QString g_loadingText;
int g_connectTimeoutMs = 30000;
// The cloud module's share check unless a caller set another.
int CloudShareCheck(const QString& user, const QString& password, int right, const void* device, int channel)
{
    return CheckShareRight(user, password, right, const_cast<IVMSData*>(static_cast<const IVMSData*>(device)), channel);
}
RemoteConfigurationDialog::ShareRightCheck g_shareCheck = &CloudShareCheck;

DORN_HANDLE Connection()
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

void Fail(const char* key)
{
    INFRA::NotifierManager::instance()->notify(QObject::tr("K4505_Fail"), QObject::tr(key), 1, QStringLiteral("#"));
}

void Put(QByteArray& record, int offset, int size, const QByteArray& text)
{
    const QByteArray cut = text.left(size - 1);
    memcpy(record.data() + offset, cut.constData(), size_t(cut.size()));
}

// The device's address with its account percent-encoded, for the module only (never logged).
QByteArray DeviceUrl(const IVMSDataDEV* dev)
{
    QUrl url;
    url.setScheme(dev->GetProtocal().isEmpty() ? QStringLiteral("vesk") : dev->GetProtocal().toLower());
    url.setHost(dev->GetAddress());
    if (dev->GetIPPort() > 0)
        url.setPort(dev->GetIPPort());
    url.setUserName(dev->GetUser());
    url.setPassword(dev->GetPwd());
    return url.isValid() && !url.host().isEmpty() ? url.toEncoded() : QByteArray();
}

// The local URL of a cloud device's access tunnel, with the credentials that open it (the
// device's account, or the session key of a device taken from a cloud account).
QByteArray TunnelAccessUrl(unsigned devId)
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    if (!app)
        return QByteArray();
    CKelString url;
    app->GetDeviceAccessUrl(devId, url);
    return url.ToQString().toUtf8();
}

QString CgiUrl(unsigned devId)
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    if (!app)
        return QString();
    CKelString url;
    app->GetDeviceCgiUrl(devId, url);
    return url.ToQString();
}

} // namespace

InfraDialog::InfraDialog(QWidget* parent, Qt::WindowFlags)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    setFixedSize(440, 180);
    SetDefaultButton(1);
    m_label = new QLabel(GetMainWidget());
    m_label->setWordWrap(true);
    auto* layout = new QVBoxLayout(GetMainWidget());
    layout->addWidget(m_label);
}

void InfraDialog::SetInfo(const QString& text)
{
    SetTitle(tr("K4603_LbInfo"));
    m_label->setText(text);
}

RemoteConfigurationDialog::RemoteConfigurationDialog(QWidget* parent, Qt::WindowFlags flags)
    : INFRA::FrameLessDialog(parent, flags)
    , DornDispatcher(QStringLiteral("RemoteConfigurationDialog"), {}, false)
    , CKelThread(nullptr, 0, 30)
    , m_record(KelRemoteConfigRecord::Size, '\0')
{
    setObjectName(QStringLiteral("RemoteConfigurationDialog"));
    const INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    setFixedSize(1412, app ? qMax(400, app->GetScreenMinHeight()) : 800);
    m_reconnectType = QEvent::registerEventType(-1);
    m_reconnectedType = QEvent::registerEventType(-1);
    m_onvifSupported = INFRA::Customization().GetSupportOnvifSetting() != 0;
}

RemoteConfigurationDialog::~RemoteConfigurationDialog()
{
    ThreadStop();
    if (g_widget && g_widget->parent() == GetMainWidget()) {
        g_widget->hide();
        g_widget->setParent(nullptr);
    }
    // Only the current dialog is registered; an older one going (with its opener) leaves the
    // current one's notices alone.
    if (g_current == this) {
        RemoteConfigSetCallback(nullptr, nullptr);
        g_current = nullptr;
        g_currentDevId = 0;
        g_idle = true;
    }
}

void RemoteConfigurationDialog::SetConnectTimeoutMs(int ms)
{
    g_connectTimeoutMs = qMax(1, ms);
}

void RemoteConfigurationDialog::SetShareRightCheck(ShareRightCheck check)
{
    g_shareCheck = check ? check : &CloudShareCheck;
}

RemoteConfigurationDialog* RemoteConfigurationDialog::CurrentDialog()
{
    return g_current;
}

bool RemoteConfigurationDialog::IsIdle()
{
    return g_idle;
}

QWidget* RemoteConfigurationDialog::ConfigWidget()
{
    return g_widget;
}

bool RemoteConfigurationDialog::CanOpen(unsigned devId)
{
    if (g_idle)
        return true;
    if (int(devId) == g_currentDevId || g_currentDevId <= 0) {
        if (g_current) {
            g_current->m_closed = false;
            g_current->show();
        }
        return false;
    }
    INFRA::NotifierManager::instance()->notify(tr("K4602_LbTitle"), g_loadingText, 0, QStringLiteral("#"));
    return false;
}

bool RemoteConfigurationDialog::OpenDevice(RemoteConfigurationDialog* dialog, unsigned devId)
{
    if (!dialog)
        return false;
    if (!g_widget) {
        g_widget = CreateRemoteConfigWidget(dialog, devId);
    }
    if (g_current && g_current != dialog) {
        g_current->OnDelDialog();
        g_current = nullptr;
    }
    g_idle = false;
    dialog->m_loadFinished = true;
    dialog->m_record.fill('\0');
    auto fail = [] {
        g_idle = true;
        return false;
    };
    KelRefPtr<IVMSData> obj = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Connection(), VMSType::Device, devId));
    auto* dev = VMSDataCast<IVMSDataDEV>(obj.Get());
    if (!dev)
        return fail();
    dialog->m_devId = dev->GetID();
    if (dev->IsOnline() == 0) {
        Fail(QT_TRANSLATE_NOOP("QObject", "K1005_DevOffline"));
        return fail();
    }
    if (dev->IsFromShare()) {
        KelRefPtr<IVMSList> accounts = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornGetVMSObjectAll(Connection(), VMSType::CloudAccount, accounts.Get());
        IVMSData* account = nullptr;
        for (int i = 0; i < accounts->GetCount(); ++i) {
            if (accounts->GetDataByIndex(i)->GetID() == dev->GetCloud())
                account = accounts->GetDataByIndex(i);
        }
        // A shared device is configured only under the account it was shared to.
        int result = -1;
        if (account) {
            const QJsonObject a = account->ToJson();
            result = g_shareCheck(a.value(QStringLiteral("user")).toString(), a.value(QStringLiteral("pwd")).toString(), 2,
                                  static_cast<const IVMSData*>(dev), -1);
        }
        if (result != 0) {
            Fail(result == -45   ? QT_TRANSLATE_NOOP("QObject", "K8686_ShareNoPermission")
                 : result == -46 ? QT_TRANSLATE_NOOP("QObject", "K8687_ShareNoPeriod")
                                 : QT_TRANSLATE_NOOP("QObject", "K8682_SharedDeviceNoSupport"));
            return fail();
        }
    }
    // A cloud device is reached through its tunnel, as its CGI is.
    const bool tunnelled = dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4;
    const QByteArray url = tunnelled ? TunnelAccessUrl(dev->GetID()) : DeviceUrl(dev);
    if (url.isEmpty()) {
        Fail(QT_TRANSLATE_NOOP("QObject", "K11660_ConnectingDevice"));
        return fail();
    }
    dialog->m_protocol = dev->GetProtocal();
    if (dialog->m_protocol == QLatin1String("rtsp") || (url.contains("/onvif") && !dialog->m_onvifSupported)) {
        INFRA::MessageBox::Warning(dialog, QString(), tr("K6865_DeviceNoSupportFunction"));
        return fail();
    }
    QString cgi = CgiUrl(dev->GetID());
    // Without a device manager to ask (no main window yet) a direct device has its stored one.
    if (cgi.isEmpty() && !tunnelled)
        cgi = dev->GetCgiUrl();
    if (cgi.isEmpty()) {
        Fail(QT_TRANSLATE_NOOP("QObject", "K11660_ConnectingDevice"));
        return fail();
    }
    Put(dialog->m_record, KelRemoteConfigRecord::DeviceUrl, 256, url);
    Put(dialog->m_record, KelRemoteConfigRecord::CgiUrl, 512, cgi.toUtf8());
    // The ability read needs the account; a tunnel's address carries one already.
    QUrl abilityUrl(cgi);
    if (abilityUrl.userName().isEmpty()) {
        abilityUrl.setUserName(dev->GetUser());
        abilityUrl.setPassword(dev->GetPwd());
    }
    dialog->m_abilityUrl = abilityUrl.toEncoded();
    if (!dev->GetAccessKey().isEmpty()) {
        Put(dialog->m_record, KelRemoteConfigRecord::AccessKey, 256, dev->GetAccessKey().toUtf8());
        Put(dialog->m_record, KelRemoteConfigRecord::AccessKey2, 256, dev->GetAccessKey().toUtf8());
    }
    dialog->m_record[KelRemoteConfigRecord::IotFlag] = dev->IsIOTDev() ? 1 : 0;

    auto* layout = dialog->GetMainWidget()->layout();
    if (!layout) {
        layout = new QVBoxLayout(dialog->GetMainWidget());
        layout->setContentsMargins(0, 0, 0, 0);
    }
    g_widget->setParent(dialog->GetMainWidget());
    layout->addWidget(g_widget);
    g_widget->show();
    const QString title = tr("K0033_RemoteConfig") + QStringLiteral(" - ") + dev->GetName();
    dialog->SetTitle(title);
    g_loadingText = title + QStringLiteral("  ") + tr("K2504_Loading");
    g_currentDevId = int(dialog->m_devId);
    g_current = dialog;
    if (auto* w = qobject_cast<KelRemoteConfigWidget*>(g_widget))
        connect(w, &KelRemoteConfigWidget::configReboot, dialog, &RemoteConfigurationDialog::OnConfigReboot, Qt::UniqueConnection);
    connect(dialog, &RemoteConfigurationDialog::LoadWidget, dialog, &RemoteConfigurationDialog::OnLoadWidget, Qt::UniqueConnection);
    RemoteConfigSetCallback(&RemoteConfigurationDialog::RemoteConfigCallback, dialog);
    dialog->m_busy = INFRA::BusyLoading::animate(dialog->GetMainWidget());
    dialog->m_loadFinished = false;
    // A module that never reports must not keep every other device waiting.
    dialog->m_connectTimer = dialog->startTimer(g_connectTimeoutMs);
    dialog->ThreadStop();
    // The worker's own copy: the dialog's record stays the UI thread's.
    dialog->m_workRecord = QByteArray(dialog->m_record.constData(), dialog->m_record.size());
    dialog->ThreadStart();
    return true;
}

int RemoteConfigurationDialog::Run()
{
    // The device's CGI ability block goes into the record; a failed read leaves it zero and the
    // module still connects.
    KEL_CGI cgi = nullptr;
    if (!m_abilityUrl.isEmpty() && KelCGIConfigCreate(&cgi, m_abilityUrl.constData()) == 0 && cgi) {
        char ability[128] = {};
        if (KelCGIConfigGetABility(cgi, ability) == 0)
            memcpy(m_workRecord.data() + KelRemoteConfigRecord::Ability, ability, sizeof(ability));
        KelCGIConfigDelete(cgi);
    }
    initRemoteConfig(m_workRecord.constData());
    return 0;
}

int RemoteConfigurationDialog::OnAppEvent(VMSAppEvent* event)
{
    Q_UNUSED(event)
    return 0;
}

int RemoteConfigurationDialog::RemoteConfigCallback(void* context, int code, int kind)
{
    if (code != 10)
        return 0;
    auto* dialog = static_cast<RemoteConfigurationDialog*>(context);
    if (!dialog)
        return -1;
    if (kind == 1 || kind == 0) {
        emit dialog->LoadWidget(kind);
    } else if (kind == 2) {
        // The store is updated on the UI thread.
        QMetaObject::invokeMethod(dialog, [dialog] { dialog->OnPasswordChanged(); }, Qt::AutoConnection);
    }
    return 0;
}

void RemoteConfigurationDialog::OnPasswordChanged()
{
    KelRefPtr<IVMSData> obj = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Connection(), VMSType::Device, m_devId));
    auto* dev = VMSDataCast<IVMSDataDEV>(obj.Get());
    if (!dev)
        return;
    dev->SetPwdChanged(true);
    dev->SetSynced(false);
    DornUpdateDev(Connection(), dev);
}

void RemoteConfigurationDialog::OnLoadWidget(int ret)
{
    if (m_loadFinished)
        return; // reported already (or timed out)
    if (m_connectTimer)
        killTimer(m_connectTimer);
    m_connectTimer = 0;
    if (m_closed) {
        RemoteConfigDeviceClose();
    } else if (ret == 1) {
        RemoteConfigShow(this);
    } else {
        hide();
        INFRA::NotifierManager::instance()->notify(tr("K4602_LbTitle"), GetTitle() + QLatin1Char(' ') + tr("K0499_UpgNetErr"), 0,
                                                   QStringLiteral("#"));
        RemoteConfigDeviceClose();
    }
    if (m_busy)
        m_busy->stop();
    m_busy = nullptr;
    g_idle = true;
    m_loadFinished = true;
}

void RemoteConfigurationDialog::timerEvent(QTimerEvent* e)
{
    if (e->timerId() == m_connectTimer && m_connectTimer) {
        killTimer(m_connectTimer);
        m_connectTimer = 0;
        OnLoadWidget(0);
        return;
    }
    INFRA::FrameLessDialog::timerEvent(e);
}

void RemoteConfigurationDialog::CloseDevice()
{
    m_closed = true;
    if (m_loadFinished)
        RemoteConfigDeviceClose();
}

void RemoteConfigurationDialog::OnConfigReboot()
{
    INFRA::FrameLessDialog::OnCancel();
}

void RemoteConfigurationDialog::OnDelDialog()
{
    ThreadStop();
    if (g_widget && g_widget->parent() == GetMainWidget()) {
        g_widget->hide();
        g_widget->setParent(nullptr);
    }
    delete m_notice;
    m_notice = nullptr;
    if (m_busy)
        m_busy->stop();
    m_busy = nullptr;
    if (g_current == this) {
        g_currentDevId = 0;
        g_current = nullptr;
    }
    RemoteConfigSetCallback(nullptr, nullptr);
    delete this;
}

void RemoteConfigurationDialog::ReleaseWidget()
{
    if (g_current)
        g_current->OnDelDialog();
    RemoteConfigDeviceClose();
    delete g_widget.data();
    g_widget = nullptr;
    g_idle = true;
}

void RemoteConfigurationDialog::Open(QWidget* opener, unsigned devId)
{
    if (!CanOpen(devId))
        return;
    auto* dialog = new RemoteConfigurationDialog(opener);
    if (OpenDevice(dialog, devId)) {
        dialog->exec(INFRA::ShowWaitClose);
        // The dialog may have been replaced while it ran (a nested open).
        if (g_current == dialog)
            dialog->CloseDevice();
    } else if (opener) {
        opener->activateWindow();
    }
}

bool RemoteConfigurationDialog::event(QEvent* e)
{
    if (e->type() == m_reconnectType) {
        if (!m_notice)
            m_notice = new InfraDialog(this);
        m_notice->SetInfo(tr("K6822_ReConnect"));
        m_notice->show();
        return true;
    }
    if (e->type() == m_reconnectedType) {
        if (m_notice)
            m_notice->hide();
        return true;
    }
    return INFRA::FrameLessDialog::event(e);
}
