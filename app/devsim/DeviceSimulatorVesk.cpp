// The simulator's device protocol: sessions on the service and relay ports, login and the
// account lock rules, the IO-controls, and the events and smart results sent to subscribers.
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

namespace {

// SendSmartResults adds this to the current time after each body it sends, separately for each
// session.
constexpr qint64 BodyPeriodMs = 1000; // between two human bodies of one body-detecting channel

} // namespace


// Sets up a session for a new socket. On a service port the device is known and the session joins
// its list; with e null it waits in relayConns until Hello names a device. Session and socket live
// together until Drop or StartTunnel separates them.
void DeviceSimulator::Core::Accept(SimDevice* e, QTcpSocket* socket, bool isRelay)
{
    socket->setParent(ctx);
    // Read waits until a whole frame is buffered, so the buffer must hold the largest one with its
    // header; with less room such a frame could never become complete.
    socket->setReadBufferSize(qint64(Vesk::MaxFrame) + Vesk::HeaderSize);
    // Answers are small frames, and without this option the system could hold them back to join
    // them with later ones.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    auto* c = new VeskConn;
    c->socket = socket;
    c->device = e;
    c->relay = isRelay;
    // The timer is a child of the socket and is deleted with it. Since it is a separate sender,
    // cutting the socket's signals does not silence it: whoever deletes the session must stop it
    // too.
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

// Ends a session at once and frees it. The caller must not touch c afterwards and has to return
// straight away, as Read and Handle do.
void DeviceSimulator::Core::Drop(VeskConn* c)
{
    // The session is taken out of both lists, whichever it is in; removing it from a list it is
    // not in does nothing. A pointer left behind would be used by the next Fire or
    // SendSmartResults.
    if (c->device)
        c->device->conns.removeAll(c);
    relayConns.removeAll(c);
    audio.End(c);
    QTcpSocket* s = c->socket;
    // The signals are cut before abort, because abort makes the socket emit disconnected, which
    // would call Drop a second time for the same session.
    s->disconnect();
    c->frameTimer->stop();
    s->abort();
    // Drop may be running inside one of this socket's own signals, so the socket is deleted later
    // from the event loop, while the session object can go now.
    s->deleteLater();
    delete c;
}

// Turns a relay connection into a plain pipe to a port of the device. The session object is given
// up and its socket kept; from here on the socket is managed only by the connections made below.
void DeviceSimulator::Core::StartTunnel(VeskConn* c, SimDevice* e, bool http, quint16 answer, quint16 tag)
{
    const int port = http ? e->d.httpPort : e->d.port;
    QTcpSocket* down = c->socket;
    relayConns.removeAll(c);
    // The old handlers hold the session pointer, so they are cut and the timer is stopped before
    // the session is deleted.
    down->disconnect();
    c->frameTimer->stop();
    delete c;
    if (port <= 0) {
        // A device without the asked port is answered with -10. disconnectFromHost sends what is
        // still waiting before it closes, so the answer goes out first, and the socket then
        // deletes itself.
        down->write(Vesk::EncodeFrame(answer, tag, QJsonObject{{QStringLiteral("code"), -10}}));
        down->disconnectFromHost();
        QObject::connect(down, &QTcpSocket::disconnected, down, &QObject::deleteLater);
        return;
    }
    // The outgoing socket is a child of the incoming one, so deleting the latter cleans up both.
    auto* up = new QTcpSocket(down);
    // Closing either side closes the other. The lambda may run more than once, from an error and
    // then from a disconnect, and a further disconnectFromHost on a closed socket does no harm.
    auto close = [down, up] {
        up->disconnectFromHost();
        down->disconnectFromHost();
    };
    // Success is answered only when the device's port has accepted, so the client sees the answer
    // frame ahead of the device's bytes.
    QObject::connect(up, &QTcpSocket::connected, down, [down, answer, tag] {
        down->write(Vesk::EncodeFrame(answer, tag, QJsonObject{{QStringLiteral("code"), 0}}));
    });
    QObject::connect(up, &QTcpSocket::readyRead, down, [down, up] { down->write(up->readAll()); });
    QObject::connect(down, &QTcpSocket::readyRead, up, [down, up] { up->write(down->readAll()); });
    QObject::connect(up, &QTcpSocket::disconnected, down, close);
    // A refused connection was never open and so emits no disconnected; the error signal is what
    // closes the client's side then.
    QObject::connect(up, &QAbstractSocket::errorOccurred, down, close);
    QObject::connect(down, &QTcpSocket::disconnected, down, &QObject::deleteLater);
    QObject::connect(down, &QTcpSocket::disconnected, up, close);
    up->connectToHost(ListenAddress(e->d.address), quint16(port));
}

// Lets a last answer reach the client and then ends the session: the socket closes once its
// waiting bytes are sent, and its disconnected signal leads to Drop.
void DeviceSimulator::Core::CloseAfterWrite(VeskConn* c)
{
    // The state is set first because the disconnect may take effect at once and delete c through
    // Drop. Callers must not use c after this call.
    c->state = VeskConn::Closing;
    c->socket->disconnectFromHost();
}

// The tag of a request is returned in its answer so that the client can match the two; events are
// sent with tag 0.
void DeviceSimulator::Core::Send(VeskConn* c, quint16 kind, quint16 tag, const QJsonObject& body)
{
    c->socket->write(Vesk::EncodeFrame(kind, tag, body));
}

// Takes as many whole frames from the socket as have arrived and hands each to Handle. A frame may
// come in pieces: the decoded header stays in the session, and the next readyRead goes on with the
// body.
void DeviceSimulator::Core::Read(VeskConn* c)
{
    QTcpSocket* s = c->socket;
    for (;;) {
        // Input that arrives after the closing answer is read and thrown away.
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
        // The length in the header counts 4 bytes beyond the body, so a length of 104 means that
        // 100 bytes are still to be read.
        const qint64 need = qint64(c->length) - 4;
        if (s->bytesAvailable() < need)
            break;
        const QByteArray data = s->read(need);
        // The flag is cleared before the frame is handled, so the next round starts with a new
        // header.
        c->haveHeader = false;
        QJsonObject body;
        if (!Vesk::DecodeBody(data, &body)) {
            Drop(c);
            return;
        }
        // When Handle returns false the session may already be deleted, so neither c nor the timer
        // may be touched on this path.
        if (!Handle(c, c->kind, c->tag, body))
            return; // dropped
    }
    // A frame begun must arrive whole in time.
    if (c->haveHeader || s->bytesAvailable() > 0) {
        // A running timer is not started again, so further pieces of a frame do not extend its
        // time. A session with no bytes waiting has the timer stopped and may stay idle.
        if (!c->frameTimer->isActive())
            c->frameTimer->start();
    } else {
        c->frameTimer->stop();
    }
}

// Runs one request through the session's states: Hello, then Login, then the commands of a ready
// session. It returns true if the session goes on, and false once it has been dropped, is closing
// or has become a tunnel.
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
        // A relay connection has no device yet; the cloud id in its Hello chooses one. An unknown
        // and an offline device both get -1, and the connection closes.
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
            // The session moves from the waiting list to the device's own, so that it receives
            // events. c->relay stays true, which later allows a login with a cloud token.
            relayConns.removeAll(c);
            c->device = e;
            e->conns.append(c);
        }
        if (!c->device) {
            Drop(c);
            return false;
        }
        // The nonce belongs to this one connection. The client must work it into its proof, so a
        // proof made for another connection does not fit.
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
        // A failed login ends the connection after its answer. A client that tries again has to
        // connect anew and gets a new nonce.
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
    // Audio requests reach this point only in a ready session, so audio too needs a login first.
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
        // The last command of the channel is kept here, and the list below keeps the calls in
        // order. Both are filled before the command is carried out, so a command that is then
        // refused is recorded as well.
        e->ptz.insert(channel, qMakePair(command, body.value(QLatin1String("p1")).toInt()));
        {
            QList<PtzCall>& calls = e->ptzCalls[channel];
            // The list keeps the latest 1000 calls per channel; the oldest makes room for a new
            // one.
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
        // Command 10 is the one that answers -6 when the camera does not know it.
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
        // The range is tested only if "smart" was sent, because its absence reads as 0 and means a
        // subscription to plain events.
        if (body.contains(QLatin1String("smart")) && (smart < 1 || smart > e->d.channels.size())) {
            Send(c, answer, tag, QJsonObject{{QStringLiteral("code"), -6}});
            return true;
        }
        // A later Subscribe replaces the smart channel; one without "smart" sets it to 0, which
        // stops the smart results while other events go on.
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

// Decides a login with the password or with a session key. The secret itself is never passed in:
// matches tells whether a candidate fits the client's proof. On 0 the fitting secret is handed
// back, and triesLeft and lockSeconds are set only for the codes that report them.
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
    // A key login has been settled above, so it works during a lock. The remaining time is rounded
    // up: 1500 ms give (1500 + 999) / 1000 = 2 seconds, and a lock that still holds never reports
    // 0.
    if (e->lockedUntilMs > now) {
        *lockSeconds = int((e->lockedUntilMs - now + 999) / 1000);
        return -32;
    }
    e->lockedUntilMs = 0;
    // An unknown name is refused without counting as a wrong password.
    if (user != d.user.toUtf8())
        return -30;
    const QByteArray password = d.password.toUtf8();
    // With lockAfter = 5 the third wrong password in a row leaves 5 - 3 = 2 tries, and the fifth
    // leaves 0 and starts the lock. With lockAfter = 0 the device does not lock and reports 0.
    if (!matches(password)) {
        ++e->failures;
        *triesLeft = d.lockAfter > 0 ? qMax(0, d.lockAfter - e->failures) : 0;
        qCInfo(lcDevSimAccount, "device %d: wrong password for \"%s\" by %s (%d in a row)", d.port,
               user.constData(), via.constData(), e->failures);
        // The last allowed wrong password still answers as such; the next try meets the lock.
        if (d.lockAfter > 0 && e->failures >= d.lockAfter) {
            // The count starts afresh, so after the lock has run out the full number of tries is
            // available again.
            e->failures = 0;
            e->lockedUntilMs = now + qint64(qMax(1, d.lockSeconds)) * 1000;
            qCInfo(lcDevSimAccount, "device %d: locked for %d s", d.port, qMax(1, d.lockSeconds));
        }
        return -29;
    }
    e->failures = 0;
    // The access key is made at the first successful login and then kept, so keys given to earlier
    // sessions stay valid when another client logs in.
    if (e->accessKey.isEmpty())
        e->accessKey = Vesk::RandomHex(16);
    *secret = password;
    return 0;
}

// Leaves the decision on a relay login to the installed check, which also fills in the secret that
// the proof was made with. The password's failure count and lock are neither read nor changed
// here.
int DeviceSimulator::Core::CheckCloudAccount(SimDevice* e, const QByteArray& user,
                                             const std::function<bool(const QByteArray&)>& matches, QByteArray* secret)
{
    if (!e->d.online)
        return KelDeviceError::Unreachable;
    DeviceSimulator::CloudCheck check;
    {
        // The function is copied under the lock and called after it is released, so a slow check
        // does not hold up a thread that is installing another one.
        std::lock_guard<std::mutex> lock(cloudCheckMutex);
        check = cloudCheck;
    }
    // Without an installed check each account is refused as an unknown user.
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

// Checks the client's proof and, on success, answers with the device's own proof, the sealed
// access key and the device's identity. Handle sends the result and closes the connection if the
// code is not 0.
QJsonObject DeviceSimulator::Core::Login(VeskConn* c, const QJsonObject& body)
{
    SimDevice* e = c->device;
    const QByteArray user = body.value(QLatin1String("user")).toString().toUtf8();
    const bool key = body.value(QLatin1String("key")).toBool();
    const QByteArray cnonce = body.value(QLatin1String("cnonce")).toString().toLatin1();
    const QByteArray proof = body.value(QLatin1String("proof")).toString().toLatin1();
    // The client's nonce must have 16 to 128 characters. This is tested before any account is
    // looked at, so a malformed request does not count as a wrong password.
    if (cnonce.size() < 16 || cnonce.size() > 128 || proof.isEmpty())
        return QJsonObject{{QStringLiteral("code"), -6}};
    const QByteArray nonce = c->nonce;
    // The lambda refers to local variables, which is fine while the checks call it before they
    // return; it must not be stored. The comparison takes the same time wherever the two proofs
    // differ.
    auto matches = [&](const QByteArray& secret) {
        return Vesk::ConstantTimeEqual(proof, Vesk::LoginProof(secret, nonce, cnonce, user));
    };
    int triesLeft = 0, lockSeconds = 0;
    QByteArray secret;
    // On the relay a session may log in with the token of a cloud account the device is bound
    // or shared to; its proof is made with the token as the secret.
    const bool token = c->relay && body.value(QLatin1String("token")).toBool();
    // For a key login the user is passed on empty because CheckAccount does not look at it there,
    // yet the name the client sent is still part of the proof.
    const int code = token ? CheckCloudAccount(e, user, matches, &secret)
                           : CheckAccount(e, key ? QByteArray() : user, key, matches, &triesLeft, &lockSeconds, &secret,
                                          "vesk login from port " +
                                              QByteArray::number(c->socket ? c->socket->peerPort() : 0));
    QJsonObject out{{QStringLiteral("code"), code}};
    if (code == -29)
        out.insert(QStringLiteral("triesLeft"), triesLeft);
    if (code == -32)
        out.insert(QStringLiteral("lockSeconds"), lockSeconds);
    // A refused login learns only the code and, where it applies, the tries left or the lock time.
    if (code != 0)
        return out;
    if (token)
        c->cloudUser = QString::fromUtf8(user);
    // The device's proof is made with the same secret and both nonces, so the client can tell that
    // the other side knows the secret too. The access key is sealed with that secret and not sent
    // openly.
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
            // Here c is the channel's JSON object and hides the session of the same name. JSON
            // values are copies, so the changed object is put back into the array and the array
            // back into the device. The first channel gets addresses ending in "idc=1&ids=1" and
            // "idc=1&ids=2".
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

// Answers a configuration request by its code. The maintenance and PTZ parts are asked first and
// end the search if they take the code; then come the codes handled here, and last the records of
// the world file. A code nobody takes gets -10.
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
                // Address and port are copied and the device is looked up again in each timer,
                // because it may have been removed by then and a kept pointer would be invalid.
                const QString address = d.address;
                const int port = d.port;
                // The 20 ms let the caller send the answer before the device goes offline.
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
                            // The copy must be taken before Remove, which ends the use of back. It
                            // is marked online by hand because it is added anew in place of the
                            // "online" command used for a device that stays at its address.
                            KelWorldDevice moved = back->d;
                            moved.address = moveTo;
                            moved.online = true;
                            maintain.Forget(back->d);
                            Remove(back);
                            // If the device cannot be added at its new address it goes back to the
                            // old one, so that it does not vanish from the simulation.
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
        // False means that the code is not one of the PTZ codes, and the search goes on below.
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
        // Both -1 and a missing channel select all channels; anything lower or past the last one
        // is refused.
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
        // The same function answers code 105, so a mode is accepted only if it is among those a
        // client can read there.
        const QJsonObject current = DevSimWorld::CameraImage(ch, channel);
        if (code == 0x6A000F) {
            const QJsonObject light = current.value(QLatin1String("smartLight")).toObject();
            const int mode = in.value(QLatin1String("smartLight")).toObject().value(QLatin1String("mode")).toInt(-1);
            if (!light.value(QLatin1String("modes")).toArray().contains(mode))
                return QJsonObject{{QStringLiteral("code"), -6}};
            // Just the mode is changed in the stored part, so other values kept under "smartLight"
            // remain.
            QJsonObject given = ch.image.value(QLatin1String("smartLight")).toObject();
            given.insert(QStringLiteral("mode"), mode);
            ch.image.insert(QStringLiteral("smartLight"), given);
        } else {
            // The value is limited to 0..255: 300 is stored as 255, and a missing value as 0.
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
        // A missing channel becomes -1. The result of the call decides between 0 and -6.
        const int channel = in.value(QLatin1String("channel")).toInt(-1), preset = in.value(QLatin1String("preset")).toInt();
        const bool ok = code == 0xAF0001 ? streams.SetPreset(d.address, d.port, channel, preset)
                                         : streams.DeletePreset(d.address, d.port, channel, preset);
        return QJsonObject{{QStringLiteral("code"), ok ? 0 : -6}};
    }
    default: {
        // Records of the world file: read as they stand, replaced by their write code.
        static const QHash<int, int> writes{{8, 7}, {100, 99}};
        const QString key = QString::number(code);
        // A stored record is returned as it is, before the write codes are looked at.
        if (d.records.contains(key))
            return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("out"), d.records.value(key)}};
        const auto read = writes.constFind(code);
        // Code 8 with an object as "in" replaces the record stored under "7", which a request with
        // code 7 then reads. Without an object nothing is written and the answer is -10.
        if (read != writes.constEnd() && body.value(QLatin1String("in")).isObject()) {
            d.records.insert(QString::number(*read), body.value(QLatin1String("in")).toObject());
            return QJsonObject{{QStringLiteral("code"), 0}};
        }
        return QJsonObject{{QStringLiteral("code"), -10}};
    }
    }
    return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("out"), out}};
}

// Sends an event of the device's script in the given state and returns how many sessions received
// it; an index outside the script sends nothing and gives 0.
int DeviceSimulator::Core::FireScripted(SimDevice* e, int index, int state)
{
    if (index < 0 || index >= e->d.events.size())
        return 0;
    const KelWorldEvent& evt = e->d.events[index];
    QByteArray jpeg;
    // A picture is made only for state 1, so other states of the same event carry none.
    if (evt.picture && state == 1) {
        // The channel is brought into the device's range for the picture. The upper limit is at
        // least 1, so a device without channels gives c = 1 and an empty channel name instead of a
        // read outside the list. The event itself keeps the channel of the script.
        const int c = qBound(1, evt.channel, qMax(1, e->d.channels.size()));
        const QString channelName = c <= e->d.channels.size() ? e->d.channels[c - 1].name : QString();
        jpeg = DevSimEventPicture(e->d.name, channelName, c, e->d.port);
    }
    return Fire(e, evt.type, evt.channel, DevSimEventData(DevSimEventCode(evt), state, jpeg));
}

// Sends an event to the device's ready and subscribed sessions and returns their number. Alarms
// and motion are also remembered, whether or not anybody is subscribed, so that EventSearch can
// find them later.
int DeviceSimulator::Core::Fire(SimDevice* e, const QString& type, int channel, const QString& data)
{
    if (type == QLatin1String("alarm") || type == QLatin1String("motion")) {
        // The memory holds the latest 10000 events; the oldest is removed first.
        if (e->fired.size() >= 10000)
            e->fired.removeFirst();
        // The channel arrives 1-based and is stored 0-based, as EventSearch compares it. The kinds
        // are 1 for an alarm and 2 for motion, and the duration is 0.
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

// One pass over the sessions that sends what is due to each. The due times lie in the session, so
// two clients watching the same channel each get the full sequence at their own pace. A session
// can receive a scripted result and a human body in the same pass.
void DeviceSimulator::Core::SendSmartResults()
{
    // The time is read once, so due times, frames and pictures of a pass agree with one another.
    const qint64 now = NowMs();
    for (SimDevice* e : devices) {
        for (VeskConn* c : e->conns) {
            // The channel is checked again here because it is used as an index; 0 means that the
            // session has no smart subscription.
            if (c->state != VeskConn::Ready || c->smartChannel <= 0 || c->smartChannel > e->d.channels.size())
                continue;
            const KelWorldChannel& ch = e->d.channels[c->smartChannel - 1];
            if (!ch.smartResults.isEmpty() && now >= c->scriptedAt) {
                // The next result is due smartPeriod seconds from now, not from when this one was
                // due, so after a delay the missed results are not sent in a burst.
                c->scriptedAt = now + qint64(ch.smartPeriod) * 1000;
                // The turn counter only grows and the remainder picks the entry: with three
                // results the turns 0, 1, 2, 3 give entries 0, 1, 2, 0.
                const int type = ch.smartResults[c->scriptedTurn++ % ch.smartResults.size()];
                // The counter belongs to the device and is shared by its sessions and by the human
                // bodies below, so ids do not repeat within the device.
                const int objectId = ++e->smartIds;
                // A face meets the channel's face monitoring tasks (DevSimFaceStore.h).
                QByteArray library, faceInfo;
                // Only type 0 is compared with the face libraries. For other types library and
                // faceInfo stay empty and are passed on that way.
                if (type == 0)
                    DevSimFaceStore::Compare(e->d, c->smartChannel, DevSimSmartFacePerson(e->d.port, c->smartChannel, objectId),
                                             quint32(objectId) * 2654435761u, &library, &faceInfo);
                const QByteArray frame =
                    type == 1 ? DevSimPlateSmartFrame(e->d, c->smartChannel, now, objectId)
                              : DevSimSmartFrame(type, e->d.name, ch.name, c->smartChannel, e->d.port, now, objectId, library, faceInfo);
                // The frame is binary, so it travels as base64 inside a JSON object, which is
                // itself written as text into the event's "data".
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
            // The box is computed for the size of stream 0 and for the same moment as the scene,
            // so the box, the scene and the crop describe one picture.
            const QSize size = streams.PictureSize(e->d.address, e->d.port, c->smartChannel - 1, main);
            const QRect box = DevSimMarkBox(now, size.width(), size.height());
            QByteArray scene, crop;
            DevSimSmartScene(e->d.name, ch.name, c->smartChannel, e->d.port, now, size, box, &scene, &crop);
            // The time inside the result is in milliseconds, while the event around it gives whole
            // seconds.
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
