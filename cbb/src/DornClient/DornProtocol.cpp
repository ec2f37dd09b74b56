/*
 * Carries JSON messages, optionally with byte blocks, over a TCP connection in encrypted frames,
 * and opens such connections. Each frame is a 4-byte big-endian length followed by the body. The
 * server sends its hello first; the client checks it, answers with its own, and both ends derive
 * the same m_key from an X25519 exchange. Send and Receive refuse to work until m_key is set, so a
 * handshake has to come first. Sending goes through Seal and SendFrame; receiving goes through
 * ReceiveFrame and Open, where 1 means a message, 0 nothing in time and -1 a connection to give
 * up.
 */
#include <DornClient/DornProtocol.h>

#include <algorithm>

#include "DornCrypto.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <openssl/evp.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcDornLink, "dorn.link", QtWarningMsg)

namespace DornProtocol {

namespace {

using Clock = std::chrono::steady_clock;
// The first byte of a frame that carries byte blocks beside its object.
constexpr char BlocksMark = '\x01';

// poll takes a negative time as "wait forever", so a deadline already passed has to give 0.
// Fractions are cut off: 0.4 ms left also gives 0.
int Remaining(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// Waits until the descriptor is readable (or writable); false on time-out or failure.
bool WaitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    for (;;) {
        const int n = ::poll(&p, 1, timeoutMs);
        // poll also reports a hang-up or an error this way, so true does not promise data; the
        // recv or getsockopt that follows finds out which it was.
        if (n > 0)
            return true;
        if (n == 0)
            return false;
        if (errno != EINTR)
            return false;
    }
}

struct PKeyDeleter
{
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct PCtxDeleter
{
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
using PKey = std::unique_ptr<EVP_PKEY, PKeyDeleter>;
using PCtx = std::unique_ptr<EVP_PKEY_CTX, PCtxDeleter>;

// Makes a fresh X25519 key pair for one handshake; null on failure. The returned pointer owns the
// key.
PKey NewKey()
{
    PCtx ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_X25519, nullptr));
    EVP_PKEY* key = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &key) != 1)
        return nullptr;
    return PKey(key);
}

// size goes in as the room available and comes back as the length written; anything but 32 counts
// as failure and gives an empty array.
QByteArray PublicBytes(EVP_PKEY* key)
{
    size_t size = 32;
    QByteArray out(int(size), '\0');
    if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(out.data()), &size) != 1 || size != 32)
        return QByteArray();
    return out;
}

// Computes the X25519 secret from the own private key and the peer's public one. The peer's bytes
// come from the network, so their length is checked before OpenSSL reads 32 bytes from the
// pointer.
QByteArray Shared(EVP_PKEY* own, const QByteArray& peerPublic)
{
    if (peerPublic.size() != 32)
        return QByteArray();
    PKey peer(EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr,
                                          reinterpret_cast<const unsigned char*>(peerPublic.constData()), 32));
    PCtx ctx(EVP_PKEY_CTX_new(own, nullptr));
    size_t size = 0;
    // The derive call with a null buffer only asks for the length; the second call below writes
    // the secret.
    if (!peer || !ctx || EVP_PKEY_derive_init(ctx.get()) != 1 || EVP_PKEY_derive_set_peer(ctx.get(), peer.get()) != 1 ||
        EVP_PKEY_derive(ctx.get(), nullptr, &size) != 1 || size != 32)
        return QByteArray();
    QByteArray out(int(size), '\0');
    if (EVP_PKEY_derive(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &size) != 1)
        return QByteArray();
    return out;
}

// The 32-byte seed is itself the Ed25519 private key, so the same seed gives the same public key
// each time.
PKey IdentityKey(const QByteArray& seed)
{
    if (seed.size() != 32)
        return nullptr;
    return PKey(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                             reinterpret_cast<const unsigned char*>(seed.constData()), 32));
}

struct MdCtxDeleter
{
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxDeleter>;

QByteArray Sign(const QByteArray& seed, const QByteArray& message)
{
    PKey key = IdentityKey(seed);
    MdCtx ctx(EVP_MD_CTX_new());
    size_t size = 64;
    QByteArray out(int(size), '\0');
    // No digest is named because Ed25519 does its own hashing; OpenSSL requires that and the
    // one-shot EVP_DigestSign for this key type.
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &size,
                       reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size())) != 1 ||
        size != 64)
        return QByteArray();
    return out;
}

bool Verify(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature)
{
    // Both sizes are checked first, since the calls below read a fixed 32 and 64 bytes from these
    // arrays.
    if (publicKey.size() != 32 || signature.size() != 64)
        return false;
    PKey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                         reinterpret_cast<const unsigned char*>(publicKey.constData()), 32));
    MdCtx ctx(EVP_MD_CTX_new());
    return key && ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
           EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()), 64,
                            reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size())) == 1;
}

} // namespace

// The result is the secret seed that IdentityPublicKey and ServerHello take; keep it stored, as
// clients that pinned its public key depend on it.
QByteArray NewIdentity()
{
    return DornCrypto::RandomBytes(32);
}

QByteArray IdentityPublicKey(const QByteArray& identity)
{
    PKey key = IdentityKey(identity);
    size_t size = 32;
    QByteArray out(int(size), '\0');
    if (!key || EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(out.data()), &size) != 1 ||
        size != 32)
        return QByteArray();
    return out;
}

// Takes ownership of the descriptor, which the destructor closes. A negative one is accepted, and
// sending and receiving then fail.
Link::Link(int fd) : m_fd(fd)
{
    if (m_fd >= 0) {
        // Turns off Nagle's algorithm, so that a small message is not held back until earlier data
        // is acknowledged.
        const int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
}

Link::~Link()
{
    DornCrypto::Wipe(m_key);
    DornCrypto::Wipe(m_ownPrivate);
    if (m_fd >= 0)
        ::close(m_fd);
}

// Ends the traffic but leaves the descriptor open: a thread waiting in poll wakes up, and the
// number cannot be reused for another socket while that thread still holds it. Closing is left to
// the destructor.
void Link::Shutdown()
{
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
}

bool Link::HandshakeAsServer(int timeoutMs, const QByteArray& identity)
{
    return Exchange(true, timeoutMs, identity, QByteArray());
}

bool Link::HandshakeAsClient(int timeoutMs, const QByteArray& pinned)
{
    return Exchange(false, timeoutMs, QByteArray(), pinned);
}

namespace {

// The hello of one end: its X25519 key and, from a server naming its long-term key, that key
// and its signature over the X25519 key. Empty on failure.
QByteArray Hello(const QByteArray& ownPublic, const QByteArray& identity)
{
    QJsonObject hello{{QStringLiteral("proto"), QString::fromLatin1(Name)},
                      {QStringLiteral("key"), QString::fromLatin1(ownPublic.toBase64())}};
    if (!identity.isEmpty()) {
        const QByteArray id = IdentityPublicKey(identity);
        // IdentityContext goes in front of the signed key, and the client's check in Exchange has
        // to build the same bytes or the signature fails.
        const QByteArray sig = Sign(identity, QByteArray(IdentityContext) + ownPublic);
        if (id.isEmpty() || sig.isEmpty())
            return QByteArray();
        hello.insert(QStringLiteral("id"), QString::fromLatin1(id.toBase64()));
        hello.insert(QStringLiteral("sig"), QString::fromLatin1(sig.toBase64()));
    }
    return QJsonDocument(hello).toJson(QJsonDocument::Compact);
}

QByteArray PrivateBytes(EVP_PKEY* key)
{
    size_t size = 32;
    QByteArray out(int(size), '\0');
    if (EVP_PKEY_get_raw_private_key(key, reinterpret_cast<unsigned char*>(out.data()), &size) != 1 || size != 32)
        return QByteArray();
    return out;
}

} // namespace

// Runs the whole handshake on a blocking caller. The server side is built from ServerHello and
// TakeClientHello, with one send and one receive between them; the client side is written out here
// and keeps its key pair in local variables.
bool Link::Exchange(bool server, int timeoutMs, const QByteArray& identity, const QByteArray& pinned)
{
    if (server) {
        const QByteArray hello = ServerHello(identity);
        QByteArray peerBytes;
        return !hello.isEmpty() && SendFrame(hello) && ReceiveFrame(&peerBytes, MaxFrameBeforeKey, timeoutMs) == 1 &&
               TakeClientHello(peerBytes);
    }
    PKey own = NewKey();
    const QByteArray ownPublic = own ? PublicBytes(own.get()) : QByteArray();
    const QByteArray helloBytes = ownPublic.isEmpty() ? QByteArray() : Hello(ownPublic, QByteArray());
    if (helloBytes.isEmpty())
        return false;
    QByteArray peerBytes;
    // Frames before the key use the limit MaxFrameBeforeKey instead of the link's own. A time-out
    // and a failure both end the handshake.
    if (ReceiveFrame(&peerBytes, MaxFrameBeforeKey, timeoutMs) != 1)
        return false;
    const QJsonObject peer = QJsonDocument::fromJson(peerBytes).object();
    if (peer.value(QStringLiteral("proto")).toString() != QLatin1String(Name))
        return false;
    const QByteArray peerPublic = QByteArray::fromBase64(peer.value(QStringLiteral("key")).toString().toLatin1());
    if (!pinned.isEmpty()) {
        // The server has to be the one whose key the client keeps.
        const QByteArray id = QByteArray::fromBase64(peer.value(QStringLiteral("id")).toString().toLatin1());
        const QByteArray sig = QByteArray::fromBase64(peer.value(QStringLiteral("sig")).toString().toLatin1());
        // Comparing the id alone would not do, since a public key can be repeated by anyone. The
        // signature ties it to the X25519 key of this very exchange.
        if (!DornCrypto::Equal(id, pinned) || !Verify(id, QByteArray(IdentityContext) + peerPublic, sig)) {
            qCWarning(lcDornLink) << "the server did not prove the key this client keeps for it; not connecting";
            return false;
        }
    }
    // Sent only after the checks above, so a server that fails them gets no answer.
    if (!SendFrame(helloBytes))
        return false;
    QByteArray ownPrivate = PrivateBytes(own.get());
    const bool ok = !ownPrivate.isEmpty() && Derive(ownPrivate, ownPublic, peerPublic, false);
    DornCrypto::Wipe(ownPrivate);
    return ok;
}

// Makes the key pair of this exchange, keeps it in the link and returns the hello to send. A
// second call replaces the pair, so a client that answered the first hello would end up with a
// different link key.
QByteArray Link::ServerHello(const QByteArray& identity)
{
    PKey own = NewKey();
    const QByteArray ownPublic = own ? PublicBytes(own.get()) : QByteArray();
    QByteArray ownPrivate = own ? PrivateBytes(own.get()) : QByteArray();
    const QByteArray hello = ownPublic.isEmpty() || ownPrivate.isEmpty() ? QByteArray() : Hello(ownPublic, identity);
    if (hello.isEmpty()) {
        DornCrypto::Wipe(ownPrivate);
        return QByteArray();
    }
    DornCrypto::Wipe(m_ownPrivate);
    m_ownPrivate = ownPrivate;
    m_ownPublic = ownPublic;
    return hello;
}

// Finishes the server side with the client's answer. The private key serves one attempt: it is
// wiped on success and on failure, so another call returns false until ServerHello has run again.
bool Link::TakeClientHello(const QByteArray& body)
{
    const QJsonObject peer = QJsonDocument::fromJson(body).object();
    const QByteArray peerPublic = QByteArray::fromBase64(peer.value(QStringLiteral("key")).toString().toLatin1());
    const bool ok = peer.value(QStringLiteral("proto")).toString() == QLatin1String(Name) && !m_ownPrivate.isEmpty() &&
                    Derive(m_ownPrivate, m_ownPublic, peerPublic, true);
    DornCrypto::Wipe(m_ownPrivate);
    m_ownPrivate.clear();
    return ok;
}

// Turns the X25519 secret into m_key, from which point Send and Receive work. A peer key that is
// not 32 bytes long fails in Shared and leaves m_key untouched.
bool Link::Derive(const QByteArray& ownPrivate, const QByteArray& ownPublic, const QByteArray& peerPublic, bool server)
{
    PKey own(EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr,
                                          reinterpret_cast<const unsigned char*>(ownPrivate.constData()),
                                          size_t(ownPrivate.size())));
    QByteArray shared = own ? Shared(own.get(), peerPublic) : QByteArray();
    if (shared.isEmpty())
        return false;
    // Both ends have to hash the keys in the same order, server before client; sorting them by own
    // and peer would give each end a different key.
    const QByteArray serverKey = server ? ownPublic : peerPublic;
    const QByteArray clientKey = server ? peerPublic : ownPublic;
    m_key = DornCrypto::Sha256(QByteArray(Name) + shared + serverKey + clientKey);
    DornCrypto::Wipe(shared);
    return !m_key.isEmpty();
}

bool Link::Send(const QJsonObject& message)
{
    return Send(message, QVector<QByteArray>());
}

// Without blocks the plain text is just the JSON. With blocks it is the mark, then the object and
// each block, each behind its 4-byte length.
bool Link::Send(const QJsonObject& message, const QVector<QByteArray>& blocks)
{
    if (m_key.isEmpty())
        return false;
    QByteArray plain = QJsonDocument(message).toJson(QJsonDocument::Compact);
    if (!blocks.isEmpty()) {
        // The 5 stands for the mark and the object's length. An object of 10 bytes with one block
        // of 3 takes 5 + 10 + 4 + 3 = 22 bytes. Summed in 64 bits, so that large blocks cannot
        // overflow the check below.
        qint64 size = 5 + plain.size();
        for (const QByteArray& b : blocks)
            size += 4 + b.size();
        if (size > qint64(MaxFrame))
            return false;
        QByteArray framed;
        // Reserved in full, so that the appends do not reallocate and leave plain text behind in
        // freed memory.
        framed.reserve(int(size));
        const auto length = [&framed](int n) {
            const quint32 be = htonl(quint32(n));
            framed.append(reinterpret_cast<const char*>(&be), 4);
        };
        framed.append(BlocksMark);
        length(plain.size());
        framed.append(plain);
        for (const QByteArray& b : blocks) {
            length(b.size());
            framed.append(b);
        }
        DornCrypto::Wipe(plain);
        plain = std::move(framed);
    }
    const QByteArray sealed = DornCrypto::Seal(m_key, plain);
    DornCrypto::Wipe(plain);
    // SendFrame checks the size again, this time that of the sealed frame.
    return !sealed.isEmpty() && SendFrame(sealed);
}

int Link::Receive(QJsonObject* message, int timeoutMs)
{
    return Receive(message, timeoutMs, nullptr);
}

int Link::Receive(QJsonObject* message, int timeoutMs, QVector<QByteArray>* blocks)
{
    if (m_key.isEmpty())
        return -1;
    QByteArray sealed;
    // A maximum of 0 tells ReceiveFrame to use the limit set by SetFrameLimit.
    const int got = ReceiveFrame(&sealed, 0, timeoutMs);
    return got != 1 ? got : Open(sealed, message, blocks);
}

int Link::Open(const QByteArray& sealed, QJsonObject* message)
{
    return Open(sealed, message, nullptr);
}

// Decrypts one frame body and splits it into the object and its blocks. A caller that passes no
// blocks pointer accepts plain messages only; a frame with blocks is then an error.
int Link::Open(const QByteArray& sealed, QJsonObject* message, QVector<QByteArray>* blocks)
{
    QByteArray plain;
    if (m_key.isEmpty() || !DornCrypto::Unseal(m_key, sealed, &plain)) {
        qCWarning(lcDornLink) << "a frame did not open with the link key; closing the connection";
        return -1;
    }
    if (blocks)
        blocks->clear();
    QByteArray text;
    // JSON text cannot begin with the byte 1, so the mark tells the two forms apart without a
    // further field.
    if (!plain.isEmpty() && plain.at(0) == BlocksMark) {
        // The object's text, then its blocks, each length checked against what is left.
        const char* p = plain.constData() + 1;
        const char* const end = plain.constData() + plain.size();
        const auto length = [&p, end](qint64* n) {
            // Compares against the bytes left instead of advancing p first, so a huge length
            // cannot push the pointer past the end. With 6 bytes left, a length of 3 fails: 4 go
            // to the field and only 2 remain.
            if (end - p < 4)
                return false;
            quint32 be = 0;
            memcpy(&be, p, 4);
            p += 4;
            *n = ntohl(be);
            return *n <= end - p;
        };
        qint64 n = 0;
        bool ok = blocks && length(&n);
        if (ok) {
            text = QByteArray(p, int(n));
            p += n;
        }
        // Ends well only when the last block stops exactly at the end; 1 to 3 stray bytes fail as
        // an incomplete length.
        while (ok && p < end) {
            ok = length(&n);
            if (ok) {
                blocks->append(QByteArray(p, int(n)));
                p += n;
            }
        }
        // The object's text and the blocks were copied out above, so the decrypted buffer can be
        // wiped here.
        DornCrypto::Wipe(plain);
        if (!ok) {
            qCWarning(lcDornLink) << "a frame's blocks are malformed or not expected; closing the connection";
            if (blocks)
                blocks->clear();
            return -1;
        }
    } else {
        text = std::move(plain);
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    DornCrypto::Wipe(text);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qCWarning(lcDornLink) << "a frame held no message; closing the connection";
        return -1;
    }
    *message = doc.object();
    return 1;
}

bool Link::SendFrame(const QByteArray& body)
{
    if (m_fd < 0 || body.isEmpty() || quint32(body.size()) > MaxFrame)
        return false;
    // Held for the whole frame, so that frames sent from several threads do not mix on the wire.
    std::lock_guard<std::mutex> lock(m_writeMutex);
    quint32 size = htonl(quint32(body.size()));
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of SIGPIPE. Without
    // m_sendWait a full socket buffer makes the send fail at once.
    const int flags = MSG_NOSIGNAL | (m_sendWait ? 0 : MSG_DONTWAIT);
    // The length and the body go out from where they are, without a copy of the body behind
    // the length.
    const qint64 total = 4 + qint64(body.size());
    qint64 sent = 0;
    // Each round sends what is left. With a body of 10 bytes, total is 14; after 2 bytes went out,
    // the rest of the length and the whole body follow, and at sent = 8 the body continues from
    // its byte 4.
    while (sent < total) {
        iovec parts[2];
        int count = 0;
        if (sent < 4)
            parts[count++] = {reinterpret_cast<char*>(&size) + sent, size_t(4 - sent)};
        const qint64 from = std::max<qint64>(0, sent - 4);
        parts[count++] = {const_cast<char*>(body.constData()) + from, size_t(body.size() - from)};
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = size_t(count);
        const ssize_t n = ::sendmsg(m_fd, &message, flags);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Half a frame sent: nothing later can be read in step, so the connection ends.
            if (sent > 0)
                ::shutdown(m_fd, SHUT_RDWR);
            return false;
        }
        sent += n;
    }
    return true;
}

// Can only lower the limit, since ReceiveFrame takes the smaller of this and MaxFrame. A value of
// 0 makes it reject each frame that uses the link's limit.
void Link::SetFrameLimit(quint32 maxSize)
{
    m_frameLimit = maxSize;
}

// timeoutMs covers only the wait for the first byte. After that a failure gives -1 instead of 0,
// because a partly read frame leaves the stream out of step.
int Link::ReceiveFrame(QByteArray* body, quint32 maxSize, int timeoutMs)
{
    if (m_fd < 0)
        return -1;
    if (!WaitFor(m_fd, POLLIN, timeoutMs))
        return 0;
    // Once a frame begins, the rest has to follow within a generous time.
    const int frameMs = 60000;
    quint32 size = 0;
    if (!ReadExact(reinterpret_cast<char*>(&size), 4, frameMs))
        return -1;
    size = ntohl(size);
    if (maxSize == 0)
        maxSize = std::min(m_frameLimit.load(), MaxFrame);
    // Checked before the resize, so a wrong length does not cause a large allocation.
    if (size == 0 || size > maxSize) {
        qCWarning(lcDornLink) << "frame length" << size << "out of bounds; closing the connection";
        return -1;
    }
    body->resize(int(size));
    return ReadExact(body->data(), size, frameMs) ? 1 : -1;
}

bool Link::ReadExact(char* data, qint64 size, int timeoutMs)
{
    // Set once for the whole read, so that data arriving in small pieces does not restart the time
    // allowed for waiting.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::recv(m_fd, data + got, size_t(size - got), MSG_DONTWAIT);
        if (n > 0) {
            got += n;
            continue;
        }
        // recv returns 0 when the peer has closed its side, so the missing bytes will not come.
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        if (!WaitFor(m_fd, POLLIN, Remaining(deadline)))
            return false;
    }
    return true;
}

bool ParseAddress(const QString& address, QString* host, quint16* port)
{
    // An IPv6 address needs brackets when written here: "[::1]:8000" gives host "::1" and port
    // 8000, while a bare "::1" does not match because the second form allows no colon in the host.
    static const QRegularExpression form(QStringLiteral("^(?:\\[([0-9A-Fa-f:.]+)\\]|([^:\\[\\]/\\\\\\s]+))(?::(\\d{1,5}))?$"));
    const QRegularExpressionMatch m = form.match(address.trimmed());
    if (!m.hasMatch())
        return false;
    const QString h = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    // Port 0 tells the caller that none was given. Five digits still allow 70000, hence the range
    // check below; on false, host and port stay unwritten.
    const uint p = m.captured(3).isEmpty() ? 0 : m.captured(3).toUInt();
    if (h.isEmpty() || p > 65535)
        return false;
    *host = h;
    *port = quint16(p);
    return true;
}

// Returns a connected descriptor that the caller owns, or -1. Only "localhost" and numeric
// addresses work; no name lookup takes place, so the call does not block on one.
int Connect(const QString& host, quint16 port, int timeoutMs)
{
    QHostAddress address;
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        address = QHostAddress(QHostAddress::LocalHost);
    else if (!address.setAddress(host))
        return -1;
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto* in = reinterpret_cast<sockaddr_in*>(&storage);
        in->sin_family = AF_INET;
        in->sin_port = htons(port);
        // toIPv4Address returns host byte order, hence htonl; the IPv6 bytes below are already in
        // network order and are copied as they are.
        in->sin_addr.s_addr = htonl(address.toIPv4Address());
        length = sizeof(sockaddr_in);
    } else {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        const Q_IPV6ADDR a = address.toIPv6Address();
        memcpy(&in6->sin6_addr, &a, 16);
        length = sizeof(sockaddr_in6);
    }
    // Opened non-blocking, so that connect returns at once and timeoutMs can limit the wait.
    const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&storage), length);
    if (rc < 0 && errno == EINPROGRESS) {
        int error = 0;
        socklen_t size = sizeof error;
        // A failed connect makes the socket writable too; only SO_ERROR tells whether the
        // connection stands.
        if (WaitFor(fd, POLLOUT, timeoutMs) && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
            rc = 0;
    }
    if (rc < 0) {
        ::close(fd);
        return -1;
    }
    // Blocking from here on: the link polls before each read.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace DornProtocol
