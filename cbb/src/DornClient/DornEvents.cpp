// The embedded event service and the operation log of the client library.
//
// Storage: one SQLite file beside the management store ("<store>.events"). Qt's connections
// belong to the thread that opened them, and these calls come from the UI thread and from
// worker threads, so every call opens its own short-lived connection under the service lock.
// Every value reaches SQL as a bound parameter.

#include <DornClient/DornClient.h>
#include <KelBase/CPacket.h>
#include <KelCore/KelDevice.h>
#include <PellEvent/PellEvent.h>
#include <SightCore/IVMSList.h>

#include "DornEventsRows.h"
#include "DornServer.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <condition_variable>
#include <map>
#include <thread>
#include <memory>
#include <mutex>

struct DornEventService
{
    DornServer* server = nullptr;
    QString path;
    std::mutex mutex;
    unsigned nextId = 0;
    int maxRows = 100000;
    int pictureDays = 30;
    bool ready = false;
    // Lasting events: (device, code, source) -> id of the row their end updates.
    QHash<QString, unsigned> open;

    // The devices' own events, read over their sessions by one worker.
    std::thread worker;
    std::mutex workerMutex;
    std::condition_variable workerWake;
    bool workerStop = false;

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
    }
};

namespace {

std::mutex g_servicesMutex;
std::map<DornServer*, std::unique_ptr<DornEventService>>& Services()
{
    static std::map<DornServer*, std::unique_ptr<DornEventService>> services;
    return services;
}

std::atomic<int> g_connectionSerial{0};

// One connection for the duration of a call (see the file comment).
class Db
{
public:
    explicit Db(const QString& path)
        : m_name(QStringLiteral("dornevents-%1").arg(g_connectionSerial.fetch_add(1)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        m_ok = db.open();
        if (m_ok) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        }
    }
    ~Db()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool ok() const { return m_ok; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_ok = false;
};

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
    if (!q.exec(QString::fromLatin1(kDornEventsTable)))
        return false;
    for (int i = 0; i < kDornEventsIndexCount; ++i) {
        if (!q.exec(QString::fromLatin1(kDornEventsIndexes[i])))
            return false;
    }
    const char* statements[] = {
        "CREATE TABLE IF NOT EXISTS notes (id INTEGER PRIMARY KEY AUTOINCREMENT, event INTEGER, "
        "evtdev INTEGER, user TEXT, note TEXT, time INTEGER)",
        "CREATE TABLE IF NOT EXISTS pictures (event INTEGER PRIMARY KEY, time INTEGER, data BLOB)",
        "CREATE TABLE IF NOT EXISTS entries (devid INTEGER, key INTEGER, body TEXT, "
        "PRIMARY KEY (devid, key))",
        "CREATE TABLE IF NOT EXISTS oplog (id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT)",
        "CREATE INDEX IF NOT EXISTS notes_event ON notes (event)",
    };
    for (const char* sql : statements) {
        if (!q.exec(QString::fromLatin1(sql)))
            return false;
    }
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
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO entries (devid, key, body) VALUES (?, ?, ?)"));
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
    auto add = [&](unsigned code, int chan) {
        auto entry = KelRefPtr<IVMSEventCFG>::Adopt(IVMSEventCFG::CreateObject());
        entry->SetDevID(devId);
        entry->SetEvent(code);
        entry->SetChanID(chan);
        entry->Enable(true);
        entry->SetPriority(2);
        entry->GetEventACT();
        StoreEntry(db, entry.Get());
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
    db.commit();
    return 0;
}

bool StoreEvent(QSqlDatabase db, IVMSEvent* event, const QString& guid)
{
    return DornEventsStoreRow(db, event, guid);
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
    q.prepare(QStringLiteral("INSERT INTO notes (event, evtdev, user, note, time) VALUES (?, ?, ?, ?, ?)"));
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

// A device event as the device sends it: its type, 1-based channel and data text
// ("code=0x3030008;state=1;jpeg=<base64>", every key optional) made into a raw event.
KelRefPtr<IVMSEvent> FromDeviceEvent(unsigned devId, const KelDeviceEvent& in, QByteArray* jpeg)
{
    unsigned code = 0;
    int state = 1;
    for (const QString& part : in.data.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = part.left(eq).trimmed();
        const QString value = part.mid(eq + 1).trimmed();
        if (key == QLatin1String("code"))
            code = value.toUInt(nullptr, 0);
        else if (key == QLatin1String("state"))
            state = value.toInt();
        else if (key == QLatin1String("jpeg"))
            *jpeg = QByteArray::fromBase64(value.toLatin1());
    }
    if (code == 0) {
        if (in.type == QLatin1String("alarm"))
            code = 0x2000001;
        else if (in.type == QLatin1String("motion"))
            code = 0x3010002;
        else
            return nullptr;
    }
    auto event = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
    event->SetDevID(devId);
    event->SetEvent(code);
    event->SetCode(state);
    const int channel = qMax(1, in.channel);
    const bool alarmInput = code == 0x2000001;
    event->SetSrcID(alarmInput ? 512 + channel : channel);
    event->SetChnID(alarmInput ? 0 : channel);
    const qint64 ms = in.time > 0 ? in.time * 1000 : QDateTime::currentMSecsSinceEpoch();
    if (state == 1)
        event->SetTimeS(ms);
    else
        event->SetTimeE(ms);
    return event;
}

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
            QSet<unsigned> seen;
            for (const KelRefPtr<IVMSDataDEV>& dev : qAsConst(devices)) {
                // Recording and event servers raise no device events; a device served by
                // another event server is that server's.
                if (dev->GetType() == 50 || dev->GetType() == 51 || dev->GetAddress().isEmpty())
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
        bool any = false;
        for (auto it = sessions.begin(); it != sessions.end(); ++it) {
            if (!it->dev)
                continue;
            any = true;
            KelDeviceEvent in;
            const int rc = KelDeviceWaitEvent(it->dev, 20, &in);
            if (rc == 0) {
                QByteArray jpeg;
                KelRefPtr<IVMSEvent> event = FromDeviceEvent(it.key(), in, &jpeg);
                if (event)
                    DornERaiseEvent(s, event.Get(), jpeg);
            } else if (rc != KelDeviceError::TimedOut) {
                KelDeviceClose(it->dev);
                it->dev = nullptr;
                it->retryAt = QDateTime::currentMSecsSinceEpoch() + 2000;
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
}

int DornEStartDeviceEvents(DORN_EVT_HANDLE e)
{
    DornEventService* s = Service(e);
    if (!s)
        return DornResult::NoHandle;
    std::lock_guard<std::mutex> lock(s->workerMutex);
    if (s->worker.joinable())
        return DornResult::Ok;
    s->workerStop = false;
    s->worker = std::thread([s] { RunDeviceEvents(s); });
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
    }
    return slot.get();
}

int DornESetRetention(DORN_EVT_HANDLE e, int maxRows, int pictureDays)
{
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
    Db db(s->path);
    if (!db.ok() || !EnsureSchema(s, db))
        return DornResult::StoreError;
    return CreateEntries(db.db(), devId, qMax(1, dev->GetChanNumber()), qMax(0, dev->GetPortINumber()),
                         DornNetAlarmCount(dev));
}

int DornEGetConfig(DORN_EVT_HANDLE e, unsigned devId, quint64 key, IVMSEventCFG* out)
{
    DornEventService* s = Service(e);
    if (!s)
        return DornResult::NoHandle;
    if (!out)
        return DornResult::BadArgument;
    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s->path);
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
    DornEventService* s = Service(e);
    if (!s)
        return DornResult::NoHandle;
    if (!entry)
        return DornResult::BadArgument;
    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s->path);
    if (!db.ok() || !EnsureSchema(s, db))
        return DornResult::StoreError;
    return StoreEntry(db.db(), entry) ? int(DornResult::Ok) : int(DornResult::StoreError);
}

int DornERaiseEvent(DORN_EVT_HANDLE e, IVMSEvent* event, const QByteArray& picture)
{
    DornEventService* s = Service(e);
    if (!s)
        return DornResult::NoHandle;
    if (!event)
        return DornResult::BadArgument;
    KelRefPtr<IVMSData> device;
    KelRefPtr<IVMSDataCHN> channel;
    {
        std::lock_guard<std::mutex> serverLock(s->server->mutex);
        device.Reset(s->server->GetObject(VMSType::Device, event->GetDevID()));
        if (device && event->GetChnID() > 0 && event->GetChnID() < 512)
            s->server->QueryChannel(event->GetDevID(), event->GetChnID(), channel.Out());
    }
    auto* dev = static_cast<IVMSDataDEV*>(device.Get());
    if (!dev)
        return 1;

    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s->path);
    if (!db.ok() || !EnsureSchema(s, db))
        return DornResult::StoreError;
    CreateEntries(db.db(), dev->GetID(), qMax(1, dev->GetChanNumber()), qMax(0, dev->GetPortINumber()),
                  DornNetAlarmCount(dev));
    const int source = event->GetSrcID();
    const quint64 key = IVMSEvent::GetEventID(GroupCode(event->GetEvent()), source);
    KelRefPtr<IVMSEventCFG> entry = LoadEntry(db.db(), dev->GetID(), key);
    if (entry && !entry->IsEnabled())
        return 1;

    event->SetDeviceName(dev->GetName());
    event->SetAddress(dev->GetAddress());
    event->SetDeviceType(dev->GetType());
    event->SetEVTDeviceID(dev->GetEventSVR());
    if (channel)
        event->SetChannelName(channel->GetChnName());
    else if (event->GetChannelName().isEmpty() && source > 0)
        event->SetChannelName(QStringLiteral("%1").arg(source));
    if (entry) {
        event->SetPriority(entry->GetPriority());
        event->SetEventACTData(entry->GetEventACTData());
    }
    event->GetEventACT();
    event->SetNotify(false);
    event->SetWriteLog(true);

    const QString openKey = OpenKey(dev->GetID(), event->GetEvent(), source);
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
            QSqlQuery q(db.db());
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
    if (!StoreEvent(db.db(), event, dev->GetGUID()))
        return DornResult::StoreError;
    if (!picture.isEmpty()) {
        QSqlQuery q(db.db());
        q.prepare(QStringLiteral("INSERT OR REPLACE INTO pictures (event, time, data) VALUES (?, ?, ?)"));
        q.addBindValue(event->GetID());
        q.addBindValue(now);
        q.addBindValue(picture);
        Exec(q);
    }
    if (s->nextId % 256 == 0)
        Trim(s, db.db());
    s->server->notifier.PostEvent(event->GetEvent(), event);
    return DornResult::Ok;
}

int DornEAddNote(DORN_EVT_HANDLE e, unsigned evtDevId, IVMSEventNote* note, int)
{
    DornEventService* s = Service(e);
    if (!s)
        return DornResult::NoHandle;
    if (!note)
        return DornResult::BadArgument;
    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s->path);
    if (!db.ok() || !EnsureSchema(s, db))
        return DornResult::StoreError;
    if (!EventExists(db.db(), note->GetEventID()))
        return DornResult::NotFound;
    const bool ok = InsertNote(db.db(), note->GetEventID(), evtDevId, note->GetUser(), note->GetNote());
    if (ok)
        note->SetTime(QDateTime::currentMSecsSinceEpoch());
    return ok ? int(DornResult::Ok) : int(DornResult::StoreError);
}

int DornEAddNote2(DORN_EVT_HANDLE e, unsigned evtDevId, IVMSEventNote2* note, int)
{
    DornEventService* s = Service(e);
    if (!s)
        return DornResult::NoHandle;
    if (!note || note->GetEventID().isEmpty())
        return DornResult::BadArgument;
    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s->path);
    if (!db.ok() || !EnsureSchema(s, db))
        return DornResult::StoreError;
    bool all = true;
    db.db().transaction();
    for (unsigned id : note->GetEventID()) {
        if (!EventExists(db.db(), id) || !InsertNote(db.db(), id, evtDevId, note->GetUser(), note->GetNote()))
            all = false;
    }
    db.db().commit();
    return all ? int(DornResult::Ok) : int(DornResult::Failed);
}

int DornEQueryNotes(DORN_EVT_HANDLE e, unsigned, unsigned eventId, IVMSList* list, int)
{
    DornEventService* s = Service(e);
    if (!s)
        return DornResult::NoHandle;
    if (!list)
        return DornResult::BadArgument;
    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s->path);
    if (!db.ok() || !EnsureSchema(s, db))
        return DornResult::StoreError;
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("SELECT id, evtdev, user, note, time FROM notes WHERE event = ? ORDER BY id"));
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

int DornELoadPicture(DORN_EVT_HANDLE e, unsigned, unsigned eventId, CPacket** out, int)
{
    DornEventService* s = Service(e);
    if (out)
        *out = nullptr;
    if (!s)
        return DornResult::NoHandle;
    if (!out)
        return DornResult::BadArgument;
    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s->path);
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
    Db db(s->path);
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
    DornEventService* s = Service(e);
    if (!s)
        return DornResult::NoHandle;
    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s->path);
    if (!db.ok() || !EnsureSchema(s, db))
        return DornResult::StoreError;
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM events"));
    return Exec(q) && q.next() ? q.value(0).toInt() : int(DornResult::StoreError);
}

int DornWriteLog(DORN_HANDLE h, IVMSDataLOG* log)
{
    if (!h)
        return DornResult::NoHandle;
    if (!log)
        return DornResult::BadArgument;
    DornEventService* s = DornEVTGetHandle(h);
    auto record = KelRefPtr<IVMSDataLOG>::Adopt(static_cast<IVMSDataLOG*>(log->Duplicate()));
    record->SetLogType(log->GetValue().logType);
    record->SetModule(log->GetValue().module);
    record->SetOperation(log->GetValue().operation);
    record->SetTime(QDateTime::currentMSecsSinceEpoch());
    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s->path);
    if (!db.ok() || !EnsureSchema(s, db))
        return DornResult::StoreError;
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("INSERT INTO oplog (body) VALUES (?)"));
    q.addBindValue(QString::fromStdString(record->ToJsonString()));
    return Exec(q) ? int(DornResult::Ok) : int(DornResult::StoreError);
}

int DornQueryLogs(DORN_HANDLE h, IVMSList* list)
{
    if (!h)
        return DornResult::NoHandle;
    if (!list)
        return DornResult::BadArgument;
    DornEventService* s = DornEVTGetHandle(h);
    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s->path);
    if (!db.ok() || !EnsureSchema(s, db))
        return DornResult::StoreError;
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("SELECT id, body FROM oplog ORDER BY id"));
    if (!Exec(q))
        return DornResult::StoreError;
    int count = 0;
    while (q.next()) {
        auto record = KelRefPtr<IVMSDataLOG>::Adopt(IVMSDataLOG::CreateObject());
        record->LoadJsonString(q.value(1).toString().toStdString());
        record->SetID(q.value(0).toUInt());
        record->GetValue() = {record->GetLogType(), record->GetModule(), record->GetOperation()};
        list->Add(record.Get());
        ++count;
    }
    return count;
}

// --- Whole-device configuration (DornEventsConfig.cpp) --------------------------------------

int DornEReadDeviceEntries(DORN_EVT_HANDLE e, unsigned devId, QVector<KelRefPtr<IVMSEventCFG>>* out)
{
    DornEventService* s = Service(e);
    if (!s || !out)
        return DornResult::BadArgument;
    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s->path);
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
    Db db(s->path);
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
