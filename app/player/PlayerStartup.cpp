/*
 * Takes the player from an existing application object to the end of its event loop in one
 * straight run. Two early exits leave before any window exists: 0 after an attempt to restart with
 * elevation, -1 when another copy is already running. Otherwise the event loop's result is
 * returned. The order of steps counts: configuration and language are loaded before the first
 * translated text is built, and a file from the command line is opened before the window is shown.
 */
#include "PlayerStartup.h"

#include "MainWindow.h"
#include "PlayerConfig.h"

#include <Platform/Platform.h>
#include <SightInfra/SingleApp.h>

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QResource>

#include <memory>

int RunPlayer(int argc, char** argv, PlayerStartupHooks hooks)
{
    auto trace = [&hooks](const char* step) {
        if (hooks.trace)
            hooks.trace(QLatin1String(step));
    };
    // This process ends with 0 whatever the restart gives, even when no restart hook is set and
    // the result counts as Failed. Only a refusal by the user is logged.
    if (!hooks.isElevated()) {
        // The restarted copy gets the file to open, unlike a plain restart that would drop it.
        QStringList args;
        if (argc > 1 && argv[1])
            args << QString::fromLocal8Bit(argv[1]);
        const auto rc = hooks.restartElevated ? hooks.restartElevated(QCoreApplication::applicationFilePath(), args)
                                              : PlayerStartupHooks::Failed;
        if (rc == PlayerStartupHooks::Declined)
            qCDebug(lcPlayer, "User refused to grant admin rights.\n");
        return 0;
    }

    const bool d3d11 = hooks.canLoadLibrary ? hooks.canLoadLibrary(QStringLiteral("d3d11.dll"))
                                            : Platform::CanLoadLibrary(QStringLiteral("d3d11.dll"));
    if (d3d11) {
        // Set before the context below is created, because ANGLE reads the variable when it
        // initialises.
        qputenv("QT_ANGLE_PLATFORM", "d3d11");
        qCDebug(lcPlayer, "Player found d3d11, OpenGL auto switch to d3d11");
    } else {
        qCDebug(lcPlayer, "Player not found d3d11");
    }
    QOpenGLContext context;
    context.create(); // the result does not matter: it only settles the GL back end first
    trace("gl-context");
    qputenv("QT_OPENGL", "software");
    trace("opengl-software");

    QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/vmsres.xdll"));
    CPlayerConfig* config = CPlayerConfig::GetInstance();
    config->Load();
    config->LoadLanguage(config->Language);
    config->ApplyFont();

    SingleApp guard(QStringLiteral("SightPlayer"));
    // The check follows LoadLanguage, so the warning can appear in the configured language.
    if (guard.IsRunning()) {
        const QString title = QObject::tr("warning");
        const QString text = SingleApp::GetAppName() + QLatin1Char(' ') + QObject::tr("K6859_Runnig");
        if (hooks.warn)
            hooks.warn(title, text);
        else
            QMessageBox::warning(nullptr, title, text, QMessageBox::Ok, QMessageBox::NoButton);
        return -1;
    }

    QApplication::setWindowIcon(QIcon(config->skinPictureFolder + QStringLiteral("logo.png")));
    auto window = std::make_unique<MainWindow>();
    trace("window");
    // SightClient brings a running player to the front by this title.
    guard.SetRaiseWindow(window.get(), QStringLiteral("SightPlayer"));
    if (argc > 1) {
        window->OpenCommandLineFile(argv[1]);
        trace("open-file");
    }
    window->show();
    trace("show");
    config->ApplySkin();
    trace("skin");
    trace("exec");
    const int rc = hooks.exec ? hooks.exec(*window) : QApplication::exec();
    // The window is destroyed while the guard and the GL context still exist; the exit code was
    // taken before that.
    window.reset();
    return rc;
}
