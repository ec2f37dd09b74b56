#include "DeviceSimulator.h"

#include "DevSimPorts.h"

#include "DevSimEvents.h"
#include "DevSimFaceStore.h"
#include "DevSimFaces.h"
#include "DevSimSmart.h"
#include "DevSimPlateSmart.h"
#include "DevSimServices.h"
#include "DevSimLive.h"
#include "DevSimMaintain.h"
#include "DevSimPtz.h"
#include "DevSimDecoder.h"
#include "DevSimCounting.h"
#include "DevSimPlates.h"
#include "DevSimPlateLibs.h"
#include "DevSimRecorders.h"

#include "DevSimAudio.h"
#include "DevSimPlateTasks.h"
#include "DevSimPicture.h"
#include "DevSimSchedule.h"

#include <KelBase/KelHttpAuth.h>
#include <KelCore/KelDevice.h>
#include <KelCore/VeskProtocol.h>

#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <QHostAddress>
#include <QJsonArray>
#include <QRegularExpression>
#include <QPolygonF>
#include <QJsonDocument>
#include <QNetworkDatagram>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <QUrlQuery>
#include <mutex>

#include <algorithm>
#include <atomic>
#include <functional>

#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>


// Off unless the logging rules ask for it: "sight.devsim.account.info=true".
Q_LOGGING_CATEGORY(lcDevSimAccount, "sight.devsim.account", QtWarningMsg)

namespace {

constexpr int MaxHttpHeader = 16 * 1024;
// Five sample pictures of 128 KiB in Base64, or a face picture as large as a device refuses
// (4 MiB) with its person, so that the device answers it with its code.
constexpr int MaxFaceBody = 5 * 1024 * 1024;
constexpr int MaxControlLine = 4096;
constexpr qint64 DigestNonceMs = 120000;
constexpr qint64 BodyPeriodMs = 1000; // between two human bodies of one body-detecting channel

qint64 NowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QHostAddress ListenAddress(const QString& address)
{
    if (address.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return QHostAddress(QHostAddress::LocalHost);
    return QHostAddress(address);
}

// Many devices with a connection each need more descriptors than the usual soft limit.
void RaiseDescriptorLimit()
{
    rlimit r{};
    if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
        r.rlim_cur = r.rlim_max;
        setrlimit(RLIMIT_NOFILE, &r);
    }
}

} // namespace

struct SimDevice;

// One connection on a service or relay port.
struct VeskConn
{
    enum State { AwaitHello, AwaitLogin, Ready, Closing };
    QTcpSocket* socket = nullptr;
    SimDevice* device = nullptr;
    bool relay = false;
    QString cloudUser; // on the relay: the account whose token logged the session in
    State state = AwaitHello;
    QByteArray nonce;
    bool subscribed = false;
    int smartChannel = 0; // 1-based channel of a smart-metadata subscription, 0 none
    qint64 scriptedAt = 0; // when the next scripted smart result is due
    qint64 bodyAt = 0;     // when the next human body of a body-detecting channel is due
    int scriptedTurn = 0;  // which of the channel's kinds comes next
    bool haveHeader = false;
    quint32 length = 0;
    quint16 kind = 0;
    quint16 tag = 0;
    QTimer* frameTimer = nullptr;
};

struct SimDevice
{
    KelWorldDevice d;
    int smartIds = 0; // the id of the last scripted smart object
    int failures = 0;
    qint64 lockedUntilMs = 0;
    QByteArray accessKey;
    QTcpServer* service = nullptr;
    QTcpServer* http = nullptr;
    QList<VeskConn*> conns;
    QHash<QByteArray, qint64> digestNonces;
    QHash<int, QPair<int, int>> ptz; // channel -> command, p1
    int cgiSessions = 0, peopleFlowRequests = 0; // CGI sessions opened, people-flow answers
    QHash<int, QList<DeviceSimulator::PtzCall>> ptzCalls; // channel -> the last PTZ commands, oldest first
    QVector<qint64> nextEventMs;
    // Ends of lasting scripted alarms: due time, index of the script entry.
    QList<QPair<qint64, int>> pendingEnds;
    struct PastEvent
    {
        int kind, channel; // channel 0-based
        qint64 timeMs;
        int duration;
    };
    QList<PastEvent> fired; // events raised while the simulator ran, for the event search
    QSet<QString> lockedFiles; // record files locked by IO-control 171
    // CGI paths whose requests wait unanswered (a test's hold), and the answers that wait.
    QSet<QByteArray> heldCgi;
    QList<QPair<QPointer<QTcpSocket>, std::function<void()>>> heldAnswers;
};

class DeviceSimulator::Core
{
public:
    Core()
    {
        ctx = new QObject;
        ctx->moveToThread(&thread);
    }
    ~Core()
    {
        StopAll();
        delete ctx;
    }

    // Runs f on the simulator's thread and waits for its result.
    template <class F>
    auto Exec(F f) -> decltype(f())
    {
        if (QThread::currentThread() == &thread || !thread.isRunning())
            return f();
        decltype(f()) result{};
        QMetaObject::invokeMethod(ctx, [&] { result = f(); }, Qt::BlockingQueuedConnection);
        return result;
    }

    bool Start(const DeviceSimulatorOptions& o, QString* error);
    void StopAll();

    // --- world (simulator thread) ---
    SimDevice* Find(const QString& address, int port) const;
    SimDevice* FindTarget(const QString& target) const;
    SimDevice* FindByCloudId(const QString& cloudId) const;
    bool Listen(SimDevice* e, QString* error);
    void Unlisten(SimDevice* e);
    void CloseSessions(SimDevice* e);
    // served: the device as it is served (defaults filled in), when not null.
    bool Add(const KelWorldDevice& d, QString* error, KelWorldDevice* served = nullptr);
    void Remove(SimDevice* e);
    void ClearWorld();
    bool Load(const QList<KelWorldDevice>& devices, QString* error);

    // --- vesk ---
    void Accept(SimDevice* e, QTcpSocket* socket, bool relay);
    void Drop(VeskConn* c);
    void StartTunnel(VeskConn* c, SimDevice* e, bool http, quint16 answer, quint16 tag);
    void CloseAfterWrite(VeskConn* c);
    void Read(VeskConn* c);
    bool Handle(VeskConn* c, quint16 kind, quint16 tag, const QJsonObject& body);
    void Send(VeskConn* c, quint16 kind, quint16 tag, const QJsonObject& body);
    QJsonObject Login(VeskConn* c, const QJsonObject& body);
    QJsonObject IoControl(SimDevice* e, const QJsonObject& body);
    // IO-controls 170 (read) and 171 (set) of a record file's lock.
    QJsonObject RecordFileLock(SimDevice* e, int code, const QJsonObject& in);
    QJsonObject RecordSearch(SimDevice* e, const QJsonObject& body);
    QJsonObject RecordDays(SimDevice* e, const QJsonObject& body);
    QJsonObject EventSearch(SimDevice* e, const QJsonObject& body);
    QJsonObject StreamUrl(SimDevice* e, const QJsonObject& body);
    // Account check with the lock rules; matches tells whether a secret fits what the client proved.
    // via names the request for the log ("vesk login", "http /path").
    // A session on the relay that logs in with an account's token: the platform decides.
    int CheckCloudAccount(SimDevice* e, const QByteArray& user, const std::function<bool(const QByteArray&)>& matches,
                          QByteArray* secret);
    int CheckAccount(SimDevice* e, const QByteArray& user, bool key, const std::function<bool(const QByteArray&)>& matches,
                     int* triesLeft, int* lockSeconds, QByteArray* secret, const QByteArray& via);
    int Fire(SimDevice* e, const QString& type, int channel, const QString& data);
    // A scripted entry of the device's world: its start (state 1) or its end (0).
    int FireScripted(SimDevice* e, int index, int state);
    // One smart result to every smart-metadata subscriber of a channel with body detection: the
    // moving mark of its picture as a human body box.
    void SendSmartResults();

    // --- http ---
    void AcceptHttp(SimDevice* e, QTcpSocket* socket);
    void HandleHttp(SimDevice* e, QTcpSocket* socket, const QByteArray& head, const QByteArray& body = QByteArray());
    // The answer of an authenticated CGI request.
    void AnswerCgi(SimDevice* e, const QByteArray& uri, const QByteArray& path,
                   const std::function<void(int, const QJsonObject&, bool)>& reply);
    QJsonObject CgiFeature(SimDevice* e, const QByteArray& path, const QUrlQuery& query);
    QJsonObject SmartSearch(SimDevice* e, const QUrlQuery& query);
    // The record searches of IoT devices (CGI) and ONVIF devices (IO-control 124), from the
    // same recorded spans as the plain record search.
    QJsonObject MediaSearchCgi(SimDevice* e, const QUrlQuery& query);
    QJsonObject OnvifRecordSearch(SimDevice* e, const QJsonObject& in);

    // --- probe, control ---
    void OnProbe();
    QString RunCommand(const QString& line);

    QThread thread;
    QObject* ctx = nullptr;
    DeviceSimulatorOptions options;
    QUdpSocket* probe = nullptr;
    QTcpServer* relay = nullptr;
    QTcpServer* control = nullptr;
    QUdpSocket* netParam = nullptr;
    std::atomic<int> netParamPort{0};
    QTimer* eventTimer = nullptr;
    QTimer* smartTimer = nullptr;
    QList<SimDevice*> devices;
    // Events sent n a second by the "events" command: per device, its timer and what it sends.
    struct Burst
    {
        QTimer* timer = nullptr;
        QString type;
        int channel = 1;
        int rate = 0;
        qint64 startMs = 0;
        qint64 endMs = 0; // 0: until stopped
        qint64 sent = 0;
    };
    QHash<SimDevice*, Burst> bursts;
    QString StartBurst(SimDevice* e, const QString& where, const QString& type, int channel, int rate, int seconds);
    QList<VeskConn*> relayConns; // relay sessions before their hello
    std::mutex cloudCheckMutex;
    DeviceSimulator::CloudCheck cloudCheck;
    DevSimStreams streams;
    DevSimAudio audio;
    DevSimMaintain maintain;
    DevSimPtz ptzConfig;
    DevSimDecoder decoders;
    std::atomic<int> probePort{0}, relayPort{0}, controlPort{0};
};

bool DeviceSimulator::Core::Start(const DeviceSimulatorOptions& o, QString* error)
{
    RaiseDescriptorLimit();
    options = o;
    streams.SetDefaults(o.video);
    if (!thread.isRunning()) {
        thread.setObjectName(QStringLiteral("devsim"));
        thread.start();
    }
    QString why;
    const bool ok = Exec([&] {
        if (o.probePort >= 0) {
            probe = new QUdpSocket(ctx);
            if (!probe->bind(QHostAddress(QHostAddress::LocalHost), quint16(o.probePort))) {
                why = QStringLiteral("search port %1: %2").arg(o.probePort).arg(probe->errorString());
                return false;
            }
            probePort = probe->localPort();
            QObject::connect(probe, &QUdpSocket::readyRead, probe, [this] { OnProbe(); });
        }
        if (o.relayPort >= 0) {
            relay = new QTcpServer(ctx);
            if (!relay->listen(QHostAddress(QHostAddress::LocalHost), quint16(o.relayPort))) {
                why = QStringLiteral("relay port %1: %2").arg(o.relayPort).arg(relay->errorString());
                return false;
            }
            relayPort = relay->serverPort();
            QObject::connect(relay, &QTcpServer::newConnection, relay, [this] {
                while (QTcpSocket* s = relay->nextPendingConnection())
                    Accept(nullptr, s, true);
            });
        }
        if (o.netParamPort >= 0) {
            // Network parameters by broadcast packet: the device of the packet's MAC answers,
            // then moves to its new address.
            netParam = new QUdpSocket(ctx);
            // Shared: a test may hold the port for it (the simulator's socket then takes every packet).
            if (!netParam->bind(QHostAddress(QHostAddress::LocalHost), quint16(o.netParamPort), QUdpSocket::ShareAddress)) {
                why = QStringLiteral("network parameter port %1: %2").arg(o.netParamPort).arg(netParam->errorString());
                return false;
            }
            netParamPort = netParam->localPort();
            QObject::connect(netParam, &QUdpSocket::readyRead, netParam, [this] {
                while (netParam->hasPendingDatagrams()) {
                    const QNetworkDatagram packet = netParam->receiveDatagram(4096);
                    for (SimDevice* e : devices) {
                        QByteArray reply;
                        QString moveTo;
                        if (!e->d.online || !DevSimMaintain::NetParamRequest(e->d, packet.data(), &reply, &moveTo))
                            continue;
                        // The reply leaves from the device's own address, as a LAN device's would.
                        QUdpSocket from;
                        if (from.bind(QHostAddress(e->d.address), 0))
                            from.writeDatagram(reply, QHostAddress(QHostAddress::LocalHost), quint16(options.netParamReplyPort));
                        if (!moveTo.isEmpty()) {
                            const QString address = e->d.address;
                            const int port = e->d.port;
                            QTimer::singleShot(50, ctx, [this, address, port, moveTo] {
                                SimDevice* dev = Find(address, port);
                                if (!dev)
                                    return;
                                KelWorldDevice moved = dev->d;
                                moved.address = moveTo;
                                maintain.Forget(dev->d);
                                Remove(dev);
                                if (!Add(moved, nullptr)) {
                                    moved.address = address;
                                    Add(moved, nullptr);
                                }
                            });
                        }
                        break;
                    }
                }
            });
        }
        if (o.controlPort >= 0) {
            control = new QTcpServer(ctx);
            if (!control->listen(QHostAddress(QHostAddress::LocalHost), quint16(o.controlPort))) {
                why = QStringLiteral("control port %1: %2").arg(o.controlPort).arg(control->errorString());
                return false;
            }
            controlPort = control->serverPort();
            QObject::connect(control, &QTcpServer::newConnection, control, [this] {
                while (QTcpSocket* s = control->nextPendingConnection()) {
                    s->setParent(ctx);
                    QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                    QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                        while (s->canReadLine()) {
                            const QString line = QString::fromUtf8(s->readLine(MaxControlLine)).trimmed();
                            if (!line.isEmpty())
                                s->write(RunCommand(line).toUtf8() + '\n');
                        }
                        if (s->bytesAvailable() > MaxControlLine)
                            s->abort();
                    });
                }
            });
        }
        eventTimer = new QTimer(ctx);
        eventTimer->setInterval(1000);
        QObject::connect(eventTimer, &QTimer::timeout, eventTimer, [this] {
            const qint64 now = NowMs();
            for (SimDevice* e : devices) {
                for (int i = 0; i < e->d.events.size() && i < e->nextEventMs.size(); ++i) {
                    const KelWorldEvent& evt = e->d.events[i];
                    if (e->nextEventMs[i] > 0 && now >= e->nextEventMs[i]) {
                        e->nextEventMs[i] = evt.everySeconds > 0 ? now + qint64(evt.everySeconds) * 1000 : 0;
                        FireScripted(e, i, 1);
                        if (evt.durationSeconds > 0)
                            e->pendingEnds.append({now + qint64(evt.durationSeconds) * 1000, i});
                    }
                }
                for (int k = e->pendingEnds.size() - 1; k >= 0; --k) {
                    if (now >= e->pendingEnds[k].first)
                        FireScripted(e, e->pendingEnds.takeAt(k).second, 0);
                }
            }
        });
        eventTimer->start();
        smartTimer = new QTimer(ctx);
        smartTimer->setInterval(200);
        QObject::connect(smartTimer, &QTimer::timeout, smartTimer, [this] { SendSmartResults(); });
        smartTimer->start();
        return true;
    });
    if (!ok && error)
        *error = why;
    if (!ok)
        StopAll();
    return ok;
}

void DeviceSimulator::Core::StopAll()
{
    if (thread.isRunning()) {
        Exec([this] {
            ClearWorld();
            for (VeskConn* c : relayConns)
                Drop(c);
            relayConns.clear();
            delete probe;
            delete relay;
            delete control;
            delete eventTimer;
            delete smartTimer;
            smartTimer = nullptr;
            probe = nullptr;
            relay = nullptr;
            control = nullptr;
            eventTimer = nullptr;
            // Whatever else lives in the context (control connections) goes with the thread.
            const QObjectList rest = ctx->children();
            qDeleteAll(rest);
            netParam = nullptr; // was one of them
            return true;
        });
        thread.quit();
        thread.wait();
    }
    probePort = relayPort = controlPort = 0;
    netParamPort = 0;
}

SimDevice* DeviceSimulator::Core::Find(const QString& address, int port) const
{
    const QString a = address.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ? QStringLiteral("127.0.0.1")
                                                                                            : address;
    for (SimDevice* e : devices) {
        if (e->d.port == port && e->d.address.compare(a, Qt::CaseInsensitive) == 0)
            return e;
    }
    return nullptr;
}

SimDevice* DeviceSimulator::Core::FindTarget(const QString& target) const
{
    // address:port; an address alone (the device there, when it is the only one); a service port
    // alone (the device on 127.0.0.1 there, else the only device of that port).
    const int colon = target.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    if (colon > 0) {
        const int port = target.mid(colon + 1).toInt(&ok);
        return ok ? Find(target.left(colon), port) : nullptr;
    }
    const int port = target.toInt(&ok);
    if (ok) {
        if (SimDevice* e = Find(QStringLiteral("127.0.0.1"), port))
            return e;
    }
    const QString address = target.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
                                ? QStringLiteral("127.0.0.1")
                                : target;
    SimDevice* found = nullptr;
    for (SimDevice* e : devices) {
        const bool fits = ok ? e->d.port == port : e->d.address.compare(address, Qt::CaseInsensitive) == 0;
        if (!fits)
            continue;
        if (found)
            return nullptr; // more than one: the command has to say address:port
        found = e;
    }
    return found;
}

SimDevice* DeviceSimulator::Core::FindByCloudId(const QString& cloudId) const
{
    if (cloudId.trimmed().isEmpty())
        return nullptr;
    for (SimDevice* e : devices) {
        if (!e->d.cloudId.isEmpty() && e->d.cloudId.compare(cloudId.trimmed(), Qt::CaseInsensitive) == 0)
            return e;
    }
    return nullptr;
}

bool DeviceSimulator::Core::Listen(SimDevice* e, QString* error)
{
    const QHostAddress address = ListenAddress(e->d.address);
    e->service = new QTcpServer(ctx);
    if (!e->service->listen(address, quint16(e->d.port))) {
        if (error)
            *error = QStringLiteral("%1:%2: %3").arg(e->d.address).arg(e->d.port).arg(e->service->errorString());
        Unlisten(e);
        return false;
    }
    QObject::connect(e->service, &QTcpServer::newConnection, e->service, [this, e] {
        while (QTcpSocket* s = e->service->nextPendingConnection())
            Accept(e, s, false);
    });
    if (e->d.httpPort > 0) {
        e->http = new QTcpServer(ctx);
        if (!e->http->listen(address, quint16(e->d.httpPort))) {
            if (error)
                *error = QStringLiteral("%1:%2: %3").arg(e->d.address).arg(e->d.httpPort).arg(e->http->errorString());
            Unlisten(e);
            return false;
        }
        QObject::connect(e->http, &QTcpServer::newConnection, e->http, [this, e] {
            while (QTcpSocket* s = e->http->nextPendingConnection())
                AcceptHttp(e, s);
        });
    }
    // A device whose RTSP port is taken still answers on its other ports, without video.
    QString why;
    if (!streams.Serve(e->d, &why))
        qWarning("devsim: %s", qPrintable(why));
    return true;
}

void DeviceSimulator::Core::CloseSessions(SimDevice* e)
{
    const QList<VeskConn*> conns = e->conns;
    for (VeskConn* c : conns)
        Drop(c);
    e->conns.clear();
}

void DeviceSimulator::Core::Unlisten(SimDevice* e)
{
    delete e->service;
    delete e->http;
    e->service = nullptr;
    e->http = nullptr;
    CloseSessions(e);
    streams.Unserve(e->d.address, e->d.port); // its players see their streams end
}

bool DeviceSimulator::Core::Add(const KelWorldDevice& device, QString* error, KelWorldDevice* served)
{
    const QString why = DevSimWorld::Refusal(device);
    if (!why.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1:%2: %3").arg(device.address).arg(device.port).arg(why);
        return false;
    }
    KelWorldDevice d = device;
    DevSimWorld::FillDefaults(d);
    if (served)
        *served = d;
    if (SimDevice* old = Find(d.address, d.port))
        Remove(old);
    auto* e = new SimDevice;
    e->d = d;
    e->nextEventMs.fill(NowMs() + 1000, d.events.size());
    for (int i = 0; i < d.events.size(); ++i) {
        const KelWorldEvent& evt = d.events[i];
        const qint64 first = evt.firstSeconds >= 0 ? evt.firstSeconds : (evt.everySeconds > 0 ? evt.everySeconds : -1);
        // 0: never (an entry with neither a first time nor a period).
        e->nextEventMs[i] = first < 0 ? 0 : NowMs() + qMax<qint64>(1, first) * 1000;
    }
    if (e->d.online && !Listen(e, error)) {
        delete e;
        return false;
    }
    devices.append(e);
    return true;
}

void DeviceSimulator::Core::Remove(SimDevice* e)
{
    Unlisten(e);
    audio.Forget(e->d.address, e->d.port);
    decoders.Forget(e->d);
    devices.removeAll(e);
    delete e;
}

void DeviceSimulator::Core::ClearWorld()
{
    const QList<SimDevice*> all = devices;
    for (SimDevice* e : all)
        Remove(e);
}

bool DeviceSimulator::Core::Load(const QList<KelWorldDevice>& list, QString* error)
{
    ClearWorld();
    QStringList problems;
    for (const KelWorldDevice& d : list) {
        QString why;
        if (!Add(d, &why))
            problems << why;
    }
    if (!problems.isEmpty() && error)
        *error = problems.join(QStringLiteral("; "));
    return problems.isEmpty();
}

// --- vesk -----------------------------------------------------------------------------------------

void DeviceSimulator::Core::Accept(SimDevice* e, QTcpSocket* socket, bool isRelay)
{
    socket->setParent(ctx);
    socket->setReadBufferSize(qint64(Vesk::MaxFrame) + Vesk::HeaderSize);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    auto* c = new VeskConn;
    c->socket = socket;
    c->device = e;
    c->relay = isRelay;
    c->frameTimer = new QTimer(socket);
    c->frameTimer->setSingleShot(true);
    c->frameTimer->setInterval(qMax(1, options.frameTimeoutMs));
    QObject::connect(c->frameTimer, &QTimer::timeout, socket, [this, c] { Drop(c); });
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, c] { Read(c); });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, c] { Drop(c); });
    if (e)
        e->conns.append(c);
    else
        relayConns.append(c);
}

void DeviceSimulator::Core::Drop(VeskConn* c)
{
    if (c->device)
        c->device->conns.removeAll(c);
    relayConns.removeAll(c);
    audio.End(c);
    QTcpSocket* s = c->socket;
    s->disconnect();
    c->frameTimer->stop();
    s->abort();
    s->deleteLater();
    delete c;
}

void DeviceSimulator::Core::StartTunnel(VeskConn* c, SimDevice* e, bool http, quint16 answer, quint16 tag)
{
    const int port = http ? e->d.httpPort : e->d.port;
    QTcpSocket* down = c->socket;
    relayConns.removeAll(c);
    down->disconnect();
    c->frameTimer->stop();
    delete c;
    if (port <= 0) {
        down->write(Vesk::EncodeFrame(answer, tag, QJsonObject{{QStringLiteral("code"), -10}}));
        down->disconnectFromHost();
        QObject::connect(down, &QTcpSocket::disconnected, down, &QObject::deleteLater);
        return;
    }
    auto* up = new QTcpSocket(down);
    auto close = [down, up] {
        up->disconnectFromHost();
        down->disconnectFromHost();
    };
    QObject::connect(up, &QTcpSocket::connected, down, [down, answer, tag] {
        down->write(Vesk::EncodeFrame(answer, tag, QJsonObject{{QStringLiteral("code"), 0}}));
    });
    QObject::connect(up, &QTcpSocket::readyRead, down, [down, up] { down->write(up->readAll()); });
    QObject::connect(down, &QTcpSocket::readyRead, up, [down, up] { up->write(down->readAll()); });
    QObject::connect(up, &QTcpSocket::disconnected, down, close);
    QObject::connect(up, &QAbstractSocket::errorOccurred, down, close);
    QObject::connect(down, &QTcpSocket::disconnected, down, &QObject::deleteLater);
    QObject::connect(down, &QTcpSocket::disconnected, up, close);
    up->connectToHost(ListenAddress(e->d.address), quint16(port));
}

void DeviceSimulator::Core::CloseAfterWrite(VeskConn* c)
{
    c->state = VeskConn::Closing;
    c->socket->disconnectFromHost();
}

void DeviceSimulator::Core::Send(VeskConn* c, quint16 kind, quint16 tag, const QJsonObject& body)
{
    c->socket->write(Vesk::EncodeFrame(kind, tag, body));
}

void DeviceSimulator::Core::Read(VeskConn* c)
{
    QTcpSocket* s = c->socket;
    for (;;) {
        if (c->state == VeskConn::Closing) {
            s->readAll();
            return;
        }
        if (!c->haveHeader) {
            if (s->bytesAvailable() < Vesk::HeaderSize)
                break;
            char header[Vesk::HeaderSize];
            s->read(header, Vesk::HeaderSize);
            // The length is checked before anything is allocated for the body.
            if (!Vesk::DecodeHeader(header, &c->length, &c->kind, &c->tag)) {
                Drop(c);
                return;
            }
            c->haveHeader = true;
        }
        const qint64 need = qint64(c->length) - 4;
        if (s->bytesAvailable() < need)
            break;
        const QByteArray data = s->read(need);
        c->haveHeader = false;
        QJsonObject body;
        if (!Vesk::DecodeBody(data, &body)) {
            Drop(c);
            return;
        }
        if (!Handle(c, c->kind, c->tag, body))
            return; // dropped
    }
    // A frame begun must arrive whole in time.
    if (c->haveHeader || s->bytesAvailable() > 0) {
        if (!c->frameTimer->isActive())
            c->frameTimer->start();
    } else {
        c->frameTimer->stop();
    }
}

bool DeviceSimulator::Core::Handle(VeskConn* c, quint16 kind, quint16 tag, const QJsonObject& body)
{
    if (!Vesk::IsRequestKind(kind) && !DevSimAudio::IsAudioKind(kind)) {
        Drop(c);
        return false;
    }
    const quint16 answer = quint16(kind | Vesk::AnswerBit);
    switch (c->state) {
    case VeskConn::AwaitHello: {
        if (kind != Vesk::Hello) {
            Drop(c);
            return false;
        }
        if (c->relay) {
            SimDevice* e = FindByCloudId(body.value(QLatin1String("cloudId")).toString());
            if (!e || !e->d.online) {
                Send(c, answer, tag, QJsonObject{{QStringLiteral("code"), -1}});
                CloseAfterWrite(c);
                return false;
            }
            // A cloud tunnel: from here on the connection carries the bytes of the device's
            // service port ("service") or HTTP port ("http") as they are.
            const QString tunnel = body.value(QLatin1String("tunnel")).toString();
            if (!tunnel.isEmpty()) {
                StartTunnel(c, e, tunnel == QLatin1String("http"), answer, tag);
                return false;
            }
            relayConns.removeAll(c);
            c->device = e;
            e->conns.append(c);
        }
        if (!c->device) {
            Drop(c);
            return false;
        }
        c->nonce = Vesk::RandomHex(16);
        c->state = VeskConn::AwaitLogin;
        Send(c, answer, tag, QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("nonce"), QString::fromLatin1(c->nonce)}});
        return true;
    }
    case VeskConn::AwaitLogin: {
        if (kind != Vesk::Login) {
            Drop(c);
            return false;
        }
        const QJsonObject result = Login(c, body);
        c->nonce.clear(); // one login per nonce
        Send(c, answer, tag, result);
        if (result.value(QLatin1String("code")).toInt() != 0) {
            CloseAfterWrite(c);
            return false;
        }
        c->state = VeskConn::Ready;
        return true;
    }
    case VeskConn::Ready:
        break;
    case VeskConn::Closing:
        return false;
    }
    SimDevice* e = c->device;
    if (DevSimAudio::IsAudioKind(kind)) {
        Send(c, answer, tag, audio.Handle(c, e->d, kind, body));
        return true;
    }
    switch (kind) {
    case Vesk::Ping:
        Send(c, answer, tag, QJsonObject{{QStringLiteral("code"), 0}});
        return true;
    case Vesk::IoControl:
        Send(c, answer, tag, IoControl(e, body));
        return true;
    case Vesk::Ptz: {
        const int channel = body.value(QLatin1String("channel")).toInt(-1);
        if (channel < 0 || channel >= e->d.channels.size()) {
            Send(c, answer, tag, QJsonObject{{QStringLiteral("code"), -6}});
            return true;
        }
        const int command = body.value(QLatin1String("command")).toInt();
        e->ptz.insert(channel, qMakePair(command, body.value(QLatin1String("p1")).toInt()));
        {
            QList<PtzCall>& calls = e->ptzCalls[channel];
            if (calls.size() >= 1000)
                calls.removeFirst();
            calls.append({command, body.value(QLatin1String("p1")).toInt(), body.value(QLatin1String("p2")).toInt(),
                          body.value(QLatin1String("p3")).toInt(), body.value(QLatin1String("stop")).toBool()});
        }
        // Tours, line scan and patterns of a PTZ camera (DevSimPtz.cpp).
        int ptzCode = 0;
        if (ptzConfig.Command(e->d, streams, channel, command, body.value(QLatin1String("p1")).toInt(),
                              body.value(QLatin1String("p2")).toInt(), body.value(QLatin1String("p3")).toInt(),
                              body.value(QLatin1String("stop")).toBool(), &ptzCode)) {
            Send(c, answer, tag, QJsonObject{{QStringLiteral("code"), ptzCode}});
            return true;
        }
        // Commands the camera does not know are taken and change nothing, as before.
        const bool known = streams.Ptz(e->d.address, e->d.port, channel, command, body.value(QLatin1String("p1")).toInt(),
                                       body.value(QLatin1String("p2")).toInt(), body.value(QLatin1String("stop")).toBool());
        Send(c, answer, tag, QJsonObject{{QStringLiteral("code"), (known || command != 10) ? 0 : -6}});
        return true;
    }
    case Vesk::RecordSearch:
        Send(c, answer, tag, RecordSearch(e, body));
        return true;
    case Vesk::RecordDays:
        Send(c, answer, tag, RecordDays(e, body));
        return true;
    case Vesk::EventSearch:
        Send(c, answer, tag, EventSearch(e, body));
        return true;
    case Vesk::StreamUrl:
        Send(c, answer, tag, StreamUrl(e, body));
        return true;
    case Vesk::Subscribe: {
        // "smart": a channel's smart-metadata stream (1-based channel).
        const int smart = body.value(QLatin1String("smart")).toInt();
        if (body.contains(QLatin1String("smart")) && (smart < 1 || smart > e->d.channels.size())) {
            Send(c, answer, tag, QJsonObject{{QStringLiteral("code"), -6}});
            return true;
        }
        c->subscribed = true;
        c->smartChannel = smart;
        Send(c, answer, tag, QJsonObject{{QStringLiteral("code"), 0}});
        return true;
    }
    default:
        // Hello or Login again within a session.
        Drop(c);
        return false;
    }
}

int DeviceSimulator::Core::CheckAccount(SimDevice* e, const QByteArray& user, bool key,
                                        const std::function<bool(const QByteArray&)>& matches, int* triesLeft,
                                        int* lockSeconds, QByteArray* secret, const QByteArray& via)
{
    KelWorldDevice& d = e->d;
    if (!d.online)
        return -1;
    // A session key of an earlier login opens the device without the password and counts nothing.
    if (key) {
        if (!e->accessKey.isEmpty() && matches(e->accessKey)) {
            *secret = e->accessKey;
            return 0;
        }
        return -30;
    }
    const qint64 now = NowMs();
    if (e->lockedUntilMs > now) {
        *lockSeconds = int((e->lockedUntilMs - now + 999) / 1000);
        return -32;
    }
    e->lockedUntilMs = 0;
    if (user != d.user.toUtf8())
        return -30;
    const QByteArray password = d.password.toUtf8();
    if (!matches(password)) {
        ++e->failures;
        *triesLeft = d.lockAfter > 0 ? qMax(0, d.lockAfter - e->failures) : 0;
        qCInfo(lcDevSimAccount, "device %d: wrong password for \"%s\" by %s (%d in a row)", d.port,
               user.constData(), via.constData(), e->failures);
        // The last allowed wrong password still answers as such; the next try meets the lock.
        if (d.lockAfter > 0 && e->failures >= d.lockAfter) {
            e->failures = 0;
            e->lockedUntilMs = now + qint64(qMax(1, d.lockSeconds)) * 1000;
            qCInfo(lcDevSimAccount, "device %d: locked for %d s", d.port, qMax(1, d.lockSeconds));
        }
        return -29;
    }
    e->failures = 0;
    if (e->accessKey.isEmpty())
        e->accessKey = Vesk::RandomHex(16);
    *secret = password;
    return 0;
}

int DeviceSimulator::Core::CheckCloudAccount(SimDevice* e, const QByteArray& user,
                                             const std::function<bool(const QByteArray&)>& matches, QByteArray* secret)
{
    if (!e->d.online)
        return KelDeviceError::Unreachable;
    DeviceSimulator::CloudCheck check;
    {
        std::lock_guard<std::mutex> lock(cloudCheckMutex);
        check = cloudCheck;
    }
    const int code = check ? check(QString::fromUtf8(user), e->d.cloudId, matches, secret) : KelDeviceError::UnknownUser;
    if (code != 0) {
        qCInfo(lcDevSimAccount, "device %d: the cloud refused account \"%s\" on the relay (%d)", e->d.port,
               user.constData(), code);
        secret->clear();
        return code;
    }
    // The account's sessions open the device again with its access key, as after a login.
    if (e->accessKey.isEmpty())
        e->accessKey = Vesk::RandomHex(16);
    return 0;
}

QJsonObject DeviceSimulator::Core::Login(VeskConn* c, const QJsonObject& body)
{
    SimDevice* e = c->device;
    const QByteArray user = body.value(QLatin1String("user")).toString().toUtf8();
    const bool key = body.value(QLatin1String("key")).toBool();
    const QByteArray cnonce = body.value(QLatin1String("cnonce")).toString().toLatin1();
    const QByteArray proof = body.value(QLatin1String("proof")).toString().toLatin1();
    if (cnonce.size() < 16 || cnonce.size() > 128 || proof.isEmpty())
        return QJsonObject{{QStringLiteral("code"), -6}};
    const QByteArray nonce = c->nonce;
    auto matches = [&](const QByteArray& secret) {
        return Vesk::ConstantTimeEqual(proof, Vesk::LoginProof(secret, nonce, cnonce, user));
    };
    int triesLeft = 0, lockSeconds = 0;
    QByteArray secret;
    // On the relay a session may log in with the token of a cloud account the device is bound
    // or shared to; its proof is made with the token as the secret.
    const bool token = c->relay && body.value(QLatin1String("token")).toBool();
    const int code = token ? CheckCloudAccount(e, user, matches, &secret)
                           : CheckAccount(e, key ? QByteArray() : user, key, matches, &triesLeft, &lockSeconds, &secret,
                                          "vesk login from port " +
                                              QByteArray::number(c->socket ? c->socket->peerPort() : 0));
    QJsonObject out{{QStringLiteral("code"), code}};
    if (code == -29)
        out.insert(QStringLiteral("triesLeft"), triesLeft);
    if (code == -32)
        out.insert(QStringLiteral("lockSeconds"), lockSeconds);
    if (code != 0)
        return out;
    if (token)
        c->cloudUser = QString::fromUtf8(user);
    out.insert(QStringLiteral("proof"), QString::fromLatin1(Vesk::DeviceProof(secret, nonce, cnonce)));
    out.insert(QStringLiteral("sealedKey"), QString::fromLatin1(Vesk::SealKey(secret, nonce, cnonce, e->accessKey).toHex()));
    QJsonObject device = DevSimWorld::Identity(e->d, true);
    // A device of the private protocol gives its channels' live addresses in that protocol: a
    // client that opens one logs in with the account it holds, so a changed password or a camera
    // the recorder cannot reach (-120) answers the open itself. The RTSP addresses of the world
    // stay what those addresses lead to.
    if (e->d.protocol == QLatin1String("vesk")) {
        QJsonArray channels = device.value(QLatin1String("channels")).toArray();
        for (int i = 0; i < channels.size(); ++i) {
            QJsonObject c = channels[i].toObject();
            const QString base = QStringLiteral("vesk://%1:%2/mode=real&idc=%3&ids=").arg(e->d.address).arg(e->d.port).arg(i + 1);
            c.insert(QStringLiteral("streams"), QJsonArray{base + QLatin1Char('1'), base + QLatin1Char('2')});
            channels[i] = c;
        }
        device.insert(QStringLiteral("channels"), channels);
    }
    out.insert(QStringLiteral("device"), device);
    return out;
}

QJsonObject DeviceSimulator::Core::IoControl(SimDevice* e, const QJsonObject& body)
{
    KelWorldDevice& d = e->d;
    QJsonObject out;
    const int code = body.value(QLatin1String("code")).toInt();
    // Network, reboot and firmware upgrades (DevSimMaintain.cpp). A reboot answers first, then
    // the device goes away and comes back, at its new address when its network changed.
    {
        QJsonObject answer;
        int rebootMs = 0;
        QString moveTo;
        if (maintain.IoControl(d, code, body.value(QLatin1String("in")).toObject(), &answer, &rebootMs, &moveTo)) {
            if (rebootMs > 0) {
                const QString address = d.address;
                const int port = d.port;
                QTimer::singleShot(20, ctx, [this, address, port, rebootMs, moveTo] {
                    SimDevice* dev = Find(address, port);
                    if (!dev)
                        return;
                    RunCommand(QStringLiteral("offline %1:%2").arg(address).arg(port));
                    QTimer::singleShot(rebootMs, ctx, [this, address, port, moveTo] {
                        SimDevice* back = Find(address, port);
                        if (!back)
                            return;
                        if (!moveTo.isEmpty()) {
                            KelWorldDevice moved = back->d;
                            moved.address = moveTo;
                            moved.online = true;
                            maintain.Forget(back->d);
                            Remove(back);
                            if (Add(moved, nullptr))
                                return;
                            moved.address = address; // the new address could not be bound
                            Add(moved, nullptr);
                            return;
                        }
                        RunCommand(QStringLiteral("online %1:%2").arg(address).arg(port));
                    });
                });
            }
            return answer;
        }
    }
    // PTZ configuration, camera abilities and coaxial keys (DevSimPtz.cpp).
    {
        QJsonObject answer;
        if (ptzConfig.IoControl(d, streams, code, body.value(QLatin1String("in")).toObject(), &answer))
            return answer;
    }
    if (code == 124)
        return OnvifRecordSearch(e, body.value(QLatin1String("in")).toObject());
    if (code == 170 || code == 171)
        return RecordFileLock(e, code, body.value(QLatin1String("in")).toObject());
    switch (code) {
    case 57: {
        QJsonArray disks;
        for (const KelWorldDisk& k : d.disks)
            disks.append(QJsonObject{{QStringLiteral("name"), k.name},
                                     {QStringLiteral("capacityMB"), double(k.capacityMB)},
                                     {QStringLiteral("usedMB"), double(k.usedMB)},
                                     {QStringLiteral("backup"), k.backup},
                                     {QStringLiteral("status"), k.status}});
        out.insert(QStringLiteral("disks"), disks);
        break;
    }
    case 126: {
        QJsonArray users;
        for (const KelWorldUser& u : d.onlineUsers)
            users.append(QJsonObject{{QStringLiteral("name"), u.name},
                                     {QStringLiteral("ip"), u.ip},
                                     {QStringLiteral("loginType"), u.loginType},
                                     {QStringLiteral("loginTime"), double(u.loginTime)}});
        out.insert(QStringLiteral("users"), users);
        break;
    }
    case 196: {
        QJsonArray names;
        for (const KelWorldChannel& ch : d.channels)
            names.append(ch.name);
        out.insert(QStringLiteral("names"), names);
        break;
    }
    case 105: {
        // Camera image settings of one channel, or of all (-1).
        const int channel = body.value(QLatin1String("in")).toObject().value(QLatin1String("channel")).toInt(-1);
        if (channel < -1 || channel >= d.channels.size())
            return QJsonObject{{QStringLiteral("code"), -6}};
        QJsonArray parts;
        for (int i = 0; i < d.channels.size(); ++i) {
            if (channel < 0 || i == channel)
                parts.append(DevSimWorld::CameraImage(d.channels[i], i));
        }
        out.insert(QStringLiteral("channels"), parts);
        break;
    }
    case 0x6A000F:
    case 0x6A0011: {
        // A channel's part written back: the smart light mode (it must be one the camera has) or
        // the auto focus; the rest is the camera's own.
        const QJsonObject in = body.value(QLatin1String("in")).toObject();
        const int channel = in.value(QLatin1String("channel")).toInt(-1);
        if (channel < 0 || channel >= d.channels.size())
            return QJsonObject{{QStringLiteral("code"), -6}};
        KelWorldChannel& ch = d.channels[channel];
        const QJsonObject current = DevSimWorld::CameraImage(ch, channel);
        if (code == 0x6A000F) {
            const QJsonObject light = current.value(QLatin1String("smartLight")).toObject();
            const int mode = in.value(QLatin1String("smartLight")).toObject().value(QLatin1String("mode")).toInt(-1);
            if (!light.value(QLatin1String("modes")).toArray().contains(mode))
                return QJsonObject{{QStringLiteral("code"), -6}};
            QJsonObject given = ch.image.value(QLatin1String("smartLight")).toObject();
            given.insert(QStringLiteral("mode"), mode);
            ch.image.insert(QStringLiteral("smartLight"), given);
        } else {
            ch.image.insert(QStringLiteral("autoFocus"), qBound(0, in.value(QLatin1String("autoFocus")).toInt(), 255));
        }
        return QJsonObject{{QStringLiteral("code"), 0}};
    }
    case 99:
        return DevSimSchedule::Read(d, body.value(QLatin1String("in")).toObject());
    case 100:
        return DevSimSchedule::Write(d, body.value(QLatin1String("in")).toObject());
    case 0xAF0001:
    case 0xAF0002: {
        const QJsonObject in = body.value(QLatin1String("in")).toObject();
        const int channel = in.value(QLatin1String("channel")).toInt(-1), preset = in.value(QLatin1String("preset")).toInt();
        const bool ok = code == 0xAF0001 ? streams.SetPreset(d.address, d.port, channel, preset)
                                         : streams.DeletePreset(d.address, d.port, channel, preset);
        return QJsonObject{{QStringLiteral("code"), ok ? 0 : -6}};
    }
    default: {
        // Records of the world file: read as they stand, replaced by their write code.
        static const QHash<int, int> writes{{8, 7}, {100, 99}};
        const QString key = QString::number(code);
        if (d.records.contains(key))
            return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("out"), d.records.value(key)}};
        const auto read = writes.constFind(code);
        if (read != writes.constEnd() && body.value(QLatin1String("in")).isObject()) {
            d.records.insert(QString::number(*read), body.value(QLatin1String("in")).toObject());
            return QJsonObject{{QStringLiteral("code"), 0}};
        }
        return QJsonObject{{QStringLiteral("code"), -10}};
    }
    }
    return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("out"), out}};
}

int DeviceSimulator::Core::FireScripted(SimDevice* e, int index, int state)
{
    if (index < 0 || index >= e->d.events.size())
        return 0;
    const KelWorldEvent& evt = e->d.events[index];
    QByteArray jpeg;
    if (evt.picture && state == 1) {
        const int c = qBound(1, evt.channel, qMax(1, e->d.channels.size()));
        const QString channelName = c <= e->d.channels.size() ? e->d.channels[c - 1].name : QString();
        jpeg = DevSimEventPicture(e->d.name, channelName, c, e->d.port);
    }
    return Fire(e, evt.type, evt.channel, DevSimEventData(DevSimEventCode(evt), state, jpeg));
}

int DeviceSimulator::Core::Fire(SimDevice* e, const QString& type, int channel, const QString& data)
{
    if (type == QLatin1String("alarm") || type == QLatin1String("motion")) {
        if (e->fired.size() >= 10000)
            e->fired.removeFirst();
        e->fired.append({type == QLatin1String("alarm") ? 1 : 2, channel - 1, NowMs(), 0});
    }
    const QJsonObject event{{QStringLiteral("type"), type},
                            {QStringLiteral("channel"), channel},
                            {QStringLiteral("time"), double(QDateTime::currentSecsSinceEpoch())},
                            {QStringLiteral("data"), data}};
    int reached = 0;
    for (VeskConn* c : e->conns) {
        if (c->state == VeskConn::Ready && c->subscribed) {
            Send(c, Vesk::Event, 0, event);
            ++reached;
        }
    }
    return reached;
}

void DeviceSimulator::Core::SendSmartResults()
{
    const qint64 now = NowMs();
    for (SimDevice* e : devices) {
        for (VeskConn* c : e->conns) {
            if (c->state != VeskConn::Ready || c->smartChannel <= 0 || c->smartChannel > e->d.channels.size())
                continue;
            const KelWorldChannel& ch = e->d.channels[c->smartChannel - 1];
            if (!ch.smartResults.isEmpty() && now >= c->scriptedAt) {
                c->scriptedAt = now + qint64(ch.smartPeriod) * 1000;
                const int type = ch.smartResults[c->scriptedTurn++ % ch.smartResults.size()];
                const int objectId = ++e->smartIds;
                // A face meets the channel's face monitoring tasks (DevSimFaceStore.h).
                QByteArray library, faceInfo;
                if (type == 0)
                    DevSimFaceStore::Compare(e->d, c->smartChannel, DevSimSmartFacePerson(e->d.port, c->smartChannel, objectId),
                                             quint32(objectId) * 2654435761u, &library, &faceInfo);
                const QByteArray frame =
                    type == 1 ? DevSimPlateSmartFrame(e->d, c->smartChannel, now, objectId)
                              : DevSimSmartFrame(type, e->d.name, ch.name, c->smartChannel, e->d.port, now, objectId, library, faceInfo);
                const QJsonObject result{{QStringLiteral("frame"), QString::fromLatin1(frame.toBase64())}};
                Send(c, Vesk::Event, 0, QJsonObject{{QStringLiteral("type"), QStringLiteral("smart")},
                                                    {QStringLiteral("channel"), c->smartChannel},
                                                    {QStringLiteral("time"), double(now / 1000)},
                                                    {QStringLiteral("data"),
                                                     QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact))}});
            }
            // A body-detecting camera reports the mark as a human body about once a second, as a
            // real one does, with the scene it saw and the body cut from it.
            if (!ch.bodyDetection || now < c->bodyAt)
                continue;
            c->bodyAt = now + BodyPeriodMs;
            const int main = 0;
            const QSize size = streams.PictureSize(e->d.address, e->d.port, c->smartChannel - 1, main);
            const QRect box = DevSimMarkBox(now, size.width(), size.height());
            QByteArray scene, crop;
            DevSimSmartScene(e->d.name, ch.name, c->smartChannel, e->d.port, now, size, box, &scene, &crop);
            const QJsonObject result{{QStringLiteral("result"), 2},
                                     {QStringLiteral("time"), double(now)},
                                     {QStringLiteral("scene"), QString::fromLatin1(scene.toBase64())},
                                     {QStringLiteral("objects"),
                                      QJsonArray{QJsonObject{{QStringLiteral("id"), ++e->smartIds},
                                                             {QStringLiteral("box"),
                                                              QJsonArray{box.x(), box.y(), box.width(), box.height()}},
                                                             {QStringLiteral("picture"), QString::fromLatin1(crop.toBase64())}}}}};
            const QJsonObject event{{QStringLiteral("type"), QStringLiteral("smart")},
                                    {QStringLiteral("channel"), c->smartChannel},
                                    {QStringLiteral("time"), double(now / 1000)},
                                    {QStringLiteral("data"),
                                     QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact))}};
            Send(c, Vesk::Event, 0, event);
        }
    }
}

// --- recordings ----------------------------------------------------------------------------------

namespace {

int PageSize(const QJsonObject& body)
{
    return qBound(1, body.value(QLatin1String("pageSize")).toInt(Vesk::MaxPage), Vesk::MaxPage);
}

// The device's own name of a record file, carried in its address as "filename=" so that a file
// is known again by the tail of its address (the playback notices compare that tail).
QString RecordFileName(int channel, int stream, qint64 start, qint64 end)
{
    const QString from = QDateTime::fromSecsSinceEpoch(start).toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString to = QDateTime::fromSecsSinceEpoch(end).toString(QStringLiteral("HHmmss"));
    return QStringLiteral("ch%1_%2_%3-%4.dav").arg(channel + 1).arg(stream ? "sub" : "main", from, to);
}

// A stored event picture's number on the device: its place among the day's pictures (one every
// five minutes from midnight, the first is 1).
int PictureNumber(qint64 time)
{
    return QDateTime::fromSecsSinceEpoch(time).time().msecsSinceStartOfDay() / 300000 + 1;
}

// A stored event picture's name on the device.
QString PictureFileName(int channel, qint64 time)
{
    return QStringLiteral("ch%1_%2.jpg").arg(channel + 1).arg(QDateTime::fromSecsSinceEpoch(time).toString(QStringLiteral("yyyyMMddHHmmss")));
}

} // namespace

QJsonObject DeviceSimulator::Core::RecordFileLock(SimDevice* e, int code, const QJsonObject& in)
{
    // Only names of the device's own record files are known.
    static const QRegularExpression form(QStringLiteral("^ch(\\d+)_(main|sub)_\\d{14}-\\d{6}\\.dav$"));
    const QString file = in.value(QLatin1String("file")).toString();
    const QRegularExpressionMatch m = form.match(file);
    if (!m.hasMatch() || m.captured(1).toInt() < 1 || m.captured(1).toInt() > e->d.channels.size())
        return QJsonObject{{QStringLiteral("code"), -6}};
    if (code == 171) {
        if (in.value(QLatin1String("lock")).toBool())
            e->lockedFiles.insert(file);
        else
            e->lockedFiles.remove(file);
    }
    return QJsonObject{{QStringLiteral("code"), 0},
                       {QStringLiteral("out"), QJsonObject{{QStringLiteral("lock"), e->lockedFiles.contains(file)}}}};
}

QJsonObject DeviceSimulator::Core::RecordSearch(SimDevice* e, const QJsonObject& body)
{
    const KelWorldDevice& d = e->d;
    const int channel = body.value(QLatin1String("channel")).toInt(-1);
    const qint64 start = qint64(body.value(QLatin1String("start")).toDouble());
    const qint64 end = qint64(body.value(QLatin1String("end")).toDouble());
    const int types = body.value(QLatin1String("types")).toInt(0xFFFF);
    const int stream = body.value(QLatin1String("stream")).toInt() == 1 ? 1 : 0;
    const int page = body.value(QLatin1String("page")).toInt();
    const int pageSize = PageSize(body);
    if (channel < 0 || channel >= d.channels.size() || end <= start || page < 0)
        return QJsonObject{{QStringLiteral("code"), -6}};
    // Bytes per second of the stream, for the file sizes.
    const int w = stream ? (d.subWidth > 0 ? d.subWidth : options.video.subWidth) : (d.mainWidth > 0 ? d.mainWidth : options.video.mainWidth);
    const int h = stream ? (d.subHeight > 0 ? d.subHeight : options.video.subHeight) : (d.mainHeight > 0 ? d.mainHeight : options.video.mainHeight);
    const qint64 bytesPerSecond = qint64(qMax(256, w * h / 500)) * 1000 / 8;
    QJsonArray files;
    int index = 0;
    bool more = false;
    const bool pictures = body.value(QLatin1String("media")).toInt(1) == 2;
    for (const KelWorldSpan& span : DevSimWorld::Spans(d.channels[channel], NowMs() / 1000)) {
        if (!(span.type & types))
            continue;
        if (pictures) {
            // The event pictures: one on every fifth minute of the clock that the span records.
            constexpr qint64 every = 300;
            const qint64 from = qMax(span.start, start);
            for (qint64 t = (from + every - 1) / every * every; t < qMin(span.end, end); t += every) {
                if (index >= page * pageSize && files.size() < pageSize) {
                    files.append(QJsonObject{{QStringLiteral("channel"), channel},
                                             {QStringLiteral("start"), double(t)},
                                             {QStringLiteral("end"), double(t + 1)},
                                             {QStringLiteral("type"), span.type},
                                             {QStringLiteral("size"), double(w * h / 10)},
                                             {QStringLiteral("url"), streams.PlaybackUrl(d.address, d.port, channel, stream, t, t + 1)
                                                                  + QStringLiteral("&filename=") + PictureFileName(channel, t)
                                                                  + QStringLiteral("&idx=%1").arg(PictureNumber(t))}});
                } else if (files.size() >= pageSize) {
                    more = true;
                }
                ++index;
            }
            continue;
        }
        // A recording is cut into files of at most the device's file length (an hour unless the
        // world says otherwise), on its multiples.
        const qint64 cut = qBound(60, d.fileSeconds, 3600);
        for (qint64 t = qMax(span.start, start); t < qMin(span.end, end);) {
            const qint64 to = qMin(qMin(span.end, end), (t / cut + 1) * cut);
            if (index >= page * pageSize && files.size() < pageSize) {
                const QString name = RecordFileName(channel, stream, t, to);
                files.append(QJsonObject{{QStringLiteral("channel"), channel},
                                         {QStringLiteral("start"), double(t)},
                                         {QStringLiteral("end"), double(to)},
                                         {QStringLiteral("type"), span.type},
                                         {QStringLiteral("size"), double((to - t) * bytesPerSecond)},
                                         {QStringLiteral("locked"), e->lockedFiles.contains(name)},
                                         {QStringLiteral("url"), streams.PlaybackUrl(d.address, d.port, channel, stream, t, to)
                                                              + QStringLiteral("&filename=") + name}});
            } else if (files.size() >= pageSize) {
                more = true;
            }
            ++index;
            t = to;
        }
    }
    if (files.isEmpty())
        return QJsonObject{{QStringLiteral("code"), -3}};
    return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("files"), files}, {QStringLiteral("more"), more}};
}

namespace {

// The record type code of the CGI search (255 every type) as a mask of span types; 0 unknown.
int CgiRecordTypes(int code)
{
    switch (code) {
    case 255: return 0xFFFF;
    case 0: return KelWorldRecordType::Schedule;
    case 1: return KelWorldRecordType::Motion;
    case 2: return KelWorldRecordType::Alarm;
    case 3: return KelWorldRecordType::Manual;
    default: return 0;
    }
}

int CgiRecordCode(int type)
{
    if (type & KelWorldRecordType::Alarm)
        return 2;
    if (type & KelWorldRecordType::Motion)
        return 1;
    if (type & KelWorldRecordType::Manual)
        return 3;
    return 0;
}

} // namespace

// Files of the channels of a mask (bit n - 1: channel n) within [start, end]: what the plain
// search lists, with the size in KiB and the device's file name.
QJsonObject DeviceSimulator::Core::MediaSearchCgi(SimDevice* e, const QUrlQuery& q)
{
    if (e->d.type != 3)
        return QJsonObject{{QStringLiteral("code"), -10}};
    bool ok1 = false, ok2 = false, ok3 = false, ok4 = false;
    const quint64 mask = q.queryItemValue(QStringLiteral("channels")).toULongLong(&ok1);
    const qint64 start = q.queryItemValue(QStringLiteral("start")).toLongLong(&ok2);
    const qint64 end = q.queryItemValue(QStringLiteral("end")).toLongLong(&ok3);
    const int types = CgiRecordTypes(q.queryItemValue(QStringLiteral("type")).toInt(&ok4));
    if (!ok1 || !ok2 || !ok3 || !ok4 || mask == 0 || types == 0 || end < start)
        return QJsonObject{{QStringLiteral("code"), -6}};
    QJsonArray out;
    for (int channel = 0; channel < qMin(64, e->d.channels.size()); ++channel) {
        if (!(mask & (quint64(1) << channel)))
            continue;
        for (int page = 0;; ++page) {
            const QJsonObject answer = RecordSearch(
                e, QJsonObject{{QStringLiteral("channel"), channel}, {QStringLiteral("start"), double(start)},
                               {QStringLiteral("end"), double(qMax(end, start + 1))}, {QStringLiteral("types"), types},
                               {QStringLiteral("stream"), q.queryItemValue(QStringLiteral("stream")).toInt()},
                               {QStringLiteral("page"), page}, {QStringLiteral("pageSize"), Vesk::MaxPage}});
            for (const QJsonValue& v : answer.value(QLatin1String("files")).toArray()) {
                const QJsonObject f = v.toObject();
                const QString url = f.value(QLatin1String("url")).toString();
                out.append(QJsonObject{{QStringLiteral("channel"), channel},
                                       {QStringLiteral("type"), CgiRecordCode(f.value(QLatin1String("type")).toInt())},
                                       {QStringLiteral("start"), f.value(QLatin1String("start"))},
                                       {QStringLiteral("end"), f.value(QLatin1String("end"))},
                                       {QStringLiteral("sizeKiB"), double(qint64(f.value(QLatin1String("size")).toDouble()) / 1024)},
                                       {QStringLiteral("name"), url.mid(url.lastIndexOf(QLatin1String("filename=")) + 9)}});
            }
            if (!answer.value(QLatin1String("more")).toBool())
                break;
        }
    }
    return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("files"), out}};
}

// An ONVIF device's recordings of a channel (1-based) within [begin, end] (UTC texts): the
// channel's replay address over the window and each recorded span in it, as UTC texts.
QJsonObject DeviceSimulator::Core::OnvifRecordSearch(SimDevice* e, const QJsonObject& in)
{
    const KelWorldDevice& d = e->d;
    if (d.protocol != QLatin1String("onvif"))
        return QJsonObject{{QStringLiteral("code"), -10}};
    const int channel = in.value(QLatin1String("channel")).toInt();
    const QDateTime begin = QDateTime::fromString(in.value(QLatin1String("begin")).toString(), Qt::ISODateWithMs);
    const QDateTime end = QDateTime::fromString(in.value(QLatin1String("end")).toString(), Qt::ISODateWithMs);
    if (channel < 1 || channel > d.channels.size() || !begin.isValid() || !end.isValid() || end < begin)
        return QJsonObject{{QStringLiteral("code"), -6}};
    const qint64 from = begin.toSecsSinceEpoch(), to = qMax(end.toSecsSinceEpoch(), from + 1);
    auto utc = [](qint64 secs) {
        return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
    };
    QJsonArray records;
    for (const KelWorldSpan& span : DevSimWorld::Spans(d.channels[channel - 1], NowMs() / 1000)) {
        if (span.end <= from || span.start >= to)
            continue;
        records.append(QJsonObject{{QStringLiteral("start"), utc(qMax(span.start, from))},
                                   {QStringLiteral("end"), utc(qMin(span.end, to))}});
    }
    const QJsonObject out{{QStringLiteral("url"), streams.PlaybackUrl(d.address, d.port, channel - 1, 0, from, to)},
                          {QStringLiteral("records"), records}};
    return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("out"), out}};
}

QJsonObject DeviceSimulator::Core::RecordDays(SimDevice* e, const QJsonObject& body)
{
    const KelWorldDevice& d = e->d;
    const int channel = body.value(QLatin1String("channel")).toInt(-1);
    const int types = body.value(QLatin1String("types")).toInt(0xFFFF);
    const QDate first(body.value(QLatin1String("year")).toInt(), body.value(QLatin1String("month")).toInt(), 1);
    if (channel < 0 || channel >= d.channels.size() || !first.isValid())
        return QJsonObject{{QStringLiteral("code"), -6}};
    quint32 mask = 0;
    const QList<KelWorldSpan> spans = DevSimWorld::Spans(d.channels[channel], NowMs() / 1000);
    for (int day = 1; day <= first.daysInMonth(); ++day) {
        const qint64 from = QDateTime(first.addDays(day - 1), QTime(0, 0)).toSecsSinceEpoch();
        const qint64 to = QDateTime(first.addDays(day), QTime(0, 0)).toSecsSinceEpoch();
        for (const KelWorldSpan& span : spans) {
            if ((span.type & types) && span.start < to && span.end > from) {
                mask |= 1u << (day - 1);
                break;
            }
        }
    }
    return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("mask"), double(mask)}};
}

QJsonObject DeviceSimulator::Core::EventSearch(SimDevice* e, const QJsonObject& body)
{
    const KelWorldDevice& d = e->d;
    const int channel = body.value(QLatin1String("channel")).toInt(-1);
    const qint64 startMs = qint64(body.value(QLatin1String("start")).toDouble()) * 1000;
    const qint64 endMs = qint64(body.value(QLatin1String("end")).toDouble()) * 1000;
    // Kinds 1 to 48 (bit kind - 1; a JSON number holds the 48 bits exactly).
    const quint64 kinds = quint64(body.value(QLatin1String("kinds")).toDouble(double(0xFFFFFFFFFFFFull)));
    const int page = body.value(QLatin1String("page")).toInt();
    const int pageSize = PageSize(body);
    if (channel < -1 || channel >= d.channels.size() || endMs <= startMs || page < 0)
        return QJsonObject{{QStringLiteral("code"), -6}};
    // Recorded motion and alarm spans began with their event; events fired since come after.
    QList<SimDevice::PastEvent> all;
    for (int c = 0; c < d.channels.size(); ++c) {
        if (channel >= 0 && c != channel)
            continue;
        for (const KelWorldSpan& span : d.channels[c].recordings) {
            if (span.type == KelWorldRecordType::Motion || span.type == KelWorldRecordType::Alarm) {
                const int kind = span.type == KelWorldRecordType::Alarm ? 1 : span.eventKind ? span.eventKind : 2;
                all.append({kind, c, span.start * 1000, int(span.end - span.start)});
            }
        }
    }
    for (const SimDevice::PastEvent& p : e->fired) {
        if (channel < 0 || p.channel == channel)
            all.append(p);
    }
    std::stable_sort(all.begin(), all.end(), [](const SimDevice::PastEvent& a, const SimDevice::PastEvent& b) { return a.timeMs < b.timeMs; });
    QJsonArray events;
    int index = 0;
    bool more = false;
    for (const SimDevice::PastEvent& p : all) {
        if (p.timeMs < startMs || p.timeMs >= endMs || p.kind < 1 || p.kind > 48 || !(kinds & (quint64(1) << (p.kind - 1))))
            continue;
        if (index++ < page * pageSize)
            continue;
        if (events.size() >= pageSize) {
            more = true;
            break;
        }
        events.append(QJsonObject{{QStringLiteral("kind"), p.kind},
                                  {QStringLiteral("channel"), p.channel},
                                  {QStringLiteral("time"), double(p.timeMs / 1000)},
                                  {QStringLiteral("ms"), int(p.timeMs % 1000)},
                                  {QStringLiteral("duration"), p.duration},
                                  {QStringLiteral("alarmInput"), p.kind == 1 ? p.channel + 1 : 0}});
    }
    if (events.isEmpty())
        return QJsonObject{{QStringLiteral("code"), -3}};
    return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("events"), events}, {QStringLiteral("more"), more}};
}

QJsonObject DeviceSimulator::Core::StreamUrl(SimDevice* e, const QJsonObject& body)
{
    const int channel = body.value(QLatin1String("channel")).toInt(-1);
    const int stream = body.value(QLatin1String("stream")).toInt() == 1 ? 1 : 0;
    if (channel < 0 || channel >= e->d.channels.size())
        return QJsonObject{{QStringLiteral("code"), -6}};
    // A recorder whose camera refuses its password has the recordings, but no live picture.
    if (e->d.channels[channel].cameraPasswordWrong && !body.contains(QLatin1String("start")))
        return QJsonObject{{QStringLiteral("code"), -120}};
    QString url;
    if (body.contains(QLatin1String("start"))) {
        url = streams.PlaybackUrl(e->d.address, e->d.port, channel, stream, qint64(body.value(QLatin1String("start")).toDouble()),
                                  qint64(body.value(QLatin1String("end")).toDouble()));
    } else {
        url = streams.LiveUrl(e->d.address, e->d.port, channel, stream);
    }
    if (url.isEmpty())
        return QJsonObject{{QStringLiteral("code"), -10}};
    return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("url"), url}};
}

// --- http -----------------------------------------------------------------------------------------

// Content-Length of a request head; 0 without one.
static int HttpContentLength(const QByteArray& head)
{
    for (const QByteArray& line : head.split('\n')) {
        const QByteArray l = line.trimmed();
        if (l.toLower().startsWith("content-length:"))
            return l.mid(15).trimmed().toInt();
    }
    return 0;
}

void DeviceSimulator::Core::AcceptHttp(SimDevice* e, QTcpSocket* socket)
{
    socket->setParent(ctx);
    socket->setReadBufferSize(MaxHttpHeader + 1);
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, socket, &QTcpSocket::abort);
    timer->start(qMax(1, options.frameTimeoutMs));
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QPointer<QTcpServer> server = e->http;
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, e, socket, server] {
        if (socket->property("answered").toBool()) {
            socket->readAll();
            return;
        }
        QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (buffer.size() > MaxHttpHeader)
                socket->abort();
            else
                socket->setProperty("buffer", buffer);
            return;
        }
        // A request with a body (the XML gateway, face samples) waits for all of it.
        const int length = qMax(0, HttpContentLength(buffer.left(end)));
        const bool face = buffer.startsWith("POST /cgi-bin/face") || buffer.startsWith("POST /cgi-bin/platelib");
        if (length > (face ? MaxFaceBody : MaxHttpHeader)) {
            socket->abort();
            return;
        }
        if (buffer.size() < end + 4 + length) {
            socket->setProperty("buffer", buffer);
            return;
        }
        socket->setProperty("answered", true);
        // The device may have left the world since the connection came in.
        if (!server || !devices.contains(e)) {
            socket->abort();
            return;
        }
        HandleHttp(e, socket, buffer.left(end), buffer.mid(end + 4, length));
    });
}

void DeviceSimulator::Core::HandleHttp(SimDevice* e, QTcpSocket* socket, const QByteArray& head, const QByteArray& requestBody)
{
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
    const QByteArray method = request.value(0);
    const QByteArray uri = request.value(1);
    QByteArray authorization;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.toLower().startsWith("authorization:"))
            authorization = line.mid(14).trimmed();
    }
    const QByteArray realm = "device-" + QByteArray::number(e->d.port);
    const bool digest = e->d.httpAuth != QLatin1String("basic");

    auto reply = [=](int status, const QJsonObject& body, bool challenge) {
        QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Compact);
        QByteArray out = "HTTP/1.1 " + QByteArray::number(status) +
                         (status == 200 ? " OK" : status == 401 ? " Unauthorized" : status == 404 ? " Not Found" : " Bad Request") +
                         "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                         QByteArray::number(text.size()) + "\r\n";
        if (challenge) {
            if (digest) {
                const QByteArray nonce = Vesk::RandomHex(16);
                if (e->digestNonces.size() > 1000)
                    e->digestNonces.clear();
                e->digestNonces.insert(nonce, NowMs() + DigestNonceMs);
                out += "WWW-Authenticate: Digest realm=\"" + realm + "\", qop=\"auth\", nonce=\"" + nonce +
                       "\", algorithm=MD5\r\n";
            } else {
                out += "WWW-Authenticate: Basic realm=\"" + realm + "\"\r\n";
            }
        }
        socket->write(out + "\r\n" + text);
        socket->disconnectFromHost();
    };

    {
        // The web page's script and the XML gateway answer without the CGI login.
        const QByteArray bare = uri.left(uri.indexOf('?') >= 0 ? uri.indexOf('?') : uri.size());
        int status = 0;
        QByteArray answer, type;
        if (DevSimServices::Open(e->d, method, bare, requestBody, &status, &answer, &type)) {
            socket->write("HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") +
                          "\r\nContent-Type: " + type + "\r\nConnection: close\r\nContent-Length: " +
                          QByteArray::number(answer.size()) + "\r\n\r\n" + answer);
            socket->disconnectFromHost();
            return;
        }
    }
    const bool facePost = method == "POST" && (uri.startsWith("/cgi-bin/face") || uri.startsWith("/cgi-bin/platelib"));
    if ((method != "GET" && !facePost) || !uri.startsWith('/')) {
        reply(400, QJsonObject{{QStringLiteral("code"), -6}}, false);
        return;
    }
    if (authorization.isEmpty()) {
        reply(401, QJsonObject{{QStringLiteral("code"), -30}}, true);
        return;
    }
    QByteArray user;
    std::function<bool(const QByteArray&)> matches;
    if (!digest && authorization.startsWith("Basic ")) {
        const QByteArray pair = QByteArray::fromBase64(authorization.mid(6).trimmed());
        const int colon = pair.indexOf(':');
        user = pair.left(colon);
        const QByteArray password = colon >= 0 ? pair.mid(colon + 1) : QByteArray();
        matches = [password](const QByteArray& secret) { return Vesk::ConstantTimeEqual(password, secret); };
    } else if (digest && authorization.startsWith("Digest ")) {
        const QHash<QByteArray, QByteArray> p = KelHttpAuthParams(authorization.mid(7));
        const QByteArray nonce = p.value("nonce");
        const auto issued = e->digestNonces.constFind(nonce);
        if (issued == e->digestNonces.constEnd() || *issued < NowMs() || p.value("uri") != uri ||
            p.value("realm") != realm) {
            reply(401, QJsonObject{{QStringLiteral("code"), -30}}, true); // stale: a fresh challenge
            return;
        }
        e->digestNonces.remove(nonce); // one request per challenge
        user = p.value("username");
        const QByteArray ha2 = KelHttpMd5Hex(method + ':' + uri);
        const QByteArray tail = ':' + nonce + ':' + p.value("nc") + ':' + p.value("cnonce") + ':' + p.value("qop") + ':' + ha2;
        const QByteArray response = p.value("response");
        matches = [=](const QByteArray& secret) {
            const QByteArray ha1 = KelHttpMd5Hex(user + ':' + realm + ':' + secret);
            return Vesk::ConstantTimeEqual(response, KelHttpMd5Hex(ha1 + tail));
        };
    } else {
        reply(401, QJsonObject{{QStringLiteral("code"), -30}}, true);
        return;
    }
    // The access key of a login stands for the account, as user and password.
    const bool key = !e->accessKey.isEmpty() && user == e->accessKey;
    int triesLeft = 0, lockSeconds = 0;
    QByteArray secret;
    const int code = CheckAccount(e, user, key, matches, &triesLeft, &lockSeconds, &secret,
                                  // The path alone: a query may carry a camera's credentials.
                                  (digest ? "http digest " : "http basic ") + uri.left(uri.indexOf('?')));
    if (code != 0) {
        QJsonObject body{{QStringLiteral("code"), code}};
        if (code == -29)
            body.insert(QStringLiteral("triesLeft"), triesLeft);
        if (code == -32)
            body.insert(QStringLiteral("lockSeconds"), lockSeconds);
        reply(401, body, false);
        return;
    }
    const QByteArray path = uri.left(uri.indexOf('?') >= 0 ? uri.indexOf('?') : uri.size());
    auto answer = [=] {
        // Plate monitoring tasks of the plate channels (DevSimPlateTasks.cpp).
        QByteArray taskAnswer;
        if (devices.contains(e) &&
            DevSimPlateTasks::Answer(e->d, path, QUrlQuery(QString::fromUtf8(uri.mid(path.size() + 1))), &taskAnswer)) {
            if (socket)
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                              QByteArray::number(taskAnswer.size()) + "\r\nConnection: close\r\n\r\n" + taskAnswer);
            if (socket)
                socket->disconnectFromHost();
            return;
        }
        // Plate records and their pictures (DevSimPlates.cpp).
        QByteArray plateAnswer;
        if (devices.contains(e) &&
            DevSimPlates::Answer(e->d, path, QUrlQuery(QString::fromUtf8(uri.mid(path.size() + 1))), NowMs() / 1000, &plateAnswer)) {
            if (socket)
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                              QByteArray::number(plateAnswer.size()) + "\r\nConnection: close\r\n\r\n" + plateAnswer);
            if (socket)
                socket->disconnectFromHost();
            return;
        }
        // Plate libraries and their plates (DevSimPlateLibs.cpp).
        if (devices.contains(e) && DevSimPlateLibs::Answer(e->d, path, QUrlQuery(QString::fromUtf8(uri.mid(path.size() + 1))),
                                                           requestBody, &plateAnswer)) {
            if (socket)
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                              QByteArray::number(plateAnswer.size()) + "\r\nConnection: close\r\n\r\n" + plateAnswer);
            if (socket)
                socket->disconnectFromHost();
            return;
        }
        // Face search and face databases (DevSimFaces.cpp): a search answers a stream of frames.
        QByteArray faceAnswer, faceType;
        if (devices.contains(e) &&
            DevSimFaces::Answer(e->d, method, path, QUrlQuery(QString::fromUtf8(uri.mid(path.size() + 1))), requestBody,
                                NowMs() / 1000, &faceAnswer, &faceType)) {
            if (socket)
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + faceType + "\r\nConnection: close\r\n\r\n" + faceAnswer);
            if (socket)
                socket->disconnectFromHost();
            return;
        }
        AnswerCgi(e, uri, path, reply);
    };
    if (e->heldCgi.contains(path)) {
        // Held: the connection stays open, unanswered and without its time limit, until released.
        for (QTimer* timer : socket->findChildren<QTimer*>())
            timer->stop();
        e->heldAnswers.append({QPointer<QTcpSocket>(socket), answer});
        return;
    }
    answer();
}

void DeviceSimulator::Core::AnswerCgi(SimDevice* e, const QByteArray& uri, const QByteArray& path,
                                      const std::function<void(int, const QJsonObject&, bool)>& reply)
{
    if (path == "/cgi-bin/session") {
        ++e->cgiSessions;
        reply(200, QJsonObject{{QStringLiteral("code"), 0}}, false);
    } else if (const QJsonObject flow = DevSimCounting::Cgi(e->d, path, QUrlQuery(QString::fromUtf8(uri.mid(path.size() + 1))));
               !flow.isEmpty()) {
        // People counting (DevSimCounting.cpp).
        ++e->peopleFlowRequests;
        reply(200, flow, false);
    } else if (path == "/cgi-bin/recordstatus") {
        QJsonArray channels;
        for (int i = 0; i < e->d.channels.size(); ++i)
            channels.append(QJsonObject{{QStringLiteral("channel"), i + 1},
                                        {QStringLiteral("recording"), e->d.channels[i].recording ? 1 : 0},
                                        {QStringLiteral("name"), e->d.channels[i].name}});
        reply(200, QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("channels"), channels}}, false);
    } else if (const QJsonObject ptzCgi = ptzConfig.Cgi(e->d, streams, path, QUrlQuery(QString::fromUtf8(uri.mid(path.size() + 1))));
               !ptzCgi.isEmpty()) {
        // IoT presets and the wiper (DevSimPtz.cpp).
        reply(200, ptzCgi, false);
    } else if (const QJsonObject service = DevSimServices::Cgi(e->d, path, QUrlQuery(QString::fromUtf8(uri.mid(path.size() + 1))));
               !service.isEmpty()) {
        reply(200, service, false);
    } else if (const QJsonObject live = DevSimLive::Cgi(e->d, path, QUrlQuery(QString::fromUtf8(uri.mid(path.size() + 1))));
               !live.isEmpty()) {
        reply(200, live, false);
    } else if (const QJsonObject wall = decoders.Cgi(e->d, path, QUrlQuery(QString::fromUtf8(uri.mid(path.size() + 1))),
                                                     [this](const QString& address, int port) -> const KelWorldDevice* {
                                                         SimDevice* s = Find(address, port);
                                                         return s ? &s->d : nullptr;
                                                     },
                                                     NowMs());
               !wall.isEmpty()) {
        // Decoder walls (DevSimDecoder.cpp).
        reply(200, wall, false);
    } else if (const QJsonObject heard = audio.Cgi(e->d, path, QUrlQuery(QString::fromUtf8(uri.mid(path.size() + 1))));
               !heard.isEmpty()) {
        // What each channel heard of talks and broadcasts (DevSimAudio.cpp).
        reply(200, heard, false);
    } else if (path == "/cgi-bin/mediasearch") {
        reply(200, MediaSearchCgi(e, QUrlQuery(QString::fromUtf8(uri.mid(path.size() + 1)))), false);
    } else if (path == "/cgi-bin/specialinfo") {
        reply(200, QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("model"), e->d.model}, {QStringLiteral("type"), e->d.type}}, false);
    } else if (path == "/cgi-bin/smartsearch") {
        reply(200, SmartSearch(e, QUrlQuery(QString::fromUtf8(uri.mid(path.size() + 1)))), false);
    } else {
        const QJsonObject answer = CgiFeature(e, path, QUrlQuery(QString::fromUtf8(uri.mid(path.size() + 1))));
        reply(answer.isEmpty() ? 404 : 200, answer.isEmpty() ? QJsonObject{{QStringLiteral("code"), -10}} : answer, false);
    }
}

// A search by drawn area over the channel's motion spans: runs [from, to, mark] of the seconds
// (since the request's start) where the span's object meets the figure; the mark is the object
// (2 human, 4 vehicle, 8 bicycle). Types: 2 the object crosses the line, 3 it is inside the
// rectangle, 1 any object anywhere, 10 / 11 / 12 a human / vehicle / bicycle anywhere. The area
// is x1, y1, x2, y2 in thousandths of the picture (hex of four little-endian 32-bit values).
QJsonObject DeviceSimulator::Core::SmartSearch(SimDevice* e, const QUrlQuery& q)
{
    auto number = [&](const char* key) { return q.queryItemValue(QLatin1String(key)).toLongLong(); };
    const int channel = int(number("channel")); // 1-based
    if (channel < 1 || channel > e->d.channels.size())
        return QJsonObject{{QStringLiteral("code"), -6}};
    const int type = int(number("type"));
    const qint64 from = number("start"), to = number("end");
    const QByteArray area = QByteArray::fromHex(q.queryItemValue(QLatin1String("area")).toLatin1());
    auto word = [&area](int i) {
        return int(uchar(area[4 * i]) | uchar(area[4 * i + 1]) << 8 | uchar(area[4 * i + 2]) << 16 | uchar(area[4 * i + 3]) << 24);
    };
    int a[4] = {0, 0, 1000, 1000};
    for (int i = 0; i < 4 && 4 * i + 3 < area.size(); ++i)
        a[i] = word(i);
    // A drawn area of four corners (32 bytes) and motion cells (1024 bytes, 32 x 32).
    QPolygonF corners;
    if (area.size() == 32)
        for (int i = 0; i < 4; ++i)
            corners << QPointF(word(2 * i), word(2 * i + 1));
    const bool cells = area.size() == 1024;
    auto inCell = [&area](double x, double y) {
        const int col = qBound(0, int(x * 32 / 1000), 31), row = qBound(0, int(y * 32 / 1000), 31);
        return area[row * 32 + col] != 0;
    };
    const int wanted = type == 10 ? 2 : type == 11 ? 4 : type == 12 ? 8 : 0;
    if (type != 1 && type != 2 && type != 3 && wanted == 0)
        return QJsonObject{{QStringLiteral("code"), -10}};
    QJsonArray runs;
    for (const KelWorldSpan& span : DevSimWorld::Spans(e->d.channels[channel - 1], NowMs() / 1000)) {
        if (span.type != KelWorldRecordType::Motion || span.end <= from || span.start >= to)
            continue;
        if (wanted && span.object != wanted)
            continue;
        const double length = double(span.end - span.start);
        qint64 runStart = -1;
        auto close = [&](qint64 at) {
            if (runStart >= 0)
                runs.append(QJsonArray{runStart - from, at - 1 - from, span.object});
            runStart = -1;
        };
        for (qint64 s = qMax(span.start, from); s < qMin(span.end, to + 1); ++s) {
            // The object's place over that second, across the picture at half height.
            const double x0 = (double(s - span.start)) / length * 1000.0, x1 = (double(s + 1 - span.start)) / length * 1000.0;
            bool hit = true;
            if (type == 2) {
                hit = false;
                if (a[1] != a[3] && qMin(a[1], a[3]) <= 500 && qMax(a[1], a[3]) >= 500) {
                    const double xl = a[0] + (500.0 - a[1]) * (a[2] - a[0]) / double(a[3] - a[1]);
                    hit = x0 <= xl && xl < x1;
                }
            } else if (type == 3) {
                const double mid = (x0 + x1) / 2;
                if (!corners.isEmpty())
                    hit = corners.containsPoint(QPointF(mid, 500), Qt::OddEvenFill);
                else
                    hit = mid >= qMin(a[0], a[2]) && mid <= qMax(a[0], a[2]) && 500 >= qMin(a[1], a[3]) && 500 <= qMax(a[1], a[3]);
            } else if (type == 1 && cells) {
                hit = inCell((x0 + x1) / 2, 500);
            }
            if (hit && runStart < 0)
                runStart = s;
            if (!hit)
                close(s);
        }
        close(qMin(span.end, to + 1));
    }
    return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("runs"), runs}};
}

// The device features of a channel over CGI; empty for a path that is none of them.
QJsonObject DeviceSimulator::Core::CgiFeature(SimDevice* e, const QByteArray& path, const QUrlQuery& q)
{
    auto value = [&](const char* key, int fallback) {
        bool ok = false;
        const int v = q.queryItemValue(QLatin1String(key)).toInt(&ok);
        return ok ? v : fallback;
    };
    auto code = [](int c) { return QJsonObject{{QStringLiteral("code"), c}}; };
    const QList<QByteArray> known{"/cgi-bin/channelability", "/cgi-bin/lightwhistle", "/cgi-bin/stitching",
                                  "/cgi-bin/alarmout", "/cgi-bin/ptz3d"};
    if (!known.contains(path))
        return QJsonObject();
    const int channel = value("channel", 0); // 1-based
    if (channel < 1 || channel > e->d.channels.size())
        return code(-6);
    KelWorldChannel& ch = e->d.channels[channel - 1];
    if (path == "/cgi-bin/channelability") {
        // Words 1..8 of the channel ability record: 5 alarm output, 7 3D positioning, 8 wiper.
        QJsonArray words;
        for (int i = 1; i <= 8; ++i)
            words.append(i == 5 ? (ch.alarmOutput > 0 ? 1 : 0) : i == 7 ? (ch.ptz3D ? 1 : 0)
                         : i == 8 ? (ch.ptz.value(QLatin1String("wiper")).toBool() ? 1 : 0) : 0);
        return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("words"), words}};
    }
    if (path == "/cgi-bin/lightwhistle") {
        const QString toggle = q.queryItemValue(QStringLiteral("toggle"));
        if (toggle == QLatin1String("light") || toggle == QLatin1String("whistle")) {
            const bool light = toggle == QLatin1String("light");
            if (!(light ? ch.warningLight : ch.whistle))
                return code(-10);
            bool& on = light ? ch.warningLightOn : ch.whistleOn;
            on = !on;
            return code(0);
        }
        return QJsonObject{{QStringLiteral("code"), 0},
                           {QStringLiteral("light"), ch.warningLightOn ? 1 : 0},
                           {QStringLiteral("whistle"), ch.whistleOn ? 1 : 0},
                           {QStringLiteral("lightPresent"), ch.warningLight ? 1 : 0},
                           {QStringLiteral("whistlePresent"), ch.whistle ? 1 : 0}};
    }
    if (path == "/cgi-bin/stitching") {
        if (q.hasQueryItem(QStringLiteral("distance"))) {
            if (!ch.stitching)
                return code(-10);
            // The camera stitches scenes from 1 to 200 metres away; it keeps its distance
            // otherwise.
            const int distance = value("distance", 0);
            if (distance < 1 || distance > 200)
                return code(-6);
            ch.stitchingDistance = distance;
            return code(0);
        }
        return QJsonObject{{QStringLiteral("code"), 0},
                           {QStringLiteral("switch"), ch.stitching ? 1 : 0},
                           {QStringLiteral("distance"), ch.stitching ? ch.stitchingDistance : 0}};
    }
    if (path == "/cgi-bin/alarmout") {
        if (ch.alarmOutput <= 0)
            return code(-10);
        if (q.hasQueryItem(QStringLiteral("state"))) {
            const int output = value("output", -1);
            if (output < 1 || output > e->d.alarmOutputs)
                return code(-6);
            e->d.alarmOutputsOn.removeAll(output);
            if (value("state", 0) != 0)
                e->d.alarmOutputsOn.append(output);
            return code(0);
        }
        return QJsonObject{{QStringLiteral("code"), 0},
                           {QStringLiteral("output"), ch.alarmOutput},
                           {QStringLiteral("state"), e->d.alarmOutputsOn.contains(ch.alarmOutput) ? "on" : "off"}};
    }
    // ptz3d
    if (!ch.ptz3D)
        return code(-10);
    const bool moved = streams.Locate3D(e->d.address, e->d.port, channel - 1, value("fromX", 0), value("fromY", 0),
                                        value("toX", 0), value("toY", 0));
    return code(moved ? 0 : -6);
}

// --- probe, control -------------------------------------------------------------------------------

void DeviceSimulator::Core::OnProbe()
{
    while (probe->hasPendingDatagrams()) {
        const QNetworkDatagram query = probe->receiveDatagram(65536);
        QJsonObject body;
        if (!Vesk::DecodeBody(query.data(), &body) || body.value(QLatin1String("probe")).toInt() != 1)
            continue;
        QStringList protocols;
        for (const QJsonValue& v : body.value(QLatin1String("protocols")).toArray())
            protocols << v.toString().trimmed().toLower();
        const QJsonValue id = body.value(QLatin1String("id"));
        QJsonArray batch;
        int count = 0;
        auto flush = [&] {
            if (batch.isEmpty())
                return;
            const QJsonObject answer{{QStringLiteral("id"), id}, {QStringLiteral("devices"), batch}};
            probe->writeDatagram(QJsonDocument(answer).toJson(QJsonDocument::Compact), query.senderAddress(),
                                 quint16(query.senderPort()));
            batch = QJsonArray();
        };
        for (const SimDevice* e : devices) {
            // A device that is off does not answer a search either.
            if (!e->d.online || !protocols.contains(e->d.protocol))
                continue;
            batch.append(DevSimWorld::Identity(e->d, false));
            ++count;
            if (batch.size() >= Vesk::ProbeBatch)
                flush();
        }
        flush();
        const QJsonObject end{{QStringLiteral("id"), id}, {QStringLiteral("end"), true}, {QStringLiteral("count"), count}};
        probe->writeDatagram(QJsonDocument(end).toJson(QJsonDocument::Compact), query.senderAddress(),
                             quint16(query.senderPort()));
    }
}

QString DeviceSimulator::Core::RunCommand(const QString& line)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = words.value(0).toLower();
    if (verb == QLatin1String("help") || verb.isEmpty())
        return QStringLiteral("ok commands: list | offline <device> | online <device> | password <device> <new> | lock <device> | "
                              "unlock <device> | clock <device> yyyy-MM-ddThh:mm:ss | recording <device> <channel> on|off | camera <device> <channel> wrong|right | "
                              "event <device> alarm|motion|smart [channel] | stall <device> <channel> | "
                              "events <device> alarm|motion|smart <channel> <per second> [seconds] "
                              "(<device>: address:port, an address or a service port)");
    if (verb == QLatin1String("list")) {
        QStringList out;
        for (const SimDevice* e : devices)
            out << QStringLiteral("%1 %2:%3 %4").arg(e->d.name, e->d.address).arg(e->d.port).arg(e->d.online ? "online" : "offline");
        return QStringLiteral("ok %1 devices%2%3").arg(devices.size()).arg(out.isEmpty() ? "" : "\n").arg(out.join('\n'));
    }
    const QString target = words.value(1);
    SimDevice* e = FindTarget(target);
    if (!e)
        return QStringLiteral("error: no device %1").arg(target);
    const QString where = QStringLiteral("%1:%2").arg(e->d.address).arg(e->d.port);
    if (verb == QLatin1String("offline") || verb == QLatin1String("online")) {
        const bool online = verb == QLatin1String("online");
        if (online != e->d.online) {
            if (online) {
                e->d.online = true;
                QString why;
                if (!Listen(e, &why)) {
                    e->d.online = false;
                    return QStringLiteral("error: %1").arg(why);
                }
            } else {
                e->d.online = false;
                Unlisten(e);
            }
        }
        return QStringLiteral("ok %1 %2").arg(where, verb);
    }
    if (verb == QLatin1String("password")) {
        if (words.size() < 3)
            return QStringLiteral("error: password <device> <new password>");
        e->d.password = words.mid(2).join(QLatin1Char(' '));
        e->failures = 0;
        e->lockedUntilMs = 0;
        e->accessKey.clear(); // sessions of the old password end
        CloseSessions(e);
        streams.SetCredentials(e->d.address, e->d.port, e->d.user, e->d.password);
        return QStringLiteral("ok %1 password changed").arg(where); // the password itself is not repeated
    }
    if (verb == QLatin1String("clock")) {
        const QDateTime at = QDateTime::fromString(words.value(2), Qt::ISODate);
        if (!at.isValid())
            return QStringLiteral("error: clock <device> yyyy-MM-ddThh:mm:ss");
        e->d.clockOffset = QDateTime::currentDateTime().secsTo(at);
        return QStringLiteral("ok %1 clock %2").arg(where, at.toString(Qt::ISODate));
    }
    if (verb == QLatin1String("lock") || verb == QLatin1String("unlock")) {
        e->failures = 0;
        e->lockedUntilMs = verb == QLatin1String("lock") ? NowMs() + qint64(qMax(1, e->d.lockSeconds)) * 1000 : 0;
        return QStringLiteral("ok %1 %2ed").arg(where, verb);
    }
    if (verb == QLatin1String("camera")) {
        const int channel = words.value(2).toInt();
        const QString state = words.value(3).toLower();
        if (channel < 1 || channel > e->d.channels.size() || (state != QLatin1String("wrong") && state != QLatin1String("right")))
            return QStringLiteral("error: camera <device> <channel> wrong|right");
        e->d.channels[channel - 1].cameraPasswordWrong = state == QLatin1String("wrong");
        streams.SetCameraRefused(e->d.address, e->d.port, channel - 1, state == QLatin1String("wrong"));
        return QStringLiteral("ok %1 channel %2 camera password %3").arg(where).arg(channel).arg(state);
    }
    if (verb == QLatin1String("stall")) {
        const int channel = words.value(2).toInt();
        if (channel < 1 || channel > e->d.channels.size())
            return QStringLiteral("error: stall <device> <channel>");
        streams.StallRecorded(e->d.address, e->d.port, channel - 1);
        return QStringLiteral("ok %1 channel %2 recorded streams stalled").arg(where).arg(channel);
    }
    if (verb == QLatin1String("recording")) {
        const int channel = words.value(2).toInt();
        if (channel < 1 || channel > e->d.channels.size())
            return QStringLiteral("error: no channel %1").arg(words.value(2));
        DevSimWorld::SetRecording(e->d.channels[channel - 1], words.value(3).toLower() == QLatin1String("on"), NowMs() / 1000);
        streams.SetRecording(e->d.address, e->d.port, channel - 1, e->d.channels[channel - 1].recordings,
                             e->d.channels[channel - 1].recordingSince);
        return QStringLiteral("ok %1 channel %2 recording %3").arg(where).arg(channel).arg(e->d.channels[channel - 1].recording ? "on" : "off");
    }
    if (verb == QLatin1String("events")) {
        const QString type = words.value(2).toLower();
        bool ok = false;
        const int rate = words.value(4).toInt(&ok);
        if ((type != QLatin1String("alarm") && type != QLatin1String("motion") && type != QLatin1String("smart")) || !ok
            || rate < 0 || rate > 10000)
            return QStringLiteral("error: events <device> alarm|motion|smart <channel> <per second> [seconds]");
        return StartBurst(e, where, type, qMax(1, words.value(3).toInt()), rate, qMax(0, words.value(5).toInt()));
    }
    if (verb == QLatin1String("event")) {
        const QString type = words.value(2).toLower();
        if (type != QLatin1String("alarm") && type != QLatin1String("motion") && type != QLatin1String("smart"))
            return QStringLiteral("error: event <device> alarm|motion|smart [channel]");
        const int channel = words.size() > 3 ? words.value(3).toInt() : 1;
        const int reached = Fire(e, type, channel, words.mid(4).join(QLatin1Char(' ')));
        return QStringLiteral("ok %1 %2 event sent to %3 subscribers").arg(where, type).arg(reached);
    }
    return QStringLiteral("error: unknown command %1").arg(verb);
}

QString DeviceSimulator::Core::StartBurst(SimDevice* e, const QString& where, const QString& type, int channel,
                                          int rate, int seconds)
{
    auto it = bursts.find(e);
    if (it != bursts.end()) {
        delete it->timer;
        bursts.erase(it);
    }
    if (rate == 0)
        return QStringLiteral("ok %1 events stopped").arg(where);
    Burst burst;
    burst.type = type;
    burst.channel = channel;
    burst.rate = rate;
    burst.startMs = NowMs();
    burst.endMs = seconds > 0 ? burst.startMs + qint64(seconds) * 1000 : 0;
    // A coarse timer that sends what is due by the clock, so the rate holds whatever the timer's
    // precision.
    burst.timer = new QTimer(ctx);
    burst.timer->setInterval(5);
    QObject::connect(burst.timer, &QTimer::timeout, burst.timer, [this, e] {
        auto b = bursts.find(e);
        if (b == bursts.end())
            return;
        if (!devices.contains(e)) {
            b->timer->deleteLater();
            bursts.erase(b);
            return;
        }
        const qint64 now = NowMs();
        const qint64 until = b->endMs > 0 ? qMin(now, b->endMs) : now;
        const qint64 due = (until - b->startMs) * b->rate / 1000;
        const QString type = b->type;
        const int channel = b->channel;
        const bool last = b->endMs > 0 && now >= b->endMs;
        qint64 n = due - b->sent;
        b->sent = due;
        if (last) {
            b->timer->deleteLater();
            bursts.erase(b);
        }
        while (n-- > 0)
            Fire(e, type, channel, QString());
    });
    burst.timer->start();
    bursts.insert(e, burst);
    return QStringLiteral("ok %1 %2 %3 events a second").arg(where).arg(rate).arg(type);
}

// --- public face ----------------------------------------------------------------------------------

DeviceSimulator::DeviceSimulator() : m_core(new Core), m_recorders(new DevSimRecorders) {}

DeviceSimulator::~DeviceSimulator()
{
    Stop();
    m_recorders.reset();
}

bool DeviceSimulator::Start(const DeviceSimulatorOptions& options, QString* error)
{
    return m_core->Start(options, error);
}

void DeviceSimulator::Stop()
{
    m_core->StopAll();
}

int DeviceSimulator::ProbePort() const
{
    return m_core->probePort;
}

void DeviceSimulator::SetCloudCheck(CloudCheck check)
{
    std::lock_guard<std::mutex> lock(m_core->cloudCheckMutex);
    m_core->cloudCheck = std::move(check);
}

void DeviceSimulator::EndCloudSessions(const QString& cloudId, const QString& user)
{
    m_core->Exec([&] {
        SimDevice* e = m_core->FindByCloudId(cloudId);
        if (!e)
            return 0;
        const QList<VeskConn*> conns = e->conns;
        int ended = 0;
        for (VeskConn* c : conns) {
            if (c->relay && !c->cloudUser.isEmpty() && c->cloudUser == user) {
                m_core->Drop(c);
                ++ended;
            }
        }
        if (ended > 0)
            qCInfo(lcDevSimAccount, "device %d: %d relay session(s) of an account ended with its share", e->d.port, ended);
        return ended;
    });
}

int DeviceSimulator::CloudSessions(const QString& cloudId, const QString& user) const
{
    return m_core->Exec([&] {
        SimDevice* e = m_core->FindByCloudId(cloudId);
        int n = 0;
        for (const VeskConn* c : e ? e->conns : QList<VeskConn*>())
            n += c->relay && c->cloudUser == user && c->state == VeskConn::Ready ? 1 : 0;
        return n;
    });
}

int DeviceSimulator::RelayPort() const
{
    return m_core->relayPort;
}

int DeviceSimulator::NetParamPort() const
{
    return m_core->netParamPort;
}

int DeviceSimulator::ControlPort() const
{
    return m_core->controlPort;
}

bool DeviceSimulator::LoadJson(const QByteArray& json, const QString& origin, QString* error)
{
    QList<KelWorldDevice> list;
    QString parseError;
    const bool parsed = DevSimWorld::Parse(json, origin, &list, &parseError);
    QString bindError;
    const bool bound = m_core->Exec([&] { return m_core->Load(list, &bindError); });
    QString recorderError;
    const bool recorders = m_recorders->Load(json, &recorderError);
    if (error) {
        QStringList all;
        if (!parseError.isEmpty())
            all << parseError;
        if (!bindError.isEmpty())
            all << bindError;
        if (!recorderError.isEmpty())
            all << recorderError;
        *error = all.join(QStringLiteral("; "));
    }
    return parsed && bound && recorders;
}

bool DeviceSimulator::LoadFile(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_core->Exec([&] {
            m_core->ClearWorld();
            return true;
        });
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    return LoadJson(f.readAll(), path, error);
}

void DeviceSimulator::Clear()
{
    m_recorders->Clear();
    m_core->Exec([&] {
        m_core->ClearWorld();
        return true;
    });
}

bool DeviceSimulator::AddDevice(KelWorldDevice& device, QString* error)
{
    KelWorldDevice d = device;
    for (int* port : {&d.port, &d.httpPort, &d.rtspPort}) {
        if (*port == 0 && !(*port = DevSimPorts::Reserve())) {
            if (error)
                *error = QStringLiteral("%1: no free port").arg(d.address);
            return false;
        }
    }
    KelWorldDevice served;
    if (!m_core->Exec([&] { return m_core->Add(d, error, &served); }))
        return false;
    device.port = served.port;
    device.httpPort = served.httpPort;
    device.onvifPort = served.onvifPort;
    device.rtspPort = served.rtspPort;
    return true;
}

bool DeviceSimulator::RemoveDevice(const QString& address, int port)
{
    return m_core->Exec([&] {
        SimDevice* e = m_core->Find(address, port);
        if (e)
            m_core->Remove(e);
        return e != nullptr;
    });
}

bool DeviceSimulator::SetPassword(const QString& address, int port, const QString& password)
{
    return m_core->Exec([&] {
        SimDevice* e = m_core->Find(address, port);
        if (!e)
            return false;
        e->d.password = password;
        e->failures = 0;
        e->lockedUntilMs = 0;
        e->accessKey.clear();
        m_core->CloseSessions(e);
        m_core->streams.SetCredentials(e->d.address, e->d.port, e->d.user, e->d.password);
        return true;
    });
}

bool DeviceSimulator::SetOnline(const QString& address, int port, bool online)
{
    return m_core->Exec([&] {
        SimDevice* e = m_core->Find(address, port);
        if (!e)
            return false;
        const QString reply = m_core->RunCommand(QStringLiteral("%1 %2:%3").arg(online ? "online" : "offline", e->d.address).arg(port));
        if (reply.startsWith(QLatin1String("ok")))
            return true;
        qWarning("devsim: %s", qPrintable(reply));
        return false;
    });
}

bool DeviceSimulator::SetLocked(const QString& address, int port, bool locked)
{
    return m_core->Exec([&] {
        SimDevice* e = m_core->Find(address, port);
        if (!e)
            return false;
        e->failures = 0;
        e->lockedUntilMs = locked ? NowMs() + qint64(qMax(1, e->d.lockSeconds)) * 1000 : 0;
        return true;
    });
}

bool DeviceSimulator::SetRecording(const QString& address, int port, int channelIndex1, bool recording)
{
    return m_core->Exec([&] {
        SimDevice* e = m_core->Find(address, port);
        if (!e || channelIndex1 < 1 || channelIndex1 > e->d.channels.size())
            return false;
        KelWorldChannel& c = e->d.channels[channelIndex1 - 1];
        DevSimWorld::SetRecording(c, recording, NowMs() / 1000);
        m_core->streams.SetRecording(e->d.address, e->d.port, channelIndex1 - 1, c.recordings, c.recordingSince);
        return true;
    });
}

int DeviceSimulator::FireEvent(const QString& address, int port, const QString& type, int channel, const QString& data)
{
    return m_core->Exec([&] {
        SimDevice* e = m_core->Find(address, port);
        return e ? m_core->Fire(e, type, channel, data) : -1;
    });
}

QList<KelWorldDevice> DeviceSimulator::Devices() const
{
    return m_core->Exec([&] {
        QList<KelWorldDevice> out;
        for (const SimDevice* e : m_core->devices) {
            KelWorldDevice d = e->d;
            d.password.clear();
            out << d;
        }
        return out;
    });
}

QStringList DeviceSimulator::Serving() const
{
    const QStringList recorders = m_recorders->Serving();
    return m_core->Exec([&] {
        QStringList out = recorders;
        for (const SimDevice* e : m_core->devices) {
            const QString state = e->d.online ? QString() : QStringLiteral(" (offline)");
            out << QStringLiteral("%1 %2:%3 %4%5").arg(e->d.name, e->d.address).arg(e->d.port).arg(e->d.protocol, state);
            if (e->d.httpPort > 0)
                out << QStringLiteral("%1 %2:%3 http (%4)%5").arg(e->d.name, e->d.address).arg(e->d.httpPort).arg(e->d.httpAuth, state);
            for (const QString& url : m_core->streams.Urls(e->d.address, e->d.port))
                out << url;
        }
        return out;
    });
}

bool DeviceSimulator::LastPtz(const QString& address, int port, int channel, int* command, int* p1) const
{
    return m_core->Exec([&] {
        SimDevice* e = m_core->Find(address, port);
        if (!e || !e->ptz.contains(channel))
            return false;
        *command = e->ptz.value(channel).first;
        *p1 = e->ptz.value(channel).second;
        return true;
    });
}

QList<DeviceSimulator::PtzCall> DeviceSimulator::PtzCalls(const QString& address, int port, int channel) const
{
    return m_core->Exec([&] {
        SimDevice* e = m_core->Find(address, port);
        return e ? e->ptzCalls.value(channel) : QList<PtzCall>();
    });
}

bool DeviceSimulator::PtzRun(const QString& address, int port, int channel, QString* run, int* lastPreset) const
{
    return m_core->streams.PtzRun(address, port, channel, run, lastPreset);
}

QString DeviceSimulator::PtzAux(const QString& address, int port, int channel) const
{
    return m_core->streams.PtzAux(address, port, channel);
}

bool DeviceSimulator::PtzPosition(const QString& address, int port, int channel, int* pan, int* tilt, int* zoom) const
{
    return m_core->streams.PtzPosition(address, port, channel, pan, tilt, zoom);
}

QStringList DeviceSimulator::StreamUrls(const QString& address, int port) const
{
    return m_core->streams.Urls(address, port);
}

QString DeviceSimulator::PlaybackUrl(const QString& address, int port, int channel, int stream, qint64 start, qint64 end) const
{
    return m_core->streams.PlaybackUrl(address, port, channel, stream, start, end);
}

qint64 DeviceSimulator::AudioReceived(const QString& address, int port, int channelIndex1) const
{
    return m_core->audio.Received(address, port, channelIndex1);
}

QJsonObject DeviceSimulator::AudioHeard(const QString& address, int port, int channelIndex1, bool ips) const
{
    return m_core->audio.Heard(address, port, channelIndex1, ips);
}

bool DeviceSimulator::SetCameraPasswordWrong(const QString& address, int port, int channelIndex1, bool wrong)
{
    return m_core->Exec([&] {
        SimDevice* e = m_core->Find(address, port);
        if (!e || channelIndex1 < 1 || channelIndex1 > e->d.channels.size())
            return false;
        e->d.channels[channelIndex1 - 1].cameraPasswordWrong = wrong;
        m_core->streams.SetCameraRefused(e->d.address, e->d.port, channelIndex1 - 1, wrong);
        return true;
    });
}

bool DeviceSimulator::StallRecorded(const QString& address, int port, int channelIndex1)
{
    return m_core->Exec([&] {
        SimDevice* e = m_core->Find(address, port);
        if (!e || channelIndex1 < 1 || channelIndex1 > e->d.channels.size())
            return false;
        return m_core->streams.StallRecorded(e->d.address, e->d.port, channelIndex1 - 1);
    });
}

bool DeviceSimulator::HoldCgi(const QString& address, int port, const QByteArray& path, bool hold)
{
    return m_core->Exec([&] {
        SimDevice* e = m_core->Find(address, port);
        if (!e)
            return false;
        if (hold) {
            e->heldCgi.insert(path);
            return true;
        }
        e->heldCgi.remove(path);
        const auto waiting = std::move(e->heldAnswers);
        e->heldAnswers.clear();
        for (const auto& held : waiting) {
            if (held.first)
                held.second();
        }
        return true;
    });
}

int DeviceSimulator::HeldCgi(const QString& address, int port) const
{
    return m_core->Exec([&] {
        SimDevice* e = m_core->Find(address, port);
        if (!e)
            return -1;
        int n = 0;
        for (const auto& held : e->heldAnswers)
            n += held.first && held.first->state() == QAbstractSocket::ConnectedState;
        return n;
    });
}

int DeviceSimulator::OpenTalks(const QString& address, int port, int channelIndex1) const
{
    return m_core->Exec([&] { return m_core->Find(address, port) ? m_core->audio.OpenTalks(address, port, channelIndex1) : -1; });
}

int DeviceSimulator::SmartStreams(const QString& address, int port, int channelIndex1) const
{
    return m_core->Exec([&] {
        SimDevice* e = m_core->Find(address, port);
        if (!e)
            return -1;
        int n = 0;
        for (const VeskConn* c : e->conns)
            n += c->state == VeskConn::Ready && c->smartChannel == channelIndex1 ? 1 : 0;
        return n;
    });
}

int DeviceSimulator::StreamSessions(const QString& address, int port, int channelIndex1, int kind) const
{
    return m_core->streams.Sessions(address, port, channelIndex1 - 1, kind);
}

QString DeviceSimulator::Command(const QString& line)
{
    return m_core->Exec([&] { return m_core->RunCommand(line); });
}

bool DeviceSimulator::SetCountingNext(const QString& address, int port, int channelIndex1, const QJsonObject& next)
{
    return m_core->Exec([&] {
        SimDevice* e = m_core->Find(address, port);
        if (!e || channelIndex1 < 1 || channelIndex1 > e->d.channels.size())
            return false;
        e->d.channels[channelIndex1 - 1].counting.insert(QStringLiteral("next"), next);
        return true;
    });
}

int DeviceSimulator::CgiSessions(const QString& address, int port) const
{
    return m_core->Exec([&] {
        SimDevice* e = m_core->Find(address, port);
        return e ? e->cgiSessions : -1;
    });
}

int DeviceSimulator::PeopleFlowRequests(const QString& address, int port) const
{
    return m_core->Exec([&] {
        SimDevice* e = m_core->Find(address, port);
        return e ? e->peopleFlowRequests : -1;
    });
}

QJsonArray DeviceSimulator::DecoderWindows(const QString& address, int port) const
{
    return m_core->Exec([&] {
        SimDevice* e = m_core->Find(address, port);
        if (!e)
            return QJsonArray();
        const QJsonObject answer = m_core->decoders.Cgi(
            e->d, "/cgi-bin/walldecode", QUrlQuery(),
            [this](const QString& a, int p) -> const KelWorldDevice* {
                SimDevice* s = m_core->Find(a, p);
                return s ? &s->d : nullptr;
            },
            NowMs());
        return answer.value(QLatin1String("windows")).toArray();
    });
}

int DeviceSimulator::DecoderCalls(const QString& address, int port, const QByteArray& name) const
{
    return m_core->Exec([&] {
        SimDevice* e = m_core->Find(address, port);
        return e ? m_core->decoders.Calls(e->d, name) : -1;
    });
}
