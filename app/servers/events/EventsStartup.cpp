#include "EventsStartup.h"

#include "BriskApplication.h"
#include "PanelUtils.h"

#include <PellEvent/PellEService.h>
#include <Platform/Platform.h>
#include <SightCore/VMSCloudAccount.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/SingleApp.h>
#include <SightInfra/VMSUtility.h>

#include <QApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QProcess>
#include <QResource>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <csignal>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcEventsStartup, "sight.events.startup")

namespace {

int g_termPipe[2] = {-1, -1};

void OnTerminateSignal(int)
{
    const char byte = 1;
    (void)!::write(g_termPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the program through its exit sequence, without the question; a signal
// that comes before the window listens waits in the pipe.
void CatchTerminateSignals()
{
    if (g_termPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_termPipe) != 0)
        return;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnTerminateSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

void ConnectTerminateSignals(BriskApplication* window)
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

} // namespace

int RunSightEvents(int argc, char** argv, EventsStartupHooks hooks)
{
    const QString folder = QCoreApplication::applicationDirPath();
    if (!PanelUtils::StartCrashHandler(folder, QLatin1Char('e'))) {
        qCWarning(lcEventsStartup) << "!!!!!!!!!!!====>~~Start crashpad failed using default";
        Platform::InstallFallbackCrashDump(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                           QStringLiteral("/SightSuite/SightEvents/crash"));
    }
    const QString clientId = VMSUtility::SetP2PClinetID(QStringLiteral("/SightEvents.ini"));
    VMSCloudAccount::SetClientNo(clientId.toUtf8().constData());
    QDir::setCurrent(VMSUtility::GetModuleFileInformations());
    PanelUtils::SetProgramSettings(QStringLiteral("SightEvents.ini"));
    QResource::registerResource(folder + QStringLiteral("/vmsres.xdll"));
    PellEInitialize(0);
    PanelUtils::instance();
    PanelUtils::InitLanguage();
    PanelUtils::LoadStyleSheet();

    auto guard = std::make_unique<SingleApp>(QStringLiteral("SightEvents"));
    if (guard->IsRunning()) {
        const QString text = SingleApp::GetAppName() + QLatin1Char(' ') + QObject::tr("K6859_Runnig");
        if (hooks.warn)
            hooks.warn(text);
        else
            INFRA::MessageBox::Warning(nullptr, QString(), text);
        PellEInvalidate();
        return -1;
    }

    CatchTerminateSignals();
    auto* window = new BriskApplication(nullptr, guard.get());
    window->StartEventServer();
    window->Warden().Init(argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString(), QCoreApplication::applicationPid());
    QApplication::setQuitOnLastWindowClosed(false);
    ConnectTerminateSignals(window);
    // Standalone without a tray nothing could show the hidden window.
    if (window->IsStandalone() && !QSystemTrayIcon::isSystemTrayAvailable())
        window->show();
    const int code = hooks.exec ? hooks.exec(*window) : QApplication::exec();
    delete window;
    PellEInvalidate();
    if (code == BriskApplication::RestartCode) {
        // The guard goes first: the new copy must not find this one still holding it.
        guard.reset();
        if (hooks.restart)
            hooks.restart();
        else
            QProcess::startDetached(QCoreApplication::applicationFilePath(), QStringList());
    }
    return code;
}
