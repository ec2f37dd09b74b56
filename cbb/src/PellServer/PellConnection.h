#pragma once
// One client connection of the server: its worker thread reads the calls, runs each on the
// connection's own handle of the server's store and answers; change notices and event-feed
// items of that handle are pushed to the client as they come.

#include <PellServer/PellServer.h>

#include <DornClient/DornClient.h>
#include <DornClient/DornProtocol.h>
#include <KelBase/IKelCallback.h>

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct PellSwitches;
class PellConnection;

// What a connection needs of its server.
class PellHost
{
public:
    virtual ~PellHost() = default;
    virtual QString StorePath() const = 0;
    // A handle on the server's store (DornResult codes), using the server's device link.
    virtual int OpenStore(DORN_HANDLE* h) const = 0;
    virtual const PellSwitches& Switches() const = 0;
    // The server's long-term key of the key exchange.
    virtual QByteArray Identity() const = 0;
    // The set of logged-in connections changed.
    virtual void SessionsChanged() = 0;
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
    PellConnection(PellHost* host, int fd, const QString& peer);
    ~PellConnection();
    PellConnection(const PellConnection&) = delete;
    PellConnection& operator=(const PellConnection&) = delete;

    void Start();
    // Ends the connection; the worker finishes on its own (Join waits for it).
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

private:
    void Run();
    void Execute();
    QJsonObject Handle(const QJsonObject& call);
    void SetSession(bool on, const QString& account);
    static int OnNotice(void* context, unsigned code, void* p1, void* p2, void* p3);
    static int OnEvent(void* context, unsigned code, void* p1, void* p2, void* p3);

    PellHost* m_host;
    DornProtocol::Link m_link;
    const QString m_peer;
    std::mutex m_handleMutex; // guards m_h against its deletion
    DORN_HANDLE m_h = nullptr;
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

// The calls a connection runs: false when the name is unknown or the arguments do not fit.
bool PellRunCall(const QString& name, DORN_HANDLE h, const QJsonArray& args, int* rc, QJsonArray* out);
