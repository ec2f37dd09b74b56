// SightClient: the operator console of the suite.

#include "AllModules.h"
#include "core/AppStartup.h"
#include "core/CVMSApplication.h"
#include "core/DornLogging.h"
#include "core/DornSplash.h"
#include "core/MyNativeFilter.h"

#include "cells/VideoPanelEngine.h"
#include "download/PicturePicker.h"
#include "download/PlaybackDialogs.h"
#include "groups/VideoItemPanelPreview.h"
#include "settings/FileConfig.h"

#include <DornClient/DornClient.h>
#include <KelCore/KelDevice.h>
#include <Platform/Platform.h>
#include <SightCore/VMSCloudAccount.h>
#include <SightCore/VMSDebug.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/CrashCoreDump.h>
#include <SightInfra/Customization.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/SingleApp.h>
#include <SightInfra/VMSUtility.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QResource>
#include <QTextCodec>

#include <memory>

namespace {

void ShutDown(CVMSApplication& app)
{
    app.DestroyWindows();
    VMSUtility::uninit();
    DornInvalidate();
}

// Keeps a copy of the companion player in the recording folder, so recordings taken elsewhere
// can be played.
void BackupPlayer()
{
    const QString folder = DornConfiguration::GetDornConfig()->GetFileOption().GetRecordPath();
    FileConfig::CopyCompanionPlayer(folder, QDir::currentPath());
}

} // namespace

namespace {

// Where the devices are reached: the "Devices" options of the client, else the defaults
// (the device simulator on 127.0.0.1).
void ApplyDeviceOptions()
{
    const ClientCfg* cfg = ClientCfg::GetInstance();
    KelDeviceNetSettings s = KelDeviceGetNetSettings();
    auto number = [cfg](const char* key, int fallback, int low, int high) {
        bool ok = false;
        const int v = cfg->GetDeviceOption(QLatin1String(key)).toInt(&ok);
        return ok && v >= low && v <= high ? v : fallback;
    };
    const QString search = cfg->GetDeviceOption(QStringLiteral("SearchAddress")).toString().trimmed();
    if (!search.isEmpty())
        s.probeAddress = search;
    s.probePort = number("SearchPort", s.probePort, 1, 65535);
    s.probeWaitMs = number("SearchWaitMs", s.probeWaitMs, 100, 20000);
    const QString relay = cfg->GetDeviceOption(QStringLiteral("CloudRelayAddress")).toString().trimmed();
    if (!relay.isEmpty())
        s.cloudRelayAddress = relay;
    s.cloudRelayPort = number("CloudRelayPort", s.cloudRelayPort, 1, 65535);
    s.connectTimeoutMs = number("ConnectTimeoutMs", s.connectTimeoutMs, 100, 60000);
    s.ioTimeoutMs = number("IoTimeoutMs", s.ioTimeoutMs, 100, 600000);
    s.heartbeatMs = number("HeartbeatMs", s.heartbeatMs, 100, 600000);
    KelDeviceSetNetSettings(s);
}

// Where a new store's cloud platforms point: the client options over the library's defaults.
void ApplyCloudOptions()
{
    for (int type : {1, 2}) {
        const ClientCfg::CloudPlatform set = ClientCfg::GetInstance()->GetCloudPlatform(type);
        DornCloudDefaults defaults = DornGetCloudDefaults(type);
        if (!set.server.isEmpty())
            defaults.server = set.server;
        if (set.port > 0)
            defaults.port = set.port;
        if (!set.scheme.isEmpty())
            defaults.scheme = set.scheme;
        if (!set.account.isEmpty())
            defaults.account = set.account;
        DornSetCloudDefaults(type, defaults);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "1");
    Q_INIT_RESOURCE(dorn_core);

    // The modules of the program register their pages and windows before the core builds any.
    RegisterAllModules();
    // Video cells of the toolkit play through the media engine.
    MediaHelper::InstallVideoPanelEngine();
    VideoItemPanelPreview::Install();
    InstallPicturePicker();
    InstallPlaybackDialogs();

    // The import of the previous run is applied before any settings file is read. The program's
    // name is set first (as the application object would) so that its data folder is known.
    QCoreApplication::setApplicationName(QStringLiteral("SightClient"));
    ApplyConfigurationImport(ProgramFolderAtLaunch(argc > 0 ? argv[0] : nullptr));

    CVMSApplication app(argc, argv);
    // Debug lines go to the debug log; the terminal shows warnings and errors, and the debug
    // lines too when DORN_TERMINAL_DEBUG is set.
    VMSDBG_InstallMessageHandler(qEnvironmentVariableIsSet("DORN_TERMINAL_DEBUG"));

    MyNativeFilter nativeFilter;
    app.installNativeEventFilter(&nativeFilter);

    if (!StartCrashHandler(QCoreApplication::applicationDirPath())) {
        VMSDBG_Printf_f(0x7fff, 1, "main", "!!!!!!!!!!!====>~~Start crashpad failed using default");
        CrashCoreDump();
    }

    if (Platform::CanLoadLibrary("d3d11.dll")) {
        qputenv("QT_ANGLE_PLATFORM", "d3d11");
        qCDebug(lcDornStartup) << "Found d3d11, OpenGL auto switch to d3d11";
    } else {
        qCDebug(lcDornStartup) << "not found d3d11";
    }
    ProbeOpenGL();

    QDir::setCurrent(VMSUtility::GetModuleFileInformations());
    ApplyAppStyleSheet();
    ApplyAppPalette();

    if (INFRA::Customization().GetAutoBackupPlayer() != 0)
        BackupPlayer();

    QResource::registerResource(QCoreApplication::applicationDirPath() + "/vmsres.xdll");
    VMSCloudAccount::SetClientNo(VMSUtility::SetP2PClinetID("/config.ini").toUtf8().constData());

    DornInitialize();
    VMSDBG_SetLevelMask(0x7fff, 7);
    ApplyDeviceOptions();
    ApplyCloudOptions();

    QString language = VMSUtility::initLanguage().toLower();
    app.SetLanguage(language);
    VMSUtility::readDesktopName();

    SingleApp guard;
    if (guard.IsRunning()) {
        INFRA::MessageBox::Warning(nullptr, QString(),
                                   SingleApp::GetAppName() + " " + QCoreApplication::translate("main", "K6859_Runnig"));
        ShutDown(app);
        return -1;
    }

    if (!app.ShowLogin()) {
        ShutDown(app);
        return -2;
    }

    language = app.GetLanguage().toLower();
    SetSplashImage(app.GetSplash(), language);
    app.GetSplash()->show();
    app.ShowSplashMessage(QCoreApplication::translate("main", "K2505_LaunchMain"), 50);

    app.SetSingleApp(&guard);
    app.CreateMainWindow();
    VMSUtility::appInitialized(true);

    if (app.LoadMeta() != 0) {
        ShutDown(app);
        return -3;
    }

    QApplication::setQuitOnLastWindowClosed(false);
    const int loopResult = QApplication::exec();

    ShutDown(app);
    QApplication::closeAllWindows();
    RestartIfRequested(loopResult, QCoreApplication::applicationFilePath());
    return 0;
}
