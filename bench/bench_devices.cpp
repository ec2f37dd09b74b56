// Device round trips and logins against the in-process device simulator, each as a ratio to a
// bare-socket baseline measured in the same run:
//   1. IO-control round trips per second on one device / echo round trips per second of a plain
//      TCP echo thread (same machine, same sizes of message);
//   2. time until the device link has 1,000 generated devices online / time of 1,000 bare TCP
//      connects to the same ports.
// Usage: bench_devices [devices] [round trips]
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelConfig/KelConfig.h>
#include <KelCore/KelDevice.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTestStore.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char* const Password = "bench-pass-1";

int ConnectLoopback(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    return fd;
}

// A thread that echoes whatever arrives; the floor under any request/answer protocol here.
class EchoServer
{
public:
    EchoServer()
    {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        ::listen(listener, 4);
        socklen_t len = sizeof(a);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        thread = std::thread([this] {
            const int fd = ::accept(listener, nullptr, nullptr);
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
            char buffer[4096];
            for (;;) {
                const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
                if (n <= 0 || ::send(fd, buffer, size_t(n), MSG_NOSIGNAL) != n)
                    break;
            }
            ::close(fd);
        });
    }
    ~EchoServer()
    {
        thread.join();
        ::close(listener);
    }
    int listener = -1;
    int port = 0;
    std::thread thread;
};

double EchoRoundTripsPerSecond(int count, int requestBytes, int answerBytes)
{
    EchoServer echo;
    const int fd = ConnectLoopback(echo.port);
    std::vector<char> request(size_t(requestBytes), 'x');
    std::vector<char> answer(size_t(qMax(requestBytes, answerBytes)));
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        size_t got = 0;
        while (got < request.size()) {
            const ssize_t n = ::recv(fd, answer.data() + got, request.size() - got, 0);
            if (n <= 0)
                break;
            got += size_t(n);
        }
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    ::close(fd);
    return count / seconds;
}

KelWorldDevice BenchDevice(int i)
{
    KelWorldDevice d;
    d.name = QStringLiteral("bench-%1").arg(i);
    d.port = DeviceWorldTest::FreePort();
    d.password = QString::fromLatin1(Password);
    d.lockAfter = 0;
    d.channels.append(KelWorldChannel{QStringLiteral("ch"), {}, false});
    d.disks = {{QStringLiteral("HDD1"), 2048, 1024, false, 0}};
    return d;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int devices = argc > 1 ? qMax(1, atoi(argv[1])) : 1000;
    const int trips = argc > 2 ? qMax(1, atoi(argv[2])) : 5000;
    DeviceWorldTest::Simulator();

    // 1. IO-control round trips on one device.
    KelWorldDevice one = BenchDevice(0);
    if (DeviceWorldTest::AddDevice(one) != 0)
        return 1;
    KEL_DEVICE dev = nullptr;
    const QByteArray url = "vesk://127.0.0.1:" + QByteArray::number(one.port);
    if (KelDeviceOpen(&dev, url.constData(), "admin", Password) != 0)
        return 1;
    CKelHDDCfg disks;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < trips; ++i) {
        if (KelDeviceIoControl(dev, KelIoCode::HddCfg, nullptr, &disks, 5000) != 0)
            return 1;
    }
    const double ioRate = trips / (clock.nsecsElapsed() / 1e9);
    KelDeviceClose(dev);
    // Request and answer of code 57 with one disk are about 30 and 110 bytes.
    const double echoRate = EchoRoundTripsPerSecond(trips, 110, 110);
    std::printf("io-control round trips: %.0f/s, bare TCP echo: %.0f/s, ratio %.3f\n", ioRate, echoRate,
                ioRate / echoRate);

    // 2. A generated world of many devices, brought online by the device link.
    DeviceWorldTest::Clear();
    QList<KelWorldDevice> world;
    for (int i = 0; i < devices; ++i) {
        KelWorldDevice d = BenchDevice(i);
        while (DeviceWorldTest::AddDevice(d) != 0)
            d.port = DeviceWorldTest::FreePort(); // taken meanwhile: another one
        world.append(d);
    }
    // Baseline: bare connects to the same ports, one after the other.
    clock.restart();
    for (const KelWorldDevice& d : world) {
        const int fd = ConnectLoopback(d.port);
        if (fd >= 0)
            ::close(fd);
    }
    const double connectMs = clock.nsecsElapsed() / 1e6;

    DornTestStore store;
    if (!store.ok())
        return 1;
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (const KelWorldDevice& d : world) {
        KelRefPtr<IVMSDataDEV> dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(d.name);
        dev->SetAddress(d.address);
        dev->SetIPPort(d.port);
        dev->SetUser(d.user);
        dev->SetPwd(d.password);
        dev->SetProtocal(d.protocol);
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        list->Add(dev.Get());
    }
    clock.restart();
    if (DornCreateData(store.h, VMSCategory::Device, list.Get()) != 0)
        return 1;
    int online = 0;
    while (online < devices && clock.elapsed() < 120000) {
        QThread::msleep(5);
        KelRefPtr<IVMSList> all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornBatchGetDev(store.h, all.Get());
        online = 0;
        for (IVMSData* d : all->GetTable())
            online += VMSDataCast<IVMSDataDEV>(d) && static_cast<IVMSDataDEV*>(d)->IsOnline() == 1;
    }
    const double onlineMs = clock.nsecsElapsed() / 1e6;
    std::printf("%d devices online: %.0f ms (%d online), %d bare TCP connects: %.1f ms, ratio %.1f\n", devices,
                onlineMs, online, devices, connectMs, onlineMs / connectMs);
    return online == devices ? 0 : 2;
}
