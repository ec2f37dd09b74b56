#pragma once

#include <KelBase/KelRefPtr.h>
#include <KelCore/KelDevice.h>

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct DornServer;
class DornNotifier;
class IVMSDataDEV;
class VMSCloudAccount;

// Logs in to the stored devices over the network and keeps their state: one scheduling thread
// per server handle, or one for all handles of a server (DornServer::HostDeviceLink), and a few
// threads that try the devices. A session stays open per online device and is checked every
// heartbeat (RecheckInterval); a device that cannot be reached is tried again with a growing
// back-off; a refused password is not tried again until the device's connection data change.
// Each device is tried on its own time: a try that waits for a silent device holds up no other
// device's, so every device is found offline within a heartbeat and one time-out, however many
// share a host.
//
// Locks: the handle lock (DornServer::mutex) and this link's m_mutex, always taken in that order
// (handle, then link) and never the other way round; callers that hold the handle lock may call
// Wake / NoteCreated / Forget / PostStatus. A cycle takes the handle lock only briefly: once to
// retain the stored devices (a snapshot: the stored objects are never changed in place, and the
// references keep each one alive until the cycle is done with it, so no worker reads a freed
// device), and then once per slice of results to write them. It never holds the handle lock
// while it talks to a device, nor across a whole cycle.
class DornDeviceLink
{
public:
    explicit DornDeviceLink(DornServer* server);
    ~DornDeviceLink();
    DornDeviceLink(const DornDeviceLink&) = delete;
    DornDeviceLink& operator=(const DornDeviceLink&) = delete;

    // Starts the worker (once); later calls only wake it.
    void Start();
    // Ends the worker; not with the handle lock held.
    void Stop();
    // Look at the devices again now (a device was created or its connection data changed).
    void Wake();
    // A device created at run time: its first result is not part of the initial status.
    void NoteCreated(unsigned devId) { NoteCreated(QVector<unsigned>{devId}); }
    // The devices created by one call: one wake for all of them.
    void NoteCreated(const QVector<unsigned>& devIds);
    // A deleted device: nothing more is reported for it.
    void Forget(unsigned devId) { Forget(QVector<unsigned>{devId}); }
    void Forget(const QVector<unsigned>& devIds);
    // With the lock of the asking handle held: state events of the devices (all when ids is empty)
    // from what the link last found, to that handle's callback (DornQueryDeviceStatus). Devices
    // not tried yet are left out: their first result follows on its own.
    void PostStatus(const QVector<unsigned>& ids, DornNotifier& to);
    // The last state event found for the device; false before the first result.
    bool LastResult(unsigned devId, int* type, int* code);

    // Process-wide time between two checks of a device (ms, at least 10); until set, the heartbeat
    // of KelDeviceGetNetSettings.
    static void SetRecheckInterval(int ms);
    static int RecheckInterval();
    // Runs on the link's thread just before (false) and just after (true) it stores states it
    // found, with the server's lock held: tests store a change of their own in that moment.
    static void SetWriteHook(std::function<void(bool written)> hook);

private:
    struct State
    {
        qint64 dueMs = 0;
        bool tried = false;       // a result exists
        bool report = true;       // post the next result even when unchanged
        bool forInit = false;     // the next result belongs to the initial status
        bool blocked = false;     // wrong credentials: wait until they change
        QByteArray credentials;   // digest of what the last attempt used
        int type = 0;             // last event posted: 28, 29, 33 (0 none)
        int code = 0;
        int misses = 0;           // unreachable results in a row
    };
    struct Attempt;

    void Run();
    // Hands the devices that are due to the tries; false when none was due.
    void Cycle();
    void Try(Attempt& a);
    // A thread of the tries: takes attempts until the link stops, stores what they found.
    void TryLoop();
    // Stores the results waiting in m_done, a slice at a time, until none is left (one thread
    // at a time does this).
    void ApplyDone();
    // Writes the results of attempts [first, end) under one hold of the handle lock; results
    // that change nothing stored may be settled without it.
    void Apply(QVector<Attempt>& attempts, int first, int end);
    // Whether the result leaves what the store holds for the device as it is.
    static bool ChangesNothing(const Attempt& a, const State& st);
    // The link's own state after a result (m_mutex held): sessions, back-off, what was found.
    void Settle(Attempt& a, State& st, qint64 now);

    static QByteArray CredentialDigest(const IVMSDataDEV* dev);
    // The link's own service of the cloud account a device is bound to, made from the stored
    // account (its saved password) and its platform's configuration, so that the relay login
    // works also where the client's account services live in another process. Null when the
    // store holds no such account.
    std::shared_ptr<VMSCloudAccount> CloudService(const IVMSDataDEV* dev);

    std::mutex m_cloudMutex;
    std::map<unsigned, std::shared_ptr<VMSCloudAccount>> m_cloudServices; // by account id

    DornServer* m_server;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_woken = false;
    bool m_replan = false; // a result was stored: the next due time may be sooner
    bool m_firstCycle = true;
    QHash<unsigned, State> m_states;
    QHash<unsigned, KEL_DEVICE> m_sessions; // open sessions of online devices
    quint64 m_writtenEpoch = 0;             // the handle's cache epoch after the link's last write
    std::thread m_thread;
    // The tries: attempts waiting for a thread, the devices being tried, results to store.
    std::vector<std::thread> m_tryThreads;
    std::vector<Attempt> m_queue;
    size_t m_queueHead = 0; // the next attempt of m_queue to take
    QSet<unsigned> m_trying;
    std::vector<Attempt> m_done;
    int m_idleTries = 0;
    bool m_applying = false;
    std::condition_variable m_work;
    // The devices as the last cycle read them, reused while the handle's cache is unchanged.
    QVector<KelRefPtr<IVMSDataDEV>> m_snapshot;
    QVector<QByteArray> m_digests;
    quint64 m_snapshotEpoch = 0;
    qint64 m_lastCycleMs = 0;
};
