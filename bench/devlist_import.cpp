// Memory of a device-list import of 200,000 devices (a 34 MB ".cfg" file): the device manager
// page's porter reading and storing the list in the background up to the store's device limit,
// against a baseline run beside it that reads every row of the same file into records, as an
// import without the limit would hold them. Prints the peak resident memory each run added and
// the ratio of the two, and how late the UI thread's timer was during the porter's run.
// Usage: bench_devlist_import [-n ROWS] (default 200000); each run is a child process of its own.
#include "devices/devlist/DeviceListFile.h"
#include "devices/devlist/DeviceListPorter.h"
#include "support/ManyDevicesList.h"

#include <DornClient/DornClient.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/MultiMessageBox.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DornTestStore.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

void ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

qint64 StatusKiB(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray k = QByteArray(key) + ':';
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(k))
            return line.mid(k.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}


// The baseline: every row read and kept. Answers the peak memory added, in KiB.
qint64 RunBaseline(const QString& path, int* rows)
{
    ResetPeak();
    const qint64 before = StatusKiB("VmRSS");
    QVector<DevImportRecord> records;
    QString error;
    if (!DeviceListFile::ReadDeviceList(path, records, &error)) {
        std::fprintf(stderr, "baseline read failed: %s\n", qPrintable(error));
        return -1;
    }
    *rows = records.size();
    return StatusKiB("VmHWM") - before;
}

// The porter's import into a new store. Answers the peak memory added, in KiB.
qint64 RunImport(const QString& path, int* created, int* room, qint64* ms, qint64* worstLate)
{
    DornTestStore store("bench-devlist-pass1", "store.db");
    if (!store.ok()) {
        std::fprintf(stderr, "cannot open the store\n");
        return -1;
    }
    *room = DornGetDeviceRoom(store.h);
    INFRA::Applicatioin::GetApp()->SetServerHandle(store.h);
    QWidget page;
    page.resize(800, 600);
    page.show();
    DeviceListPorter porter(&page);

    QElapsedTimer clock;
    qint64 last = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        *worstLate = qMax(*worstLate, now - last - 10);
        last = now;
    });
    *created = -1;
    QEventLoop loop;
    QObject::connect(&porter, &DeviceListPorter::importFinished, [&](int c, int) {
        *created = c;
        loop.quit();
    });
    QObject::connect(&porter, &DeviceListPorter::importFailed, [&](const QString& reason) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(reason));
        loop.quit();
    });

    ResetPeak();
    const qint64 before = StatusKiB("VmRSS");
    QElapsedTimer took;
    took.start();
    clock.start();
    tick.start();
    if (!porter.ImportFile(path)) {
        std::fprintf(stderr, "import refused\n");
        return -1;
    }
    loop.exec();
    tick.stop();
    *ms = took.elapsed();
    const qint64 added = StatusKiB("VmHWM") - before;
    INFRA::Applicatioin::GetApp()->SetServerHandle(nullptr);
    return *created < 0 ? -1 : added;
}

} // namespace

// Each run is a process of its own (started with --baseline or --import FILE), so that neither
// inherits the other's heap.
int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    INFRA::Applicatioin app(argc, argv);
    DornInitialize();
    // Unattended: the closing notice closes itself; the run has the device-management right.
    INFRA::MessageBox::SetAutoCloseMs(20);
    INFRA::MultiMessageBox::Instance()->SetShowMs(50);
    INFRA::VMSPermWidget::SetCurrentRights({UA_DeviceManager}, IVMSDataUSR::SuperUser);

    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--baseline")) {
        int rows = 0;
        const qint64 kib = RunBaseline(args.at(2), &rows);
        std::printf("%lld %d\n", kib, rows);
        return kib < 0 ? 1 : 0;
    }
    if (args.size() == 3 && args.at(1) == QLatin1String("--import")) {
        int created = 0, room = 0;
        qint64 ms = 0, late = 0;
        const qint64 kib = RunImport(args.at(2), &created, &room, &ms, &late);
        std::printf("%lld %d %d %lld %lld\n", kib, created, room, ms, late);
        return kib < 0 ? 1 : 0;
    }

    int rows = 200000;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("-n"))
            rows = args.at(++i).toInt();
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("devices.cfg"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(ManyDevicesCfg(rows)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const qint64 fileKiB = QFile(path).size() / 1024;
    auto run = [&](const char* mode) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(app.applicationFilePath(), {QString::fromLatin1(mode), path});
        if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return QList<QByteArray>();
        return p.readAllStandardOutput().trimmed().split(' ');
    };
    const QList<QByteArray> base = run("--baseline");
    const QList<QByteArray> imp = run("--import");
    if (base.size() != 2 || imp.size() != 5) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    const double baseMiB = base.at(0).toLongLong() / 1024.0;
    const double impMiB = imp.at(0).toLongLong() / 1024.0;
    std::printf("device-list import of %d rows (%lld KiB file), store limit %s devices\n", rows, fileKiB,
                imp.at(2).constData());
    std::printf("  baseline, every row read and kept: %s rows, peak +%.1f MiB\n", base.at(1).constData(), baseMiB);
    std::printf("  porter import: %s devices stored in %s ms, peak +%.1f MiB, UI timer late by at most %s ms\n",
                imp.at(1).constData(), imp.at(3).constData(), impMiB, imp.at(4).constData());
    std::printf("  memory ratio import/baseline: %.2f\n", baseMiB > 0 ? impMiB / baseMiB : 0.0);
    return 0;
}
