// The soak of the whole suite: a small site with failing devices, run for an hour (or --minutes),
// sampled every minute. Writes soak.csv and soak.png into --out and ends with one verdict line.
//
//   bench_soak [--minutes N = 60] [--out DIR = ./soak-out]

#include "SoakReport.h"
#include "SoakSite.h"

#include "AllModules.h"
#include "cells/VideoPanelEngine.h"
#include "core/CVMSApplication.h"

#include <SightCore/VMSDebug.h>
#include <SightInfra/VMSUtility.h>

#include <QCommandLineParser>
#include <QDir>
#include <QResource>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllModules();
    MediaHelper::InstallVideoPanelEngine();
    CVMSApplication app(argc, argv);
    // Debug lines go to the debug log, as in the console.
    VMSDBG_InstallMessageHandler(false);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption minutes(QStringLiteral("minutes"), QStringLiteral("Length of the run (60)."), QStringLiteral("N"),
                                     QStringLiteral("60"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder of soak.csv and soak.png (./soak-out)."),
                                 QStringLiteral("DIR"), QStringLiteral("soak-out"));
    parser.addOptions({minutes, out});
    parser.process(app);
    VMSUtility::InitLanguageByFile(QStringLiteral(DORN_PROGRAM_DIR "/res/translations/sight_en.qm"));
    QResource::registerResource(QStringLiteral(DORN_PROGRAM_DIR "/vmsres.xdll"));

    SoakPlan plan;
    plan.seconds = qMax(60, int(parser.value(minutes).toDouble() * 60));
    // A device drops at half past every minute for 20 s; SightEvents restarts at 9.5 min and
    // every 10 min after (between two drops); the console searches and downloads at 4 min 55 s and
    // every 5 min after (the plan's own).
    plan.restartFirst = 570;
    plan.restartEvery = 600;
    const QString folder = QDir(parser.value(out)).absolutePath();
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(folder));
        return 2;
    }
    std::printf("soak: %d min, %d events/s, %d live cells, a device drops for %d s every %d s, SightEvents restarts every "
                "%d s from %d s; sampled every %d s\n",
                plan.seconds / 60, plan.eventsPerSecond, plan.cells, plan.dropFor, plan.dropEvery, plan.restartEvery,
                plan.restartFirst, plan.sampleSeconds);
    std::fflush(stdout);
    int rc = 0;
    {
        SoakSite site(plan);
        QObject::connect(&site, &SoakSite::RowReady, [](const SoakRow& r) {
            std::printf("%s\n", qPrintable(SoakReport::RowLine(r)));
            std::fflush(stdout);
        });
        QObject::connect(&site, &SoakSite::DownloadDone, [](const SoakDownload& d) {
            std::printf("%s\n", qPrintable(SoakReport::DownloadLine(d)));
            std::fflush(stdout);
        });
        QString error;
        if (!site.Start(&error)) {
            std::printf("soak verdict: NOT VALID, the site did not come up: %s\n", qPrintable(error));
            return 3;
        }
        site.Run();
        site.Stop();
        const SoakFindings f = SoakReport::Assess(site, plan);
        if (!SoakReport::WriteCsv(site, folder + QStringLiteral("/soak.csv"), &error) ||
            !SoakReport::WritePicture(site, folder + QStringLiteral("/soak.png"), &error))
            std::fprintf(stderr, "%s\n", qPrintable(error));
        std::printf("wrote %s/soak.csv and soak.png\n%s\n", qPrintable(folder), qPrintable(SoakReport::Verdict(f, plan)));
        rc = f.Pass() ? 0 : 1;
    }
    app.DestroyWindows();
    VMSUtility::uninit();
    return rc;
}
