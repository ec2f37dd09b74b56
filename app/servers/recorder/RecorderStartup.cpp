#include "RecorderStartup.h"

#include "OrvoRecordServer.h"
#include "PanelUtils.h"

#include <PellRecord/PellRecord.h>
#include <SightCore/VMSCloudAccount.h>
#include <SightInfra/CrashCoreDump.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/SingleApp.h>
#include <SightInfra/VMSUtility.h>

#include <QApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QResource>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcRecorderStartup, "sight.recorder.startup")

namespace {

int g_termPipe[2] = {-1, -1};

void OnTerminateSignal(int)
{
    const char byte = 1;
    (void)!::write(g_termPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the program through its exit sequence, without the question. The
// handler is in place before the window (and its service) exists; a signal that comes meanwhile
// waits in the pipe and takes effect once the window listens.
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

void ConnectTerminateSignals(OrvoRecordServer* window)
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

QString RecorderDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/SightSuite/SightRecorder");
}

void ApplyRecorderServiceSettings()
{
    const QString folder = RecorderDataFolder();
    QDir().mkpath(folder);
    PellRecSettings settings;
    settings.storePath = folder + QStringLiteral("/pellrec.db");
    settings.defaultDisks = {{folder + QStringLiteral("/disk1"), 1024 * 1024}, {folder + QStringLiteral("/disk2"), 1024 * 1024}};
    PellRecSetProcessSettings(settings);
}

int RunSightRecorder(int argc, char** argv, RecorderStartupHooks hooks)
{
    const QString folder = QCoreApplication::applicationDirPath();
    if (!PanelUtils::StartCrashHandler(folder, QLatin1Char('r'))) {
        qCWarning(lcRecorderStartup) << "!!!!!!!!!!!====>~~Start crashpad failed using default";
        CrashCoreDump(0);
    }
    PanelUtils::SetProgramSettings(QStringLiteral("SightRecorder.ini"));
    const QString clientId = VMSUtility::SetP2PClinetID(QStringLiteral("SightRecorder.ini"));
    VMSCloudAccount::SetClientNo(clientId.toUtf8().constData());
    QResource::registerResource(folder + QStringLiteral("/vmsres.xdll"));
    ApplyRecorderServiceSettings();
    PellRecInitialize(nullptr);
    QDir::setCurrent(VMSUtility::GetModuleFileInformations());
    PanelUtils::LoadStyleSheet();

    SingleApp guard(QStringLiteral("SightRecorder"));
    if (guard.IsRunning()) {
        const QString text = SingleApp::GetAppName() + QLatin1Char(' ') + QObject::tr("K6859_Runnig");
        if (hooks.warn)
            hooks.warn(text);
        else
            INFRA::MessageBox::Warning(nullptr, QString(), text);
        PellRecInvalidate();
        return -1;
    }

    CatchTerminateSignals();
    auto* window = new OrvoRecordServer(nullptr);
    window->SetSingleApp(&guard);
    window->Warden().Init(argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString(), QCoreApplication::applicationPid());
    QApplication::setQuitOnLastWindowClosed(false);
    ConnectTerminateSignals(window);
    // Standalone without a tray, nothing else could show the window.
    if (window->IsStandalone() && !QSystemTrayIcon::isSystemTrayAvailable())
        window->show();
    const int code = hooks.exec ? hooks.exec(*window) : QApplication::exec();
    delete window;
    PellRecInvalidate();
    return code;
}
