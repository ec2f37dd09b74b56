// Events through the event service (the one SightEvents hosts, here in this process on a port
// of its own) to two subscribed clients: 1,000 events a second raised by a management
// connection for a while, every one of them expected at both clients. Prints what was sent and
// received, the delay from the raise to each client (50th and 99th percentile), the same
// percentiles of a bare loopback echo measured in the same run at the same rate, and the ratio
// of the 99th percentiles.
//
// With --stalled a third client subscribes and stops reading after its first event: the two
// others must still get every event, the store must keep every one, and the stalled client is
// to be dropped by the service.
//
//   bench_event_service [-s SECONDS] [--stalled]   (default 60; the echo runs for the same time first)

#include <PellEvent/PellEClient.h>
#include <PellEvent/PellEService.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int Rate = 1000;

qint64 NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Sleeps until the n-th tick of the rate after start.
void Pace(qint64 startNs, qint64 n)
{
    const qint64 due = startNs + n * (1000000000LL / Rate);
    for (;;) {
        const qint64 left = due - NowNs();
        if (left <= 0)
            return;
        std::this_thread::sleep_for(std::chrono::nanoseconds(left > 200000 ? left - 100000 : left));
    }
}

double Percentile(std::vector<qint64> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p / 100.0 * double(v.size())));
    return double(v[i]) / 1e6;
}

// A bare echo over loopback at the same rate: one line out, the same line back; the round trip.
std::vector<qint64> EchoRun(int seconds)
{
    std::vector<qint64> delays;
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof in;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&in), sizeof in) != 0 || ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&in), &len) != 0)
        return delays;
    std::thread server([listener] {
        const int fd = ::accept(listener, nullptr, nullptr);
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            ::send(fd, buffer, size_t(n), MSG_NOSIGNAL);
        }
        ::close(fd);
    });
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0) {
        const qint64 start = NowNs();
        const qint64 total = qint64(seconds) * Rate;
        char line[64];
        std::memset(line, 'x', sizeof line);
        line[sizeof line - 1] = '\n';
        for (qint64 i = 0; i < total; ++i) {
            Pace(start, i);
            const qint64 sent = NowNs();
            ::send(fd, line, sizeof line, MSG_NOSIGNAL);
            size_t got = 0;
            char back[64];
            while (got < sizeof line) {
                const ssize_t n = ::recv(fd, back, sizeof back - got, 0);
                if (n <= 0)
                    break;
                got += size_t(n);
            }
            delays.push_back(NowNs() - sent);
        }
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    server.join();
    ::close(listener);
    return delays;
}

struct Receiver
{
    std::mutex mutex;
    std::vector<qint64> delays;
    std::vector<char> seen;
    std::atomic<qint64> count{0};
    std::atomic<qint64> duplicates{0};
    void On(const QJsonObject& e)
    {
        const qint64 now = NowNs();
        const qint64 seq = e.value(QStringLiteral("benchseq")).toVariant().toLongLong();
        const qint64 sent = e.value(QStringLiteral("benchsent")).toVariant().toLongLong();
        std::lock_guard<std::mutex> lock(mutex);
        if (seq < 0 || seq >= qint64(seen.size()))
            return;
        if (seen[size_t(seq)]) {
            ++duplicates;
            return;
        }
        seen[size_t(seq)] = 1;
        delays.push_back(now - sent);
        ++count;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int seconds = 60;
    bool stalled = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-s") == 0 && i + 1 < argc)
            seconds = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--stalled") == 0)
            stalled = true;
    }
    const qint64 total = qint64(seconds) * Rate;

    std::printf("bare loopback echo: %d events/s for %d s\n", Rate, seconds);
    std::fflush(stdout);
    const std::vector<qint64> echo = EchoRun(seconds);

    QTemporaryDir dir;
    PellEInitialize(0);
    const QByteArray pic = (dir.path() + "/pic").toLocal8Bit();
    const QByteArray dbs = (dir.path() + "/dbs").toLocal8Bit();
    // Rows enough for the whole run: nothing is trimmed while measuring.
    PELLE_HANDLE service = PellEStart(0, 65535, 30, quint32(total + 1000), pic.constData(), dbs.constData());
    if (!service) {
        std::fprintf(stderr, "the event service did not start\n");
        return 1;
    }
    const quint16 port = quint16(PellEServicePort(service));
    PellEClient server;
    Receiver a, b;
    a.seen.assign(size_t(total), 0);
    b.seen.assign(size_t(total), 0);
    PellEClient clientA, clientB;
    if (!server.Connect("127.0.0.1", port) || !clientA.Connect("127.0.0.1", port) || !clientB.Connect("127.0.0.1", port))
        return 1;
    clientA.onEvent = [&a](const QJsonObject& e) { a.On(e); };
    clientB.onEvent = [&b](const QJsonObject& e) { b.On(e); };
    // The stalled client's reader waits in its first event until the run is over.
    PellEClient clientC;
    std::mutex stallMutex;
    std::condition_variable stallWake;
    bool released = false;
    std::atomic<qint64> stalledGot{0};
    if (stalled) {
        if (!clientC.Connect("127.0.0.1", port))
            return 1;
        clientC.onEvent = [&](const QJsonObject&) {
            ++stalledGot;
            std::unique_lock<std::mutex> lock(stallMutex);
            stallWake.wait(lock, [&] { return released; });
        };
        if (clientC.Subscribe("bench stalled") != 0)
            return 1;
    }
    const QJsonArray devices{QJsonObject{{"id", 1}, {"name", "bench"}, {"address", "127.0.0.1"}, {"port", 1}, {"type", 0}}};
    if (server.Call("login", QJsonObject{{"role", "server"}, {"devices", devices}}).value("rc").toInt(-1) != 0 ||
        clientA.Subscribe("bench a") != 0 || clientB.Subscribe("bench b") != 0) {
        std::fprintf(stderr, "the bench's connections were refused\n");
        return 1;
    }

    std::printf("event service: %d events/s for %d s to two clients\n", Rate, seconds);
    std::fflush(stdout);
    const qint64 start = NowNs();
    for (qint64 i = 0; i < total; ++i) {
        Pace(start, i);
        // Each event its own source, so that every one is a new row (no start/end pairing).
        QJsonObject e{{"devid", 1}, {"event", 0x3010002}, {"code", 0}, {"srcid", int(i % 64) + 1},
                      {"benchseq", i}, {"benchsent", NowNs()}};
        server.Post(QStringLiteral("raise"), QJsonObject{{"event", e}});
    }
    // What is still on its way: at most 30 s more.
    const qint64 waitUntil = NowNs() + 30LL * 1000000000LL;
    while ((a.count < total || b.count < total) && NowNs() < waitUntil)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    const qint64 stored = server.Call("count").value("count").toVariant().toLongLong();
    const double echo50 = Percentile(echo, 50), echo99 = Percentile(echo, 99);
    std::printf("sent %lld, stored %lld, client a %lld (lost %lld), client b %lld (lost %lld), duplicates %lld\n",
                static_cast<long long>(total), static_cast<long long>(stored), static_cast<long long>(a.count.load()),
                static_cast<long long>(total - a.count), static_cast<long long>(b.count.load()),
                static_cast<long long>(total - b.count), static_cast<long long>(a.duplicates + b.duplicates));
    std::vector<qint64> both = a.delays;
    both.insert(both.end(), b.delays.begin(), b.delays.end());
    const double p50 = Percentile(both, 50), p99 = Percentile(both, 99);
    std::printf("delay raise -> client: p50 %.3f ms, p99 %.3f ms\n", p50, p99);
    std::printf("bare loopback echo round trip: p50 %.3f ms, p99 %.3f ms\n", echo50, echo99);
    std::printf("p99 ratio (service / echo): %.1f\n", echo99 > 0 ? p99 / echo99 : 0.0);
    const bool none_lost = a.count == total && b.count == total;
    std::printf("%s\n", none_lost ? "none lost" : "EVENTS LOST");
    if (stalled) {
        {
            std::lock_guard<std::mutex> lock(stallMutex);
            released = true;
        }
        stallWake.notify_all();
        // Its reader reads what the service had sent before it dropped it, then the end.
        const qint64 dropUntil = NowNs() + 10LL * 1000000000LL;
        while (clientC.Connected() && NowNs() < dropUntil)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const bool dropped = !clientC.Connected();
        // A short run's events may all fit in its queue and socket buffers: then it is kept.
        std::printf("stalled client: %s after %lld events; stored %s\n",
                    dropped ? "dropped" : "kept (this run's events fit in its queue)",
                    static_cast<long long>(stalledGot.load()), stored == total ? "kept pace" : "FELL BEHIND");
        clientC.Close();
    }
    clientA.Close();
    clientB.Close();
    server.Close();
    PellEStop(port);
    PellEInvalidate();
    return none_lost ? 0 : 2;
}
