// The embedded event service's record and the parts of its store that the service's source
// files share: each thread's connection to the store, the schema, the notes and the device
// events' queue. Only the client library's event sources include it.
#pragma once

#include <DornClient/DornClient.h>
#include <DornClient/DornStoreConfig.h>
#include <KelBase/KelRefPtr.h>

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class DornServer;
class IVMSEvent;

namespace DornEventsStore {
inline std::atomic<quint64> g_serviceSerial{0};
} // namespace DornEventsStore

struct DornEventService
{
    DornServer* server = nullptr;
    QString path;
    DornStoreConfig config; // the store's: SQLite (path) or its database server
    // Never reused: names the connections that threads keep for this service.
    const quint64 serial = ++DornEventsStore::g_serviceSerial;
    std::mutex mutex;
    unsigned nextId = 0;
    // The store's bounds, alike in every service of the store (set from any of its sessions).
    std::atomic<int> maxRows{100000};
    std::atomic<int> pictureDays{30};
    bool ready = false;
    // Devices whose event entries are known to be stored.
    QSet<unsigned> entriesMade;
    // Lasting events: (device, code, source) -> id of the row their end updates.
    QHash<QString, unsigned> open;

    // The devices' own events, read over their sessions by one worker. Of the services of one
    // store in a process (SightServer's, one per logged-in console), only one reads and writes;
    // the others follow it: every event it stores goes to each of them.
    std::atomic<bool> reading{false};
    std::atomic<bool> following{false};
    std::thread worker;
    std::mutex workerMutex;
    std::condition_variable workerWake;
    bool workerStop = false;

    // What the worker read, waiting for the writer.
    struct Pending
    {
        KelRefPtr<IVMSEvent> event;
        QByteArray picture;
        qint64 remote = 0; // its id in the local SightEvents, for an event that came through it
    };
    std::thread writer;
    std::mutex intakeMutex;
    std::condition_variable intakeWake;
    std::deque<Pending> intake;
    bool intakeStop = false;
    qint64 read = 0;
    qint64 dropped = 0;
    // Of the writer, under the service lock.
    qint64 stored = 0;
    qint64 storeNs = 0;

    ~DornEventService() { StopWorker(); }
    void StopWorker()
    {
        {
            std::lock_guard<std::mutex> lock(workerMutex);
            workerStop = true;
        }
        workerWake.notify_all();
        if (worker.joinable())
            worker.join();
        // The writer stores what is queued before it ends.
        {
            std::lock_guard<std::mutex> lock(intakeMutex);
            intakeStop = true;
        }
        intakeWake.notify_all();
        if (writer.joinable())
            writer.join();
    }
};

namespace DornEventsStore {

// This thread's connection to the service's store (see the file comment).
class Db
{
public:
    explicit Db(DornEventService* s);
    bool ok() const { return m_ok; }
    QSqlDatabase db() const { return m_db; }

private:
    QSqlDatabase m_db;
    bool m_ok = false;
};

bool Exec(QSqlQuery& q);
// Makes the tables and indexes once per service, moving an earlier version's rows.
bool EnsureSchema(DornEventService* s, Db& db);
// The opening of a call on the store: the service's lock for as long as the call lives, this
// thread's connection and the schema made. A call that is not ok() touches nothing.
class StoreCall
{
public:
    explicit StoreCall(DornEventService* s) : m_lock(s->mutex), m_db(s), m_ok(m_db.ok() && EnsureSchema(s, m_db)) {}
    bool ok() const { return m_ok; }
    QSqlDatabase db() const { return m_db.db(); }

private:
    std::lock_guard<std::mutex> m_lock;
    Db m_db;
    bool m_ok;
};
// The log table's columns, added to a table of an earlier version (the log records' part).
bool EnsureLogColumns(QSqlDatabase db);
DornEventService* Service(DORN_EVT_HANDLE e);

bool EventExists(QSqlDatabase db, unsigned eventId);
// The console doubles single quotes before a note travels; the stored note is the typed one.
QString WireToText(const QString& wire);
bool InsertNote(QSqlDatabase db, unsigned eventId, unsigned evtDevId, const QString& user, const QString& note);

// Queues an event read from a device (or from the local SightEvents, with its id there) for the
// writer; beyond the queue's bound it is dropped and counted.
void Enqueue(DornEventService* s, KelRefPtr<IVMSEvent> event, QByteArray picture, qint64 remote = 0);

// SightEvents keeps its port in its settings file in the suite's configuration folder.
quint16 LocalEventServicePort();
// The worker that reads the devices' own events and hands devices over to the local SightEvents.
void RunDeviceEvents(DornEventService* s);

} // namespace DornEventsStore
