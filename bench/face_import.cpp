// Face record import: N lines of a face record file with their pictures imported into a face list
// of a simulated device through the import dialog, against N bare KelCGIAddFacePicture calls of
// the same pictures into a second device of the same kind in the same run; and the longest stall
// of the UI thread while the import runs. Prints the rates, their ratio and the stall.
//
//   bench_face_import [-n LINES] [-s SECONDS] [-r]
//     -s: fewer lines, about SECONDS for each half; -r: the import runs first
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

QString Load()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2) : QString();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // The simulated devices keep their face store under the data folder: a folder of this run.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QApplication app(argc, argv);
    int lines = 1000;
    double seconds = 0;
    bool reverse = false;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "-n"))
            lines = qMax(1, atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "-s"))
            seconds = atof(argv[++i]);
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

    // The same pictures as a face record file.
    QDir(folder.path()).mkpath(QStringLiteral("Image"));
    QFile csv(folder.filePath(QStringLiteral("FacePicutre.csv")));
    csv.open(QIODevice::WriteOnly);
    csv.write(FaceRecordFile::Header().join(QLatin1Char(',')).toUtf8() + '\n');
    for (int i = 0; i < lines; ++i) {
        const QByteArray name = "Person " + QByteArray::number(i);
        csv.write(name + ",Male,1990/01/01,,,,ID Card," + QByteArray::number(i) + ",./Image/" + name + ".jpg\n");
        QFile picture(folder.filePath(QStringLiteral("Image/") + QString::fromLatin1(name) + QStringLiteral(".jpg")));
        picture.open(QIODevice::WriteOnly);
        picture.write(jpeg);
    }
    csv.close();

    // The bare calls: one connection, one picture after the other.
    double bareMs = 0;
    auto runBare = [&]() -> bool {
        KEL_CGI cgi = nullptr;
        if (KelCGIConfigCreate(&cgi, Url(bare).constData()) != 0)
            return false;
        QElapsedTimer t;
        t.start();
        for (int done = 0; done < lines; ++done) {
            PIC_INFO p{};
            KelCGIFaceText(p.name, ("Person " + QByteArray::number(done)).toStdString());
            KelCGIFaceText(p.gender, "M");
            KelCGIFaceText(p.birthday, "1990/01/01");
            KelCGIFaceText(p.certificateType, "IDENT");
            KelCGIFaceText(p.certificateNumber, QByteArray::number(done).toStdString());
            KelCGIFaceText(p.resolution, "180x220");
            p.picture = reinterpret_cast<const unsigned char*>(jpeg.constData());
            p.pictureSize = uint32_t(jpeg.size());
            if (KelCGIAddFacePicture(cgi, 0, &p) != 0)
                return false;
        }
        bareMs = double(t.elapsed());
        KelCGIConfigDelete(cgi);
        return true;
    };

    // The import through the dialog, and the UI thread's stalls meanwhile: the longest gap
    // between the ticks of a 1 ms timer.
    double importMs = 0;
    qint64 stall = 0;
    int imported_lines = 0;
    auto runImport = [&]() -> bool {
        KEL_CGI cgi = nullptr;
        if (KelCGIConfigCreate(&cgi, Url(imported).constData()) != 0)
            return false;
        ImportFaceWidget dialog(cgi, 0);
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
        dialog.SetPath(csv.fileName());
        QElapsedTimer t;
        t.start();
        tick.start();
        timer.start();
        dialog.on_btnImport_clicked();
        loop.exec();
        importMs = double(t.elapsed());
        timer.stop();
        imported_lines = dialog.Succeeded();
        KelCGIConfigDelete(cgi);
        return true;
    };
    const bool ok = reverse ? runImport() && runBare() : runBare() && runImport();
    if (!ok || imported_lines != lines) {
        std::fprintf(stderr, "bench_face_import: %d of %d lines imported\n", imported_lines, lines);
        return 1;
    }
    const double bareRate = lines * 1000.0 / bareMs, importRate = lines * 1000.0 / importMs;
    std::printf("load %s\n", qPrintable(Load()));
    std::printf("lines %d, picture %d bytes\n", lines, int(jpeg.size()));
    std::printf("bare KelCGIAddFacePicture  %8.1f pictures/s (baseline)\n", bareRate);
    std::printf("import of the file        %8.1f pictures/s  ratio %.2f (goal 0.80 or more)\n", importRate, importRate / bareRate);
    std::printf("longest UI stall          %8lld ms (goal 16 ms at most)\n", stall);
    DeviceWorldTest::Clear();
    return 0;
}
