/*
 * Client for an event service that exchanges JSON objects, one per line, over TCP. Connect opens
 * the socket, starts a reader thread and runs a handshake in which both sides prove they hold the
 * same key. Call tags a request with a sequence number and sleeps until the reader files the
 * matching reply or the connection is lost, while events go straight to onEvent on the reader
 * thread. Close stops the reader before it releases the socket.
 */
#include <PellEvent/PellEClient.h>

#include "PellELines.h"
#include "PellELink.h"

#include <KelBase/KelCrypto.h>

#include <QHostAddress>
#include <QJsonDocument>
#include <QLoggingCategory>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

Q_DECLARE_LOGGING_CATEGORY(lcPellE)

namespace {

std::mutex g_pairingMutex;
QByteArray g_pairingKey;

} // namespace

// The key is kept for the whole process and read during the handshake, so a change affects later
// connections and not those already made.
void PellESetClientPairingKey(const QByteArray& key)
{
    std::lock_guard<std::mutex> lock(g_pairingMutex);
    g_pairingKey = key;
}

PellEClient::~PellEClient()
{
    Close();
}

// Takes a literal IPv4 address only; a host name is refused because nothing is looked up. The
// timeout applies to the connect, hello and auth waits separately, so 1000 can add up to about
// 3000 ms.
bool PellEClient::Connect(const QString& host, quint16 port, int timeoutMs)
{
    Close();
    QHostAddress address;
    if (!address.setAddress(host) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(port);
    in.sin_addr.s_addr = htonl(address.toIPv4Address());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&in), sizeof in) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return false;
    }
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    // A socket also becomes ready when the connection was refused; SO_ERROR tells the two apart.
    if (::poll(&p, 1, timeoutMs) != 1 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        ::close(fd);
        return false;
    }
    // Blocking from here on: the reader waits in recv, senders write whole lines.
    const int flags = 0;
    ::fcntl(fd, F_SETFL, flags);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Both are set before the reader starts, since it reads from m_fd and Send refuses while
    // m_lost is true. The reader in turn must run before Prove, whose calls need it to receive
    // their replies.
    m_fd = fd;
    m_lost = false;
    m_reader = std::thread([this] { Read(); });
    if (!Prove(timeoutMs)) {
        Close();
        return false;
    }
    return true;
}

// Each side sends a fresh nonce, and the service has to prove itself first: the client's own proof
// leaves only after the service's has matched, so a stranger on the port doesn't get it.
bool PellEClient::Prove(int timeoutMs)
{
    const QByteArray clientNonce = PellELink::Nonce();
    if (clientNonce.isEmpty())
        return false;
    const QJsonObject hello =
        Call(QStringLiteral("hello"), QJsonObject{{QStringLiteral("nonce"), QString::fromLatin1(clientNonce.toBase64())}}, timeoutMs);
    const QByteArray serviceNonce = QByteArray::fromBase64(hello.value(QStringLiteral("nonce")).toString().toLatin1());
    // A reply without rc counts as -1, the same value Call returns on a timeout or a lost
    // connection.
    if (hello.value(QStringLiteral("rc")).toInt(-1) != 0 || serviceNonce.size() != PellELink::NonceSize)
        return false;
    QByteArray base;
    const bool paired = hello.value(QStringLiteral("paired")).toBool();
    if (paired) {
        std::lock_guard<std::mutex> lock(g_pairingMutex);
        base = g_pairingKey;
    } else {
        base = PellELink::InstallationKey(false);
    }
    if (base.isEmpty()) {
        qCInfo(lcPellE) << (paired ? "the event service is paired, and this process holds no pairing key"
                                   : "the installation key cannot be read");
        return false;
    }
    const QByteArray link = PellELink::LinkKey(base);
    base.fill('\0');
    const QByteArray proof = QByteArray::fromBase64(hello.value(QStringLiteral("proof")).toString().toLatin1());
    if (!PellELink::Same(proof, PellELink::ServiceProof(link, clientNonce, serviceNonce))) {
        qCWarning(lcPellE) << "an event service that did not prove itself was left";
        return false;
    }
    const QJsonObject auth = Call(
        QStringLiteral("auth"),
        QJsonObject{{QStringLiteral("proof"), QString::fromLatin1(PellELink::ClientProof(link, clientNonce, serviceNonce).toBase64())}},
        timeoutMs);
    if (auth.value(QStringLiteral("rc")).toInt(-1) != 0)
        return false;
    // Derived from both nonces as well as the link key, so it belongs to this connection; Close
    // wipes it.
    m_seal = PellELink::SealKey(link, clientNonce, serviceNonce);
    return true;
}

// Gives an empty string before the handshake has succeeded and after Close, so callers must check
// for it.
QString PellEClient::Seal(const QByteArray& plain) const
{
    if (m_seal.isEmpty())
        return QString();
    return QString::fromLatin1(KelAES256GCMSeal(m_seal, plain).toBase64());
}

// The order matters: shutdown wakes the reader from recv, join waits for it, and only then is the
// descriptor closed, so its number can't be reused while the reader still has it. Repeated calls
// do no harm. It must not be called from onEvent, which runs on the thread being joined.
void PellEClient::Close()
{
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
    if (m_reader.joinable())
        m_reader.join();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_lost = true;
    m_seal.fill('\0');
    m_seal.clear();
    m_replied.notify_all();
}

bool PellEClient::Send(const QJsonObject& object)
{
    if (m_fd < 0 || m_lost)
        return false;
    QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
    line.append('\n');
    // Held for the whole line, so lines from different threads can't mix when one needs several
    // sends. If 60 of 100 bytes are taken, the next pass sends the other 40.
    std::lock_guard<std::mutex> lock(m_sendMutex);
    const char* data = line.constData();
    qint64 left = line.size();
    while (left > 0) {
        // MSG_NOSIGNAL turns a connection closed by the peer into an error here instead of a
        // SIGPIPE that could end the process.
        const ssize_t n = ::send(m_fd, data, size_t(left), MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            m_lost = true;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

// Carries no seq and waits for nothing: true means the line was handed to the socket, not that the
// service acted on it.
bool PellEClient::Post(const QString& op, QJsonObject args)
{
    args.insert(QStringLiteral("op"), op);
    return Send(args);
}

// Several threads may call at once, as each waits for its own seq. Calling it from onEvent can
// only time out, because the reader that would file the reply is busy in that handler.
QJsonObject PellEClient::Call(const QString& op, QJsonObject args, int timeoutMs)
{
    qint64 seq;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        seq = ++m_seq;
    }
    args.insert(QStringLiteral("op"), op);
    args.insert(QStringLiteral("seq"), seq);
    QJsonObject failed{{QStringLiteral("rc"), -1}};
    if (!Send(args))
        return failed;
    std::unique_lock<std::mutex> lock(m_mutex);
    // The condition is tested before sleeping, so a reply that came in between Send and this lock
    // is found. One that arrived just before the connection was lost is still returned.
    const bool got = m_replied.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                        [&] { return m_replies.count(seq) || m_lost.load(); });
    if (!got || !m_replies.count(seq))
        return failed;
    QJsonObject reply = m_replies[seq];
    m_replies.erase(seq);
    return reply;
}

int PellEClient::Subscribe(const QString& clientName)
{
    return Call(QStringLiteral("subscribe"), QJsonObject{{QStringLiteral("client"), clientName}})
        .value(QStringLiteral("rc"))
        .toInt(-1);
}

// Runs until the peer closes, Close shuts the socket down or reading fails. A line that isn't a
// JSON object parses to an empty one, matches neither op and is dropped.
void PellEClient::Read()
{
    PellELineReader lines;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            break;
        }
        const bool fits = lines.Feed(chunk, int(n), [this](const QByteArray& line) {
            const QJsonObject object = QJsonDocument::fromJson(line).object();
            const QString op = object.value(QStringLiteral("op")).toString();
            if (op == QLatin1String("event")) {
                // Read without a lock on this thread, so the handler should be set before Connect.
                if (onEvent)
                    onEvent(object.value(QStringLiteral("event")).toObject());
            } else if (op == QLatin1String("reply")) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_replies[object.value(QStringLiteral("seq")).toVariant().toLongLong()] = object;
                m_replied.notify_all();
            }
        });
        // A service whose line has no end in sight is not read further.
        if (!fits) {
            ::shutdown(m_fd, SHUT_RDWR);
            break;
        }
    }
    m_lost = true;
    // Taken after m_lost is set: a Call that has just tested its condition is then already waiting
    // when the notice comes, and doesn't sleep through it until its timeout.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replied.notify_all();
}

// Returns 0 only if the connection, the handshake and the ping all succeed, otherwise -1, also for
// a null host. The client's destructor closes the connection.
int PellEPing(const char* host, quint16 port, int timeoutMs)
{
    PellEClient client;
    if (!host || !client.Connect(QString::fromUtf8(host), port, timeoutMs))
        return -1;
    return client.Call(QStringLiteral("ping"), QJsonObject(), timeoutMs).value(QStringLiteral("rc")).toInt(-1) == 0 ? 0 : -1;
}
