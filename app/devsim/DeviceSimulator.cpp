// The device simulator's world and its public face: start and stop of the simulator's thread
// and ports, the devices served (listen, add, remove, load), and the calls that tests and the
// program make on it.
#include "DeviceSimulatorCore.h"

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

// Bounds one read of a control line and also the bytes a connection may leave waiting without a
// newline; past that the connection is aborted.
constexpr int MaxControlLine = 4096;

// Many devices with a connection each need more descriptors than the usual soft limit.
void RaiseDescriptorLimit()
{
    // Only the soft limit goes up, to the hard limit, which needs no privilege. A failure is
    // ignored and the process goes on with the limit it had. The limit belongs to the whole
    // process, and StopAll does not put it back.
    rlimit r{};
    if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
        r.rlim_cur = r.rlim_max;
        setrlimit(RLIMIT_NOFILE, &r);
    }
}

} // namespace

// Opens the ports and starts the timers, but serves no device; Load and Add do that. A negative
// port in the options leaves that service off, and 0 has the system pick a free one, which is why
// the real number is read back from the socket after each bind or listen. The first port that
// cannot be opened ends the sequence and the whole start is undone.
bool DeviceSimulator::Core::Start(const DeviceSimulatorOptions& o, QString* error)
{
    RaiseDescriptorLimit();
    options = o;
    streams.SetDefaults(o.video);
    // The thread has to run before Exec is used below: a QObject must be created in the thread of
    // its parent, so the sockets and timers under ctx are made inside the lambda and not here.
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
                // One newConnection signal can stand for several waiting connections, so the queue
                // is drained. Relay connections arrive without a known device, hence the null
                // first argument; the service port in Listen passes its own device instead.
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
                    // The packet is offered to the online devices in turn, and the first one that
                    // NetParamRequest accepts answers and ends the loop. An offline device stays
                    // silent even if the packet is meant for it.
                    for (SimDevice* e : devices) {
                        QByteArray reply;
                        QString moveTo;
                        if (!e->d.online || !DevSimMaintain::NetParamRequest(e->d, packet.data(), &reply, &moveTo))
                            continue;
                        // The reply leaves from the device's own address, as a LAN device's would.
                        QUdpSocket from;
                        // Port 0 takes any free local port, since only the source address matters
                        // here. If the bind fails no reply goes out, but the move below still
                        // happens.
                        if (from.bind(QHostAddress(e->d.address), 0))
                            from.writeDatagram(reply, QHostAddress(QHostAddress::LocalHost), quint16(options.netParamReplyPort));
                        if (!moveTo.isEmpty()) {
                            const QString address = e->d.address;
                            const int port = e->d.port;
                            // The move waits 50 ms so that the reply goes out first, and because
                            // Remove and Add change the list this loop is walking. The address and
                            // port are captured instead of the pointer: the device may be removed
                            // or replaced in the meantime, so it is looked up again.
                            QTimer::singleShot(50, ctx, [this, address, port, moveTo] {
                                SimDevice* dev = Find(address, port);
                                if (!dev)
                                    return;
                                // Copied before Remove, which deletes the device. Moving is a
                                // remove and an add, so open sessions are dropped and the times of
                                // the scripted events start afresh.
                                KelWorldDevice moved = dev->d;
                                moved.address = moveTo;
                                maintain.Forget(dev->d);
                                Remove(dev);
                                // The new address may be refused or its port may be taken. The
                                // device then comes back at its old address instead of vanishing
                                // from the world.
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
                    // A pending connection is a child of its server by default. Under ctx it no
                    // longer depends on the server object, and StopAll deletes it together with
                    // the other children of the context.
                    s->setParent(ctx);
                    QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                    QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                        // Only whole lines are taken; a part of a line stays in the socket's
                        // buffer until more data arrives. Each line that is not blank gets one
                        // reply ending in a newline, while blank lines get none.
                        while (s->canReadLine()) {
                            const QString line = QString::fromUtf8(s->readLine(MaxControlLine)).trimmed();
                            if (!line.isEmpty())
                                s->write(RunCommand(line).toUtf8() + '\n');
                        }
                        // What is left after the loop has no newline in it. More than 4096 such
                        // bytes end the connection, so a sender that never finishes its line
                        // cannot grow the buffer without end; the abort leads to disconnected and
                        // so to deleteLater.
                        if (s->bytesAvailable() > MaxControlLine)
                            s->abort();
                    });
                }
            });
        }
        eventTimer = new QTimer(ctx);
        // Scripted times are checked once a second, so an event starts or ends up to about a
        // second after its due time.
        eventTimer->setInterval(1000);
        QObject::connect(eventTimer, &QTimer::timeout, eventTimer, [this] {
            const qint64 now = NowMs();
            for (SimDevice* e : devices) {
                // The event index ties three lists together: d.events, nextEventMs and the second
                // value in pendingEnds. Both sizes are checked so that a difference between the
                // first two cannot read past the end.
                for (int i = 0; i < e->d.events.size() && i < e->nextEventMs.size(); ++i) {
                    const KelWorldEvent& evt = e->d.events[i];
                    if (e->nextEventMs[i] > 0 && now >= e->nextEventMs[i]) {
                        // The next time counts from this tick and not from the due time, so a
                        // delay causes no burst of missed events. With a period of 10 s, an event
                        // due at 20000 and seen at 20400 comes next at 30400. Without a period the
                        // entry becomes 0 and the event does not fire again.
                        e->nextEventMs[i] = evt.everySeconds > 0 ? now + qint64(evt.everySeconds) * 1000 : 0;
                        FireScripted(e, i, 1);
                        // Keeps the end time with the event's index. An event seen at 20400 that
                        // lasts 5 s gets its end, the call with 0, at the first tick from 25400
                        // on.
                        if (evt.durationSeconds > 0)
                            e->pendingEnds.append({now + qint64(evt.durationSeconds) * 1000, i});
                    }
                }
                // Walks backwards because takeAt shifts the later entries down; those have been
                // visited already, so none is skipped.
                for (int k = e->pendingEnds.size() - 1; k >= 0; --k) {
                    if (now >= e->pendingEnds[k].first)
                        FireScripted(e, e->pendingEnds.takeAt(k).second, 0);
                }
            }
        });
        eventTimer->start();
        smartTimer = new QTimer(ctx);
        smartTimer->setInterval(200);
        // Smart results have their own timer of 200 ms, five times as fast as the scripted events
        // above.
        QObject::connect(smartTimer, &QTimer::timeout, smartTimer, [this] { SendSmartResults(); });
        smartTimer->start();
        return true;
    });
    if (!ok && error)
        *error = why;
    // Closes the ports opened before the failing one and ends the thread, so the port numbers read
    // 0 again and Start can be called anew with other options.
    if (!ok)
        StopAll();
    return ok;
}

// Objects living in the simulator's thread are deleted there, through Exec, before the thread's
// event loop is told to end. When the thread is not running only the port numbers are reset, so a
// second call does no harm.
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
            // The pointers are cleared so that a later Start which fails early, before making
            // these objects again, does not have them deleted twice when it calls StopAll.
            smartTimer = nullptr;
            probe = nullptr;
            relay = nullptr;
            control = nullptr;
            eventTimer = nullptr;
            // Whatever else lives in the context (control connections) goes with the thread.
            const QObjectList rest = ctx->children();
            // Runs over a copy of the child list, since each deleted child takes itself out of the
            // parent's own list. The servers and timers are already gone, so nothing is deleted
            // twice.
            qDeleteAll(rest);
            netParam = nullptr; // was one of them
            return true;
        });
        // Must come after Exec, which needs the thread to run its lambda. The wait makes sure that
        // no simulator code is still running when StopAll returns.
        thread.quit();
        thread.wait();
    }
    probePort = relayPort = controlPort = 0;
    netParamPort = 0;
}

// Looks a device up by address and service port, the pair that Add keeps single by replacing an
// older match. Addresses are compared as text without regard to case, so two spellings of one IP
// address do not match, apart from localhost. The device list belongs to the simulator's thread,
// and the public calls come here through Exec.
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
    // A blank ID must not match the devices that have none. Where two devices carry the same ID,
    // the first in the list is taken.
    if (cloudId.trimmed().isEmpty())
        return nullptr;
    for (SimDevice* e : devices) {
        if (!e->d.cloudId.isEmpty() && e->d.cloudId.compare(cloudId.trimmed(), Qt::CaseInsensitive) == 0)
            return e;
    }
    return nullptr;
}

// Opens the service port, then the HTTP port, then the video streams. A failure of the first two
// closes whatever was opened, but the device object itself stays with the caller, which has to
// delete it.
bool DeviceSimulator::Core::Listen(SimDevice* e, QString* error)
{
    const QHostAddress address = ListenAddress(e->d.address);
    e->service = new QTcpServer(ctx);
    if (!e->service->listen(address, quint16(e->d.port))) {
        if (error)
            *error = QStringLiteral("%1:%2: %3").arg(e->d.address).arg(e->d.port).arg(e->service->errorString());
        // The error text above is built first, because Unlisten deletes the server that holds it.
        Unlisten(e);
        return false;
    }
    // The server is also the context of the connection, so deleting it in Unlisten ends the
    // handler and the captured device pointer is not used after Remove.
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
    // Walks a copy, so the loop holds even when Drop takes a connection out of the device's own
    // list.
    const QList<VeskConn*> conns = e->conns;
    for (VeskConn* c : conns)
        Drop(c);
    e->conns.clear();
}

// The servers go first, so no new connection can come in while the sessions are being closed. Also
// used to undo a Listen that stopped halfway and to remove a device that is offline; clearing the
// pointers makes a repeated call harmless.
void DeviceSimulator::Core::Unlisten(SimDevice* e)
{
    delete e->service;
    delete e->http;
    e->service = nullptr;
    e->http = nullptr;
    CloseSessions(e);
    streams.Unserve(e->d.address, e->d.port); // its players see their streams end
}

// Checks the device, fills in its defaults, replaces a device at the same address and port, and
// opens its ports. A refusal comes before the replacement, so the older device stays; a port that
// cannot be opened is found out only after the older one has gone.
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
    // Gives the caller the values with the defaults filled in. It is written before the ports are
    // opened, so it counts only when Add returns true.
    if (served)
        *served = d;
    // The old device has to release its ports before Listen can take them for the new one.
    if (SimDevice* old = Find(d.address, d.port))
        Remove(old);
    auto* e = new SimDevice;
    e->d = d;
    e->nextEventMs.fill(NowMs() + 1000, d.events.size());
    for (int i = 0; i < d.events.size(); ++i) {
        const KelWorldEvent& evt = d.events[i];
        // A first time wins over the period. First 5 with period 60 starts after 5 s; first -1
        // with period 60 starts after 60 s; first 0 is raised to 1 s by qMax below. A negative
        // first time without a period gives -1.
        const qint64 first = evt.firstSeconds >= 0 ? evt.firstSeconds : (evt.everySeconds > 0 ? evt.everySeconds : -1);
        // 0: never (an entry with neither a first time nor a period).
        e->nextEventMs[i] = first < 0 ? 0 : NowMs() + qMax<qint64>(1, first) * 1000;
    }
    // An offline device is kept in the list with no port open. One that should be online but
    // cannot listen is deleted and never reaches the list.
    if (e->d.online && !Listen(e, error)) {
        delete e;
        return false;
    }
    devices.append(e);
    return true;
}

// Ends the device's sessions and streams, then drops what audio and decoders keep for it, so a
// later device at the same address does not inherit it. Those calls read e->d and so must come
// before the delete; the pointer is dead afterwards.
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
    // A copy, because Remove takes each device out of the list being walked.
    const QList<SimDevice*> all = devices;
    for (SimDevice* e : all)
        Remove(e);
}

// Replaces the whole world. A device that cannot be added does not stop the rest; its reason is
// collected, and the result is true only when every device was added. An empty list just clears
// the world. Two entries with the same address and port are no problem to report: the later one
// replaces the earlier.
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

// --- public face ----------------------------------------------------------------------------------

DeviceSimulator::DeviceSimulator() : m_core(new Core), m_recorders(new DevSimRecorders) {}

// The thread has to end while the core it works on still exists, so Stop comes before any member
// is destroyed.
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
    // The number is the one really bound, also when the options asked for 0. It is set before
    // Start returns and is 0 after Stop.
    return m_core->probePort;
}

void DeviceSimulator::SetCloudCheck(CloudCheck check)
{
    // Guarded by its own mutex instead of going through Exec, so the check is put in place from
    // the caller's thread.
    std::lock_guard<std::mutex> lock(m_core->cloudCheckMutex);
    m_core->cloudCheck = std::move(check);
}

// Drops the relay sessions of one account on one device. Direct logins and the relay sessions of
// other accounts stay open. The user name has to match exactly, while the cloud ID is compared
// without regard to case; an empty user name ends nothing.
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
        // Counts only sessions in the Ready state, whereas EndCloudSessions drops those in other
        // states too. An unknown cloud ID gives 0, not -1.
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

// All three steps run whatever the earlier ones report: the old devices are replaced by what the
// parser put in the list even when parsing failed, and the recorders read the same JSON. The error
// texts are joined, and on full success error is set to an empty text.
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
        // An unreadable file still clears the devices, so the ones from an earlier file do not go
        // on being served as if they came from this one.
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

// Adds a device with ports chosen for it where the caller left 0, and writes the ports in use back
// to the caller's device. On failure that device is left as it was, since the work is done on a
// copy.
bool DeviceSimulator::AddDevice(KelWorldDevice& device, QString* error)
{
    KelWorldDevice d = device;
    // Pointers into the copy let one loop fill all three ports; a value other than 0 goes to Add
    // as given. The ONVIF port is not chosen here but comes back with the defaults that Add fills
    // in.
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

// Besides the password, the count of failed logins, the lock and the access key are reset, and
// open sessions are closed so that clients have to log in again. The streams are told separately,
// because they check players with credentials of their own.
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
        // A lock is a point in time, so it runs out by itself. With lockSeconds 300 it ends 300000
        // ms from now, and a value of 0 or less still locks for one second. Sessions that are
        // already open are not closed here.
        e->lockedUntilMs = locked ? NowMs() + qint64(qMax(1, e->d.lockSeconds)) * 1000 : 0;
        return true;
    });
}

bool DeviceSimulator::SetRecording(const QString& address, int port, int channelIndex1, bool recording)
{
    return m_core->Exec([&] {
        SimDevice* e = m_core->Find(address, port);
        // Channels count from 1 in the public calls and from 0 in the list and in the calls to
        // streams made here, so channel 1 is entry 0. An index outside the list gives false.
        if (!e || channelIndex1 < 1 || channelIndex1 > e->d.channels.size())
            return false;
        KelWorldChannel& c = e->d.channels[channelIndex1 - 1];
        // The world's record is changed first, and the resulting recordings and start time are
        // then passed on, so that playback from the streams agrees with what the device reports.
        DevSimWorld::SetRecording(c, recording, NowMs() / 1000);
        m_core->streams.SetRecording(e->d.address, e->d.port, channelIndex1 - 1, c.recordings, c.recordingSince);
        return true;
    });
}

int DeviceSimulator::FireEvent(const QString& address, int port, const QString& type, int channel, const QString& data)
{
    return m_core->Exec([&] {
        SimDevice* e = m_core->Find(address, port);
        // An unknown device gives -1, which keeps it apart from the result of Fire.
        return e ? m_core->Fire(e, type, channel, data) : -1;
    });
}

QList<KelWorldDevice> DeviceSimulator::Devices() const
{
    return m_core->Exec([&] {
        QList<KelWorldDevice> out;
        for (const SimDevice* e : m_core->devices) {
            KelWorldDevice d = e->d;
            // Blanks the password in the copy that is handed out; the device being served keeps
            // its own.
            d.password.clear();
            out << d;
        }
        return out;
    });
}

QStringList DeviceSimulator::Serving() const
{
    // The recorders are asked before Exec, in the caller's thread, and their lines come first in
    // the list.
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

// Gives false and leaves both outputs untouched when the device is unknown or the channel has had
// no PTZ call yet. On success both pointers are written without a check, so they must not be null.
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
    // The PTZ state lives in streams, which is asked directly, without Exec or Find; so it is
    // streams that answers for an unknown device. The other PTZ and URL calls below work the same
    // way.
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
        // The flag in the world and the refusal in the streams have to change together, or the
        // channel's reported state and its video would disagree.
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

// While a path is held, its answers gather in heldAnswers as pairs of a connection and a function
// that sends the answer. Ending the hold sends out all answers waiting on the device, whichever
// path they belong to.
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
        // The list is taken over and emptied before any answer is sent, so a send that leads to
        // new held answers does not change the list being walked.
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
        // Counts only answers whose client is still connected; those of clients that have gone
        // stay in the list until the hold ends.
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
        // A session keeps its channel counted from 1, so it is compared with the argument as it
        // stands.
        for (const VeskConn* c : e->conns)
            n += c->state == VeskConn::Ready && c->smartChannel == channelIndex1 ? 1 : 0;
        return n;
    });
}

int DeviceSimulator::StreamSessions(const QString& address, int port, int channelIndex1, int kind) const
{
    // Streams count channels from 0, hence the -1; the audio calls above take the number from 1
    // unchanged.
    return m_core->streams.Sessions(address, port, channelIndex1 - 1, kind);
}

QString DeviceSimulator::Command(const QString& line)
{
    // Runs the same commands as the control port without any connection, so it works when that
    // port is off too. The reply comes without the newline that the port adds.
    return m_core->Exec([&] { return m_core->RunCommand(line); });
}

bool DeviceSimulator::SetCountingNext(const QString& address, int port, int channelIndex1, const QJsonObject& next)
{
    return m_core->Exec([&] {
        SimDevice* e = m_core->Find(address, port);
        if (!e || channelIndex1 < 1 || channelIndex1 > e->d.channels.size())
            return false;
        // Stored under the key "next" in the channel's counting data; a second call before it is
        // used replaces the first.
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
        // Asks the decoder through the same kind of request a client would make, so the windows
        // are those a client would see. The lambda lets the decoder look up other devices of this
        // world by address and port; the pointer it returns stays valid only as long as that
        // device is not removed. An answer without windows gives an empty array, as an unknown
        // device does.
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
