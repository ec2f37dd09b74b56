#pragma once
// One client connection of the server. Until it logs in it has no thread and no store handle of
// its own: the server's door (PellDoor.h) reads its frames and hands each whole one to one of
// its few workers, which runs Work(). A login opens the connection's handle on the server's
// store; from then on the session's threads read the calls, run each on that handle and
// answer, and change notices and event-feed items of the handle are pushed to the client.

#include <PellServer/PellServer.h>

#include <DornClient/DornClient.h>
#include <DornClient/DornProtocol.h>
#include <KelBase/IKelCallback.h>

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct PellSwitches;
class PellConnection;
class PellThrottle;

// What a connection needs of its server.
class PellHost
{
public:
    virtual ~PellHost() = default;
    // A handle on the server's store (DornResult codes), using the server's device link.
    virtual int OpenStore(DORN_HANDLE* h) const = 0;
    // The server's own handle, for the calls that run before any login.
    virtual DORN_HANDLE HostHandle() const = 0;
    // A store handle for a login; false when the server holds as many as it may.
    virtual bool TakeStoreSlot() = 0;
    virtual void GiveStoreSlot() = 0;
    // The devices a handle of this server stores at most, and an event server serves.
    virtual int DeviceLimit() const = 0;
    virtual int EventServerDeviceLimit() const = 0;
    virtual PellThrottle& Throttle() = 0;
    // The server's long-term key of the key exchange.
    virtual QByteArray Identity() const = 0;
    // The set of logged-in connections changed.
    virtual void SessionsChanged() = 0;
    // A session ended (its threads are done or about to be): the door reaps it.
    virtual void SessionEnded() = 0;
    virtual void Log(const QString& line) = 0;
    // A change stored through one connection, for the others (borrowed objects; the host
    // keeps its own references until it hands them on).
    virtual void PeerChange(PellConnection* from, unsigned code, IVMSData* now, IKelRef* before) = 0;
    // Waits until what was handed on by then reached every connection; false on time-out.
    virtual bool WaitFanned(int ms) = 0;
};

class PellConnection
{
public:
    using Clock = std::chrono::steady_clock;

    PellConnection(PellHost* host, int fd, const QString& peer);
    ~PellConnection();
    PellConnection(const PellConnection&) = delete;
    PellConnection& operator=(const PellConnection&) = delete;

    const QString& Peer() const { return m_peer; }
    int Descriptor() const { return m_link.Descriptor(); }

    // --- Before the login: the door's side (the door thread, or one worker at a time) ---------
    // Reads what the socket holds of the frame being read, without waiting: -1 closed or a
    // length out of bounds, 0 the frame is not whole yet, 1 it is.
    int ReadFrame();
    enum class Step {
        Again,   // wait for the next frame
        Later,   // a login that waits for its throttle: run Work() again at NotBefore()
        Close,   // the peer broke the protocol or cannot be answered
        Session, // logged in: StartSession() takes the connection over
    };
    // The hello at the start, then each whole frame: the key exchange, pings, and the calls
    // allowed before a login (every other call is refused, nothing else answered).
    Step Work();
    Clock::time_point NotBefore() const { return m_notBefore; }

    // --- The session ----------------------------------------------------------------------
    void StartSession();
    // Ends the connection; the session's threads finish on their own (Join waits for them).
    void Close();
    void Join();
    bool Ended() const { return m_ended.load(); }
    bool LoggedIn() const;
    // The row of a logged-in connection; false without a session.
    bool Session(PellDTOClient* row) const;
    // A change another connection stored: this connection's cache follows and its client hears
    // of it. Never called with another handle's lock held.
    void ApplyPeerChange(unsigned code, IVMSData* now, IKelRef* before);
    // A state notice of the server's device link: the client hears it while logged in.
    void ApplyLinkNotice(unsigned code, IVMSData* events);
    // The server's device limits changed.
    void ApplyLimits(int devices, int eventServerDevices);

private:
    enum class Phase { New, Hello, Calls, Session };
    Step Answer(const QJsonObject& message);
    bool OpenHandle();
    void ReleaseHandle();
    void Run();
    void Execute();
    // The reply to a call; the compact forms of the lists it hands back go into blocks, to be
    // sent beside it.
    QJsonObject Handle(const QJsonObject& call, QVector<QByteArray>* blocks);
    // Waits (on this connection's own thread) until its throttle lets a login run.
    void WaitForThrottle();
    void CountLogin(bool ok);
    void SetSession(bool on, const QString& account);
    static int OnNotice(void* context, unsigned code, void* p1, void* p2, void* p3);
    static int OnEvent(void* context, unsigned code, void* p1, void* p2, void* p3);

    PellHost* m_host;
    DornProtocol::Link m_link;
    const QString m_peer;
    Phase m_phase = Phase::New;
    // The frame being read before the login: its length, then its body.
    QByteArray m_frame;
    int m_frameHave = 0;
    bool m_frameHead = true;
    QJsonObject m_parked; // a login waiting for its throttle
    Clock::time_point m_notBefore{};
    int m_failures = 0; // failed logins of this connection
    std::mutex m_handleMutex; // guards m_h against its deletion
    DORN_HANDLE m_h = nullptr;
    bool m_slot = false; // m_h holds one of the server's store slots
    std::thread m_thread;
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_closing{false};
    mutable std::mutex m_mutex; // guards the session fields
    bool m_loggedIn = false;
    QString m_account;
    QDateTime m_loginTime;
    IKelCallback m_noticeHolder{this, &PellConnection::OnNotice};
    IKelCallback m_eventHolder{this, &PellConnection::OnEvent};
    bool m_eventsAttached = false;
    std::mutex m_callMutex;
    std::condition_variable m_callWake;
    std::deque<QJsonObject> m_calls;
    bool m_callsEnd = false;
};

// Whether a connection may make the call: before a login only the logins and the calls of an
// empty store's first account; every call of the table after it.
bool PellCallAllowed(const QString& name, bool loggedIn);
// The calls a connection runs: false when the name is unknown or the arguments do not fit.
bool PellRunCall(const QString& name, DORN_HANDLE h, const QJsonArray& args, int* rc, QJsonArray* out);
