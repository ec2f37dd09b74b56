// Broadcast of the computer's sound (the engine's paced 1 kHz tone) to many simulated devices,
// one channel each, printed beside its goals; the CPU goal is a ratio to a one-device baseline
// measured in the same run:
//   lost        chunks of the capture a device never got (gaps in the capture's numbers),
//               goal 0;
//   latency     capture to arrival at the device, median goal <= 60 ms, 99th percentile
//               <= 150 ms;
//   CPU         process CPU time (engine and simulated devices) per second of broadcast,
//               goal <= 4x that of one device; printed beside it, the engine's audio threads
//               alone (capture and senders), without the simulated devices.
// Usage: bench_audio_broadcast [-s SECONDS] [-n DEVICES]
#include <DeviceSimulator.h>
#include <KelCore/KelTalk.h>
#include <test/DeviceWorldTest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// CPU seconds of the engine's own audio threads (capture and senders, named "kel-audio-..."):
// the client's share, without the simulated devices that run in this process too.
double EngineCpuSeconds()
{
    const long tick = sysconf(_SC_CLK_TCK);
    double total = 0;
    QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("kel-audio"))
            continue;
        QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The fields after the name in parentheses: utime and stime are the 12th and 13th.
        const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (f.size() > 12)
            total += double(f[11].toLongLong() + f[12].toLongLong()) / double(tick);
    }
    return total;
}

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Result
{
    int devices = 0;
    qint64 frames = 0;
    qint64 lost = 0;
    int started = 0;
    double median = 0, p99 = 0;
    double cpuPerSecond = 0;
    double engineCpuPerSecond = 0;
};

double Percentile(std::vector<int>& v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

Result Run(int devices, int seconds)
{
    DeviceWorldTest::Clear();
    std::vector<KelWorldDevice> world;
    for (int i = 0; i < devices; ++i) {
        KelWorldDevice d;
        d.name = QStringLiteral("Speaker %1").arg(i + 1);
        d.password = QStringLiteral("bench-pass");
        d.abilities = {28};
        d.channels.append(KelWorldChannel(d.name));
        if (DeviceWorldTest::AddDevice(d) == 0)
            world.push_back(d);
    }
    Result r;
    r.devices = int(world.size());
    std::vector<QByteArray> urls;
    for (const KelWorldDevice& d : world)
        urls.push_back(QStringLiteral("vesk://admin:bench-pass@127.0.0.1:%1/mode=broadcast&ipc=1&ips=").arg(d.port).toLatin1());
    for (const QByteArray& u : urls)
        r.started += KelBroadcastStart(u.constData(), "", "", "") == 0;
    // Let the sessions settle, then measure a clean window.
    QThread::msleep(500);
    std::vector<qint64> framesBefore, lostBefore;
    std::vector<int> latencyBefore;
    for (const KelWorldDevice& d : world) {
        const QJsonObject h = DeviceWorldTest::Simulator()->AudioHeard(d.address, d.port, 1);
        framesBefore.push_back(qint64(h.value("frames").toDouble()));
        lostBefore.push_back(qint64(h.value("lost").toDouble()));
        latencyBefore.push_back(h.value("latencyMs").toArray().size());
    }
    const double cpu0 = CpuSeconds(), engine0 = EngineCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    QThread::msleep(quint64(seconds) * 1000);
    const double elapsed = clock.elapsed() / 1000.0;
    r.cpuPerSecond = (CpuSeconds() - cpu0) / elapsed;
    r.engineCpuPerSecond = (EngineCpuSeconds() - engine0) / elapsed;
    std::vector<int> latencies;
    for (size_t i = 0; i < world.size(); ++i) {
        const QJsonObject h = DeviceWorldTest::Simulator()->AudioHeard(world[i].address, world[i].port, 1);
        r.frames += qint64(h.value("frames").toDouble()) - framesBefore[i];
        r.lost += qint64(h.value("lost").toDouble()) - lostBefore[i];
        const QJsonArray l = h.value("latencyMs").toArray();
        for (int k = latencyBefore[i]; k < l.size(); ++k)
            latencies.push_back(l[k].toInt());
    }
    KelBroadcastStopAll();
    r.median = Percentile(latencies, 0.5);
    r.p99 = Percentile(latencies, 0.99);
    DeviceWorldTest::Clear();
    return r;
}

void Print(const char* what, const Result& r, int seconds)
{
    const qint64 expected = qint64(r.devices) * seconds * 1000 / KelAudioProtocol::ChunkMs;
    std::printf("%s: %d devices (%d started), %lld chunks arrived (about %lld expected), %lld lost, latency median %.0f ms "
                "p99 %.0f ms, CPU %.3f s/s (the engine's audio threads %.3f s/s)\n",
                what, r.devices, r.started, (long long)r.frames, (long long)expected, (long long)r.lost, r.median, r.p99,
                r.cpuPerSecond, r.engineCpuPerSecond);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int seconds = 30, devices = 64;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "-s"))
            seconds = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "-n"))
            devices = std::max(1, std::atoi(argv[++i]));
    }
    KelAudioSettings s;
    s.source = 1; // the paced tone: the same sound whatever the machine has
    s.toneHz = 1000;
    KelAudioSetSettings(s);

    const Result base = Run(1, seconds);
    Print("baseline", base, seconds);
    const Result many = Run(devices, seconds);
    Print("broadcast", many, seconds);
    const double ratio = base.cpuPerSecond > 0 ? many.cpuPerSecond / base.cpuPerSecond : 0;
    std::printf("lost %lld (goal 0) %s\n", (long long)many.lost, many.lost == 0 ? "ok" : "MISSED");
    std::printf("latency median %.0f ms (goal <= 60) %s, p99 %.0f ms (goal <= 150) %s\n", many.median,
                many.median <= 60 ? "ok" : "MISSED", many.p99, many.p99 <= 150 ? "ok" : "MISSED");
    std::printf("CPU %.3f s/s vs one device %.3f s/s: ratio %.2f (goal <= 4) %s\n", many.cpuPerSecond, base.cpuPerSecond,
                ratio, ratio <= 4 ? "ok" : "MISSED");
    const double engineRatio = base.engineCpuPerSecond > 0 ? many.engineCpuPerSecond / base.engineCpuPerSecond : 0;
    std::printf("engine's audio threads alone: %.3f s/s vs one device %.3f s/s: ratio %.2f\n", many.engineCpuPerSecond,
                base.engineCpuPerSecond, engineRatio);
    return 0;
}
