/*
 * Brings the recorder program up in a fixed order and takes it down again. Crash handling comes
 * first, then the program settings and client number, then the recording service, which receives
 * its store path and default disks before it is initialized. Only then does the single-copy check
 * decide whether a window is made. Both ways out after that point shut the recording service down.
 */
#include "RecorderStartup.h"

#include "OrvoRecordServer.h"
#include "PanelUtils.h"
#include "PanelWindow.h"
#include "TerminateSignals.h"

#include <PellRecord/PellRecord.h>
#include <SightCore/VMSCloudAccount.h>
#include <SightInfra/CrashCoreDump.h>
#include <SightInfra/SingleApp.h>
#include <SightInfra/VMSUtility.h>

#include <QApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QResource>
#include <QStandardPaths>

#include <cstring>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcRecorderStartup, "sight.recorder.startup")

QString RecorderDataFolder()
{
    // The generic location carries no organization or application name, so the folder stays the
    // same whatever the application object is called.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/SightSuite/SightRecorder");
}

void ApplyRecorderServiceSettings()
{
    const QString folder = RecorderDataFolder();
    QDir().mkpath(folder);
    PellRecSettings settings;
    settings.storePath = folder + QStringLiteral("/pellrec.db");
    // The sizes are in KiB: 1024 * 1024 = 1048576 KiB, which is 1024 MiB for each folder.
    settings.defaultDisks = {{folder + QStringLiteral("/disk1"), 1024 * 1024}, {folder + QStringLiteral("/disk2"), 1024 * 1024}};
    PellRecSetProcessSettings(settings);
}

int RunSightRecorder(int argc, char** argv, RecorderStartupHooks hooks)
{
    const QString folder = QCoreApplication::applicationDirPath();
    if (!PanelUtils::StartCrashHandler(folder, QLatin1Char('r'))) {
        qCInfo(lcRecorderStartup) << "!!!!!!!!!!!====>~~Start crashpad failed using default";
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
    if (PanelWindow::AnotherCopyRuns(guard, hooks.warn)) {
        // The service was already initialized above, so a second copy has to release it here
        // before it leaves with -1.
        PellRecInvalidate();
        return -1;
    }

    TerminateSignals::Catch();
    auto* window = new OrvoRecordServer(nullptr);
    // The window gets a pointer to a local object, so it must not use the guard once this function
    // has returned.
    window->SetSingleApp(&guard);
    const int code = PanelWindow::RunWindow(window, argc, argv, hooks.exec);
    PellRecInvalidate();
    return code;
}
