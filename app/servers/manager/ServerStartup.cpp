/*
 * Takes the server program from process start to exit code. RunSightServer sets up crash handling,
 * opens the server library, passes it the stored settings and custom switches, and lets only one
 * instance go on to build the window and enter the event loop. Settings reach the library before
 * the window exists, so they are in place for a server started from it. Both ways out close the
 * library again with PellInvalidate.
 */
#include "ServerStartup.h"

#include "PanelUtils.h"
#include "TerminateSignals.h"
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
#include <QStandardPaths>

#include <cstring>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcServerStartup, "sight.server.startup")

namespace {

// The default is given as text, like a stored value; text that is not a number yields 0.
int ReadCustomInt(const char* key, const char* def)
{
    return PanelUtils::ReadCustomSetting(QString::fromLatin1(key), QString::fromLatin1(def)).toString().toInt();
}

} // namespace

// The switch counts only as the sole argument after the program name: "SightServer -s" is silent,
// "SightServer -s x" is not.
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
    // The buffer is zeroed and the conversion is limited to 1023 bytes, which leaves the last byte
    // as terminator.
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
    // Reloaded first, so that both calls below work from the options as they are stored now.
    client->Reload();
    client->ApplyDeviceOptions();
    client->ApplyCloudDefaults();
}

void ApplyCustomSwitches()
{
    // The setting is inverted: when it is absent or 0 the library gets true, and when it is 1 it
    // gets false.
    PellSetAutoCreateSupperUser(!ReadCustomInt("Basic/ShowPwdProtection", "0"));
    PellSetAwsEnable(ReadCustomInt("Basic/AwsEnable", "0"));
    PellSetShowPlate(ReadCustomInt("Basic/ShowPlate", "1"));
}

// The caller must have created the application object already, since the folder lookup and the
// event loop rely on it. hooks.warn and hooks.exec, when set, take the place of the message box
// and the event loop.
int RunSightServer(int argc, char** argv, ServerStartupHooks hooks)
{
    const QString folder = QCoreApplication::applicationDirPath();
    if (!PanelUtils::StartCrashHandler(folder, QLatin1Char('s'))) {
        qCInfo(lcServerStartup) << "!!!!!!!!!!!====>~~Start crashpad failed using default";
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
    // Loaded before the instance check, because the message for a second instance is translated.
    PanelUtils::InitLanguage();

    // Lives on this function's stack while the window holds a pointer to it, so the window must be
    // deleted before the function returns.
    SingleApp guard(QStringLiteral("SightServer"));
    if (guard.IsRunning()) {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        // A second instance ends with code 0 either way; a silent start only leaves out the
        // message.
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

    TerminateSignals::Catch();
    auto* window = new SightServer(nullptr, &guard);
    window->Warden().Init(argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString(), QCoreApplication::applicationPid());
    // The program must live on while its window is hidden, so closing the last window does not end
    // the event loop.
    QApplication::setQuitOnLastWindowClosed(false);
    // Connected only now because the handler needs the finished window; it exits without asking,
    // as nobody may be there to answer.
    TerminateSignals::Connect(window, [window] { window->ExitWithoutQuestion(); });
    // Without a tray nothing could show a hidden window. It is shown behind what is open
    // already, without taking the focus: the client that started it keeps its login in front.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->show();
        window->lower();
        // Taken back after the first show, so that later shows of the window may activate it.
        window->setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
    const int code = hooks.exec ? hooks.exec(*window) : QApplication::exec();
    // The window goes while the library is still open and the guard it points to still exists.
    delete window;
    PellInvalidate();
    return code;
}
