// The embedded event service and the operation log of the client library.
//
// Storage: one SQLite file beside the management store ("<store>.events"), or on a database
// server the store's own database (the tables' names differ from the store's). Qt's connections
// belong to the thread that opened them, and these calls come from the UI thread and from
// worker threads, so each thread keeps one connection per service, used under the service lock
// (opening one costs more than most calls). Every value reaches SQL as a bound parameter.
//
// The devices' own events: one worker reads every device session and only queues what it
// reads; a second one writes the queue in transactions of up to 500 events (whatever came
// while the last one was written), so reading never waits for the store.
//
// Events of the devices handed to the local SightEvents come from its feed; SightEvents keeps
// them with their notes and pictures, so this store remembers each one's id there
// (remote_events), takes its notes to SightEvents, and reads back what SightEvents kept while
// this server did not follow its feed.

#include <DornClient/DornClient.h>
#include <KelBase/CPacket.h>
#include <KelBase/KelCrypto.h>
#include <KelCore/KelDeviceEventText.h>
#include <KelCore/KelDevice.h>
#include <PellEvent/PellEClient.h>
#include <PellEvent/PellEvent.h>
#include <Platform/Platform.h>
#include <SightCore/IVMSList.h>

#include "DornEventsRows.h"
#include "DornRemote.h"
#include "DornServer.h"
#include "DornSession.h"
#include "DornSql.h"

#include <test/DornEventsTest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QSet>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <set>
#include <thread>
#include <memory>
#include <mutex>
#include <vector>

namespace {
std::atomic<quint64> g_serviceSerial{0};
}

struct DornEventService
{
    DornServer* server = nullptr;
    QString path;
    DornStoreConfig config; // the store's: SQLite (path) or its database server
    // Never reused: names the connections that threads keep for this service.
    const quint64 serial = ++g_serviceSerial;
    std::mutex mutex;
    unsigned nextId = 0;
    int maxRows = 100000;
    int pictureDays = 30;
    bool ready = false;
    // Devices whose event entries are known to be stored.
    QSet<unsigned> entriesMade;
    // Lasting events: (device, code, source) -> id of the row their end updates.
    QHash<QString, unsigned> open;

    // The devices' own events, read over their sessions by one worker.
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

namespace {

std::mutex g_servicesMutex;
std::map<DornServer*, std::unique_ptr<DornEventService>>& Services()
{
    static std::map<DornServer*, std::unique_ptr<DornEventService>> services;
    return services;
}

// Serials of the services not released yet.
std::mutex g_liveMutex;
std::set<quint64>& LiveSerials()
{
    static std::set<quint64> live;
    return live;
}

std::atomic<int> g_connectionSerial{0};

// The connections this thread opened, by service serial; closed when the thread ends, or on the
// thread's next call once their service is released.
struct ThreadConnections
{
    std::map<quint64, QString> names;

    static void Drop(const QString& name)
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    ~ThreadConnections()
    {
        // After the application object is gone the process is ending (the main thread's
        // objects, or a pool thread stopped by the application's end): the system closes the
        // files, and Qt's thread bookkeeping may already be torn down.
        if (!QCoreApplication::instance())
            return;
        // removeDatabase closes the connection itself, without asking which thread this is
        // (that question can create a thread object while a thread ends).
        for (const auto& entry : names)
            QSqlDatabase::removeDatabase(entry.second);
    }
    void DropReleased()
    {
        std::vector<quint64> gone;
        {
            std::lock_guard<std::mutex> lock(g_liveMutex);
            for (const auto& entry : names) {
                if (!LiveSerials().count(entry.first))
                    gone.push_back(entry.first);
            }
        }
        for (quint64 serial : gone) {
            Drop(names[serial]);
            names.erase(serial);
        }
    }
};
thread_local ThreadConnections t_connections;

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// This thread's connection to the service's store (see the file comment).
class Db
{
public:
    explicit Db(DornEventService* s)
    {
        t_connections.DropReleased();
        auto it = t_connections.names.find(s->serial);
        if (it != t_connections.names.end()) {
            m_db = QSqlDatabase::database(it->second, false);
            m_ok = m_db.isOpen();
            if (m_ok)
                return;
            ThreadConnections::Drop(it->second);
            t_connections.names.erase(it);
            m_db = QSqlDatabase();
        }
        const QString name = QStringLiteral("dornevents-%1").arg(g_connectionSerial.fetch_add(1));
        // The events name devices and carry their pictures: the file is its owner's only, made so
        // before SQLite writes into it, and so are its log files (SQLite gives new ones the
        // file's permissions; those of an earlier version are set here).
        const bool file = !s->config.IsServer() && s->path != QLatin1String(":memory:");
        if (file && !QFile::exists(s->path)) {
            QFile made(s->path);
            if (made.open(QIODevice::WriteOnly))
                made.setPermissions(OwnerOnly);
        }
        m_ok = DornSql::Open(s->config, s->path, name);
        if (!m_ok)
            return;
        if (file) {
            for (const char* suffix : {"", "-wal", "-shm"}) {
                if (QFile::exists(s->path + QLatin1String(suffix)))
                    QFile::setPermissions(s->path + QLatin1String(suffix), OwnerOnly);
            }
            QSqlQuery q(QSqlDatabase::database(name, false));
            q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        }
        t_connections.names[s->serial] = name;
        m_db = QSqlDatabase::database(name, false);
    }
    bool ok() const { return m_ok; }
    QSqlDatabase db() const { return m_db; }

private:
    QSqlDatabase m_db;
    bool m_ok = false;
};

bool Exec(QSqlQuery& q)
{
    if (q.exec())
        return true;
    qWarning("event service: %s", qPrintable(q.lastError().text()));
    return false;
}

bool EnsureLogColumns(QSqlDatabase db);

bool EnsureSchema(DornEventService* s, Db& db)
{
    if (s->ready)
        return true;
    QSqlQuery q(db.db());
    // A store of an earlier version keeps its events as JSON rows: they move into columns.
    if (DornEventsNeedsMigration(db.db())) {
        QHash<unsigned, QString> guids;
        {
            std::lock_guard<std::mutex> serverLock(s->server->mutex);
            auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            s->server->GetAll(VMSType::Device, list.Get());
            for (IVMSData* item : list->GetTable())
                guids.insert(item->GetID(), static_cast<IVMSDataDEV*>(item)->GetGUID());
        }
        if (!DornEventsMigrate(db.db(), guids))
            return false;
    }
    if (!q.exec(DornSql::Ddl(db.db(), kDornEventsTable)))
        return false;
    for (int i = 0; i < kDornEventsIndexCount; ++i) {
        if (!q.exec(QString::fromLatin1(kDornEventsIndexes[i])))
            return false;
    }
    const char* statements[] = {
        "CREATE TABLE IF NOT EXISTS notes (id INTEGER PRIMARY KEY AUTOINCREMENT, event INTEGER, "
        "evtdev INTEGER, \"user\" TEXT, note TEXT, time INTEGER)",
        "CREATE TABLE IF NOT EXISTS pictures (event INTEGER PRIMARY KEY, time INTEGER, data BLOB)",
        "CREATE TABLE IF NOT EXISTS entries (devid INTEGER, key INTEGER, body TEXT, "
        "PRIMARY KEY (devid, key))",
        "CREATE TABLE IF NOT EXISTS oplog (id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT)",
        // Events that came through the local SightEvents: their ids there, where their notes live.
        "CREATE TABLE IF NOT EXISTS remote_events (event INTEGER PRIMARY KEY, remote INTEGER)",
        "CREATE INDEX IF NOT EXISTS remote_events_remote ON remote_events (remote)",
        "CREATE INDEX IF NOT EXISTS notes_event ON notes (event)",
    };
    for (const char* sql : statements) {
        if (!q.exec(DornSql::Ddl(db.db(), sql)))
            return false;
    }
    if (!EnsureLogColumns(db.db()))
        return false;
    if (q.exec(QStringLiteral("SELECT MAX(id) FROM events")) && q.next())
        s->nextId = q.value(0).toUInt();
    s->ready = true;
    return true;
}

DornEventService* Service(DORN_EVT_HANDLE e)
{
    return e;
}

QString OpenKey(unsigned devId, unsigned code, int src)
{
    return QStringLiteral("%1:%2:%3").arg(devId).arg(code).arg(src);
}

// The codes a device's entries are made for, by source kind.
const unsigned kDeviceCodes[] = {0x1000003, 0x1000004, 0x1000005, 0x1000006, 0x1000007};
const unsigned kChannelCodes[] = {
    0x3010001, 0x3010002, 0x3010003, 0x3010004, 0x3010005, 0x3020001, 0x3020002, 0x3020003,
    0x3030001, 0x3030002, 0x3030003, 0x3030004, 0x3030005, 0x3030006, 0x3030007, 0x3030008,
    0x3030009, 0x303000A, 0x303000B, 0x303000C, 0x303000D, 0x303000E, 0x303000F, 0x3030010,
    0x3030022, 0x303002C, 0x3030030, 0x3030031, 0x3030032, 0x3030033, 0x3030034, 0x3030036,
    0x3030037, 0x3030038, 0x3030039, 0x303003A, 0x303003B};

// Level alarms of people counting and crowd density are configured under their group code.
unsigned GroupCode(unsigned code)
{
    if (code >= 0x3030023 && code <= 0x303002B)
        return 0x3030022;
    if (code >= 0x303002D && code <= 0x303002F)
        return 0x303002C;
    return code;
}

bool StoreEntry(QSqlDatabase db, IVMSEventCFG* entry)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO entries (devid, key, body) VALUES (?, ?, ?) "
                             "ON CONFLICT (devid, key) DO UPDATE SET body = excluded.body"));
    q.addBindValue(entry->GetDevID());
    q.addBindValue(QString::number(entry->GetKey()));
    q.addBindValue(QString::fromStdString(entry->ToJsonString()));
    return Exec(q);
}

KelRefPtr<IVMSEventCFG> LoadEntry(QSqlDatabase db, unsigned devId, quint64 key)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT body FROM entries WHERE devid = ? AND key = ?"));
    q.addBindValue(devId);
    q.addBindValue(QString::number(key));
    if (!Exec(q) || !q.next())
        return nullptr;
    auto entry = KelRefPtr<IVMSEventCFG>::Adopt(IVMSEventCFG::CreateObject());
    entry->LoadJsonString(q.value(0).toString().toStdString());
    return entry;
}

bool HasEntries(QSqlDatabase db, unsigned devId)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM entries WHERE devid = ? LIMIT 1"));
    q.addBindValue(devId);
    return Exec(q) && q.next();
}

int CreateEntries(QSqlDatabase db, unsigned devId, int channels, int alarmIns, int netAlarms = 0)
{
    if (HasEntries(db, devId))
        return 0;
    db.transaction();
    // A store that refuses one entry (another writer holds it) is not asked for the others.
    bool ok = true;
    auto add = [&](unsigned code, int chan) {
        if (!ok)
            return;
        auto entry = KelRefPtr<IVMSEventCFG>::Adopt(IVMSEventCFG::CreateObject());
        entry->SetDevID(devId);
        entry->SetEvent(code);
        entry->SetChanID(chan);
        entry->Enable(true);
        entry->SetPriority(2);
        entry->GetEventACT();
        ok = StoreEntry(db, entry.Get());
    };
    for (unsigned code : kDeviceCodes)
        add(code, 0);
    for (int i = 0; i < alarmIns; ++i)
        add(0x2000001, 512 + i + 1);
    for (int i = 1; i <= netAlarms; ++i)
        add(0x2010001, 2000 + i);
    for (int c = 1; c <= channels; ++c) {
        for (unsigned code : kChannelCodes)
            add(code, c);
    }
    if (ok && db.commit())
        return 0;
    db.rollback();
    return DornResult::StoreError;
}

void Trim(DornEventService* s, QSqlDatabase db)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM events"));
    if (!Exec(q) || !q.next())
        return;
    const qint64 excess = q.value(0).toLongLong() - s->maxRows;
    if (excess > 0) {
        QSqlQuery d(db);
        d.prepare(QStringLiteral("DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY id LIMIT ?)"));
        d.addBindValue(excess);
        Exec(d);
        QSqlQuery n(db);
        n.prepare(QStringLiteral("DELETE FROM notes WHERE event NOT IN (SELECT id FROM events)"));
        Exec(n);
        QSqlQuery p(db);
        p.prepare(QStringLiteral("DELETE FROM pictures WHERE event NOT IN (SELECT id FROM events)"));
        Exec(p);
        QSqlQuery r(db);
        r.prepare(QStringLiteral("DELETE FROM remote_events WHERE event NOT IN (SELECT id FROM events)"));
        Exec(r);
    }
    QSqlQuery p(db);
    p.prepare(QStringLiteral("DELETE FROM pictures WHERE time < ?"));
    p.addBindValue(QDateTime::currentMSecsSinceEpoch() - qint64(s->pictureDays) * 86400000);
    Exec(p);
}

bool EventExists(QSqlDatabase db, unsigned eventId)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM events WHERE id = ?"));
    q.addBindValue(eventId);
    return Exec(q) && q.next();
}

// The console doubles single quotes before a note travels; the stored note is the typed one.
QString WireToText(const QString& wire)
{
    QString text = wire;
    text.replace(QStringLiteral("''"), QStringLiteral("'"));
    return text;
}

bool InsertNote(QSqlDatabase db, unsigned eventId, unsigned evtDevId, const QString& user,
                const QString& note)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO notes (event, evtdev, \"user\", note, time) VALUES (?, ?, ?, ?, ?)"));
    q.addBindValue(eventId);
    q.addBindValue(evtDevId);
    q.addBindValue(user);
    q.addBindValue(WireToText(note));
    q.addBindValue(QDateTime::currentMSecsSinceEpoch());
    if (!Exec(q))
        return false;
    // The stored event carries its note count, so searches read it back.
    QSqlQuery r(db);
    r.prepare(QStringLiteral("UPDATE events SET notes = notes + 1 WHERE id = ?"));
    r.addBindValue(eventId);
    return Exec(r);
}

// A device event as the device sends it, made into a raw event.
KelRefPtr<IVMSEvent> FromDeviceEvent(unsigned devId, const KelDeviceEvent& in, QByteArray* jpeg)
{
    KelDeviceEventFields f;
    if (!KelReadDeviceEvent(in, &f, jpeg))
        return nullptr;
    auto event = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
    event->SetDevID(devId);
    event->SetEvent(f.code);
    event->SetCode(f.state);
    event->SetSrcID(f.sourceId);
    event->SetChnID(f.channelId);
    if (f.state == 1)
        event->SetTimeS(f.ms);
    else
        event->SetTimeE(f.ms);
    return event;
}

// The stored device (and channel) of an event, read under the handle lock.
struct RaiseSource
{
    KelRefPtr<IVMSData> device;
    KelRefPtr<IVMSDataCHN> channel;
    QString alarmInName; // an alarm input's stored name (source 512 + its index)
};

RaiseSource LookUpLocked(DornEventService* s, IVMSEvent* event)
{
    RaiseSource source;
    source.device.Reset(s->server->GetObject(VMSType::Device, event->GetDevID()));
    if (source.device && event->GetChnID() > 0 && event->GetChnID() < 512)
        s->server->QueryChannel(event->GetDevID(), event->GetChnID(), source.channel.Out());
    const int src = event->GetSrcID();
    if (source.device && event->GetChnID() == 0 && src > 512 && src < 1024) {
        auto inputs = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        s->server->QueryByOwner(VMSType::AlarmIn, inputs.Get(), VMSType::Device, event->GetDevID());
        for (IVMSData* d : inputs->GetTable()) {
            const auto* port = VMSDataCast<IVMSDataPORT>(d);
            if (port && port->GetPortIndex() == src - 512) {
                source.alarmInName = port->GetPortName();
                break;
            }
        }
    }
    return source;
}

RaiseSource LookUp(DornEventService* s, IVMSEvent* event)
{
    std::lock_guard<std::mutex> serverLock(s->server->mutex);
    return LookUpLocked(s, event);
}

// Entries read while one batch is written, by (device, key); null for none.
using EntryCache = QHash<QPair<unsigned, quint64>, KelRefPtr<IVMSEventCFG>>;

// Stores one event: with the service lock held, the schema ready and insert prepared by
// DornEventsPrepareStore. 0 stored (the caller posts it), 1 its entry is disabled, or
// StoreError. cache, when given, keeps the entries read for the next events of a batch.
int RaiseLocked(DornEventService* s, QSqlDatabase db, IVMSEvent* event, const RaiseSource& source,
                const QByteArray& picture, EntryCache* cache, QSqlQuery& insert)
{
    auto* dev = static_cast<IVMSDataDEV*>(source.device.Get());
    if (!s->entriesMade.contains(dev->GetID())
        && CreateEntries(db, dev->GetID(), qMax(1, dev->GetChanNumber()), qMax(0, dev->GetPortINumber()),
                         DornNetAlarmCount(dev)) == 0)
        s->entriesMade.insert(dev->GetID());
    const int src = event->GetSrcID();
    const quint64 key = IVMSEvent::GetEventID(GroupCode(event->GetEvent()), src);
    KelRefPtr<IVMSEventCFG> entry;
    const QPair<unsigned, quint64> cacheKey(dev->GetID(), key);
    if (cache && cache->contains(cacheKey)) {
        entry = cache->value(cacheKey);
    } else {
        entry = LoadEntry(db, dev->GetID(), key);
        if (cache)
            cache->insert(cacheKey, entry);
    }
    if (entry && !entry->IsEnabled())
        return 1;

    event->SetDeviceName(dev->GetName());
    event->SetAddress(dev->GetAddress());
    event->SetDeviceType(dev->GetType());
    event->SetEVTDeviceID(dev->GetEventSVR());
    if (source.channel)
        event->SetChannelName(source.channel->GetChnName());
    else if (!source.alarmInName.trimmed().isEmpty())
        event->SetChannelName(source.alarmInName);
    else if (event->GetChannelName().isEmpty() && src > 0)
        event->SetChannelName(QStringLiteral("%1").arg(src));
    if (entry) {
        event->SetPriority(entry->GetPriority());
        event->SetEventACTData(entry->GetEventACTData());
    }
    event->GetEventACT();
    // The event's mode names its source's family, the top byte of its code (1 device, 2 alarm
    // input or network alarm, 3 video channel): pages that act on channel or alarm-input events
    // read it. A mode the sender set stays.
    if (event->GetEventMode() == 0)
        event->SetEventMode(int((event->GetEvent() >> 24) & 0xFF));
    event->SetNotify(false);
    event->SetWriteLog(true);

    const QString openKey = OpenKey(dev->GetID(), event->GetEvent(), src);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (event->GetCode() == 1) {
        event->SetID(++s->nextId);
        if (event->GetTimeS() == 0)
            event->SetTimeS(now);
        event->SetTimeE(0);
        s->open.insert(openKey, event->GetID());
    } else {
        const unsigned id = s->open.take(openKey);
        if (event->GetTimeE() == 0)
            event->SetTimeE(now);
        if (id != 0) {
            // The end of a lasting alarm updates its row: keep the start as stored.
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT times, notes FROM events WHERE id = ?"));
            q.addBindValue(id);
            if (Exec(q) && q.next()) {
                event->SetTimeS(q.value(0).toLongLong());
                event->SetNoteNum(q.value(1).toInt());
            }
            event->SetID(id);
        } else {
            event->SetID(++s->nextId);
            if (event->GetTimeS() == 0)
                event->SetTimeS(event->GetTimeE());
        }
    }
    if (!DornEventsStoreRow(insert, event, dev->GetGUID()))
        return DornResult::StoreError;
    if (!picture.isEmpty()) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO pictures (event, time, data) VALUES (?, ?, ?) ON CONFLICT (event) "
                                 "DO UPDATE SET time = excluded.time, data = excluded.data"));
        q.addBindValue(event->GetID());
        q.addBindValue(now);
        q.addBindValue(picture);
        Exec(q);
    }
    if (s->nextId % 256 == 0)
        Trim(s, db);
    return DornResult::Ok;
}

// Events of a transaction at most: a longer one would hold the service lock (and the searches
// of the UI) for too long.
const size_t kBatchEvents = 500;
// Events waiting for the writer at most; beyond, the newest are dropped and counted.
const size_t kMaxPending = 200000;

// Writes one batch of queued events in one transaction, then posts the stored ones. False when
// the store could not take it (not opened, held by another writer past the busy time-out, full):
// nothing of the batch is kept and the service is as before, so the batch can be tried again.
bool StoreBatch(DornEventService* s, std::vector<DornEventService::Pending>& batch)
{
    std::vector<RaiseSource> sources(batch.size());
    {
        QHash<QPair<unsigned, quint64>, RaiseSource> seen;
        std::lock_guard<std::mutex> serverLock(s->server->mutex);
        for (size_t i = 0; i < batch.size(); ++i) {
            IVMSEvent* event = batch[i].event.Get();
            // Alarm inputs share channel 0: their source tells them apart.
            const QPair<unsigned, quint64> key(event->GetDevID(),
                                               quint64(unsigned(event->GetChnID())) << 32 | unsigned(event->GetSrcID()));
            auto it = seen.find(key);
            if (it == seen.end())
                it = seen.insert(key, LookUpLocked(s, event));
            sources[i] = *it;
        }
    }
    std::lock_guard<std::mutex> lock(s->mutex);
    QElapsedTimer took;
    took.start();
    Db db(s);
    if (!db.ok() || !EnsureSchema(s, db))
        return false;
    QSqlDatabase conn = db.db();
    // Entries of new devices first: they are written in a transaction of their own.
    for (const RaiseSource& source : sources) {
        auto* dev = static_cast<IVMSDataDEV*>(source.device.Get());
        if (dev && !s->entriesMade.contains(dev->GetID())) {
            if (CreateEntries(conn, dev->GetID(), qMax(1, dev->GetChanNumber()), qMax(0, dev->GetPortINumber()),
                              DornNetAlarmCount(dev)) != 0)
                return false;
            s->entriesMade.insert(dev->GetID());
        }
    }
    // The write lock up front: a store another writer holds fails here, before any row (a
    // database server takes its row locks as it writes).
    QSqlQuery control(conn);
    if (!control.exec(DornSql::IsServer(conn) ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    const unsigned nextId = s->nextId;
    const QHash<QString, unsigned> open = s->open;
    auto undo = [&] {
        control.exec(QStringLiteral("ROLLBACK"));
        s->nextId = nextId;
        s->open = open;
        return false;
    };
    QSqlQuery insert(conn);
    if (!DornEventsPrepareStore(insert))
        return undo();
    // An event of SightEvents may come twice (pushed, and read back after a lost feed): a start
    // already taken, or an end of an event already ended, is not taken again.
    QSqlQuery taken(conn);
    taken.prepare(QStringLiteral("SELECT e.timee FROM remote_events r JOIN events e ON e.id = r.event WHERE r.remote = ?"));
    QSqlQuery remote(conn);
    remote.prepare(QStringLiteral("INSERT INTO remote_events (event, remote) VALUES (?, ?) "
                                  "ON CONFLICT (event) DO UPDATE SET remote = excluded.remote"));
    EntryCache cache;
    std::vector<IVMSEvent*> stored;
    stored.reserve(batch.size());
    for (size_t i = 0; i < batch.size(); ++i) {
        if (!sources[i].device)
            continue;
        if (batch[i].remote > 0) {
            taken.addBindValue(batch[i].remote);
            if (!Exec(taken))
                return undo();
            const bool known = taken.next();
            const bool ended = known && taken.value(0).toLongLong() != 0;
            taken.finish();
            if (known && (batch[i].event->GetCode() == 1 || ended))
                continue;
        }
        const int rc = RaiseLocked(s, conn, batch[i].event.Get(), sources[i], batch[i].picture, &cache, insert);
        if (rc == DornResult::Ok && batch[i].remote > 0) {
            remote.addBindValue(batch[i].event->GetID());
            remote.addBindValue(batch[i].remote);
            if (!Exec(remote))
                return undo();
        }
        if (rc == DornResult::Ok)
            stored.push_back(batch[i].event.Get());
        else if (rc != 1)
            return undo();
    }
    remote.finish();
    taken.finish();
    insert.finish();
    if (!control.exec(QStringLiteral("COMMIT")))
        return undo();
    for (IVMSEvent* event : stored)
        s->server->notifier.PostEvent(event->GetEvent(), event);
    s->stored += qint64(stored.size());
    s->storeNs += took.nsecsElapsed();
    return true;
}

void RunIntake(DornEventService* s)
{
    for (;;) {
        std::vector<DornEventService::Pending> batch;
        {
            std::unique_lock<std::mutex> lock(s->intakeMutex);
            s->intakeWake.wait(lock, [s] { return s->intakeStop || !s->intake.empty(); });
            if (s->intake.empty())
                break; // stopped, and everything queued is stored
            const size_t n = qMin(s->intake.size(), kBatchEvents);
            batch.reserve(n);
            for (size_t i = 0; i < n; ++i) {
                batch.push_back(std::move(s->intake.front()));
                s->intake.pop_front();
            }
        }
        if (StoreBatch(s, batch))
            continue;
        std::unique_lock<std::mutex> lock(s->intakeMutex);
        if (s->intakeStop) {
            // Ending, and the store still refuses: what is left cannot be kept.
            qWarning("event service: %zu device events not stored, the event store refuses them",
                     batch.size() + s->intake.size());
            s->dropped += qint64(batch.size() + s->intake.size());
            s->intake.clear();
            break;
        }
        qWarning("event service: the event store refuses %zu device events; trying again", batch.size());
        // Back at the front, in their order; tried again after a pause.
        for (auto it = batch.rbegin(); it != batch.rend(); ++it)
            s->intake.push_front(std::move(*it));
        s->intakeWake.wait_for(lock, std::chrono::milliseconds(500), [s] { return s->intakeStop; });
    }
}

void Enqueue(DornEventService* s, KelRefPtr<IVMSEvent> event, QByteArray picture, qint64 remote = 0)
{
    {
        std::lock_guard<std::mutex> lock(s->intakeMutex);
        ++s->read;
        if (s->intake.size() >= kMaxPending) {
            if (s->dropped++ % 10000 == 0)
                qWarning("event service: the store falls behind, device events dropped (%lld so far)",
                         static_cast<long long>(s->dropped));
            return;
        }
        s->intake.push_back({std::move(event), std::move(picture), remote});
    }
    s->intakeWake.notify_one();
}

// A device that is disabled or disconnected by hand gets no session at SightEvents, as the
// server's device link opens none to it.
bool Enabled(const IVMSDataDEV* dev)
{
    return dev->IsEnabled() && !dev->GetManaulDisc();
}

// What the management server hands the local SightEvents: its pairing and its address.
std::mutex g_pairingMutex;
QString g_pairingId;
QString g_serverAddress;

// SightEvents keeps its port in its settings file in the suite's configuration folder.
quint16 LocalEventServicePort()
{
    QSettings settings(Platform::SuiteConfigFolder() + QStringLiteral("/SightEvents.ini"), QSettings::IniFormat);
    const quint16 port = quint16(settings.value(QStringLiteral("port"), 8432).toInt() & 0xFFFF);
    return port ? port : 8432;
}

// The devices of the local SightEvents (assigned to its row, or to no event server), handed over
// when they change and again after a failed try; SightEvents keeps them, so that their events are
// kept while this server is down.
struct HandOver
{
    QByteArray sent;   // a hash of what the last accepted login carried
    qint64 retryAt = 0;
    // While subscribed, the events of the handed devices come from SightEvents, which reads
    // them; the ids of those devices.
    std::unique_ptr<PellEClient> feed;
    QSet<unsigned> handed;

    bool Feeding() const { return feed && feed->Connected(); }

    // Only with the local server's row (the client makes it): a store without one hands nothing.
    void Run(DornEventService* s, const QList<KelRefPtr<IVMSDataDEV>>& devices, qint64 now)
    {
        const quint16 port = LocalEventServicePort();
        unsigned localId = 0;
        for (const KelRefPtr<IVMSDataDEV>& dev : devices) {
            if (dev->GetType() == IVMSDataDEV::EventServer && dev->GetAddress() == QLatin1String("127.0.0.1") &&
                dev->GetIPPort() == port)
                localId = dev->GetID();
        }
        if (localId == 0) {
            feed.reset();
            handed.clear();
            return;
        }
        QJsonObject login{{QStringLiteral("role"), QStringLiteral("server")}};
        {
            std::lock_guard<std::mutex> lock(g_pairingMutex);
            login.insert(QStringLiteral("id"), g_pairingId);
            login.insert(QStringLiteral("address"), g_serverAddress);
        }
        QSet<unsigned> ids;
        QList<QPair<QJsonObject, QString>> entries; // without the password, and the password
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const KelRefPtr<IVMSDataDEV>& dev : devices) {
            if (dev->GetType() == 50 || dev->GetType() == 51 || dev->GetAddress().isEmpty())
                continue;
            if (dev->GetEventSVR() != 0 && dev->GetEventSVR() != localId)
                continue;
            ids.insert(dev->GetID());
            const QJsonObject entry{{QStringLiteral("id"), qint64(dev->GetID())},
                                    {QStringLiteral("name"), dev->GetName()},
                                    {QStringLiteral("address"), dev->GetAddress()},
                                    {QStringLiteral("port"), dev->GetIPPort()},
                                    {QStringLiteral("user"), dev->GetUser()},
                                    {QStringLiteral("type"), dev->GetType()},
                                    {QStringLiteral("channels"), dev->GetChanNumber()},
                                    {QStringLiteral("enabled"), Enabled(dev.Get())}};
            entries.append(qMakePair(entry, dev->GetPwd()));
            hash.addData(QJsonDocument(entry).toJson(QJsonDocument::Compact));
            hash.addData(dev->GetPwd().toUtf8());
        }
        // Kept as a hash: the list carries the devices' passwords.
        hash.addData(QJsonDocument(login).toJson(QJsonDocument::Compact));
        const QByteArray digest = hash.result();
        if (digest == sent && now < retryAt && Feeding())
            return;
        // Only to a SightEvents that proved it holds the key this server proved it holds (the
        // pairing key, unpaired the installation key), the passwords sealed with the key of that
        // connection; never in the clear.
        PellEClient client;
        bool ok = false;
        if (client.Connect(QStringLiteral("127.0.0.1"), port, 500)) {
            QJsonArray list;
            for (const auto& e : entries) {
                QJsonObject entry = e.first;
                QByteArray plain = e.second.toUtf8();
                entry.insert(QStringLiteral("sealedPassword"), client.Seal(plain));
                plain.fill('\0');
                list.append(entry);
            }
            QJsonObject request = login;
            request.insert(QStringLiteral("devices"), list);
            const int rc = client.Call(QStringLiteral("login"), request, 2000).value(QStringLiteral("rc")).toInt(-1);
            if (rc != 0)
                qWarning("event service: the local SightEvents refused the devices (%d)", rc);
            ok = rc == 0;
        }
        // The same list goes again now and then: a SightEvents started since has it then.
        sent = ok ? digest : QByteArray();
        retryAt = now + (ok ? 30000 : 5000);
        if (!ok) {
            feed.reset();
            handed.clear();
            return;
        }
        handed = ids;
        if (Feeding())
            return;
        feed = std::make_unique<PellEClient>();
        feed->onEvent = [s](const QJsonObject& e) { Take(s, e); };
        if (!feed->Connect(QStringLiteral("127.0.0.1"), port, 500) ||
            feed->Subscribe(QStringLiteral("management server")) != 0) {
            feed.reset();
            handed.clear();
            return;
        }
        CatchUp(s, port);
    }

    // The events SightEvents kept while this server did not follow it (it was down, or the
    // feed was lost), read back after the last one taken from it, a page at a time. A store that
    // never took one from it leaves SightEvents' earlier history there.
    static void CatchUp(DornEventService* s, quint16 port)
    {
        qint64 after = 0;
        {
            std::lock_guard<std::mutex> lock(s->mutex);
            Db db(s);
            if (!db.ok() || !EnsureSchema(s, db))
                return;
            QSqlQuery q(db.db());
            if (q.exec(QStringLiteral("SELECT MAX(remote) FROM remote_events")) && q.next())
                after = q.value(0).toLongLong();
        }
        if (after <= 0)
            return;
        PellEClient client;
        if (!client.Connect(QStringLiteral("127.0.0.1"), port, 500))
            return;
        const int pageSize = 200;
        for (int page = 0; page < 500; ++page) {
            const QJsonObject reply = client.Call(
                QStringLiteral("events"), QJsonObject{{QStringLiteral("after"), after}, {QStringLiteral("limit"), pageSize}}, 5000);
            if (reply.value(QStringLiteral("rc")).toInt(-1) != 0)
                return;
            const QJsonArray events = reply.value(QStringLiteral("events")).toArray();
            for (const QJsonValue& v : events) {
                QJsonObject e = v.toObject();
                after = qMax(after, e.value(QStringLiteral("id")).toVariant().toLongLong());
                const qint64 ended = e.value(QStringLiteral("timee")).toVariant().toLongLong();
                if (e.value(QStringLiteral("code")).toInt() != 1) {
                    Take(s, e);
                    continue;
                }
                // A lasting event that ended since: its start, then its end.
                Take(s, e);
                if (ended > 0) {
                    e.insert(QStringLiteral("code"), 0);
                    e.remove(QStringLiteral("picture"));
                    Take(s, e);
                }
            }
            if (events.size() < pageSize)
                return;
        }
    }

    // An event SightEvents read, raised here as one read from the device.
    static void Take(DornEventService* s, const QJsonObject& in)
    {
        auto event = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
        event->SetDevID(in.value(QStringLiteral("devid")).toVariant().toUInt());
        event->SetEvent(in.value(QStringLiteral("event")).toVariant().toUInt());
        const int state = in.value(QStringLiteral("code")).toInt(1);
        event->SetCode(state);
        event->SetSrcID(in.value(QStringLiteral("srcid")).toInt());
        event->SetChnID(in.value(QStringLiteral("chnid")).toInt());
        if (state == 1)
            event->SetTimeS(in.value(QStringLiteral("times")).toVariant().toLongLong());
        else
            event->SetTimeE(in.value(QStringLiteral("timee")).toVariant().toLongLong());
        Enqueue(s, std::move(event), QByteArray::fromBase64(in.value(QStringLiteral("picture")).toString().toLatin1()),
                in.value(QStringLiteral("id")).toVariant().toLongLong());
    }
};

void RunDeviceEvents(DornEventService* s)
{
    struct Session
    {
        KEL_DEVICE dev = nullptr;
        QString key; // address, port and user it was opened with
        qint64 retryAt = 0;
    };
    QHash<unsigned, Session> sessions;
    qint64 nextScan = 0;
    bool gotAny = false;
    HandOver handOver;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(s->workerMutex);
            if (s->workerStop)
                break;
        }
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (now >= nextScan) {
            nextScan = now + 2000;
            QList<KelRefPtr<IVMSDataDEV>> devices;
            {
                std::lock_guard<std::mutex> serverLock(s->server->mutex);
                if (s->server->LoggedIn()) {
                    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
                    s->server->GetAll(VMSType::Device, list.Get());
                    for (IVMSData* item : list->GetTable())
                        devices << KelRefPtr<IVMSDataDEV>::Retain(static_cast<IVMSDataDEV*>(item));
                }
            }
            if (!devices.isEmpty())
                handOver.Run(s, devices, now);
            const bool feeding = handOver.Feeding();
            QSet<unsigned> seen;
            for (const KelRefPtr<IVMSDataDEV>& dev : qAsConst(devices)) {
                // Recording and event servers raise no device events; a device served by
                // another event server is that server's; the local SightEvents' devices come
                // through it while it sends them.
                if (dev->GetType() == 50 || dev->GetType() == 51 || dev->GetAddress().isEmpty())
                    continue;
                if (feeding && handOver.handed.contains(dev->GetID()))
                    continue;
                seen.insert(dev->GetID());
                const QString key = QStringLiteral("%1:%2:%3").arg(dev->GetAddress()).arg(dev->GetIPPort()).arg(dev->GetUser());
                Session& session = sessions[dev->GetID()];
                if (session.dev && session.key != key) {
                    KelDeviceClose(session.dev);
                    session.dev = nullptr;
                }
                if (session.dev || now < session.retryAt)
                    continue;
                KEL_DEVICE opened = nullptr;
                if (KelDeviceLoginTo(&opened, dev->GetAddress(), dev->GetIPPort(), dev->GetUser(), dev->GetPwd(), false,
                                     nullptr) == 0 && KelDeviceSubscribe(opened) == 0) {
                    session.dev = opened;
                    session.key = key;
                } else {
                    KelDeviceClose(opened);
                    session.retryAt = now + 10000;
                }
            }
            for (auto it = sessions.begin(); it != sessions.end();) {
                if (!seen.contains(it.key())) {
                    KelDeviceClose(it->dev);
                    it = sessions.erase(it);
                } else {
                    ++it;
                }
            }
        }
        // Each session in turn gives what it has (a bounded number, so that a busy device does
        // not hold up the others); a session with nothing is waited on briefly, longer when no
        // session had anything last round.
        bool any = false;
        const int waitMs = gotAny ? 1 : qMax(1, 20 / qMax(1, sessions.size()));
        gotAny = false;
        for (auto it = sessions.begin(); it != sessions.end(); ++it) {
            if (!it->dev)
                continue;
            any = true;
            for (int n = 0; n < 256; ++n) {
                KelDeviceEvent in;
                const int rc = KelDeviceWaitEvent(it->dev, waitMs, &in);
                if (rc == KelDeviceError::TimedOut)
                    break;
                if (rc != 0) {
                    KelDeviceClose(it->dev);
                    it->dev = nullptr;
                    it->retryAt = QDateTime::currentMSecsSinceEpoch() + 2000;
                    break;
                }
                gotAny = true;
                QByteArray jpeg;
                KelRefPtr<IVMSEvent> event = FromDeviceEvent(it.key(), in, &jpeg);
                if (event)
                    Enqueue(s, std::move(event), std::move(jpeg));
            }
        }
        if (!any) {
            std::unique_lock<std::mutex> lock(s->workerMutex);
            s->workerWake.wait_for(lock, std::chrono::milliseconds(200), [s] { return s->workerStop; });
        }
    }
    for (Session& session : sessions)
        KelDeviceClose(session.dev);
}

} // namespace

void DornEventsRelease(DornServer* server)
{
    std::unique_ptr<DornEventService> service;
    {
        std::lock_guard<std::mutex> lock(g_servicesMutex);
        auto it = Services().find(server);
        if (it == Services().end())
            return;
        service = std::move(it->second);
        Services().erase(it);
    }
    // Outside the list lock: the worker may still raise an event.
    service->StopWorker();
    std::lock_guard<std::mutex> lock(g_liveMutex);
    LiveSerials().erase(service->serial);
}

void DornSetEventServicePairing(const char* serverId, const QByteArray& key, const char* address)
{
    std::lock_guard<std::mutex> lock(g_pairingMutex);
    g_pairingId = QString::fromUtf8(serverId ? serverId : "");
    g_serverAddress = QString::fromUtf8(address ? address : "");
    PellESetClientPairingKey(key);
}

int DornEStartDeviceEvents(DORN_EVT_HANDLE e)
{
    DORN_EVT_REMOTE(e, DornEStartDeviceEvents, int (*)(DORN_HANDLE));
    DornEventService* s = Service(e);
    if (!s)
        return DornResult::NoHandle;
    std::unique_lock<std::mutex> lock(s->workerMutex);
    if (s->worker.joinable())
        return DornResult::Ok;
    s->workerStop = false;
    {
        std::lock_guard<std::mutex> intakeLock(s->intakeMutex);
        s->intakeStop = false;
    }
    if (!s->writer.joinable())
        s->writer = std::thread([s] { RunIntake(s); });
    s->worker = std::thread([s] { RunDeviceEvents(s); });
    lock.unlock();
    std::lock_guard<std::mutex> serverLock(s->server->mutex);
    s->server->SetEventServiceRunning(true);
    return DornResult::Ok;
}

DORN_EVT_HANDLE DornEVTGetHandle(DORN_HANDLE h)
{
    if (!h)
        return nullptr;
    std::lock_guard<std::mutex> lock(g_servicesMutex);
    auto& slot = Services()[h];
    if (!slot) {
        slot = std::make_unique<DornEventService>();
        slot->server = h;
        const QString store = h->StorePath();
        slot->path = store.isEmpty() ? QStringLiteral(":memory:") : store + QStringLiteral(".events");
        if (!store.isEmpty())
            slot->config = h->StoreConfig();
        std::lock_guard<std::mutex> liveLock(g_liveMutex);
        LiveSerials().insert(slot->serial);
    }
    return slot.get();
}

int DornESetRetention(DORN_EVT_HANDLE e, int maxRows, int pictureDays)
{
    DORN_EVT_REMOTE(e, DornESetRetention, int (*)(DORN_HANDLE, int, int), maxRows, pictureDays);
    DornEventService* s = Service(e);
    if (!s)
        return DornResult::NoHandle;
    std::lock_guard<std::mutex> lock(s->mutex);
    s->maxRows = qMax(1, maxRows);
    s->pictureDays = qMax(1, pictureDays);
    return DornResult::Ok;
}

int DornECreateDeviceEntries(DORN_EVT_HANDLE e, unsigned devId)
{
    DORN_EVT_REMOTE(e, DornECreateDeviceEntries, int (*)(DORN_HANDLE, unsigned), devId);
    DornEventService* s = Service(e);
    if (!s)
        return DornResult::NoHandle;
    KelRefPtr<IVMSData> device;
    {
        std::lock_guard<std::mutex> serverLock(s->server->mutex);
        device.Reset(s->server->GetObject(VMSType::Device, devId));
    }
    auto* dev = static_cast<IVMSDataDEV*>(device.Get());
    if (!dev)
        return DornResult::NotFound;
    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s);
    if (!db.ok() || !EnsureSchema(s, db))
        return DornResult::StoreError;
    const int rc = CreateEntries(db.db(), devId, qMax(1, dev->GetChanNumber()), qMax(0, dev->GetPortINumber()),
                                 DornNetAlarmCount(dev));
    if (rc == 0)
        s->entriesMade.insert(devId);
    return rc;
}

int DornEGetConfig(DORN_EVT_HANDLE e, unsigned devId, quint64 key, IVMSEventCFG* out)
{
    DORN_EVT_REMOTE(e, DornEGetConfig, int (*)(DORN_HANDLE, unsigned, quint64, IVMSEventCFG*), devId, key, out);
    DornEventService* s = Service(e);
    if (!s)
        return DornResult::NoHandle;
    if (!out)
        return DornResult::BadArgument;
    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s);
    if (!db.ok() || !EnsureSchema(s, db))
        return DornResult::StoreError;
    KelRefPtr<IVMSEventCFG> entry = LoadEntry(db.db(), devId, key);
    if (!entry)
        return DornResult::NotFound;
    out->Copy(entry.Get(), 1);
    return DornResult::Ok;
}

int DornEUpdateConfig(DORN_EVT_HANDLE e, IVMSEventCFG* entry)
{
    DORN_EVT_REMOTE(e, DornEUpdateConfig, int (*)(DORN_HANDLE, IVMSEventCFG*), entry);
    DornEventService* s = Service(e);
    if (!s)
        return DornResult::NoHandle;
    if (!entry)
        return DornResult::BadArgument;
    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s);
    if (!db.ok() || !EnsureSchema(s, db))
        return DornResult::StoreError;
    return StoreEntry(db.db(), entry) ? int(DornResult::Ok) : int(DornResult::StoreError);
}

int DornERaiseEvent(DORN_EVT_HANDLE e, IVMSEvent* event, const QByteArray& picture)
{
    DORN_EVT_REMOTE(e, DornERaiseEvent, int (*)(DORN_HANDLE, IVMSEvent*, const QByteArray&), event, picture);
    DornEventService* s = Service(e);
    if (!s)
        return DornResult::NoHandle;
    if (!event)
        return DornResult::BadArgument;
    RaiseSource source = LookUp(s, event);
    if (!source.device)
        return 1;
    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s);
    if (!db.ok() || !EnsureSchema(s, db))
        return DornResult::StoreError;
    QSqlQuery insert(db.db());
    if (!DornEventsPrepareStore(insert))
        return DornResult::StoreError;
    const int rc = RaiseLocked(s, db.db(), event, source, picture, nullptr, insert);
    if (rc == DornResult::Ok)
        s->server->notifier.PostEvent(event->GetEvent(), event);
    return rc;
}

namespace {

// The id in the local SightEvents of an event that came through it; 0 for any other event.
qint64 RemoteId(QSqlDatabase db, unsigned eventId)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT remote FROM remote_events WHERE event = ?"));
    q.addBindValue(eventId);
    return Exec(q) && q.next() ? q.value(0).toLongLong() : 0;
}

// One request to the local SightEvents; rc Failed when it does not answer in time.
QJsonObject AskLocalEvents(const QString& op, const QJsonObject& args, int timeoutMs)
{
    const int ms = qBound(100, timeoutMs, 30000);
    PellEClient client;
    if (!client.Connect(QStringLiteral("127.0.0.1"), LocalEventServicePort(), ms))
        return QJsonObject{{QStringLiteral("rc"), int(DornResult::Failed)}};
    return client.Call(op, args, ms);
}

// A note on one event. An event that came through the local SightEvents has its notes there
// (SightEvents keeps them with the event); this store keeps a copy, which counts the event's
// notes for the searches and answers while SightEvents does not. No copy is made of a note
// SightEvents did not take: the caller hears of it and nothing is kept half.
int AddOneNote(DornEventService* s, unsigned eventId, unsigned evtDevId, const QString& user, const QString& wire,
               int timeoutMs)
{
    qint64 remote = 0;
    {
        std::lock_guard<std::mutex> lock(s->mutex);
        Db db(s);
        if (!db.ok() || !EnsureSchema(s, db))
            return DornResult::StoreError;
        if (!EventExists(db.db(), eventId))
            return DornResult::NotFound;
        remote = RemoteId(db.db(), eventId);
        if (remote == 0)
            return InsertNote(db.db(), eventId, evtDevId, user, wire) ? int(DornResult::Ok) : int(DornResult::StoreError);
    }
    const QJsonObject args{{QStringLiteral("event"), remote},
                           {QStringLiteral("user"), user},
                           {QStringLiteral("note"), WireToText(wire)}};
    const int rc = AskLocalEvents(QStringLiteral("note"), args, timeoutMs).value(QStringLiteral("rc")).toInt(-1);
    if (rc != 0) {
        qWarning("event service: SightEvents did not keep a note of event %u (%d)", eventId, rc);
        return rc == -7 ? int(DornResult::NotFound) : int(DornResult::Failed);
    }
    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s);
    if (!db.ok() || !InsertNote(db.db(), eventId, evtDevId, user, wire))
        qWarning("event service: the copy of a note of event %u was not stored", eventId);
    return DornResult::Ok;
}

} // namespace

int DornEAddNote(DORN_EVT_HANDLE e, unsigned evtDevId, IVMSEventNote* note, int timeoutMs)
{
    DORN_EVT_REMOTE(e, DornEAddNote, int (*)(DORN_HANDLE, unsigned, IVMSEventNote*, int), evtDevId, note, timeoutMs);
    DornEventService* s = Service(e);
    if (!s)
        return DornResult::NoHandle;
    if (!note)
        return DornResult::BadArgument;
    const int rc = AddOneNote(s, note->GetEventID(), evtDevId, note->GetUser(), note->GetNote(), timeoutMs);
    if (rc == DornResult::Ok)
        note->SetTime(QDateTime::currentMSecsSinceEpoch());
    return rc;
}

int DornEAddNote2(DORN_EVT_HANDLE e, unsigned evtDevId, IVMSEventNote2* note, int timeoutMs)
{
    DORN_EVT_REMOTE(e, DornEAddNote2, int (*)(DORN_HANDLE, unsigned, IVMSEventNote2*, int), evtDevId, note, timeoutMs);
    DornEventService* s = Service(e);
    if (!s)
        return DornResult::NoHandle;
    if (!note || note->GetEventID().isEmpty())
        return DornResult::BadArgument;
    bool all = true;
    for (unsigned id : note->GetEventID()) {
        if (AddOneNote(s, id, evtDevId, note->GetUser(), note->GetNote(), timeoutMs) != DornResult::Ok)
            all = false;
    }
    return all ? int(DornResult::Ok) : int(DornResult::Failed);
}

int DornEQueryNotes(DORN_EVT_HANDLE e, unsigned evtDevId, unsigned eventId, IVMSList* list, int timeoutMs)
{
    DORN_EVT_REMOTE(e, DornEQueryNotes, int (*)(DORN_HANDLE, unsigned, unsigned, IVMSList*, int), evtDevId, eventId, list, timeoutMs);
    DornEventService* s = Service(e);
    if (!s)
        return DornResult::NoHandle;
    if (!list)
        return DornResult::BadArgument;
    qint64 remote = 0;
    {
        std::lock_guard<std::mutex> lock(s->mutex);
        Db db(s);
        if (!db.ok() || !EnsureSchema(s, db))
            return DornResult::StoreError;
        remote = RemoteId(db.db(), eventId);
    }
    if (remote != 0) {
        // SightEvents' notes of the event; this store's copies only while it does not answer.
        const QJsonObject reply =
            AskLocalEvents(QStringLiteral("notes"), QJsonObject{{QStringLiteral("event"), remote}}, timeoutMs);
        if (reply.value(QStringLiteral("rc")).toInt(-1) == 0) {
            const QJsonArray notes = reply.value(QStringLiteral("notes")).toArray();
            int count = 0;
            for (const QJsonValue& v : notes) {
                const QJsonObject in = v.toObject();
                auto note = KelRefPtr<IVMSEventNote>::Adopt(IVMSEventNote::CreateObject());
                note->SetID(unsigned(++count));
                note->SetEventID(eventId);
                note->SetEVTDeviceID(evtDevId);
                note->SetUser(in.value(QStringLiteral("user")).toString());
                note->SetNote(in.value(QStringLiteral("note")).toString());
                note->SetTime(in.value(QStringLiteral("time")).toVariant().toLongLong());
                list->Add(note.Get());
            }
            return count;
        }
    }
    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s);
    if (!db.ok() || !EnsureSchema(s, db))
        return DornResult::StoreError;
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("SELECT id, evtdev, \"user\", note, time FROM notes WHERE event = ? ORDER BY id"));
    q.addBindValue(eventId);
    if (!Exec(q))
        return DornResult::StoreError;
    int count = 0;
    while (q.next()) {
        auto note = KelRefPtr<IVMSEventNote>::Adopt(IVMSEventNote::CreateObject());
        note->SetID(q.value(0).toUInt());
        note->SetEventID(eventId);
        note->SetEVTDeviceID(q.value(1).toUInt());
        note->SetUser(q.value(2).toString());
        note->SetNote(q.value(3).toString());
        note->SetTime(q.value(4).toLongLong());
        list->Add(note.Get());
        ++count;
    }
    return count;
}

int DornELoadPicture(DORN_EVT_HANDLE e, unsigned evtDevId, unsigned eventId, CPacket** out, int timeoutMs)
{
    DORN_EVT_REMOTE(e, DornELoadPicture, int (*)(DORN_HANDLE, unsigned, unsigned, CPacket**, int), evtDevId, eventId, out, timeoutMs);
    DornEventService* s = Service(e);
    if (out)
        *out = nullptr;
    if (!s)
        return DornResult::NoHandle;
    if (!out)
        return DornResult::BadArgument;
    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s);
    if (!db.ok() || !EnsureSchema(s, db))
        return DornResult::StoreError;
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("SELECT data FROM pictures WHERE event = ?"));
    q.addBindValue(eventId);
    if (!Exec(q) || !q.next())
        return DornResult::NotFound;
    const QByteArray data = q.value(0).toByteArray();
    if (data.isEmpty())
        return DornResult::NotFound;
    *out = new CPacket(data.constData(), data.size());
    return DornResult::Ok;
}

int DornEventsRun(DornEventService* s, const std::function<int(QSqlDatabase)>& body, bool rowsAdded)
{
    if (!s)
        return DornResult::NoHandle;
    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s);
    if (!db.ok() || !EnsureSchema(s, db))
        return DornResult::StoreError;
    const int rc = body(db.db());
    // Rows stored from outside the raise path: the next id is read again from the table.
    if (rowsAdded)
        s->ready = false;
    return rc;
}

int DornEEventCount(DORN_EVT_HANDLE e)
{
    DORN_EVT_REMOTE(e, DornEEventCount, int (*)(DORN_HANDLE));
    DornEventService* s = Service(e);
    if (!s)
        return DornResult::NoHandle;
    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s);
    if (!db.ok() || !EnsureSchema(s, db))
        return DornResult::StoreError;
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM events"));
    return Exec(q) && q.next() ? q.value(0).toInt() : int(DornResult::StoreError);
}

// --- Log records ------------------------------------------------------------------------------
// The oplog table keeps each record in columns (t: UTC seconds); body keeps the older JSON form
// of the record, which rows of earlier versions have alone and are read back from once.

namespace {

const char* const kLogColumns[][2] = {
    {"t", "INTEGER"},       {"ltype", "INTEGER"},   {"module", "INTEGER"},  {"op", "INTEGER"},
    {"usr", "TEXT"},        {"devtype", "INTEGER"}, {"devname", "TEXT"},    {"grpname", "TEXT"},
    {"chntype", "INTEGER"}, {"chnname", "TEXT"},    {"objname", "TEXT"},    {"objtype", "INTEGER"},
    {"detail", "INTEGER"},
};

bool EnsureLogColumns(QSqlDatabase db)
{
    QSqlQuery q(db);
    const QSqlRecord columns = db.record(QStringLiteral("oplog"));
    if (columns.isEmpty())
        return false;
    QSet<QString> have;
    for (int i = 0; i < columns.count(); ++i)
        have.insert(columns.fieldName(i));
    if (have.contains(QStringLiteral("t")))
        return true;
    for (const auto& column : kLogColumns) {
        const QByteArray sql = QByteArray("ALTER TABLE oplog ADD COLUMN ") + column[0] + ' ' + column[1];
        if (!have.contains(QString::fromLatin1(column[0])) && !q.exec(DornSql::Ddl(db, sql.constData())))
            return false;
    }
    // Rows of an earlier version: their JSON body gives type, module, operation, user and time.
    QVector<QPair<qint64, QJsonObject>> old;
    if (!q.exec(QStringLiteral("SELECT id, body FROM oplog")))
        return false;
    while (q.next())
        old.append({q.value(0).toLongLong(), QJsonDocument::fromJson(q.value(1).toString().toUtf8()).object()});
    QSqlQuery u(db);
    u.prepare(QStringLiteral("UPDATE oplog SET t = ?, ltype = ?, module = ?, op = ?, usr = ?, devtype = -1, "
                             "devname = '', grpname = '', chntype = -1, chnname = '', objname = '', "
                             "objtype = -1, detail = -1 WHERE id = ?"));
    for (const auto& row : old) {
        u.addBindValue(qint64(row.second.value(QStringLiteral("time")).toDouble()) / 1000);
        u.addBindValue(row.second.value(QStringLiteral("logtype")).toInt(-1));
        u.addBindValue(row.second.value(QStringLiteral("module")).toInt(-1));
        u.addBindValue(row.second.value(QStringLiteral("operation")).toInt(-1));
        u.addBindValue(row.second.value(QStringLiteral("user")).toString());
        u.addBindValue(row.first);
        if (!u.exec())
            return false;
    }
    return q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS oplog_time ON oplog (t, id)"));
}

// Stores one record at the given UTC second; the older text fields go into the body.
bool InsertLog(QSqlDatabase db, IVMSDataLOG* record, qint64 utcSeconds)
{
    const tag_LOGITEM& v = record->GetValue();
    record->SetLogType(v.logType);
    record->SetModule(v.module);
    record->SetOperation(v.operation);
    QString user = VMSLogText(v.userName);
    if (user.isEmpty())
        user = record->GetUser();
    record->SetUser(user);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO oplog (body, t, ltype, module, op, usr, devtype, devname, grpname, "
                             "chntype, chnname, objname, objtype, detail) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(QString::fromStdString(record->ToJsonString()));
    q.addBindValue(utcSeconds);
    q.addBindValue(v.logType);
    q.addBindValue(v.module);
    q.addBindValue(v.operation);
    q.addBindValue(user);
    q.addBindValue(v.deviceType);
    q.addBindValue(VMSLogText(v.deviceName));
    q.addBindValue(VMSLogText(v.groupName));
    q.addBindValue(v.channelType);
    q.addBindValue(VMSLogText(v.channelName));
    q.addBindValue(VMSLogText(v.objectName));
    q.addBindValue(v.objectType);
    q.addBindValue(v.detail);
    return Exec(q);
}

PackedDeviceTime PackedUtc(qint64 utcSeconds)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(utcSeconds, Qt::UTC);
    const QDate d = t.date();
    const QTime c = t.time();
    const int y = qBound(0, d.year() - 2000, 63);
    return PackedDeviceTime(c.second()) | PackedDeviceTime(c.minute()) << 6 | PackedDeviceTime(c.hour()) << 12 |
           PackedDeviceTime(d.day()) << 17 | PackedDeviceTime(d.month()) << 22 | PackedDeviceTime(y) << 26;
}

// A command's time, its fields read as UTC; false when it is not a real time.
bool UtcSeconds(const CKelTime& time, qint64* out)
{
    const QDateTime t(QDate(time.GetYear(), time.GetMonth(), time.GetDay()),
                      QTime(time.GetHour(), time.GetMinute(), time.GetSecond()), Qt::UTC);
    if (time.IsEmpty() || !t.isValid())
        return false;
    *out = t.toSecsSinceEpoch();
    return true;
}

// The session check of the log calls: the account's name, or a refusal.
int LogSession(DORN_HANDLE h, QString* user)
{
    std::lock_guard<std::mutex> lock(h->mutex);
    if (!h->LoggedIn())
        return DornResult::NotLoggedIn;
    if (!h->LogRightHeld())
        return DornResult::NoRight;
    *user = h->CurrentUserName();
    return DornResult::Ok;
}

// A record of the log module itself (3 search, 4 clear), written with the store lock held.
bool InsertOwnLog(QSqlDatabase db, const QString& user, int operation)
{
    auto record = KelRefPtr<IVMSDataLOG>::Adopt(IVMSDataLOG::CreateObject());
    record->GetValue().logType = 1;
    record->GetValue().module = 4;
    record->GetValue().operation = operation;
    VMSCopyLogText(record->GetValue().userName, user);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    record->SetTime(now);
    return InsertLog(db, record.Get(), now / 1000);
}

} // namespace

void DornFlushStoreLogs(DornServer* h)
{
    if (!h)
        return;
    const QVector<KelRefPtr<IVMSDataLOG>> logs = h->TakeQueuedLogs();
    if (logs.isEmpty())
        return;
    DornEventService* s = DornEVTGetHandle(h);
    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s);
    if (!db.ok() || !EnsureSchema(s, db))
        return;
    db.db().transaction();
    for (const auto& log : logs)
        InsertLog(db.db(), log.Get(), log->GetTime() / 1000);
    db.db().commit();
}

int DornWriteLog(DORN_HANDLE h, IVMSDataLOG* log)
{
    DORN_REMOTE(h, DornWriteLog, log);
    if (!h)
        return DornResult::NoHandle;
    if (!log)
        return DornResult::BadArgument;
    DornEventService* s = DornEVTGetHandle(h);
    auto record = KelRefPtr<IVMSDataLOG>::Adopt(static_cast<IVMSDataLOG*>(log->Duplicate()));
    record->GetValue() = log->GetValue();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    record->SetTime(now);
    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s);
    if (!db.ok() || !EnsureSchema(s, db))
        return DornResult::StoreError;
    return InsertLog(db.db(), record.Get(), now / 1000) ? int(DornResult::Ok) : int(DornResult::StoreError);
}

int DornSearchLog(DORN_HANDLE h, IVMSCmdLOG* cmd, IVMSList* list)
{
    DORN_REMOTE(h, DornSearchLog, cmd, list);
    if (!h)
        return DornResult::NoHandle;
    if (!cmd || !list || cmd->GetValue().operation != 1)
        return DornResult::BadArgument;
    qint64 from = 0, to = 0;
    if (!UtcSeconds(cmd->GetValue().start, &from) || !UtcSeconds(cmd->GetValue().end, &to))
        return DornResult::BadArgument;
    QString user;
    if (const int refused = LogSession(h, &user))
        return refused;
    DornFlushStoreLogs(h);
    DornEventService* s = DornEVTGetHandle(h);
    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s);
    if (!db.ok() || !EnsureSchema(s, db))
        return DornResult::StoreError;
    QSqlQuery q(db.db());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT id, t, ltype, module, op, usr, devtype, devname, grpname, chntype, chnname, "
                             "objname, objtype, detail FROM oplog WHERE t >= ? AND t <= ? AND ltype >= 0 "
                             "AND ltype < 32 AND ((CAST(? AS BIGINT) >> CAST(ltype AS INTEGER)) & 1) = 1 ORDER BY t, id"));
    q.addBindValue(from);
    q.addBindValue(to);
    q.addBindValue(qint64(cmd->GetValue().logTypeMask));
    if (!Exec(q))
        return DornResult::StoreError;
    while (q.next()) {
        auto record = KelRefPtr<IVMSDataLOG>::Adopt(IVMSDataLOG::CreateObject());
        tag_LOGITEM& v = record->GetValue();
        const qint64 t = q.value(1).toLongLong();
        v.time = PackedUtc(t);
        v.logType = q.value(2).toInt();
        v.module = q.value(3).toInt();
        v.operation = q.value(4).toInt();
        const QString name = q.value(5).toString();
        VMSCopyLogText(v.userName, name);
        v.deviceType = q.value(6).toInt();
        VMSCopyLogText(v.deviceName, q.value(7).toString());
        VMSCopyLogText(v.groupName, q.value(8).toString());
        v.channelType = q.value(9).toInt();
        VMSCopyLogText(v.channelName, q.value(10).toString());
        VMSCopyLogText(v.objectName, q.value(11).toString());
        v.objectType = q.value(12).toInt();
        v.detail = q.value(13).toInt();
        record->SetID(q.value(0).toUInt());
        record->SetLogType(v.logType);
        record->SetModule(v.module);
        record->SetOperation(v.operation);
        record->SetUser(name);
        record->SetTime(t * 1000);
        list->Add(record.Get());
    }
    q.finish();
    // After the read: a search does not find its own record.
    return InsertOwnLog(db.db(), user, 3) ? int(DornResult::Ok) : int(DornResult::StoreError);
}

int DornClearLog(DORN_HANDLE h, IVMSCmdLOG* cmd)
{
    DORN_REMOTE(h, DornClearLog, cmd);
    if (!h)
        return DornResult::NoHandle;
    if (!cmd || cmd->GetValue().operation != 2)
        return DornResult::BadArgument;
    QString user;
    if (const int refused = LogSession(h, &user))
        return refused;
    DornFlushStoreLogs(h);
    DornEventService* s = DornEVTGetHandle(h);
    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s);
    if (!db.ok() || !EnsureSchema(s, db))
        return DornResult::StoreError;
    QSqlQuery q(db.db());
    if (!q.exec(QStringLiteral("DELETE FROM oplog")))
        return DornResult::StoreError;
    // The clear itself stays on record.
    return InsertOwnLog(db.db(), user, 4) ? int(DornResult::Ok) : int(DornResult::StoreError);
}

// --- Whole-device configuration (DornEventsConfig.cpp) --------------------------------------

int DornEReadDeviceEntries(DORN_EVT_HANDLE e, unsigned devId, QVector<KelRefPtr<IVMSEventCFG>>* out)
{
    DornEventService* s = Service(e);
    if (!s || !out)
        return DornResult::BadArgument;
    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s);
    if (!db.ok() || !EnsureSchema(s, db))
        return DornResult::StoreError;
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("SELECT body FROM entries WHERE devid = ?"));
    q.addBindValue(devId);
    if (!Exec(q))
        return DornResult::StoreError;
    while (q.next()) {
        auto entry = KelRefPtr<IVMSEventCFG>::Adopt(IVMSEventCFG::CreateObject());
        entry->LoadJsonString(q.value(0).toString().toStdString());
        out->append(std::move(entry));
    }
    return DornResult::Ok;
}

int DornEWriteDeviceEntries(DORN_EVT_HANDLE e, unsigned devId, const QVector<IVMSEventCFG*>& entries)
{
    DornEventService* s = Service(e);
    if (!s)
        return DornResult::BadArgument;
    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s);
    if (!db.ok() || !EnsureSchema(s, db))
        return DornResult::StoreError;
    QSqlDatabase conn = db.db();
    conn.transaction();
    for (IVMSEventCFG* entry : entries) {
        entry->SetDevID(devId);
        if (!StoreEntry(conn, entry)) {
            conn.rollback();
            return DornResult::StoreError;
        }
    }
    return conn.commit() ? int(DornResult::Ok) : int(DornResult::StoreError);
}

DornServer* DornEServerOf(DORN_EVT_HANDLE e)
{
    return e ? e->server : nullptr;
}

DornTest::EventIntakeStats DornTest::EventIntake(DORN_EVT_HANDLE e)
{
    DornTest::EventIntakeStats stats;
    if (!e)
        return stats;
    {
        std::lock_guard<std::mutex> lock(e->intakeMutex);
        stats.read = e->read;
        stats.dropped = e->dropped;
        stats.pending = qint64(e->intake.size());
    }
    std::lock_guard<std::mutex> lock(e->mutex);
    stats.stored = e->stored;
    stats.storeNs = e->storeNs;
    return stats;
}
