#include "core/CVMSApplication.h"

#include "core/DornDispatcher.h"
#include "core/DornSplash.h"
#include "core/VMSAppEvent.h"
#include "core/VMSMainWindow.h"
#include "core/IAppFacility.h"
#include "core/ModuleRegistry.h"

#include <KelBase/CKelString.h>
#include <KelBase/KelBase.h>
#include <KelBase/KelRefPtr.h>
#include <Platform/Platform.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/CLoginDlg.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/Customization.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/PageMainWindow.h>
#include <SightInfra/SingleApp.h>
#include <SightInfra/VMSUtility.h>

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QSettings>
#include <QThread>
#include <QVBoxLayout>

#ifndef DORN_BUILD_REVISION
#define DORN_BUILD_REVISION "unknown"
#endif
#ifndef DORN_BUILD_VERSION
#define DORN_BUILD_VERSION "1.0.0"
#endif

CVMSApplication::CVMSApplication(int& argc, char** argv, int flags)
    : INFRA::Applicatioin(argc, argv, flags)
{
    // The version of this build: the About dialog shows it and the upgrade check compares
    // offered versions with it.
    if (applicationVersion().isEmpty())
        setApplicationVersion(QStringLiteral(DORN_BUILD_VERSION));
    DornConfiguration::GetDornConfig();
    m_splash = new DornSplash(nullptr, QPixmap(":res/default/image/splash.png"));
    setWindowIcon(QIcon(":/res/default/image/cms.ico"));
    m_facility = ModuleRegistry::Create(ModuleId::Facility);
}

CVMSApplication::~CVMSApplication()
{
    // A connection still open at exit must stop calling into this object before it goes.
    if (DORN_HANDLE handle = GetServerHandle()) {
        DornAttachServer(handle, nullptr);
        DornDeleteServer(handle);
        SetServerHandle(nullptr);
    }
    DornConfiguration::Teardown();
    if (m_currentUser)
        m_currentUser->Release();
    m_currentUser = nullptr;
    delete m_splash;
    delete m_notifyHolder;
}

CVMSApplication* CVMSApplication::GetInstance()
{
    return qobject_cast<CVMSApplication*>(QCoreApplication::instance());
}

void CVMSApplication::SetLanguage(const QString& language)
{
    m_language = language;
}

QString CVMSApplication::GetLanguage() const
{
    return m_language;
}

DORN_HANDLE CVMSApplication::GetServerHandle() const
{
    return m_handle.load();
}

void CVMSApplication::SetServerHandle(DORN_HANDLE handle)
{
    m_handle.store(handle);
}

QWidget* CVMSApplication::GetMainWindow() const
{
    return m_mainWindow;
}

IVMSDataUSR* CVMSApplication::GetCurrentUser() const
{
    return m_currentUser;
}

void CVMSApplication::ShowSplashMessage(const QString& text, int milliseconds)
{
    if (!m_splash || !m_splash->isVisible())
        return;
    m_splash->showMessage(text);
    m_splash->repaint();
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

bool CVMSApplication::ShowLogin()
{
    if (!m_loginDlg) {
        m_loginDlg = new CLoginDlg(nullptr);
        m_loginExists = true;
    }
    if (m_loginDlg->isVisible())
        return false;

    ClientCfg* cfg = ClientCfg::GetInstance();
    const int switchLogin = cfg->GetSwitchLogin();
    cfg->SetSwitchLogin(0);
    cfg->OnSave();

    bool loggedIn = switchLogin == 0 && m_loginDlg->AutoLogin();
    if (!loggedIn) {
        m_loginShowing = true;
        loggedIn = m_loginDlg->exec() == 1;
        m_loginShowing = false;
    }
    if (loggedIn)
        SetCurrentUser(m_loginDlg->GetLoginUser());
    return loggedIn;
}

bool CVMSApplication::CreateMainWindow()
{
    m_mainWindow = new VMSMainWindow();
    m_mainWindow->resize(GetScreenMinWidth(), GetScreenMinHeight());
    if (m_currentUser)
        m_mainWindow->SetAccount(m_currentUser);
    VMSUtility::showForm(m_mainWindow, nullptr, 0);
    INFRA::PageMainWindow::setWindowRect(m_mainWindow->geometry());
    connect(m_mainWindow, &VMSMainWindow::SigMainWindowShow, this, [this] {
        if (m_splash && m_mainWindow)
            m_splash->finish(m_mainWindow);
    });
    m_mainWindow->setWindowState(Qt::WindowMinimized);
    m_mainWindow->setWindowState(Qt::WindowActive);
    m_mainWindow->adjustWndSize();
    m_mainWindow->hide();
    return true;
}

int CVMSApplication::LoadMeta()
{
    DORN_HANDLE handle = GetServerHandle();
    if (!handle)
        return -1;
    if (m_splash)
        m_splash->show();
    ShowSplashMessage(tr("K3371_LoadMeta"), 1000);
    // The holder must outlive the connection; it is replaced only by a later connection.
    if (!m_notifyHolder)
        m_notifyHolder = new IKelCallback(this, &CVMSApplication::OnServerNotify);
    DornAttachServer(handle, m_notifyHolder);
    DornSyncronizeData(handle, -1, true);
    StartServices();
    return 0;
}

void CVMSApplication::StartServices()
{
    DornDispatcher::PostAppEvent(new VMSAppEvent(VMSAppEventType::ServerAttached));
    // A module registered after the application object was built still gets its services started.
    if (!m_facility)
        m_facility = ModuleRegistry::Create(ModuleId::Facility);
    if (auto* facility = dynamic_cast<IAppFacility*>(m_facility))
        facility->Start();
}

int CVMSApplication::OnServerNotify(void* context, unsigned code, void*, void* object, void* second)
{
    if (auto* app = static_cast<CVMSApplication*>(context))
        app->HandleNotice(code, static_cast<IVMSData*>(object), static_cast<IKelRef*>(second));
    return 0;
}

void CVMSApplication::HandleNotice(unsigned code, IVMSData* object, IKelRef* second)
{
    const int category = static_cast<int>(VMSNotice::CategoryOf(code));
    const unsigned kind = VMSNotice::KindOf(code);

    if (category == VMSCategory::System) {
        switch (kind) {
        case VMSNotice::ConnectionLost:
            if (IsSessionActive())
                DornDispatcher::PostAppEvent(new VMSAppEvent(VMSAppEventType::ConnectionLost));
            break;
        case VMSNotice::CurrentUserChanged: {
            // The replacement touches the main window: queue it ahead of the 2007 event.
            KelRefPtr<IVMSData> user = KelRefPtr<IVMSData>::Retain(object);
            QMetaObject::invokeMethod(this, [this, user] { SetCurrentUser(user.Get()); }, Qt::QueuedConnection);
            DornDispatcher::PostAppEvent(new VMSAppEvent(VMSAppEventType::CurrentUserChanged));
            break;
        }
        case VMSNotice::SystemData:
        case VMSNotice::SystemData2: {
            auto* event = new VMSAppEvent(VMSAppEventType::SystemData);
            event->SetData(object, second);
            DornDispatcher::PostAppEvent(event);
            break;
        }
        default:
            break;
        }
        return;
    }

    int type = 0;
    switch (kind) {
    case VMSNotice::Added:
    case VMSNotice::Removed:
    case VMSNotice::Changed:
        if (!IsCategorySynced(category))
            return;
        type = VMSAppEventType::DataChanged;
        break;
    case VMSNotice::Reset:
        type = VMSAppEventType::CategoryReset;
        break;
    case VMSNotice::Synchronised:
        MarkSynced(category);
        type = VMSAppEventType::CategoryReady;
        break;
    default:
        return;
    }
    auto* event = new VMSAppEvent(type);
    event->SetId(category);
    event->SetCode(static_cast<int>(kind));
    event->SetData(object, second);
    DornDispatcher::PostAppEvent(event);
}

void CVMSApplication::MarkSynced(int category)
{
    QMutexLocker lock(&m_syncMutex);
    m_synced[category] = true;
}

bool CVMSApplication::IsCategorySynced(int category) const
{
    QMutexLocker lock(&m_syncMutex);
    const auto it = m_synced.find(category);
    return it != m_synced.end() && it->second;
}

void CVMSApplication::SetCurrentUser(IVMSData* data)
{
    auto* user = VMSDataCast<IVMSDataUSR>(data);
    if (!data && m_currentUser) {
        // No account: the session's account is forgotten (a new one may be set next).
        m_currentUser->Release();
        m_currentUser = nullptr;
        return;
    }
    if (!user)
        return;
    if (m_currentUser && m_currentUser->GetID() != user->GetID())
        return;
    if (m_currentUser)
        m_currentUser->Release();
    m_currentUser = static_cast<IVMSDataUSR*>(user->Duplicate());
    if (m_mainWindow)
        m_mainWindow->SetAccount(m_currentUser);
}

bool CVMSApplication::IsSessionActive() const
{
    return m_loginExists && !m_loginShowing && GetServerHandle() != nullptr;
}

bool CVMSApplication::Logout()
{
    if (!m_loginDlg || !m_loginDlg->IsLogin())
        return true;
    DORN_HANDLE handle = GetServerHandle();
    // The alarm services hold callbacks on the connection: they let go before it is deleted.
    if (auto* facility = dynamic_cast<IAppFacility*>(m_facility))
        facility->Stop();
    if (m_currentUser)
        DornUserLogout(handle, m_currentUser->GetName().toUtf8().constData(), m_currentUser->GetPwd().toUtf8().constData());
    DornDeleteServer(handle);
    SetServerHandle(nullptr);
    m_loginDlg->SetLogin(false);
    return true;
}

void CVMSApplication::Teardown()
{
    if (auto* facility = dynamic_cast<IAppFacility*>(m_facility))
        facility->Stop();
    if (m_mainWindow)
        m_mainWindow->Teardown(false);
    DornDeleteServer(GetServerHandle());
    SetServerHandle(nullptr);
    QMutexLocker lock(&m_syncMutex);
    m_synced.clear();
}

void CVMSApplication::DestroyWindows()
{
    delete m_mainWindow;
    m_mainWindow = nullptr;
    delete m_loginDlg;
    m_loginDlg = nullptr;
    m_loginExists = false;
    delete m_facility;
    m_facility = nullptr;
}

bool CVMSApplication::Restart()
{
    Logout();
    KelSleepMS(3000);
    Teardown();
    exit(RestartCode);
    return true;
}

int CVMSApplication::StartLocalServers()
{
    const QString server = INFRA::Customization().GetSightServer();
    if (IsProcessRunning(server + ".exe"))
        return 0;
    const QString folder = QCoreApplication::applicationDirPath();
    const QString events = INFRA::Customization().GetEventServerName() + ".exe";
    QString serverPath = QString("%1/%2").arg(folder, server + ".exe");
    QString eventsPath = QString("%1/%2").arg(folder, events);
    if (!QFileInfo::exists(Platform::ExeName(serverPath)) || !QFileInfo::exists(Platform::ExeName(eventsPath))) {
        const QString install = Platform::RegistryValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\" + server, "InstallPath").toString();
        if (!install.isEmpty()) {
            serverPath = install + QDir::separator() + server + ".exe";
            eventsPath = install + QDir::separator() + events;
        }
    }
    // A detached start returns once the program has started (or failed to).
    Platform::StartDetached(serverPath);
    if (!IsProcessRunning(events))
        Platform::StartDetached(eventsPath);
    return 0;
}

bool CVMSApplication::IsProcessRunning(const QString& name)
{
    return Platform::IsProcessRunning(name);
}

void CVMSApplication::KillByTime(int milliseconds, bool flag)
{
    if (m_singleApp)
        m_singleApp->KillByTime(milliseconds, flag);
}

void CVMSApplication::GetDeviceCgiUrl(unsigned devId, CKelString& url)
{
    if (m_mainWindow)
        m_mainWindow->GetDeviceCgiUrl(devId, url);
}

void CVMSApplication::GetDeviceAccessUrl(unsigned devId, CKelString& url)
{
    if (m_mainWindow)
        m_mainWindow->GetDeviceAccessUrl(devId, url);
}

QString CVMSApplication::BuildIdentification()
{
    return QString("SightClient %1 r%2 %3").arg(DORN_BUILD_VERSION, DORN_BUILD_REVISION, __DATE__);
}

void CVMSApplication::OnMousePress(QMouseEvent* event)
{
    if (!m_mainWindow || !m_mainWindow->isVisible() || !event)
        return;
    if (event->modifiers() != (Qt::ControlModifier | Qt::ShiftModifier))
        return;
    const QRect frame = m_mainWindow->geometry();
    const QPoint pos = event->globalPos();
    if (qAbs(pos.x() - frame.center().x()) > 100 || pos.y() - frame.top() > 100)
        return;
    auto* info = new QWidget(m_mainWindow, Qt::Tool | Qt::FramelessWindowHint);
    info->setObjectName("buildInfoWindow");
    info->setAttribute(Qt::WA_DeleteOnClose);
    info->setFixedSize(200, 30);
    info->setStyleSheet("QWidget{background:#0000FF;color:#ffffff;}");
    auto* layout = new QVBoxLayout(info);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(BuildIdentification(), info));
    info->move(frame.left() + 1, frame.top() + 2);
    info->setWindowOpacity(0.0);
    info->show();
    auto* fade = new QPropertyAnimation(info, "windowOpacity", info);
    fade->setDuration(3000);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    connect(fade, &QPropertyAnimation::finished, info, &QWidget::deleteLater);
    fade->start();
}

bool CVMSApplication::event(QEvent* event)
{
    return QApplication::event(event);
}

bool CVMSApplication::notify(QObject* receiver, QEvent* event)
{
    if (VMSAppEvent* appEvent = VMSAppEvent::FromEvent(event)) {
        DornDispatcher::Dispatch(appEvent);
        return true;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        OnMousePress(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
            return true;
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && m_mainWindow)
            QCoreApplication::postEvent(m_mainWindow, new QEvent(static_cast<QEvent::Type>(VMSMainWindow::GetExitFullScreenEventType())));
        break;
    case QEvent::FocusOut:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ActivationChange:
    case QEvent::WindowStateChange:
        if (receiver) {
            const QString name = receiver->objectName();
            if (name == QLatin1String("CPlayWindow") || name == QLatin1String("CAlarmPreiviewWindow")) {
                event->ignore();
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QApplication::notify(receiver, event);
}
