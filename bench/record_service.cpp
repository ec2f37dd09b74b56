// CPU time of the recording service recording 16 sub streams of a simulated recorder into its
// disk, against `ffmpeg -c copy` of the same 16 streams into files, in the same run. The
// simulator runs as a program of its own (with pre-encoded loops, so that its encoders cost
// little and the same in both halves); the service runs in this process, whose CPU time is
// measured; ffmpeg's is taken from its processes. Prints both figures and the ratio (goal: at
// most 1.5).
//
//   bench_record_service [seconds per half, default 20]

#include <DevSimPorts.h>
#include <KelFS/KelFS.h>
#include <PellRecord/PellRecord.h>
#include <SightCore/VMSDataTypes.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Channels = 16;

double CpuSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

bool WaitForPort(int port, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
        if (s.waitForConnected(200))
            return true;
        QThread::msleep(100);
    }
    return false;
}

QString SubUrl(int rtspPort, int channel)
{
    return QStringLiteral("rtsp://127.0.0.1:%1/ch%2/sub").arg(rtspPort).arg(channel);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? qBound(5, atoi(argv[1]), 600) : 20;
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        std::fprintf(stderr, "ffmpeg not found: no baseline\n");
        return 1;
    }
    QTemporaryDir dir;
    // Held by this process until it ends; the simulator's listeners bind over the holds.
    const int port = DevSimPorts::ReserveWithOffsets({1000, 2000});
    const int rtsp = port + 2000;
    QJsonArray channels;
    for (int i = 0; i < Channels; ++i)
        channels.append(QJsonObject{{"name", QStringLiteral("Ch%1").arg(i + 1)}, {"recordings", 0}});
    const QJsonObject world{{"devices", QJsonArray{QJsonObject{{"name", "NVR-bench"}, {"address", "127.0.0.1"}, {"port", port},
                                                               {"type", 1}, {"password", "bench-pw"}, {"channels", channels}}}}};
    const QString worldPath = dir.filePath(QStringLiteral("world.json"));
    QFile wf(worldPath);
    wf.open(QIODevice::WriteOnly);
    wf.write(QJsonDocument(world).toJson());
    wf.close();

    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(QStringLiteral(DEVSIM_PROGRAM),
              {QStringLiteral("--world"), worldPath, QStringLiteral("--bench"), QStringLiteral("10"),
               QStringLiteral("--search-port"), QStringLiteral("0"), QStringLiteral("--relay-port"), QStringLiteral("0"),
               QStringLiteral("--control-port"), QStringLiteral("0"), QStringLiteral("--netparam-port"), QStringLiteral("0")});
    if (!sim.waitForStarted(10000) || !WaitForPort(rtsp, 20000)) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }

    // The service: one disk big enough for the run, 16 plans on the sub streams, schedule 2 all
    // week.
    PellRecSettings s;
    s.storePath = dir.filePath(QStringLiteral("store/pellrec.db"));
    s.disks = {{dir.filePath(QStringLiteral("disk")), 4u * 1024 * 1024}};
    s.fileSeconds = 60;
    PellRecService service(s);
    if (service.Start(0) != 0) {
        std::fprintf(stderr, "the service did not start\n");
        return 1;
    }
    service.Handle(R"({"op":"format","position":1,"access":0})");
    QThread::sleep(2); // the simulator's loops are encoded at the first client; let it settle
    const double cpu0 = CpuSeconds(RUSAGE_SELF);
    const qint64 t0 = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < Channels; ++i) {
        auto plan = KelRefPtr<IVMSDataCHNRec>::Adopt(IVMSDataCHNRec::CreateObject());
        plan->SetID(unsigned(i + 1));
        plan->SetCUID(QStringLiteral("1-%1").arg(i + 1));
        plan->SetName(QStringLiteral("Ch%1").arg(i + 1));
        plan->SetRecSTM(0, 1);
        plan->SetURL(0, QString());
        plan->SetURL(1, SubUrl(rtsp, i + 1));
        for (int day = 0; day < 7; ++day)
            plan->GetSchedule(2)->Add(day, 0, 86400);
        const QJsonObject req{{"op", "plan.put"}, {"plan", plan->ToJson()}};
        service.Handle(QJsonDocument(req).toJson(QJsonDocument::Compact));
    }
    QThread::sleep(unsigned(seconds));
    for (int i = 0; i < Channels; ++i)
        service.Handle(QStringLiteral(R"({"op":"plan.delete","id":%1})").arg(i + 1).toUtf8());
    const double serviceCpu = CpuSeconds(RUSAGE_SELF) - cpu0;
    const qint64 serviceMs = QDateTime::currentMSecsSinceEpoch() - t0;
    qint64 recorded = 0;
    for (const QFileInfo& fi : QDir(dir.filePath(QStringLiteral("disk"))).entryInfoList(QDir::Files))
        recorded += fi.size();
    service.Stop();

    // The baseline: ffmpeg copying the same streams for as long.
    const double child0 = CpuSeconds(RUSAGE_CHILDREN);
    std::vector<std::unique_ptr<QProcess>> copies;
    const qint64 t1 = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < Channels; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->setStandardOutputFile(QProcess::nullDevice());
        p->start(ffmpeg, {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                          QStringLiteral("-rtsp_transport"), QStringLiteral("tcp"), QStringLiteral("-i"), SubUrl(rtsp, i + 1),
                          QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-t"), QString::number(seconds),
                          QStringLiteral("-f"), QStringLiteral("matroska"),
                          dir.filePath(QStringLiteral("ffmpeg-%1.mkv").arg(i + 1))});
        copies.push_back(std::move(p));
    }
    for (auto& p : copies)
        p->waitForFinished(seconds * 1000 + 30000);
    const qint64 ffmpegMs = QDateTime::currentMSecsSinceEpoch() - t1;
    const double ffmpegCpu = CpuSeconds(RUSAGE_CHILDREN) - child0;
    qint64 copied = 0;
    for (int i = 0; i < Channels; ++i)
        copied += QFileInfo(dir.filePath(QStringLiteral("ffmpeg-%1.mkv").arg(i + 1))).size();

    sim.terminate();
    sim.waitForFinished(10000);

    // CPU seconds per wall second, so that a half that ran a little longer is not penalised.
    const double perSecond = serviceCpu / (serviceMs / 1000.0);
    const double baseline = ffmpegCpu / (ffmpegMs / 1000.0);
    std::printf("recording service: %.2f CPU s in %.1f s (%.3f per s), %lld bytes\n", serviceCpu, serviceMs / 1000.0,
                perSecond, static_cast<long long>(recorded));
    std::printf("ffmpeg -c copy   : %.2f CPU s in %.1f s (%.3f per s), %lld bytes\n", ffmpegCpu, ffmpegMs / 1000.0,
                baseline, static_cast<long long>(copied));
    std::printf("ratio service / ffmpeg: %.2f (goal <= 1.5)\n", baseline > 0 ? perSecond / baseline : 0.0);
    return 0;
}
