// Face record import: N lines of a face record file with their pictures imported into a face list
// of a simulated device through the import dialog, against N bare KelCGIAddFacePicture calls of
// the same pictures into a second device of the same kind in the same run; and the longest stall
// of the UI thread while the import runs. The lines go in rounds, each round a file of its own
// imported beside as many bare calls, the side that goes first taking turns, so that both sides
// meet the same machine. Prints the rates, their ratio, the lowest and highest round's ratio, the
// client's own CPU a picture on each side (which a busy machine does not stretch as it does the
// rates) and the stall.
//
//   bench_face_import [-n LINES] [-s SECONDS] [-k ROUNDS] [-r]
//     -s: fewer lines, about SECONDS for each side; -k: rounds (default 6); -r: the import
//     goes first in the first round
#include "smart/face/FaceRecordFiles.h"

#include <DevSimFaces.h>
#include <KelNetCGI/KelNetCGIFace.h>
#include <test/DeviceWorldTest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

KelWorldDevice Recorder(const QString& name)
{
    KelWorldDevice d;
    d.name = name;
    d.password = QStringLiteral("bench-face-1");
    d.type = 1;
    d.abilities = {0, 26, 27};
    d.channels << KelWorldChannel(QStringLiteral("Lobby"));
    d.faces = QJsonDocument::fromJson(R"({"databases": [{"id": 0, "name": "Target", "maximum": 100000}]})").object();
    return d;
}

QByteArray Url(const KelWorldDevice& d)
{
    return QStringLiteral("http://admin:%1@127.0.0.1:%2/").arg(d.password).arg(d.httpPort).toUtf8();
}

// CPU nanoseconds the process's threads of that name have run (from their schedstat).
qint64 ThreadsCpuNs(const QByteArray& name)
{
    qint64 ns = 0;
    for (const QString& tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(tid));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name)
            continue;
        QFile stat(QStringLiteral("/proc/self/task/%1/schedstat").arg(tid));
        if (stat.open(QIODevice::ReadOnly))
            ns += stat.readAll().split(' ').value(0).toLongLong();
    }
    return ns;
}

qint64 ThisThreadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

QString Load()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2) : QString();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // The simulated devices keep their face store under the data folder: a folder of this run,
    // in memory where the system has a memory file system, so that both sides wait for no disk
    // that other programs keep busy.
    QTemporaryDir data(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/bench-face-import-XXXXXX")
                                                                 : QDir::temp().filePath(QStringLiteral("bench-face-import-XXXXXX")));
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QApplication app(argc, argv);
    int lines = 1000;
    double seconds = 0;
    bool reverse = false;
    int rounds = 6;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "-n"))
            lines = qMax(1, atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "-s"))
            seconds = atof(argv[++i]);
        else if (!std::strcmp(argv[i], "-k"))
            rounds = atoi(argv[++i]);
    }
    for (int i = 1; i < argc; ++i)
        reverse = reverse || !std::strcmp(argv[i], "-r");
    // -s: as many lines as about SECONDS of each half take (at some 150 pictures a second).
    if (seconds > 0)
        lines = qBound(10, int(seconds * 150), lines);
    QTemporaryDir folder;
    DeviceWorldTest::Clear();
    KelWorldDevice bare = Recorder(QStringLiteral("NVR-Bare")), imported = Recorder(QStringLiteral("NVR-Import"));
    if (DeviceWorldTest::AddDevice(bare) != 0 || DeviceWorldTest::AddDevice(imported) != 0) {
        std::fprintf(stderr, "bench_face_import: no simulated device\n");
        return 1;
    }
    const QByteArray jpeg = DevSimFaces::FaceJpeg(DevSimFaces::Person{7, QStringLiteral("P"), 1, 30, 2});

    // The same pictures as face record files, one a round.
    rounds = qBound(1, rounds, lines);
    QDir(folder.path()).mkpath(QStringLiteral("Image"));
    QStringList files;
    for (int r = 0; r < rounds; ++r) {
        QFile csv(folder.filePath(QStringLiteral("FacePicutre%1.csv").arg(r)));
        csv.open(QIODevice::WriteOnly);
        csv.write(FaceRecordFile::Header().join(QLatin1Char(',')).toUtf8() + '\n');
        for (int i = r * lines / rounds; i < (r + 1) * lines / rounds; ++i) {
            const QByteArray name = "Person " + QByteArray::number(i);
            csv.write(name + ",Male,1990/01/01,,,,ID Card," + QByteArray::number(i) + ",./Image/" + name + ".jpg\n");
            QFile picture(folder.filePath(QStringLiteral("Image/") + QString::fromLatin1(name) + QStringLiteral(".jpg")));
            picture.open(QIODevice::WriteOnly);
            picture.write(jpeg);
        }
        files << csv.fileName();
    }

    // The bare calls of a round: one connection, one picture after the other.
    KEL_CGI bareCgi = nullptr;
    if (KelCGIConfigCreate(&bareCgi, Url(bare).constData()) != 0)
        return 1;
    qint64 bareCpuNs = 0, importWorkerNs = 0, importUiNs = 0;
    auto runBare = [&](int first, int end, double* ms) -> bool {
        const qint64 cpu0 = ThisThreadCpuNs();
        QElapsedTimer t;
        t.start();
        for (int done = first; done < end; ++done) {
            PIC_INFO p{};
            KelCGIFaceText(p.name, ("Person " + QByteArray::number(done)).toStdString());
            KelCGIFaceText(p.gender, "M");
            KelCGIFaceText(p.birthday, "1990/01/01");
            KelCGIFaceText(p.certificateType, "IDENT");
            KelCGIFaceText(p.certificateNumber, QByteArray::number(done).toStdString());
            KelCGIFaceText(p.resolution, "180x220");
            p.picture = reinterpret_cast<const unsigned char*>(jpeg.constData());
            p.pictureSize = uint32_t(jpeg.size());
            if (KelCGIAddFacePicture(bareCgi, 0, &p) != 0)
                return false;
        }
        *ms = t.nsecsElapsed() / 1e6;
        bareCpuNs += ThisThreadCpuNs() - cpu0;
        return true;
    };

    // The import of a round's file through the dialog, and the UI thread's stalls meanwhile: the
    // longest gap between the ticks of a 1 ms timer.
    qint64 stall = 0;
    int imported_lines = 0;
    KEL_CGI importCgi = nullptr;
    if (KelCGIConfigCreate(&importCgi, Url(imported).constData()) != 0)
        return 1;
    auto runImport = [&](const QString& file, double* ms) -> bool {
        ImportFaceWidget dialog(importCgi, 0);
        dialog.show();
        QElapsedTimer tick;
        qint64 last = 0;
        QTimer timer;
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const qint64 now = tick.elapsed();
            stall = qMax(stall, now - last);
            last = now;
        });
        QEventLoop loop;
        QObject::connect(&dialog, &ImportFaceWidget::ImportFinished, &loop, &QEventLoop::quit);
        dialog.SetPath(file);
        const qint64 worker0 = ThreadsCpuNs("Thread (pooled)"), ui0 = ThisThreadCpuNs();
        QElapsedTimer t;
        t.start();
        tick.start();
        timer.start();
        dialog.on_btnImport_clicked();
        loop.exec();
        *ms = t.nsecsElapsed() / 1e6;
        importWorkerNs += ThreadsCpuNs("Thread (pooled)") - worker0;
        importUiNs += ThisThreadCpuNs() - ui0;
        timer.stop();
        imported_lines += dialog.Succeeded();
        return true;
    };
    double bareMs = 0, importMs = 0, lowest = 0, highest = 0;
    for (int r = 0; r < rounds; ++r) {
        double b = 0, i = 0;
        const bool importFirst = (r % 2 == 1) != reverse;
        const int first = r * lines / rounds, end = (r + 1) * lines / rounds;
        const bool ok = importFirst ? runImport(files.at(r), &i) && runBare(first, end, &b)
                                    : runBare(first, end, &b) && runImport(files.at(r), &i);
        if (!ok) {
            std::fprintf(stderr, "bench_face_import: round %d failed\n", r + 1);
            return 1;
        }
        bareMs += b;
        importMs += i;
        const double ratio = b / i; // the import's rate over the bare calls' rate
        lowest = r == 0 ? ratio : qMin(lowest, ratio);
        highest = r == 0 ? ratio : qMax(highest, ratio);
    }
    KelCGIConfigDelete(bareCgi);
    KelCGIConfigDelete(importCgi);
    if (imported_lines != lines) {
        std::fprintf(stderr, "bench_face_import: %d of %d lines imported\n", imported_lines, lines);
        return 1;
    }
    const double bareRate = lines * 1000.0 / bareMs, importRate = lines * 1000.0 / importMs;
    std::printf("load %s\n", qPrintable(Load()));
    std::printf("lines %d in %d rounds, picture %d bytes\n", lines, rounds, int(jpeg.size()));
    std::printf("bare KelCGIAddFacePicture  %8.1f pictures/s (baseline)\n", bareRate);
    std::printf("import of the files       %8.1f pictures/s  ratio %.2f (goal 0.90 or more; rounds %.2f to %.2f)\n",
                importRate, importRate / bareRate, lowest, highest);
    // The client's own CPU a picture, which the machine's other work does not stretch as it does
    // the rates: the bare caller's, the import's workers' and its UI thread's (the stall meter's
    // ticks included).
    std::printf("client CPU a picture      bare %.0f us; import %.0f us (workers %.0f us, UI thread %.0f us)\n",
                bareCpuNs / 1e3 / lines, (importWorkerNs + importUiNs) / 1e3 / lines, importWorkerNs / 1e3 / lines,
                importUiNs / 1e3 / lines);
    std::printf("longest UI stall          %8lld ms (goal 16 ms at most)\n", stall);
    DeviceWorldTest::Clear();
    return 0;
}
