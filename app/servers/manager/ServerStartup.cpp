#include "ServerStartup.h"

#include "PanelUtils.h"
#include "PgConfig.h"
#include "SightServer.h"

#include <PellServer/PellServer.h>
#include <Platform/Platform.h>
#include <SightCore/VMSCloudAccount.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/SingleApp.h>
#include <SightInfra/VMSUtility.h>

#include <QApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QResource>
#include <QSettings>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcServerStartup, "sight.server.startup")

namespace {

int g_termPipe[2] = {-1, -1};

void OnTerminateSignal(int)
{
    const char byte = 1;
    (void)!::write(g_termPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the program through its exit sequence, without the question. The
// handler is in place before the window (and its server) exists; a signal that comes meanwhile
// waits in the pipe and takes effect once the window listens.
bool CatchTerminateSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_termPipe) != 0)
        return false;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnTerminateSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    return true;
}

void ConnectTerminateSignals(SightServer* window)
{
    if (g_termPipe[0] < 0)
        return;
    auto* notifier = new QSocketNotifier(g_termPipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char byte;
        (void)!::read(g_termPipe[0], &byte, 1);
        window->ExitWithoutQuestion();
    });
}

int ReadCustomInt(const char* key, const char* def)
{
    return PanelUtils::ReadCustomSetting(QString::fromLatin1(key), QString::fromLatin1(def)).toString().toInt();
}

} // namespace

bool IsSilentStart(const QStringList& arguments)
{
    const QString only = arguments.size() == 2 ? arguments.at(1) : QString();
    return only == QLatin1String("-s") || only == QLatin1String("--silent");
}

QString ServerCrashNoteFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/SightSuite/SightServer/crash");
}

void ApplyServerSettings()
{
    QSettings settings(PanelUtils::SettingsPath(QStringLiteral("SightServer.ini")), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    settings.beginGroup(QStringLiteral("info"));
    const QString sealed = settings.value(QStringLiteral("pwd"), QString()).toString();
    const bool many = settings.value(QStringLiteral("mdev"), false).toBool();
    settings.endGroup();
    char buffer[1024];
    std::memset(buffer, 0, sizeof buffer);
    QString plain;
    if (!VMSUtility::DecryptStringEx(sealed, plain))
        qCWarning(lcServerStartup) << "the stored default password does not open here; none is set";
    VMSUtility::getLocalChar(plain, buffer, 1023);
    PellSetDefaultPassword(buffer);
    // The plain text goes no further than the library.
    std::memset(buffer, 0, sizeof buffer);
    plain.fill(QLatin1Char('\0'));
    PellSetSupportManyDevices(many);
    // The server listens where the port probe of the configuration page looks.
    PellSetListenAddress(PgConfig::ListenAddress().toUtf8().constData());
    // Its [Store] group may put the store on a database server.
    PellSetStoreSettings(PanelUtils::SettingsPath(QStringLiteral("SightServer.ini")).toLocal8Bit().constData());
    // The server's device link reaches the devices, and its store gets the cloud platforms at
    // its first start: both as the suite's client options say, as in SightClient.
    ClientCfg* client = ClientCfg::GetInstance();
    client->Reload();
    client->ApplyDeviceOptions();
    client->ApplyCloudDefaults();
}

void ApplyCustomSwitches()
{
    PellSetAutoCreateSupperUser(!ReadCustomInt("Basic/ShowPwdProtection", "0"));
    PellSetAwsEnable(ReadCustomInt("Basic/AwsEnable", "0"));
    PellSetShowPlate(ReadCustomInt("Basic/ShowPlate", "1"));
}

int RunSightServer(int argc, char** argv, ServerStartupHooks hooks)
{
    const QString folder = QCoreApplication::applicationDirPath();
    if (!PanelUtils::StartCrashHandler(folder, QLatin1Char('s'))) {
        qCWarning(lcServerStartup) << "!!!!!!!!!!!====>~~Start crashpad failed using default";
        Platform::InstallFallbackCrashDump(ServerCrashNoteFolder());
    }
    QDir::setCurrent(VMSUtility::GetModuleFileInformations());
    PanelUtils::SetProgramSettings(QStringLiteral("SightServer.ini"));
    PellInitialize();
    QResource::registerResource(folder + QStringLiteral("/vmsres.xdll"));
    const QString clientId = VMSUtility::SetP2PClinetID(QStringLiteral("/SightServer.ini"));
    VMSCloudAccount::SetClientNo(clientId.toUtf8().constData());
    PanelUtils::LoadStyleSheet();
    ApplyServerSettings();
    ApplyCustomSwitches();
    PanelUtils::instance();
    PanelUtils::InitLanguage();

    SingleApp guard(QStringLiteral("SightServer"));
    if (guard.IsRunning()) {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        if (!IsSilentStart(arguments)) {
            const QString text = SingleApp::GetAppName() + QLatin1Char(' ') + QObject::tr("K6859_Runnig");
            if (hooks.warn)
                hooks.warn(text);
            else
                INFRA::MessageBox::Warning(nullptr, QString(), text);
        }
        PellInvalidate();
        return 0;
    }

    CatchTerminateSignals();
    auto* window = new SightServer(nullptr, &guard);
    window->Warden().Init(argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString(), QCoreApplication::applicationPid());
    QApplication::setQuitOnLastWindowClosed(false);
    ConnectTerminateSignals(window);
    // Without a tray nothing could show a hidden window.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        window->show();
    const int code = hooks.exec ? hooks.exec(*window) : QApplication::exec();
    delete window;
    PellInvalidate();
    return code;
}
