#pragma once
// Test-only: peers that misbehave, each a QTcpServer of its own on 127.0.0.1 (port 0, so the
// system picks one) in a thread of its own, since the client calls under test block. They also
// note the heap in use as they write, so that a test sees the peak the client reached.

#include <KelCore/VeskProtocol.h>

#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <cstddef>
// The sanitizer's allocator counts live blocks only (its quarantine of freed blocks aside).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

// Bytes of heap the process holds now (live blocks, in every arena).
inline qint64 HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
#endif
}

// The warnings of the device libraries ("kel.*", "dorn.*"), from any thread; everything is passed
// on to the handler before.
class LogCapture
{
public:
    LogCapture()
    {
        s_self = this;
        m_previous = qInstallMessageHandler(&LogCapture::Handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_self = nullptr;
    }
    void Clear()
    {
        QMutexLocker lock(&m_mutex);
        m_lines.clear();
    }
    bool Contains(const QString& text)
    {
        QMutexLocker lock(&m_mutex);
        return std::any_of(m_lines.begin(), m_lines.end(), [&](const QString& l) { return l.contains(text); });
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        LogCapture* self = s_self;
        if (!self)
            return;
        const QByteArray category(context.category ? context.category : "");
        if (category.startsWith("kel.") || category.startsWith("dorn.")) {
            QMutexLocker lock(&self->m_mutex);
            self->m_lines.append(text);
        }
        if (self->m_previous)
            self->m_previous(type, context, text);
    }

    static inline LogCapture* s_self = nullptr;
    QtMessageHandler m_previous = nullptr;
    QMutex m_mutex;
    QStringList m_lines;
};

// A thread with an event loop that runs the peer's server and sockets.
class PeerThread
{
public:
    PeerThread()
    {
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        m_thread.start();
    }
    ~PeerThread()
    {
        Run([this] { delete m_server; });
        m_thread.quit();
        m_thread.wait();
        delete m_context;
    }
    PeerThread(const PeerThread&) = delete;
    PeerThread& operator=(const PeerThread&) = delete;

    // Listens on 127.0.0.1, port 0; each connection goes to onConnection in the peer's thread.
    bool Listen(std::function<void(QTcpSocket*)> onConnection)
    {
        Run([&] {
            m_server = new QTcpServer;
            QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this, onConnection] {
                while (QTcpSocket* s = m_server->nextPendingConnection()) {
                    QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                    onConnection(s);
                }
            });
            if (m_server->listen(QHostAddress(QHostAddress::LocalHost), 0))
                m_port = m_server->serverPort();
        });
        return m_port > 0;
    }
    int Port() const { return m_port; }

    void Run(const std::function<void()>& f) { QMetaObject::invokeMethod(m_context, f, Qt::BlockingQueuedConnection); }

    void Sample()
    {
        const qint64 now = HeapInUse();
        qint64 peak = m_peak.load();
        while (now > peak && !m_peak.compare_exchange_weak(peak, now)) {
        }
    }
    qint64 PeakHeap() const { return m_peak.load(); }

private:
    QThread m_thread;
    QObject* m_context = nullptr;
    QTcpServer* m_server = nullptr;
    int m_port = 0;
    std::atomic<qint64> m_peak{0};
};

// A vesk peer that knows the password: it answers hello and login as a device does, and floods
// event frames of 1 MiB where it is told to.
class VeskPeer
{
public:
    enum Flood { NoFlood, FloodOnConnect, FloodAfterHello, FloodOnPing };
    static constexpr qint64 FirstEventTime = 1000000; // "time" of the first event; +1 for each

    VeskPeer(Flood flood, int frames, const QByteArray& password, const QJsonObject& identity)
        : m_flood(flood), m_frames(frames), m_password(password), m_identity(identity)
    {
        // One frame as long as the protocol allows, whose "time" is patched per frame.
        QJsonObject e{{QStringLiteral("type"), QStringLiteral("alarm")},
                      {QStringLiteral("channel"), 1},
                      {QStringLiteral("time"), double(FirstEventTime)},
                      {QStringLiteral("data"), QString()}};
        const int pad = int(Vesk::MaxFrame) + 4 - Vesk::EncodeFrame(Vesk::Event, 0, e).size();
        e.insert(QStringLiteral("data"), QString(pad, QLatin1Char('x')));
        m_event = Vesk::EncodeFrame(Vesk::Event, 0, e);
        m_timeAt = m_event.indexOf("\"time\":" + QByteArray::number(FirstEventTime)) + 7;
    }

    bool Listen()
    {
        return m_thread.Listen([this](QTcpSocket* s) { OnConnection(s); });
    }
    int Port() const { return m_thread.Port(); }
    void SetIdentity(const QJsonObject& identity)
    {
        QMutexLocker lock(&m_mutex);
        m_identity = identity;
    }
    int FramesSent() const { return m_sent.load(); }
    int Connections() const { return m_connections.load(); }
    qint64 PeakHeap() const { return m_thread.PeakHeap(); }

private:
    struct Conn
    {
        QTcpSocket* socket = nullptr;
        QByteArray in;
        QByteArray nonce;
        int left = 0;      // frames of the flood still to send
        bool flooded = false;
        QByteArray after;  // answers sent when the flood is done
    };

    void OnConnection(QTcpSocket* s)
    {
        ++m_connections;
        auto c = std::make_shared<Conn>();
        c->socket = s;
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, c] { Read(*c); });
        QObject::connect(s, &QTcpSocket::bytesWritten, s, [this, c] { Pump(*c); });
        if (m_flood == FloodOnConnect)
            StartFlood(*c);
    }

    void StartFlood(Conn& c)
    {
        if (c.flooded)
            return;
        c.flooded = true;
        c.left = m_frames;
        Pump(c);
    }

    void Pump(Conn& c)
    {
        QTcpSocket* s = c.socket;
        while (c.left > 0 && s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 4 * 1024 * 1024) {
            QByteArray frame = m_event;
            const QByteArray time = QByteArray::number(FirstEventTime + m_frames - c.left);
            frame.replace(m_timeAt, time.size(), time);
            s->write(frame);
            --c.left;
            ++m_sent;
            m_thread.Sample();
        }
        if (c.left == 0 && !c.after.isEmpty()) {
            s->write(c.after);
            c.after.clear();
        }
    }

    void Read(Conn& c)
    {
        c.in += c.socket->readAll();
        while (c.in.size() >= Vesk::HeaderSize) {
            quint32 length = 0;
            quint16 kind = 0, tag = 0;
            if (!Vesk::DecodeHeader(c.in.constData(), &length, &kind, &tag)) {
                c.socket->abort();
                return;
            }
            if (c.in.size() < int(length) + 4)
                return;
            QJsonObject body;
            Vesk::DecodeBody(c.in.mid(Vesk::HeaderSize, int(length) - 4), &body);
            c.in.remove(0, int(length) + 4);
            Answer(c, kind, tag, body);
        }
    }

    void Answer(Conn& c, quint16 kind, quint16 tag, const QJsonObject& body)
    {
        QJsonObject out{{QStringLiteral("code"), 0}};
        switch (kind) {
        case Vesk::Hello:
            c.nonce = Vesk::RandomHex(16);
            out.insert(QStringLiteral("nonce"), QString::fromLatin1(c.nonce));
            break;
        case Vesk::Login: {
            const QByteArray cnonce = body.value(QLatin1String("cnonce")).toString().toLatin1();
            out.insert(QStringLiteral("proof"), QString::fromLatin1(Vesk::DeviceProof(m_password, c.nonce, cnonce)));
            const QByteArray key = Vesk::RandomHex(16);
            out.insert(QStringLiteral("sealedKey"),
                       QString::fromLatin1(Vesk::SealKey(m_password, c.nonce, cnonce, key).toHex()));
            QMutexLocker lock(&m_mutex);
            out.insert(QStringLiteral("device"), m_identity);
            break;
        }
        case Vesk::Ping:
        case Vesk::Subscribe:
            break;
        default:
            out.insert(QStringLiteral("code"), -10);
        }
        const QByteArray frame = Vesk::EncodeFrame(quint16(kind | Vesk::AnswerBit), tag, out);
        // An answer waits for the whole flood, so that a client sees every frame of it first.
        const bool floodFirst = kind == Vesk::Ping && m_flood == FloodOnPing && !c.flooded;
        if (floodFirst || c.left > 0) {
            c.after += frame;
            if (floodFirst)
                StartFlood(c);
            return;
        }
        c.socket->write(frame);
        if (kind == Vesk::Hello && m_flood == FloodAfterHello)
            StartFlood(c);
    }

    const Flood m_flood;
    const int m_frames;
    const QByteArray m_password;
    QMutex m_mutex;
    QJsonObject m_identity;
    QByteArray m_event;
    int m_timeAt = 0;
    std::atomic<int> m_sent{0};
    std::atomic<int> m_connections{0};
    PeerThread m_thread; // last: its sockets go before the members they use
};

// An HTTP peer: one scripted answer per request, in order, on connections of their own.
class HttpPeer
{
public:
    enum Mode { Close, KeepOpen };
    struct Answer
    {
        Answer() = default;
        Answer(const QByteArray& b, Mode m = Close, const QByteArray& e = QByteArray()) : bytes(b), mode(m), endless(e) {}
        QByteArray bytes;
        Mode mode = Close;
        QByteArray endless; // written again and again after the answer, until the client leaves
    };

    explicit HttpPeer(const QList<Answer>& answers) : m_answers(answers) {}

    bool Listen()
    {
        return m_thread.Listen([this](QTcpSocket* s) { OnConnection(s); });
    }
    int Port() const { return m_thread.Port(); }
    qint64 PeakHeap() const { return m_thread.PeakHeap(); }
    // The heads of the requests that came, in order.
    QList<QByteArray> Requests()
    {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }
    // The value of a header of a request head; empty without one.
    static QByteArray Header(const QByteArray& head, const QByteArray& name)
    {
        for (const QByteArray& line : head.split('\n')) {
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name)
                return line.mid(colon + 1).trimmed();
        }
        return QByteArray();
    }

private:
    struct Conn
    {
        QTcpSocket* socket = nullptr;
        QByteArray in;
        bool answered = false;
        QByteArray endless;
        qint64 endlessSent = 0;
    };

    void OnConnection(QTcpSocket* s)
    {
        auto c = std::make_shared<Conn>();
        c->socket = s;
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, c] { Read(*c); });
        QObject::connect(s, &QTcpSocket::bytesWritten, s, [this, c] { Pump(*c); });
    }

    void Read(Conn& c)
    {
        c.in += c.socket->readAll();
        const int end = c.in.indexOf("\r\n\r\n");
        if (c.answered || end < 0)
            return;
        c.answered = true;
        Answer a;
        {
            QMutexLocker lock(&m_mutex);
            m_requests.append(c.in.left(end + 2));
            if (m_next < m_answers.size())
                a = m_answers[m_next++];
        }
        if (a.bytes.isEmpty()) {
            c.socket->disconnectFromHost();
            return;
        }
        c.socket->write(a.bytes);
        m_thread.Sample();
        c.endless = a.endless;
        if (!c.endless.isEmpty())
            Pump(c);
        else if (a.mode == Close)
            c.socket->disconnectFromHost();
    }

    void Pump(Conn& c)
    {
        // A safety stop far beyond anything the client takes.
        constexpr qint64 Stop = 256 * 1024 * 1024;
        QTcpSocket* s = c.socket;
        while (!c.endless.isEmpty() && c.endlessSent < Stop && s->state() == QAbstractSocket::ConnectedState &&
               s->bytesToWrite() < 1024 * 1024) {
            QByteArray batch;
            while (batch.size() < 64 * 1024)
                batch += c.endless;
            s->write(batch);
            c.endlessSent += batch.size();
            m_thread.Sample();
        }
    }

    const QList<Answer> m_answers;
    QMutex m_mutex;
    int m_next = 0;
    QList<QByteArray> m_requests;
    PeerThread m_thread;
};
