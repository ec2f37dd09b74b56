// The soak's short form: the site of the soak benchmark (the simulator, SightServer, SightEvents
// and SightRecorder as programs, the console with 16 live cells and the alarm centre, the
// SightClient program as a second console) for a little over a minute, with two device drops and
// one restart of SightEvents through its command block, while SightRecorder records four channels
// on a plan and the console searches a channel's recordings and downloads 30 s of them. What it
// holds is not a timing: every event that reached a device's subscriber is stored by SightEvents,
// in SightServer's store and shown by both consoles once, the cells of each dropped device play
// again, on no more streams and no more main streams than at the start, the download gives its
// file, threads and descriptors end at their level, every planned channel has recordings, and no
// program ends on its own or badly.

#include "SoakReport.h"
#include "SoakSite.h"

#include "AllModules.h"
#include "cells/VideoPanelEngine.h"
#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <SightCore/VMSDebug.h>

#include <QtTest>

class TestSoak : public QObject
{
    Q_OBJECT

private slots:
    void shortSoak()
    {
        SoakPlan plan;
        plan.seconds = 75;
        plan.sampleSeconds = 15;
        plan.dropFirst = 10;
        plan.dropEvery = 35; // drops at 10 s and 45 s
        plan.dropFor = 15;
        plan.restartFirst = 30;
        plan.restartEvery = 0;
        plan.settleSeconds = 45;
        plan.downloadFirst = 12; // once, between the drops
        plan.downloadEvery = 600;
        SoakSite site(plan);
        QString error;
        QVERIFY2(site.Start(&error), qPrintable(error));
        site.Run();
        site.Stop();
        const SoakFindings f = SoakReport::Assess(site, plan, 2, 4);
        const QString verdict = SoakReport::Verdict(f, plan);
        qInfo("%s", qPrintable(verdict));
        QVERIFY2(f.crashes.isEmpty(), qPrintable(f.crashes.join(QStringLiteral("; "))));
        QCOMPARE(site.Restarts(), 1);
        QVERIFY(f.sent > 0);
        // SightEvents keeps what it read while it ran; the events of the moments it was away
        // SightServer read itself. Every stage after it has every event once.
        for (const SoakStage& s : f.stages) {
            if (&s != &f.stages.first())
                QVERIFY2(s.lost == 0, qPrintable(QStringLiteral("%1: %2 of %3 lost").arg(s.name).arg(s.lost).arg(f.sent)));
            QVERIFY2(s.doubled == 0, qPrintable(QStringLiteral("%1: %2 twice").arg(s.name).arg(s.doubled)));
        }
        QCOMPARE(f.drops, 2);
        for (const SoakDrop& d : site.Drops()) {
            QVERIFY2(d.cells > 0 && d.lost == d.cells, qPrintable(QStringLiteral("%1: %2 of %3 cells showed the loss")
                                                                       .arg(d.device).arg(d.lost).arg(d.cells)));
            QVERIFY2(d.back == d.cells, qPrintable(QStringLiteral("%1: %2 of %3 cells back").arg(d.device).arg(d.back).arg(d.cells)));
        }
        QVERIFY2(f.levels.isEmpty(), qPrintable(f.levels.join(QStringLiteral(", "))));
        QCOMPARE(site.Downloads().size(), 1);
        for (const SoakDownload& d : site.Downloads()) {
            qInfo("%s", qPrintable(SoakReport::DownloadLine(d)));
            QVERIFY2(d.Done() && d.files > 0, qPrintable(SoakReport::DownloadLine(d)));
        }
        QCOMPARE(f.recordPlanned, 4);
        QCOMPARE(f.recordedChannels, f.recordPlanned);
    }
};

int main(int argc, char** argv)
{
    RegisterAllModules();
    MediaHelper::InstallVideoPanelEngine();
    int status = 1;
    {
        CVMSApplication application(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        // The console's debug lines go to its debug log, as in the program.
        VMSDBG_InstallMessageHandler(false);
        TestSoak test;
        status = QTest::qExec(&test, argc, argv);
        application.DestroyWindows();
    }
    DornInvalidate();
    return status;
}

#include "tst_soak.moc"
