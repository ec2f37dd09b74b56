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
    ClientCfg::GetInstance()->ApplyDeviceOptions();
    ClientCfg::GetInstance()->ApplyCloudDefaults();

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
