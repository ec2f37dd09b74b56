// The embedded event service of the client library: its handles, each thread's connection to
// its store, the schema, the event entries of the devices, and the store's writer of the
// devices' events. The device side, the notes and pictures, and the operation log have sources
// of their own (DornEventsDevices.cpp, DornEventsNotes.cpp, DornEventsLog.cpp).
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

#include "DornEventsStore.h"

using namespace DornEventsStore;

namespace {

std::mutex g_servicesMutex;
std::map<DornServer*, std::shared_ptr<DornEventService>>& Services()
{
    static std::map<DornServer*, std::shared_ptr<DornEventService>> services;
    return services;
}

// An event the service stored, to the holders of every service of its store.
void PostStored(DornEventService* s, IVMSEvent* event)
{
    std::lock_guard<std::mutex> lock(g_servicesMutex);
    bool self = false;
    for (const auto& entry : Services()) {
        DornEventService* o = entry.second.get();
        if (o != s && (s->path == QLatin1String(":memory:") || o->path != s->path))
            continue;
        self = self || o == s;
        o->server->notifier.PostEvent(event->GetEvent(), event);
    }
    if (!self) // a service on its way out stores what it had queued
        s->server->notifier.PostEvent(event->GetEvent(), event);
}

// Another service of the same store that reads its devices already (under g_servicesMutex).
std::shared_ptr<DornEventService> ReaderOf(const DornEventService* s)
{
    if (s->path == QLatin1String(":memory:"))
        return nullptr;
    for (const auto& entry : Services())
        if (entry.second.get() != s && entry.second->path == s->path && entry.second->reading)
            return entry.second;
    return nullptr;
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

} // namespace

namespace DornEventsStore {

Db::Db(DornEventService* s)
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

bool Exec(QSqlQuery& q)
{
    if (q.exec())
        return true;
    qWarning("event service: %s", qPrintable(q.lastError().text()));
    return false;
}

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

} // namespace DornEventsStore

namespace {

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

} // namespace

namespace DornEventsStore {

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

} // namespace DornEventsStore

namespace {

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
        PostStored(s, event);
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

} // namespace

namespace DornEventsStore {

void Enqueue(DornEventService* s, KelRefPtr<IVMSEvent> event, QByteArray picture, qint64 remote)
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

} // namespace DornEventsStore

void DornEventsRelease(DornServer* server)
{
    std::shared_ptr<DornEventService> service;
    {
        std::lock_guard<std::mutex> lock(g_servicesMutex);
        auto it = Services().find(server);
        if (it == Services().end())
            return;
        service = std::move(it->second);
        Services().erase(it);
    }
    // Outside the list lock: the worker may still raise an event.
    const bool wasReading = service->reading;
    service->StopWorker();
    service->reading = false;
    {
        std::lock_guard<std::mutex> lock(g_liveMutex);
        LiveSerials().erase(service->serial);
    }
    // A service that followed this one reads the store's devices from now on.
    if (wasReading && service->path != QLatin1String(":memory:")) {
        std::shared_ptr<DornEventService> next;
        {
            std::lock_guard<std::mutex> lock(g_servicesMutex);
            for (const auto& entry : Services())
                if (entry.second->path == service->path && entry.second->following)
                    next = entry.second;
        }
        if (next) {
            next->following = false;
            DornEStartDeviceEvents(next.get());
        }
    }
}
int DornEStartDeviceEvents(DORN_EVT_HANDLE e)
{
    DORN_EVT_REMOTE(e, DornEStartDeviceEvents, int (*)(DORN_HANDLE));
    DornEventService* s = Service(e);
    if (!s)
        return DornResult::NoHandle;
    {
        // One reader a store: a second one would store every event again.
        std::lock_guard<std::mutex> lock(g_servicesMutex);
        if (!s->reading && ReaderOf(s))
            s->following = true;
        else
            s->reading = true;
    }
    if (s->following) {
        std::lock_guard<std::mutex> serverLock(s->server->mutex);
        s->server->SetEventServiceRunning(true);
        return DornResult::Ok;
    }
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
        slot = std::make_shared<DornEventService>();
        slot->server = h;
        const QString store = h->StorePath();
        slot->path = store.isEmpty() ? QStringLiteral(":memory:") : store + QStringLiteral(".events");
        if (!store.isEmpty())
            slot->config = h->StoreConfig();
        // The store's bounds as set through a session before (the reader may change hands).
        for (const auto& entry : Services()) {
            if (entry.second != slot && entry.second->path == slot->path && !store.isEmpty()) {
                slot->maxRows = entry.second->maxRows.load();
                slot->pictureDays = entry.second->pictureDays.load();
                break;
            }
        }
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
    // The bounds are the store's: every session of it has them, the one that reads and stores
    // the devices' events among them.
    std::vector<std::shared_ptr<DornEventService>> same;
    {
        std::lock_guard<std::mutex> lock(g_servicesMutex);
        for (const auto& entry : Services())
            if (entry.second.get() == s || (s->path != QLatin1String(":memory:") && entry.second->path == s->path))
                same.push_back(entry.second);
    }
    for (const std::shared_ptr<DornEventService>& one : same) {
        one->maxRows = qMax(1, maxRows);
        one->pictureDays = qMax(1, pictureDays);
    }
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
    StoreCall db(s);
    if (!db.ok())
        return DornResult::StoreError;
    const int rc = CreateEntries(db.db(), devId, qMax(1, dev->GetChanNumber()), qMax(0, dev->GetPortINumber()),
                                 DornNetAlarmCount(dev));
    if (rc == 0)
        s->entriesMade.insert(devId);
    return rc;
}

int DornEGetConfig(DORN_EVT_HANDLE e, unsigned devId, quint64 key, IVMSEventCFG* out)
{
    DORN_FAIL_RESULT();
    DORN_EVT_REMOTE(e, DornEGetConfig, int (*)(DORN_HANDLE, unsigned, quint64, IVMSEventCFG*), devId, key, out);
    DornEventService* s = Service(e);
    if (!s)
        return DornResult::NoHandle;
    if (!out)
        return DornResult::BadArgument;
    StoreCall db(s);
    if (!db.ok())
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
    StoreCall db(s);
    if (!db.ok())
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
    StoreCall db(s);
    if (!db.ok())
        return DornResult::StoreError;
    QSqlQuery insert(db.db());
    if (!DornEventsPrepareStore(insert))
        return DornResult::StoreError;
    const int rc = RaiseLocked(s, db.db(), event, source, picture, nullptr, insert);
    if (rc == DornResult::Ok)
        PostStored(s, event);
    return rc;
}

// --- Whole-device configuration (DornEventsConfig.cpp) --------------------------------------

int DornEReadDeviceEntries(DORN_EVT_HANDLE e, unsigned devId, QVector<KelRefPtr<IVMSEventCFG>>* out)
{
    DornEventService* s = Service(e);
    if (!s || !out)
        return DornResult::BadArgument;
    StoreCall db(s);
    if (!db.ok())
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
    StoreCall db(s);
    if (!db.ok())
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
