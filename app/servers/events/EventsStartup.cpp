/*
 * Runs the event program from its crash handler to its exit code. Settings, resources, language
 * and style are set up first, then the single-copy guard is made and checked, and only after that
 * is the window built and its service started. PellEInitialize is paired with PellEInvalidate on
 * both return paths. The code returned by the window's loop decides the end: the restart code
 * leads to a new copy, and any other is simply returned.
 */
#include "EventsStartup.h"

#include "BriskApplication.h"
#include "PanelUtils.h"
#include "PanelWindow.h"
#include "TerminateSignals.h"

#include <PellEvent/PellEService.h>
#include <Platform/Platform.h>
#include <SightCore/VMSCloudAccount.h>
#include <SightInfra/SingleApp.h>
#include <SightInfra/VMSUtility.h>

#include <QApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QProcess>
#include <QResource>
#include <QStandardPaths>

#include <cstring>
#include <memory>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcEventsStartup, "sight.events.startup")

int RunSightEvents(int argc, char** argv, EventsStartupHooks hooks)
{
    const QString folder = QCoreApplication::applicationDirPath();
    if (!PanelUtils::StartCrashHandler(folder, QLatin1Char('e'))) {
        qCInfo(lcEventsStartup) << "!!!!!!!!!!!====>~~Start crashpad failed using default";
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
    // Tested before the window exists, so a second copy never reaches StartEventServer; the
    // library is already initialised by then and has to be released here.
    if (PanelWindow::AnotherCopyRuns(*guard, hooks.warn)) {
        PellEInvalidate();
        return -1;
    }

    TerminateSignals::Catch();
    // The window only borrows the guard, which stays owned here so that it can be released before
    // a restart.
    auto* window = new BriskApplication(nullptr, guard.get());
    window->StartEventServer();
    const int code = PanelWindow::RunWindow(window, argc, argv, hooks.exec);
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
