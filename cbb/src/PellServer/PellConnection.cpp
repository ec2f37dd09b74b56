#include "PellConnection.h"

#include "PellDoor.h"
#include "PellSetup.h"

#include "DornServer.h"
#include "DornWireArgs.h"

#include <test/DornTest.h>

#include <QJsonArray>
#include <QLoggingCategory>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>

Q_DECLARE_LOGGING_CATEGORY(lcPell)

namespace {

// Calls a connection answers itself rather than its handle.
const QString LoginCall = QStringLiteral("DornUserLogin");
const QString TokenLoginCall = QStringLiteral("DornUserLoginToken");
const QString LogoutCall = QStringLiteral("DornUserLogout");
const QString EventsOnCall = QStringLiteral("DornEVTAttach");
const QString EventsOffCall = QStringLiteral("DornEVTDetach");
const QString WaitNoticesCall = QStringLiteral("DornWaitNotices");
const QString WaitDeviceStateCall = QStringLiteral("DornWaitDeviceState");

// A logged-in client pings every third of its heartbeat, so a session silent far longer than
// any heartbeat is gone.
constexpr int IdleLimitMs = 120000;

QJsonObject Refusal(int rc)
{
    return QJsonObject{{QStringLiteral("rc"), rc}};
}

} // namespace

PellConnection::PellConnection(PellHost* host, int fd, const QString& peer) : m_host(host), m_link(fd), m_peer(peer)
{
    m_link.SetFrameLimit(DornProtocol::MaxFrameBeforeLogin);
}

PellConnection::~PellConnection()
{
    Close();
    Join();
    ReleaseHandle();
}

// --- Before the login -------------------------------------------------------------------------

int PellConnection::ReadFrame()
{
    const int fd = m_link.Descriptor();
    for (;;) {
        char* into = nullptr;
        int want = 0;
        if (m_frameHead) {
            if (m_frame.size() != 4)
                m_frame.resize(4);
            into = m_frame.data() + m_frameHave;
            want = 4 - m_frameHave;
        } else {
            into = m_frame.data() + m_frameHave;
            want = m_frame.size() - m_frameHave;
        }
        // Exactly what the frame still lacks: what follows it stays in the socket for whoever
        // reads next (the session's thread after a login).
        const ssize_t n = ::recv(fd, into, size_t(want), MSG_DONTWAIT);
        if (n == 0)
            return -1;
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
        m_frameHave += int(n);
        if (m_frameHave < (m_frameHead ? 4 : m_frame.size()))
            continue;
        if (!m_frameHead)
            return 1;
        quint32 size = 0;
        memcpy(&size, m_frame.constData(), 4);
        size = ntohl(size);
        const quint32 limit = m_phase == Phase::Hello ? DornProtocol::MaxFrameBeforeKey : DornProtocol::MaxFrameBeforeLogin;
        if (m_phase == Phase::New || size == 0 || size > limit) {
            qCDebug(lcPell) << "a frame of" << m_peer << "before its login is out of bounds; closing its connection";
            return -1;
        }
        m_frameHead = false;
        m_frame.resize(int(size));
        m_frameHave = 0;
    }
}

PellConnection::Step PellConnection::Work()
{
    switch (m_phase) {
    case Phase::New: {
        QByteArray identity = m_host->Identity();
        const QByteArray hello = m_link.ServerHello(identity);
        PellWipe(identity);
        // Until the login nothing waits on a peer that does not read.
        m_link.SetSendWait(false);
        if (hello.isEmpty() || !m_link.SendRaw(hello))
            return Step::Close;
        m_phase = Phase::Hello;
        return Step::Again;
    }
    case Phase::Hello: {
        const bool ok = m_link.TakeClientHello(m_frame);
        m_frame.clear();
        m_frameHave = 0;
        m_frameHead = true;
        if (!ok)
            return Step::Close;
        m_phase = Phase::Calls;
        return Step::Again;
    }
    case Phase::Calls: {
        QJsonObject message;
        if (!m_parked.isEmpty()) {
            message = m_parked;
            m_parked = QJsonObject();
        } else {
            const int opened = m_link.Open(m_frame, &message);
            m_frame.clear();
            m_frameHave = 0;
            m_frameHead = true;
            if (opened != 1)
                return Step::Close;
        }
        return Answer(message);
    }
    case Phase::Session:
        break;
    }
    return Step::Close;
}

PellConnection::Step PellConnection::Answer(const QJsonObject& message)
{
    if (message.contains(QStringLiteral("ping")))
        return m_link.Send(QJsonObject{{QStringLiteral("pong"), message.value(QStringLiteral("ping"))}}) ? Step::Again
                                                                                                           : Step::Close;
    if (!message.value(QStringLiteral("call")).isString()) {
        qCDebug(lcPell) << "a message of" << m_peer << "is no call; closing its connection";
        return Step::Close;
    }
    const QString name = message.value(QStringLiteral("call")).toString();
    if (name == LoginCall || name == TokenLoginCall) {
        // Failed logins of this connection and of its address make the next one wait; no
        // thread waits meanwhile.
        const Clock::time_point notBefore = std::max(m_notBefore, m_host->Throttle().NotBefore(m_peer));
        if (notBefore > Clock::now()) {
            m_notBefore = notBefore;
            m_parked = message;
            return Step::Later;
        }
    }
    QVector<QByteArray> blocks;
    QJsonObject reply = Handle(message, &blocks);
    reply.insert(QStringLiteral("id"), message.value(QStringLiteral("id")));
    if (LoggedIn()) {
        m_phase = Phase::Session;
        m_link.SetSendWait(true);
        return m_link.Send(reply, blocks) ? Step::Session : Step::Close;
    }
    return m_link.Send(reply, blocks) ? Step::Again : Step::Close;
}

bool PellConnection::OpenHandle()
{
    if (!m_host->TakeStoreSlot()) {
        m_host->Log(QStringLiteral("%1: no login while the server holds its most sessions").arg(m_peer));
        return false;
    }
    DORN_HANDLE h = nullptr;
    if (m_host->OpenStore(&h) != DornResult::Ok || !h) {
        m_host->GiveStoreSlot();
        return false;
    }
    h->loginSource = m_peer;
    h->deviceLimit = m_host->DeviceLimit();
    h->eventServerDeviceLimit = m_host->EventServerDeviceLimit();
    // The notices of the handle go to the client whatever its session does; the client's own
    // attach decides who hears them there.
    h->notifier.SetServerCallback(&m_noticeHolder);
    {
        std::lock_guard<std::mutex> lock(h->mutex);
        h->peerNotice = [this](unsigned code, IVMSData* now, IKelRef* before) {
            m_host->PeerChange(this, code, now, before);
        };
    }
    std::lock_guard<std::mutex> lock(m_handleMutex);
    m_h = h;
    m_slot = true;
    return true;
}

void PellConnection::ReleaseHandle()
{
    DORN_HANDLE h = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_handleMutex);
        std::swap(h, m_h);
    }
    if (!h)
        return;
    {
        std::lock_guard<std::mutex> lock(h->mutex);
        h->peerNotice = nullptr;
    }
    h->notifier.SetServerCallback(nullptr);
    if (m_eventsAttached)
        DornEVTDetach(h, &m_eventHolder);
    m_eventsAttached = false;
    DornDeleteServer(h);
    if (m_slot)
        m_host->GiveStoreSlot();
    m_slot = false;
}

void PellConnection::CountLogin(bool ok)
{
    m_host->Throttle().Count(m_peer, ok);
    m_failures = ok ? 0 : m_failures + 1;
    m_notBefore = Clock::now() + PellThrottle::Delay(m_failures);
}

void PellConnection::WaitForThrottle()
{
    const Clock::time_point until = std::max(m_notBefore, m_host->Throttle().NotBefore(m_peer));
    while (!m_closing && Clock::now() < until)
        std::this_thread::sleep_for(std::min<Clock::duration>(until - Clock::now(), std::chrono::milliseconds(50)));
}

// --- The session ------------------------------------------------------------------------------

void PellConnection::StartSession()
{
    m_thread = std::thread([this] { Run(); });
}

void PellConnection::Close()
{
    m_closing = true;
    m_link.Shutdown();
}

void PellConnection::Join()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

bool PellConnection::LoggedIn() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_loggedIn;
}

bool PellConnection::Session(PellDTOClient* row) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_loggedIn)
        return false;
    row->ip = CKelString(m_peer);
    row->account = CKelString(m_account);
    row->loginTime = CKelString(m_loginTime.toString(Qt::ISODate));
    row->reserved = CKelString();
    return true;
}

void PellConnection::SetSession(bool on, const QString& account)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_loggedIn == on)
            return;
        m_loggedIn = on;
        // Large frames only from a logged-in peer; set before the login's answer goes out.
        m_link.SetFrameLimit(on ? DornProtocol::MaxFrame : DornProtocol::MaxFrameBeforeLogin);
        m_account = on ? account : QString();
        m_loginTime = on ? QDateTime::currentDateTime() : QDateTime();
    }
    m_host->Log(on ? QStringLiteral("%1 logged in as %2").arg(m_peer, account)
                   : QStringLiteral("%1 logged out").arg(m_peer));
    m_host->SessionsChanged();
}

void PellConnection::Run()
{
    // Calls run one after the other on their own thread, so that pings are answered while a
    // long call (a recording service that is slow to answer) runs.
    std::thread executor([this] { Execute(); });
    for (;;) {
        QJsonObject message;
        const int got = m_link.Receive(&message, IdleLimitMs);
        if (got <= 0 || m_closing)
            break;
        if (message.contains(QStringLiteral("ping"))) {
            m_link.Send(QJsonObject{{QStringLiteral("pong"), message.value(QStringLiteral("ping"))}});
            continue;
        }
        if (!message.value(QStringLiteral("call")).isString()) {
            qCWarning(lcPell) << "a message of" << m_peer << "is no call; closing its connection";
            break;
        }
        {
            std::lock_guard<std::mutex> lock(m_callMutex);
            m_calls.push_back(message);
        }
        m_callWake.notify_one();
    }
    {
        std::lock_guard<std::mutex> lock(m_callMutex);
        m_callsEnd = true;
    }
    m_callWake.notify_one();
    executor.join();
    m_link.Shutdown();
    ReleaseHandle();
    SetSession(false, QString());
    m_ended = true;
    m_host->SessionEnded();
}

void PellConnection::Execute()
{
    std::unique_lock<std::mutex> lock(m_callMutex);
    for (;;) {
        m_callWake.wait(lock, [&] { return m_callsEnd || !m_calls.empty(); });
        if (m_callsEnd)
            return;
        const QJsonObject message = std::move(m_calls.front());
        m_calls.pop_front();
        lock.unlock();
        QVector<QByteArray> blocks;
        QJsonObject reply = Handle(message, &blocks);
        reply.insert(QStringLiteral("id"), message.value(QStringLiteral("id")));
        // The notices of what the call changed go out before its answer: the client keeps its
        // copy of the objects by them, and reads its own write there once the answer is in.
        if (m_h)
            m_h->notifier.WaitDelivered();
        if (!m_link.Send(reply, blocks))
            m_link.Shutdown();
        lock.lock();
    }
}

QJsonObject PellConnection::Handle(const QJsonObject& message, QVector<QByteArray>* blocks)
{
    const DornWire::ReplyBlocks replyBlocks(blocks);
    const QString name = message.value(QStringLiteral("call")).toString();
    const QJsonArray args = message.value(QStringLiteral("args")).toArray();
    // The one check of the session: a call the connection may not make yet gets its refusal
    // and nothing else.
    if (!PellCallAllowed(name, LoggedIn()))
        return Refusal(DornResult::NotLoggedIn);
    int rc = DornResult::Failed;
    QJsonArray out;
    const bool login = name == LoginCall || name == TokenLoginCall;
    if (login) {
        if (m_phase == Phase::Session)
            WaitForThrottle();
        if (LoggedIn()) {
            // One login per connection: a new login ends the session the connection holds
            // first, as a login on a handle of the store in this process replaces its session.
            DornUserLogout(m_h, nullptr, nullptr);
            SetSession(false, QString());
        }
        // The store is opened for a login only: a peer that has not logged in holds none.
        if (!m_h && !OpenHandle())
            return Refusal(DornResult::Failed);
    }
    if (name == EventsOnCall || name == EventsOffCall) {
        const bool on = name == EventsOnCall;
        if (on != m_eventsAttached)
            rc = on ? DornEVTAttach(m_h, &m_eventHolder) : DornEVTDetach(m_h, &m_eventHolder);
        else
            rc = DornResult::Ok;
        if (rc == DornResult::Ok)
            m_eventsAttached = on;
        return Refusal(rc);
    }
    // Before any login the first-account calls run on the server's own handle.
    DORN_HANDLE h = m_h ? m_h : m_host->HostHandle();
    if (!PellRunCall(name, h, args, &rc, &out)) {
        if (login && m_phase != Phase::Session)
            ReleaseHandle();
        return Refusal(DornResult::BadArgument);
    }
    if ((name == WaitNoticesCall || name == WaitDeviceStateCall) && rc == DornResult::Ok) {
        // What the server hands on from other handles and from its device link reaches this
        // handle on the server's fan-out thread: that is waited for too, and then what it
        // queued here (the wait's last argument is its time in ms).
        const int ms = args.last().toInt();
        rc = m_host->WaitFanned(ms) && DornTest::WaitIdle(m_h, ms) ? int(DornResult::Ok) : int(DornResult::Failed);
    }
    if (login) {
        CountLogin(rc == DornResult::Ok);
        if (rc == DornResult::Ok) {
            SetSession(true, args.at(0).toString());
        } else if (m_phase != Phase::Session) {
            // A failed login leaves nothing open behind it.
            ReleaseHandle();
            return Refusal(rc);
        }
    } else if (name == LogoutCall && rc == DornResult::Ok) {
        SetSession(false, QString());
    }
    return QJsonObject{{QStringLiteral("rc"), rc}, {QStringLiteral("out"), out}};
}

void PellConnection::ApplyPeerChange(unsigned code, IVMSData* now, IKelRef* before)
{
    std::lock_guard<std::mutex> handleLock(m_handleMutex);
    if (!m_h)
        return;
    std::lock_guard<std::mutex> lock(m_h->mutex);
    m_h->ApplyPeerChange(code, now, dynamic_cast<IVMSData*>(before), true);
}

void PellConnection::ApplyLinkNotice(unsigned code, IVMSData* events)
{
    std::lock_guard<std::mutex> handleLock(m_handleMutex);
    if (!m_h)
        return;
    std::lock_guard<std::mutex> lock(m_h->mutex);
    m_h->ApplyLinkNotice(code, events);
}

void PellConnection::ApplyLimits(int devices, int eventServerDevices)
{
    std::lock_guard<std::mutex> handleLock(m_handleMutex);
    if (!m_h)
        return;
    m_h->deviceLimit = devices;
    m_h->eventServerDeviceLimit = eventServerDevices;
}

int PellConnection::OnNotice(void* context, unsigned code, void*, void* p2, void* p3)
{
    auto* self = static_cast<PellConnection*>(context);
    auto* obj = static_cast<IVMSData*>(p2);
    auto* second = dynamic_cast<IVMSData*>(static_cast<IKelRef*>(p3));
    self->m_link.Send(QJsonObject{{QStringLiteral("notice"), double(code)},
                                  {QStringLiteral("obj"), DornWire::PutObject(obj)},
                                  {QStringLiteral("second"), DornWire::PutObject(second)}});
    return 0;
}

int PellConnection::OnEvent(void* context, unsigned code, void*, void* p2, void*)
{
    auto* self = static_cast<PellConnection*>(context);
    self->m_link.Send(QJsonObject{{QStringLiteral("event"), double(code)},
                                  {QStringLiteral("obj"), DornWire::PutObject(static_cast<IVMSData*>(p2))}});
    return 0;
}
