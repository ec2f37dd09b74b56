#include "PellConnection.h"

#include "PellSetup.h"

#include "DornServer.h"
#include "DornWireArgs.h"

#include <test/DornTest.h>

#include <QJsonArray>
#include <QLoggingCategory>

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

// Before the key exchange ends a peer gets little time; an idle client pings every third of
// its heartbeat, so a connection silent far longer than any heartbeat is gone.
constexpr int HandshakeMs = 10000;
constexpr int IdleLimitMs = 120000;

} // namespace

PellConnection::PellConnection(PellHost* host, int fd, const QString& peer) : m_host(host), m_link(fd), m_peer(peer) {}

PellConnection::~PellConnection()
{
    Close();
    Join();
}

void PellConnection::Start()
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
    DORN_HANDLE h = nullptr;
    m_link.SetFrameLimit(DornProtocol::MaxFrameBeforeLogin);
    QByteArray identity = m_host->Identity();
    const bool exchanged = m_link.HandshakeAsServer(HandshakeMs, identity);
    PellWipe(identity);
    if (exchanged && m_host->OpenStore(&h) == DornResult::Ok && h) {
        {
            std::lock_guard<std::mutex> lock(m_handleMutex);
            m_h = h;
        }
        if (m_host->Switches().manyDevices)
            DornSetDeviceLimit(h, PellManyDevicesLimit);
        // The notices of the handle go to the client whatever its session does; the client's
        // own attach decides who hears them there.
        h->notifier.SetServerCallback(&m_noticeHolder);
        {
            std::lock_guard<std::mutex> lock(h->mutex);
            h->peerNotice = [this](unsigned code, IVMSData* now, IKelRef* before) {
                m_host->PeerChange(this, code, now, before);
            };
        }
        // Calls run one after the other on their own thread, so that pings are answered while
        // a long call (a recording service that is slow to answer) runs.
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
    }
    m_link.Shutdown();
    {
        std::lock_guard<std::mutex> lock(m_handleMutex);
        m_h = nullptr;
    }
    if (h) {
        {
            std::lock_guard<std::mutex> lock(h->mutex);
            h->peerNotice = nullptr;
        }
        h->notifier.SetServerCallback(nullptr);
        if (m_eventsAttached)
            DornEVTDetach(h, &m_eventHolder);
        DornDeleteServer(h);
    }
    SetSession(false, QString());
    m_ended = true;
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
        QJsonObject reply = Handle(message);
        reply.insert(QStringLiteral("id"), message.value(QStringLiteral("id")));
        if (!m_link.Send(reply))
            m_link.Shutdown();
        lock.lock();
    }
}

QJsonObject PellConnection::Handle(const QJsonObject& message)
{
    const QString name = message.value(QStringLiteral("call")).toString();
    const QJsonArray args = message.value(QStringLiteral("args")).toArray();
    int rc = DornResult::Failed;
    QJsonArray out;
    const bool login = name == LoginCall || name == TokenLoginCall;
    if (login && LoggedIn()) {
        // One login per connection: a new login ends the session the connection holds first,
        // as a login on a handle of the store in this process replaces its session.
        DornUserLogout(m_h, nullptr, nullptr);
        SetSession(false, QString());
    }
    if (name == EventsOnCall || name == EventsOffCall) {
        const bool on = name == EventsOnCall;
        if (on != m_eventsAttached)
            rc = on ? DornEVTAttach(m_h, &m_eventHolder) : DornEVTDetach(m_h, &m_eventHolder);
        else
            rc = DornResult::Ok;
        if (rc == DornResult::Ok)
            m_eventsAttached = on;
        return QJsonObject{{QStringLiteral("rc"), rc}};
    }
    if (!PellRunCall(name, m_h, args, &rc, &out))
        return QJsonObject{{QStringLiteral("rc"), int(DornResult::BadArgument)}};
    if ((name == WaitNoticesCall || name == WaitDeviceStateCall) && rc == DornResult::Ok) {
        // What the server hands on from other handles and from its device link reaches this
        // handle on the server's fan-out thread: that is waited for too, and then what it
        // queued here (the wait's last argument is its time in ms).
        const int ms = args.last().toInt();
        rc = m_host->WaitFanned(ms) && DornTest::WaitIdle(m_h, ms) ? int(DornResult::Ok) : int(DornResult::Failed);
    }
    if (login && rc == DornResult::Ok)
        SetSession(true, args.at(0).toString());
    else if (name == LogoutCall && rc == DornResult::Ok)
        SetSession(false, QString());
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
