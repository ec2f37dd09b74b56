/*
 * Talks to one device over a non-blocking TCP socket in frames that carry a kind, a tag and a JSON
 * body, with each wait on the socket bounded by a deadline. Open runs Connect, a hello exchange
 * and a login exchange in which both sides prove the secret; requests and events follow on the
 * same stream. Incoming bytes pass through the read-ahead buffer in Receive, then ReadFrame, and
 * end up in Answer or ReadEvent. Events that arrive while an answer is awaited are queued for
 * ReadEvent. An error that may leave the stream in the middle of a frame closes the connection,
 * since the next frame could not be found again.
 */
#include "VeskClient.h"

#include <KelBase/KelUiThreadCheck.h>
#include <KelCore/VeskProtocol.h>

#include <QHostAddress>
#include <QJsonArray>
#include <QLoggingCategory>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <QtEndian>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcVesk, "kel.device.vesk")

qint64 NowMs()
{
    // Deadlines are points on this steady clock, so setting the system time neither shortens nor
    // stretches a wait.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Waits for the socket; 0 ready, else TimedOut or Unreachable.
int WaitFor(int fd, short events, qint64 deadline)
{
    // One poll waits at most 60000 ms, which keeps the value within an int; a longer wait takes
    // several rounds. With 150000 ms left they are 60000, 60000 and 30000. The time left is worked
    // out anew each round, so interrupting signals do not prolong the wait.
    for (;;) {
        const qint64 left = deadline - NowMs();
        if (left <= 0)
            return KelDeviceError::TimedOut;
        pollfd p{fd, events, 0};
        const int rc = ::poll(&p, 1, int(qMin<qint64>(left, 60000)));
        // A hang-up or a socket error counts as ready: the caller's next send, recv or SO_ERROR
        // query then meets the real cause.
        if (rc > 0)
            return (p.revents & (events | POLLHUP | POLLERR)) ? 0 : KelDeviceError::Unreachable;
        if (rc < 0 && errno != EINTR)
            return KelDeviceError::Unreachable;
    }
}

// A value that is no array gives an empty list. An element that is no string becomes an empty text
// instead of being skipped, so the others keep their positions.
QStringList Texts(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& x : v.toArray())
        out << x.toString();
    return out;
}

} // namespace

// Reports no errors: a field that is missing or of the wrong type becomes an empty text, 0 or an
// empty list.
KelDeviceInfo VeskInfoFromJson(const QJsonObject& o)
{
    KelDeviceInfo d;
    d.name = o.value(QLatin1String("name")).toString();
    d.address = o.value(QLatin1String("address")).toString();
    d.protocol = o.value(QLatin1String("protocol")).toString();
    d.mac = o.value(QLatin1String("mac")).toString();
    d.guid = o.value(QLatin1String("guid")).toString();
    d.cloudId = o.value(QLatin1String("cloudId")).toString();
    d.model = o.value(QLatin1String("model")).toString();
    d.version = o.value(QLatin1String("version")).toString();
    d.port = o.value(QLatin1String("port")).toInt();
    d.httpPort = o.value(QLatin1String("httpPort")).toInt();
    d.onvifPort = o.value(QLatin1String("onvifPort")).toInt();
    d.type = o.value(QLatin1String("type")).toInt();
    for (const QJsonValue& v : o.value(QLatin1String("channels")).toArray()) {
        const QJsonObject c = v.toObject();
        KelDeviceInfo::Channel channel{c.value(QLatin1String("name")).toString(), Texts(c.value(QLatin1String("streams")))};
        for (const QJsonValue& a : c.value(QLatin1String("abilities")).toArray()) {
            // Ability n becomes bit n, so [0, 3] gives 1 | 8 = 9. An entry that is no number turns
            // into -1 and fails the range test, which also keeps the shift within the 64 bits.
            const int n = a.toInt(-1);
            if (n >= 0 && n < 64)
                channel.abilities |= quint64(1) << n;
        }
        d.channels.append(channel);
    }
    d.alarmInputs = Texts(o.value(QLatin1String("alarmInputs")));
    d.audioChannels = Texts(o.value(QLatin1String("audioChannels")));
    d.alarmOutputs = o.value(QLatin1String("alarmOutputs")).toInt();
    d.audioOutputs = o.value(QLatin1String("audioOutputs")).toInt();
    for (const QJsonValue& v : o.value(QLatin1String("abilities")).toArray()) {
        const int n = v.toInt(-1);
        if (n >= 0 && n < 64)
            d.abilities |= quint64(1) << n;
    }
    d.analogChannels = o.value(QLatin1String("analogChannels")).toInt();
    d.channelOrder = quint64(o.value(QLatin1String("channelOrder")).toDouble());
    return d;
}

// Forgets all that belongs to the connection, so that the next one does not begin with leftover
// bytes, events or a login of this one. May be called with no connection open. The tag counter is
// not reset.
void VeskClient::Close()
{
    LogDropped();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_aheadBegin = m_aheadEnd = 0;
    m_loggedIn = false;
    m_events.clear();
    m_eventBytes = 0;
}

void VeskClient::QueueEvent(const QByteArray& body)
{
    // Counted by the bytes that came, so that the queue stays within its bound whatever the
    // bodies hold; the newest are kept.
    m_events.enqueue(body);
    m_eventBytes += body.size();
    // An event that is larger than the whole bound is dropped as well, which leaves the queue
    // empty.
    while (m_eventBytes > MaxQueuedEventBytes && !m_events.isEmpty()) {
        m_eventBytes -= m_events.dequeue().size();
        ++m_dropped;
    }
}

// Sums up the drops since the last report in one warning, instead of one for each event. Close
// calls it before Connect sets a new m_peer, so the warning names the device that lost them.
void VeskClient::LogDropped()
{
    if (m_dropped == 0)
        return;
    qCWarning(lcVesk, "device %s: dropped %d events that were not read in time (more than %d bytes waited)",
              qPrintable(m_peer), m_dropped, MaxQueuedEventBytes);
    m_dropped = 0;
}

namespace {
// The device call a request belongs to, for the GUI-thread report.
[[maybe_unused]] const char* CallOf(quint16 kind)
{
    switch (kind) {
    case Vesk::Hello: return "KelDevice hello";
    case Vesk::Login: return "KelDevice login";
    case Vesk::Ping: return "KelDevicePing";
    case Vesk::IoControl: return "KelDeviceIoControl";
    case Vesk::Ptz: return "KelDevicePTZControl";
    case Vesk::Subscribe: return "KelDeviceSubscribe";
    case Vesk::RecordSearch: return "KelDevice record search";
    case Vesk::RecordDays: return "KelDevice record days";
    case Vesk::EventSearch: return "KelDevice event search";
    case Vesk::StreamUrl: return "KelDevice stream address";
    default: return "KelDevice request";
    }
}
} // namespace

int VeskClient::Connect(const QString& host, int port, qint64 deadline)
{
    KEL_UI_THREAD_CALL("KelDevice connect");
    // The former connection ends here even if the new address is then refused.
    Close();
    QHostAddress address;
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        address = QHostAddress(QHostAddress::LocalHost);
    else
        address = QHostAddress(host);
    // Devices are named by address; no name look-ups here.
    if (address.isNull() || port <= 0 || port > 65535)
        return KelDeviceError::Unreachable;
    m_peer = QStringLiteral("%1:%2").arg(host).arg(port);
    sockaddr_storage storage{};
    socklen_t size = 0;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&storage);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(quint16(port));
        const Q_IPV6ADDR ip = address.toIPv6Address();
        // These bytes are in network order already; the IPv4 address below comes as a host-order
        // number and needs htonl.
        memcpy(&a->sin6_addr, &ip, 16);
        size = sizeof(sockaddr_in6);
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&storage);
        a->sin_family = AF_INET;
        a->sin_port = htons(quint16(port));
        a->sin_addr.s_addr = htonl(address.toIPv4Address());
        size = sizeof(sockaddr_in);
    }
    // Non-blocking, so that connect, send and recv return at once and the waiting is left to
    // WaitFor with its deadline. Close-on-exec keeps the socket out of programs this process
    // starts.
    const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return KelDeviceError::Unreachable;
    // Small requests go out at once instead of being held back until earlier data is acknowledged.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&storage), size) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return KelDeviceError::Unreachable;
    }
    // Writable only means that the connection attempt has ended; SO_ERROR tells whether it
    // succeeded. m_fd is set after both checks, so a failed attempt leaves the client closed.
    const int rc = WaitFor(fd, POLLOUT, deadline);
    int error = 0;
    socklen_t len = sizeof(error);
    if (rc != 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) {
        ::close(fd);
        return rc == KelDeviceError::TimedOut ? rc : KelDeviceError::Unreachable;
    }
    m_fd = fd;
    return 0;
}

// Sends all of the data or fails. The socket may take less than offered: of 1000 bytes it may take
// 600, and the next round offers the other 400. A failure can leave half a frame on the stream,
// which is why the callers close the connection.
int VeskClient::Send(const QByteArray& data, qint64 deadline)
{
    int done = 0;
    while (done < data.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE would by default end the process.
        const ssize_t n = ::send(m_fd, data.constData() + done, size_t(data.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += int(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            const int rc = WaitFor(m_fd, POLLOUT, deadline);
            if (rc != 0)
                return rc;
            continue;
        }
        return KelDeviceError::Unreachable;
    }
    return 0;
}

// Whether a whole frame has already been read ahead. For a body of 10 bytes the length word is 14,
// as it counts kind and tag too, so 18 bytes must be there. The sum is made in 64 bits so that a
// huge length word cannot wrap to a small one.
bool VeskClient::HasBufferedFrame() const
{
    const int have = m_aheadEnd - m_aheadBegin;
    if (have < Vesk::HeaderSize)
        return false;
    // The frame's length word counts what follows it.
    return qint64(have) >= 4 + qint64(qFromBigEndian<quint32>(m_ahead + m_aheadBegin));
}

// Fills exactly size bytes or fails. Bytes taken before a failure are not put back, so afterwards
// the stream can no longer be read from a frame's start.
int VeskClient::Receive(char* data, int size, qint64 deadline)
{
    int done = 0;
    while (done < size) {
        // Read-ahead bytes are older than those in the socket and must go first. The buffer is
        // refilled only once it is empty, so nothing in it is overwritten. Since this comes before
        // the deadline test, data that is already here is handed out even when the time is up.
        if (m_aheadBegin < m_aheadEnd) {
            const int n = std::min(size - done, m_aheadEnd - m_aheadBegin);
            std::memcpy(data + done, m_ahead + m_aheadBegin, size_t(n));
            m_aheadBegin += n;
            done += n;
            continue;
        }
        // A peer that keeps the socket full never lets the wait below see the deadline.
        if (NowMs() >= deadline)
            return KelDeviceError::TimedOut;
        // Small reads (a header, a short body) take whatever has come, up to the read-ahead
        // buffer; large ones go straight to the caller.
        const bool ahead = size - done < ReadAheadBytes;
        // With a header of 8 bytes wanted and 300 bytes waiting, one recv can fetch them all if
        // the buffer has room; the other 292 then serve the body without another system call.
        const ssize_t n = ahead ? ::recv(m_fd, m_ahead, sizeof m_ahead, 0) : ::recv(m_fd, data + done, size_t(size - done), 0);
        if (n > 0 && ahead) {
            m_aheadBegin = 0;
            m_aheadEnd = int(n);
            continue;
        }
        if (n > 0) {
            done += int(n);
            continue;
        }
        if (n == 0)
            return KelDeviceError::Unreachable; // the device closed the connection
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
            const int rc = WaitFor(m_fd, POLLIN, deadline);
            if (rc != 0)
                return rc;
            continue;
        }
        return KelDeviceError::Unreachable;
    }
    return 0;
}

// Reads one frame of whatever kind; the caller judges kind and tag. On failure part of the frame
// may be gone from the stream. The raw body, if asked for, is handed out only after it has
// decoded.
int VeskClient::ReadFrame(qint64 deadline, quint16* kind, quint16* tag, QJsonObject* body, QByteArray* raw)
{
    char header[Vesk::HeaderSize];
    int rc = Receive(header, Vesk::HeaderSize, deadline);
    if (rc != 0)
        return rc;
    quint32 length = 0;
    if (!Vesk::DecodeHeader(header, &length, kind, tag))
        return KelDeviceError::Unreachable;
    // The length word also counts the 4 bytes of kind and tag, which came with the header.
    QByteArray data(int(length - 4), Qt::Uninitialized);
    rc = Receive(data.data(), data.size(), deadline);
    if (rc != 0)
        return rc;
    if (!Vesk::DecodeBody(data, body))
        return KelDeviceError::Unreachable;
    if (raw)
        *raw = data;
    return 0;
}

// One request and its answer under a single deadline: time spent sending is missing from the wait
// for the answer.
int VeskClient::Exchange(quint16 kind, const QJsonObject& body, qint64 deadline, QJsonObject* answer)
{
    if (m_fd < 0)
        return KelDeviceError::Unreachable;
    const quint16 tag = ++m_tag;
    const int rc = Send(Vesk::EncodeFrame(kind, tag, body), deadline);
    if (rc != 0) {
        Close();
        return rc;
    }
    return Answer(kind, tag, deadline, answer);
}

// Reads until the answer with this kind and tag comes. Another request's answer ends the
// connection, so after several requests the answers must be read in the order in which the device
// sends them. The answer is written only on success.
int VeskClient::Answer(quint16 kind, quint16 tag, qint64 deadline, QJsonObject* answer)
{
    int rc = m_fd < 0 ? int(KelDeviceError::Unreachable) : 0;
    while (rc == 0) {
        quint16 gotKind = 0, gotTag = 0;
        QJsonObject got;
        QByteArray raw;
        rc = ReadFrame(deadline, &gotKind, &gotTag, &got, &raw);
        if (rc != 0)
            break;
        // The body is queued as raw bytes, already known to decode. Before the login an event
        // falls through to the refusal below.
        if (gotKind == Vesk::Event && m_loggedIn) {
            // Events of a subscription may come between requests.
            QueueEvent(raw);
            continue;
        }
        if (gotKind != (kind | Vesk::AnswerBit) || gotTag != tag) {
            // Before the login nothing but its answers is taken: a peer that sends anything
            // else is no device to wait for.
            qCWarning(lcVesk, "device %s: refused a frame of kind 0x%x (tag %u) while waiting for the answer to 0x%x%s",
                      qPrintable(m_peer), unsigned(gotKind), unsigned(gotTag), unsigned(kind),
                      m_loggedIn ? "" : " before the login");
            rc = KelDeviceError::Unreachable;
            break;
        }
        LogDropped();
        *answer = got;
        return 0;
    }
    Close();
    return rc;
}

// Only sends; the caller collects the answer through ReadAnswer with the same kind and the tag
// returned here.
int VeskClient::SendRequest(quint16 kind, const QJsonObject& body, int timeoutMs, quint16* tag)
{
    KEL_UI_THREAD_CALL(CallOf(kind));
    if (m_fd < 0)
        return KelDeviceError::Unreachable;
    *tag = ++m_tag;
    const int rc = Send(Vesk::EncodeFrame(kind, *tag, body), NowMs() + qMax(1, timeoutMs));
    if (rc != 0)
        Close();
    return rc;
}

int VeskClient::SendRequestJson(quint16 kind, const QByteArray& json, int timeoutMs, quint16* tag)
{
    return SendRequestsJson(kind, &json, 1, timeoutMs, tag);
}

// Puts all requests into one buffer and sends them together, so none waits for the answer to the
// one before. The bodies go out as given, without being parsed. The tags array needs room for
// count entries; with m_tag at 7 and three requests it receives 8, 9 and 10.
int VeskClient::SendRequestsJson(quint16 kind, const QByteArray* jsons, int count, int timeoutMs, quint16* tags)
{
    KEL_UI_THREAD_CALL(CallOf(kind));
    if (m_fd < 0)
        return KelDeviceError::Unreachable;
    int size = 0;
    for (int i = 0; i < count; ++i)
        size += Vesk::HeaderSize + jsons[i].size();
    QByteArray frames(size, Qt::Uninitialized);
    char* at = frames.data();
    for (int i = 0; i < count; ++i) {
        tags[i] = ++m_tag;
        // The same layout that HasBufferedFrame counts on: for the body {} the length word is 2 +
        // 4 = 6 and the frame takes 10 bytes.
        qToBigEndian<quint32>(quint32(jsons[i].size() + 4), at);
        qToBigEndian<quint16>(kind, at + 4);
        qToBigEndian<quint16>(tags[i], at + 6);
        std::memcpy(at + Vesk::HeaderSize, jsons[i].constData(), size_t(jsons[i].size()));
        at += Vesk::HeaderSize + jsons[i].size();
    }
    const int rc = Send(frames, NowMs() + qMax(1, timeoutMs));
    if (rc != 0)
        Close();
    return rc;
}

// The time runs from this call, not from the sending. A timeout of zero or less counts as 1 ms.
int VeskClient::ReadAnswer(quint16 kind, quint16 tag, int timeoutMs, QJsonObject* answer)
{
    return Answer(kind, tag, NowMs() + qMax(1, timeoutMs), answer);
}

int VeskClient::Request(quint16 kind, const QJsonObject& body, int timeoutMs, QJsonObject* answer)
{
    return Exchange(kind, body, NowMs() + qMax(1, timeoutMs), answer);
}

int VeskClient::ReadEvent(int timeoutMs, QJsonObject* event)
{
    // Queued events came before anything still on the stream, so they are handed out first, even
    // after a timeout of zero.
    if (!m_events.isEmpty()) {
        const QByteArray body = m_events.dequeue();
        m_eventBytes -= body.size();
        LogDropped();
        // Checked when it came.
        Vesk::DecodeBody(body, event);
        return 0;
    }
    // Bytes read ahead have left the socket, where poll cannot see them. Without the test for a
    // buffered frame, the wait could time out with an event already in memory.
    if (m_fd < 0)
        return KelDeviceError::Unreachable;
    // Nothing is taken from the stream until a frame begins, so a time-out leaves it intact (a
    // frame read ahead in part stays where it is too).
    int rc = HasBufferedFrame() ? 0 : WaitFor(m_fd, POLLIN, NowMs() + qMax(1, timeoutMs));
    if (rc == KelDeviceError::TimedOut)
        return rc;
    quint16 kind = 0, tag = 0;
    // Once a frame has begun, its rest gets at least a second, even with a timeout of 10 ms,
    // because giving up in the middle costs the connection.
    if (rc == 0)
        rc = ReadFrame(NowMs() + qMax(1000, timeoutMs), &kind, &tag, event);
    // An answer arriving here also ends the connection, so outstanding answers must be read before
    // events are.
    if (rc != 0 || kind != Vesk::Event) {
        Close();
        return rc != 0 ? rc : KelDeviceError::Unreachable;
    }
    return 0;
}

int VeskClient::Open(const QString& host, int port, const QString& cloudId, const QString& user,
                     const QByteArray& secret, bool accessKey, int timeoutMs, KelDeviceLogin* login, bool accountToken)
{
    // Connect and both exchanges share this deadline: if connecting takes 2000 of 5000 ms, 3000
    // remain for hello and login.
    const qint64 deadline = NowMs() + qMax(1, timeoutMs);
    login->code = Connect(host, port, deadline);
    if (login->code != 0)
        return login->code;
    QJsonObject hello{{QStringLiteral("version"), Vesk::Version}};
    if (!cloudId.isEmpty())
        hello.insert(QStringLiteral("cloudId"), cloudId);
    QJsonObject answer;
    login->code = Exchange(Vesk::Hello, hello, deadline, &answer);
    // An answer without a numeric code counts as a failure, not as 0.
    if (login->code == 0)
        login->code = answer.value(QLatin1String("code")).toInt(KelDeviceError::Unreachable);
    const QByteArray nonce = answer.value(QLatin1String("nonce")).toString().toLatin1();
    if (login->code == 0 && nonce.size() < 32)
        login->code = KelDeviceError::Unreachable;
    if (login->code != 0) {
        Close();
        return login->code;
    }
    const QByteArray cnonce = Vesk::RandomHex(16);
    // With an access key the user argument is ignored. The proof is made over the same name that
    // is sent, here the empty one.
    const QByteArray name = accessKey ? QByteArray() : user.toUtf8();
    QJsonObject request{{QStringLiteral("user"), QString::fromUtf8(name)},
                        {QStringLiteral("key"), accessKey},
                        {QStringLiteral("cnonce"), QString::fromLatin1(cnonce)},
                        {QStringLiteral("proof"), QString::fromLatin1(Vesk::LoginProof(secret, nonce, cnonce, name))}};
    if (accountToken && !cloudId.isEmpty())
        request.insert(QStringLiteral("token"), true);
    login->code = Exchange(Vesk::Login, request, deadline, &answer);
    if (login->code == 0)
        login->code = answer.value(QLatin1String("code")).toInt(KelDeviceError::Unreachable);
    // Read before the code is judged, so that a refused login still tells the caller the tries
    // left and the lock time. If the connection or the hello fails, these two fields keep what the
    // caller put in them.
    login->triesLeft = answer.value(QLatin1String("triesLeft")).toInt();
    login->lockSecondsLeft = answer.value(QLatin1String("lockSeconds")).toInt();
    if (login->code == 0) {
        // The device proves it knows the secret too; a stranger on the port is no device of ours.
        const QByteArray proof = answer.value(QLatin1String("proof")).toString().toLatin1();
        if (!Vesk::ConstantTimeEqual(proof, Vesk::DeviceProof(secret, nonce, cnonce)))
            login->code = KelDeviceError::Unreachable;
    }
    // A refused login leaves no open connection; another try needs a new Open and gets a new nonce
    // pair.
    if (login->code != 0) {
        Close();
        return login->code;
    }
    // Set only after the device's proof has matched. From here on Answer queues events instead of
    // refusing them.
    m_loggedIn = true;
    const QByteArray sealed = QByteArray::fromHex(answer.value(QLatin1String("sealedKey")).toString().toLatin1());
    login->accessKey = QString::fromLatin1(Vesk::SealKey(secret, nonce, cnonce, sealed));
    login->device = VeskInfoFromJson(answer.value(QLatin1String("device")).toObject());
    return 0;
}
