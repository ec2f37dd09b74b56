// Broadcast of the computer's sound (the engine's paced 1 kHz tone) to many simulated devices,
// one channel each, printed beside its goals; the CPU goal is a ratio to a one-device baseline
// measured in the same run:
//   lost        chunks of the capture a device never got (gaps in the capture's numbers),
//               goal 0;
//   latency     capture to arrival at the device, median goal <= 60 ms, 99th percentile
//               <= 150 ms;
//   CPU         this process's CPU time (the client: capture, encoding, the broadcast's sending
//               thread) per second of broadcast, goal <= 4x that of one device; printed beside
//               it, the engine's audio threads alone.
// The devices are the DeviceSimulator program in a process of its own (beside this program's
// folder in bin/, or --simulator PATH), so that their work is not the client's: the path stays
// whole, client to loopback to device. Its ports are held by this process (DevSimPorts), and
// what each device heard comes over its CGI (/cgi-bin/audioheard, digest login).
// Usage: bench_audio_broadcast [-s SECONDS] [-n DEVICES] [--simulator PATH]
#include <DevSimPorts.h>
#include <KelCore/KelTalk.h>

#include <QAuthenticator>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>
#include <test/KelAudioTest.h>

namespace {

const char* const Password = "bench-pass";

struct Device
{
    QString name;
    int port = 0, httpPort = 0, rtspPort = 0;
};

// utime + stime of /proc/<pid>/task/<tid>/stat or /proc/<pid>/stat, in seconds.
double StatSeconds(const QString& statPath)
{
    QFile stat(statPath);
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The fields after the name in parentheses: utime and stime are the 12th and 13th.
    const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return f.size() > 12 ? double(f[11].toLongLong() + f[12].toLongLong()) / double(sysconf(_SC_CLK_TCK)) : 0;
}

// CPU seconds of the engine's own audio threads (capture and sender, named "kel-audio-...").
double EngineCpuSeconds()
{
    double total = 0;
    QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("kel-audio"))
            total += StatSeconds(tasks.filePath(tid + QStringLiteral("/stat")));
    }
    return total;
}

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// What channel 1 of each device heard so far: frames, lost, latencies (ms). Empty objects for
// devices that did not answer.
std::vector<QJsonObject> Heard(const std::vector<Device>& devices)
{
    QNetworkAccessManager nam;
    QObject::connect(&nam, &QNetworkAccessManager::authenticationRequired, [](QNetworkReply*, QAuthenticator* a) {
        a->setUser(QStringLiteral("admin"));
        a->setPassword(QString::fromLatin1(Password));
    });
    std::vector<QJsonObject> out(devices.size());
    QEventLoop loop;
    size_t left = devices.size();
    for (size_t i = 0; i < devices.size(); ++i) {
        QNetworkReply* reply = nam.get(QNetworkRequest(
            QUrl(QStringLiteral("http://127.0.0.1:%1/cgi-bin/audioheard?channel=1&latencies=1").arg(devices[i].httpPort))));
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply, i] {
            const QJsonArray channels = QJsonDocument::fromJson(reply->readAll()).object().value("channels").toArray();
            out[i] = channels.isEmpty() ? QJsonObject() : channels.first().toObject();
            reply->deleteLater();
            if (--left == 0)
                loop.quit();
        });
    }
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    if (left)
        loop.exec();
    return out;
}

struct Result
{
    int devices = 0;
    qint64 frames = 0;
    qint64 lost = 0;
    int started = 0;
    int unanswered = 0; // devices whose CGI did not answer
    double median = 0, p99 = 0;
    double cpuPerSecond = 0;
    double engineCpuPerSecond = 0;
    double devicesCpuPerSecond = 0;
};

double Percentile(std::vector<int>& v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

Result Run(const std::vector<Device>& devices, qint64 simulatorPid, int seconds)
{
    Result r;
    r.devices = int(devices.size());
    std::vector<QByteArray> urls;
    for (const Device& d : devices)
        urls.push_back(QStringLiteral("vesk://admin:%1@127.0.0.1:%2/mode=broadcast&ipc=1&ips=").arg(Password).arg(d.port).toLatin1());
    for (const QByteArray& u : urls)
        r.started += KelBroadcastStart(u.constData(), "", "", "") == 0;
    // Let the sessions settle, then measure a clean window.
    QThread::msleep(500);
    const std::vector<QJsonObject> before = Heard(devices);
    const QString simulatorStat = QStringLiteral("/proc/%1/stat").arg(simulatorPid);
    const double cpu0 = CpuSeconds(), engine0 = EngineCpuSeconds(), devices0 = StatSeconds(simulatorStat);
    QElapsedTimer clock;
    clock.start();
    QThread::msleep(quint64(seconds) * 1000);
    const double elapsed = clock.elapsed() / 1000.0;
    r.cpuPerSecond = (CpuSeconds() - cpu0) / elapsed;
    r.engineCpuPerSecond = (EngineCpuSeconds() - engine0) / elapsed;
    r.devicesCpuPerSecond = (StatSeconds(simulatorStat) - devices0) / elapsed;
    const std::vector<QJsonObject> after = Heard(devices);
    KelBroadcastStopAll();
    std::vector<int> latencies;
    for (size_t i = 0; i < devices.size(); ++i) {
        if (before[i].isEmpty() || after[i].isEmpty()) {
            ++r.unanswered;
            continue;
        }
        const qint64 framesBefore = qint64(before[i].value("frames").toDouble());
        const qint64 framesAfter = qint64(after[i].value("frames").toDouble());
        r.frames += framesAfter - framesBefore;
        r.lost += qint64(after[i].value("lost").toDouble()) - qint64(before[i].value("lost").toDouble());
        // The latencies of the window: those after the ones already there before it.
        const QJsonArray l = after[i].value("latencyMs").toArray();
        const int first = std::max(0, l.size() - int(framesAfter - framesBefore));
        for (int k = first; k < l.size(); ++k)
            latencies.push_back(l[k].toInt());
    }
    r.median = Percentile(latencies, 0.5);
    r.p99 = Percentile(latencies, 0.99);
    return r;
}

void Print(const char* what, const Result& r, int seconds)
{
    const qint64 expected = qint64(r.devices) * seconds * 1000 / KelAudioProtocol::ChunkMs;
    std::printf("%s: %d devices (%d started%s), %lld chunks arrived (about %lld expected), %lld lost, latency median %.0f ms "
                "p99 %.0f ms, client CPU %.4f s/s (the engine's audio threads %.4f s/s; the devices' process %.4f s/s)\n",
                what, r.devices, r.started, r.unanswered ? ", some CGI unanswered" : "", (long long)r.frames,
                (long long)expected, (long long)r.lost, r.median, r.p99, r.cpuPerSecond, r.engineCpuPerSecond,
                r.devicesCpuPerSecond);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int seconds = 30, count = 64;
    QString simulator = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/DeviceSimulator"));
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "-s"))
            seconds = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "-n"))
            count = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--simulator"))
            simulator = QString::fromLocal8Bit(argv[++i]);
    }
    KelAudioSetSettings(KelAudioSettings());
    KelAudioTest::UseTone(1000); // the same sound whatever the machine has, paced by the engine

    // The baseline's device and the broadcast's, all in one world; ports held by this process
    // until it ends, which the simulator binds over.
    std::vector<Device> devices;
    QJsonArray world;
    for (int i = 0; i <= count; ++i) {
        Device d;
        d.name = i == 0 ? QStringLiteral("Baseline") : QStringLiteral("Speaker %1").arg(i);
        d.port = DevSimPorts::Reserve();
        d.httpPort = DevSimPorts::Reserve();
        d.rtspPort = DevSimPorts::Reserve();
        if (!d.port || !d.httpPort || !d.rtspPort) {
            std::fprintf(stderr, "bench_audio_broadcast: no free port\n");
            return 1;
        }
        devices.push_back(d);
        world.append(QJsonObject{{"name", d.name}, {"address", "127.0.0.1"}, {"port", d.port}, {"httpPort", d.httpPort},
                                 {"rtspPort", d.rtspPort}, {"type", 0}, {"password", QString::fromLatin1(Password)},
                                 {"abilities", QJsonArray{28}},
                                 {"channels", QJsonArray{QJsonObject{{"name", d.name}, {"recordings", 0}}}}});
    }
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("world.json")));
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(QJsonObject{{"devices", world}}).toJson()) <= 0) {
        std::fprintf(stderr, "bench_audio_broadcast: cannot write the world file\n");
        return 1;
    }
    file.close();
    QProcess devicesProcess;
    devicesProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    devicesProcess.start(simulator, {"--world", file.fileName(), "--search-port", "-1", "--relay-port", "-1",
                                     "--control-port", "-1", "--netparam-port", "-1"});
    if (!devicesProcess.waitForStarted(10000)) {
        std::fprintf(stderr, "bench_audio_broadcast: cannot start %s\n", qPrintable(simulator));
        return 1;
    }
    // Serving once it has listed the last device.
    const QByteArray last = QStringLiteral("%1 127.0.0.1:%2 vesk").arg(devices.back().name).arg(devices.back().port).toUtf8();
    QByteArray listed;
    QElapsedTimer wait;
    wait.start();
    while (!listed.contains(last) && wait.elapsed() < 30000 && devicesProcess.state() == QProcess::Running) {
        devicesProcess.waitForReadyRead(1000);
        listed += devicesProcess.readAllStandardOutput();
    }
    if (!listed.contains(last)) {
        std::fprintf(stderr, "bench_audio_broadcast: the simulated devices did not come up\n");
        return 1;
    }
    std::printf("devices: %d in process %lld (%s)\n", int(devices.size()), (long long)devicesProcess.processId(),
                qPrintable(simulator));

    const Result base = Run({devices.front()}, devicesProcess.processId(), seconds);
    Print("baseline", base, seconds);
    const Result many = Run(std::vector<Device>(devices.begin() + 1, devices.end()), devicesProcess.processId(), seconds);
    Print("broadcast", many, seconds);
    devicesProcess.write("quit\n");
    if (!devicesProcess.waitForFinished(10000))
        devicesProcess.kill();

    const double ratio = base.cpuPerSecond > 0 ? many.cpuPerSecond / base.cpuPerSecond : 0;
    std::printf("lost %lld (goal 0) %s\n", (long long)many.lost, many.lost == 0 && !many.unanswered ? "ok" : "MISSED");
    std::printf("latency median %.0f ms (goal <= 60) %s, p99 %.0f ms (goal <= 150) %s\n", many.median,
                many.median <= 60 ? "ok" : "MISSED", many.p99, many.p99 <= 150 ? "ok" : "MISSED");
    std::printf("client CPU %.4f s/s vs one device %.4f s/s: ratio %.2f (goal <= 4) %s\n", many.cpuPerSecond,
                base.cpuPerSecond, ratio, ratio <= 4 ? "ok" : "MISSED");
    const double engineRatio = base.engineCpuPerSecond > 0 ? many.engineCpuPerSecond / base.engineCpuPerSecond : 0;
    std::printf("engine's audio threads alone: %.4f s/s vs one device %.4f s/s: ratio %.2f\n", many.engineCpuPerSecond,
                base.engineCpuPerSecond, engineRatio);
    return 0;
}
