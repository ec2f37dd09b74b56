#pragma once
// The client end of a handle whose server runs in another process: one connection, a reader
// thread that hands replies to the waiting calls and notices to the handle's notice thread, and
// the heartbeat that finds a lost connection.

#include "DornReplica.h"
#include "DornWireArgs.h"

#include <DornClient/DornProtocol.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

struct DornServer;

class DornRemote
{
public:
    // Connects and exchanges keys; null when the server does not answer.
    static std::unique_ptr<DornRemote> Connect(DornServer* owner, const QString& host, quint16 port, int heartbeatMs);
    ~DornRemote();
    DornRemote(const DornRemote&) = delete;
    DornRemote& operator=(const DornRemote&) = delete;

    // One call and its reply; Failed when the connection is lost (or gets lost meanwhile).
    // blocks: the byte blocks the reply carries (its lists name them; DornWire::BlockSource).
    int Call(const char* name, const QJsonArray& args, QJsonArray* out, QVector<QByteArray>* blocks = nullptr);
    bool Lost() const { return m_lost.load(); }
    // Ends the connection (the reader thread included) without a lost-connection notice. Calls
    // of other threads waiting for a reply end with Failed; Close returns once every call is
    // out of this object, so that it may go right after.
    void Close();

    // The session's objects kept here (DornReplica.h). StartReplica once a login succeeded:
    // the fills are asked for and filed on the reader thread, nothing waits for them.
    // DropReplica when the session ends (or before another login).
    const DornReplica& Replica() const { return m_replica; }
    void StartReplica();
    void DropReplica();

private:
    DornRemote(DornServer* owner, int fd, int heartbeatMs);
    void Read();
    void MarkLost();
    // Asks the server for the type's objects; the answer is filed on the reader thread.
    void FillReplica(int type);
    // A reply to a call whose answer the reader thread takes itself.
    using Answer = std::function<void(int rc, const QJsonArray& out, const QVector<QByteArray>& blocks)>;
    void Post(const char* name, const QJsonArray& args, Answer answer);
    // A thread's call inside this object, from Enter (false: the connection is closing or lost,
    // nothing was entered) to Leave.
    bool Enter();
    void Leave();

    DornServer* m_owner;
    DornProtocol::Link m_link;
    const int m_heartbeatMs;
    std::thread m_reader;
    std::atomic<bool> m_lost{false};
    std::atomic<bool> m_closing{false};
    std::mutex m_mutex;
    std::condition_variable m_replied;
    int m_inside = 0;                  // calls between Enter and Leave
    std::condition_variable m_left;    // the last of them left
    qint64 m_nextId = 0;
    struct Reply
    {
        QJsonObject message;
        QVector<QByteArray> blocks;
    };
    std::map<qint64, Reply> m_replies;
    std::map<qint64, Answer> m_answers; // calls answered on the reader thread
    DornReplica m_replica;
};

// A call of the public interface made on the server of a remote handle, with the same
// parameters; the arguments the call fills are filled from the reply.
template <class... P, class... A>
int DornRemoteCall(DornRemote* remote, const char* name, int (*f)(struct DornServer*, P...), A&&... args)
{
    QJsonArray out;
    QVector<QByteArray> blocks;
    const int rc = remote->Call(name, DornWire::PutArgs(f, args...), &out, &blocks);
    const DornWire::BlockSource source(&blocks);
    // What the call filled and this build cannot read fails the call (the log says why).
    if (!DornWire::TakeArgs(f, out, std::forward<A>(args)...))
        return DornResult::Failed;
    return rc;
}

// First line (after the failure point) of every public call a remote handle forwards.
#define DORN_REMOTE(h, fn, ...)                                       \
    do {                                                              \
        if ((h) && (h)->remote)                                       \
            return DornRemoteCall((h)->remote.get(), #fn, &fn, ##__VA_ARGS__); \
    } while (0)

// The same for an overloaded call, named with its function type.
#define DORN_REMOTE_AS(h, fn, type, ...)                                                    \
    do {                                                                                    \
        if ((h) && (h)->remote)                                                             \
            return DornRemoteCall((h)->remote.get(), #fn, static_cast<type>(&fn), ##__VA_ARGS__); \
    } while (0)

// The same for a call on an event-service handle: the server runs it on the event service of
// the connection's handle; type is its form with the server handle in place of the event handle.
struct DornEventService;
DornServer* DornEServerOf(struct DornEventService* e);
#define DORN_EVT_REMOTE(e, fn, type, ...)                                                        \
    do {                                                                                         \
        DornServer* owner_ = DornEServerOf(e);                                                   \
        if (owner_ && owner_->remote)                                                            \
            return DornRemoteCall(owner_->remote.get(), #fn, static_cast<type>(nullptr), ##__VA_ARGS__); \
    } while (0)

// Reads of a remote handle answered from the objects its session keeps (DornReplica.h), as the
// server answers them. False when the handle is not remote or the type is not kept (yet): the
// call then goes to the server.
// The kept object of that type and id (null when there is none).
bool DornKeptFind(DornServer* h, int type, unsigned id, KelRefPtr<IVMSData>* found);
// Copies of every kept object of the type appended to list (not null); *rc the number added.
bool DornKeptAll(DornServer* h, int type, IVMSList* list, int* rc);
// The stored object of the type copied into out, as DornCopyStored gives it.
bool DornKeptCopy(DornServer* h, int type, unsigned id, IVMSData* out, int* rc);

// First line after the failure point of a read of the type's whole list.
#define DORN_KEPT_ALL(h, type, list)                                   \
    do {                                                               \
        int keptRc_ = 0;                                               \
        if ((list) && DornKeptAll((h), (type), (list), &keptRc_))      \
            return keptRc_;                                            \
    } while (0)

// The same for a typed read of one object (DornCopyStored's results).
#define DORN_KEPT_COPY(h, type, id, out)                               \
    do {                                                               \
        int keptRc_ = 0;                                               \
        if (DornKeptCopy((h), (type), (id), (out), &keptRc_))          \
            return keptRc_;                                            \
    } while (0)

// Process-wide heartbeat of new connections; at least 100 ms.
int DornHeartbeatMs();
