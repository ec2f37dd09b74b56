/*
 * Keeps camera-style events, their notes and the device list in an SQLite database, and event
 * pictures as files in one folder per day. Open starts one thread that owns the database
 * connection, and Run hands it tasks and waits for their result, so statements run there one after
 * another. A second thread copies the write-ahead log into the database about once a second. The
 * device list is also held in memory under its own mutex, so looking up a device does not wait for
 * the database. Open must succeed before anything is stored or sealed, and Close ends both
 * threads.
 */
#include "PellEStore.h"

#include <KelBase/KelCrypto.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <atomic>
#include <chrono>
#include <future>

Q_DECLARE_LOGGING_CATEGORY(lcPellE)

namespace {

// Qt keeps connections by name for the whole process, so each store needs a name of its own: the
// first uses "pellevents-1", the next "pellevents-2".
std::atomic<int> g_serial{0};

// True means the statement ran, not that it found a row: callers of a SELECT still have to check
// next().
bool Exec(QSqlQuery& q)
{
    if (q.exec())
        return true;
    qCWarning(lcPellE) << "event store:" << q.lastError().text();
    return false;
}

bool Exec(QSqlDatabase db, const QString& sql)
{
    QSqlQuery q(db);
    q.prepare(sql);
    return Exec(q);
}

} // namespace

// The generic data location does not depend on the application's name, so programs run by the same
// user reach the same key file. Without create the folder is not made either. The 32 bytes are
// what AES-256 needs, and Open gives up when the result is empty.
QByteArray PellEInstallationKey(bool create)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/SightEvents");
    if (create)
        QDir().mkpath(folder);
    return KelOwnerKeyFile(folder + QStringLiteral("/pairing.key"), 32, create);
}

// Both limits are raised to at least 1, because the trims rely on it. With 0 rows, "id <= MAX(id)
// - 0" would delete every event; with 0 days, the oldest day kept would be tomorrow and today's
// pictures would go.
PellEStore::PellEStore(const QString& dbFolder, const QString& picFolder, quint32 maxRows, quint16 picDays)
    : m_dbFolder(dbFolder), m_picFolder(picFolder), m_maxRows(qMax<quint32>(1, maxRows)),
      m_picDays(qMax<quint16>(1, picDays)), m_connection(QStringLiteral("pellevents-%1").arg(++g_serial))
{
}

// Destroying a std::thread that is still joinable ends the process, so both threads are joined
// here even if nobody called Close.
PellEStore::~PellEStore()
{
    Close();
}

QString PellEStore::DatabasePath() const
{
    return QDir(m_dbFolder).filePath(QStringLiteral("events.db"));
}

// Queues the task and blocks until the store's thread has run it, which is why tasks may capture
// the caller's locals by reference. It must not be called from within a task: the one thread would
// wait for itself. The value -1 can come from the task or mean that the store is not running.
int PellEStore::Run(const std::function<int()>& task)
{
    // std::function needs a callable that can be copied and a promise can only be moved, so the
    // promise is shared.
    auto done = std::make_shared<std::promise<int>>();
    std::future<int> result = done->get_future();
    {
        // Checking m_stop and queueing under one lock means no task can slip in after Loop has
        // seen the stop and an empty queue; its caller would wait forever.
        std::lock_guard<std::mutex> lock(m_taskMutex);
        if (m_stop || !m_thread.joinable())
            return -1;
        m_tasks.push_back([task, done] { done->set_value(task()); });
    }
    m_taskWake.notify_one();
    return result.get();
}

// Body of the store's thread. Qt allows a connection to be used only in the thread that made it,
// so the connection is added, used and removed here, the first step by the task Open queues.
void PellEStore::Loop()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(m_taskMutex);
            m_taskWake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
            // An empty queue after the wait means a stop. Tasks queued before the stop are still
            // run, since their callers are blocked in Run.
            if (m_tasks.empty())
                break;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // Run without the mutex held, so other threads can queue work during a long statement.
        task();
    }
    {
        // The inner scope drops this handle before removeDatabase, which expects no handle of the
        // connection to be in use. The false keeps Qt from opening a connection that failed to
        // open earlier.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

// Makes folders and key, starts the store's thread, then has it open the database, bring the
// tables up to date and load the devices. A store that is already open needs Close first, because
// assigning to a running std::thread ends the process.
bool PellEStore::Open()
{
    if (!QDir().mkpath(m_dbFolder) || !QDir().mkpath(m_picFolder)) {
        qCWarning(lcPellE) << "the event store's folders cannot be made:" << m_dbFolder << m_picFolder;
        return false;
    }
    // Needed before any device is handled: ReplaceDevices seals the secrets with this key and
    // Secret unseals them.
    m_key = PellEInstallationKey(true);
    if (m_key.isEmpty())
        return false;
    // Has to be cleared before the thread starts. After an earlier Close it is still true, and
    // Loop would leave at once.
    m_stop = false;
    m_thread = std::thread([this] { Loop(); });
    const int rc = Run([this] {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(DatabasePath());
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        // Made owner-only before SQLite writes anything into it.
        if (!QFile::exists(DatabasePath())) {
            // An empty file is a valid new database to SQLite, so it can be made and restricted
            // first and filled by SQLite afterwards.
            QFile made(DatabasePath());
            if (made.open(QIODevice::WriteOnly))
                made.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        if (!db.open())
            return -1;
        // Covers a database file that already existed and so skipped the step above.
        QFile::setPermissions(DatabasePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QSqlQuery pragma(db);
        // With a write-ahead log, readers and the writer do not block each other, so the
        // checkpoint connection can work beside this one.
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        // SQLite gives new log files the store's permissions; those of an earlier start too.
        for (const char* suffix : {"-wal", "-shm"}) {
            if (QFile::exists(DatabasePath() + QLatin1String(suffix)))
                QFile::setPermissions(DatabasePath() + QLatin1String(suffix), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        // In this mode commits do not wait for the disk, only checkpoints do. A power cut can lose
        // the last commits but leaves the database consistent.
        pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        // Stops commits on this connection from copying the log themselves, which would delay
        // StoreEvents now and then. CheckpointLoop has to do it instead, or the log would grow for
        // as long as the store is open.
        pragma.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
        // The chain stops at the first statement that fails, and the store then does not open. IF
        // NOT EXISTS leaves existing tables as they are, so columns they lack are added by the
        // steps below.
        const bool ok =
            Exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS devices (id INTEGER PRIMARY KEY, name TEXT, "
                                    "address TEXT, port INTEGER, user TEXT, secret BLOB, type INTEGER, "
                                    "channels INTEGER)")) &&
            Exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                    "device INTEGER, event INTEGER, code INTEGER, srcid INTEGER, chnid INTEGER, "
                                    "times INTEGER, timee INTEGER, devname TEXT, addr TEXT, devtype INTEGER, "
                                    "chnname TEXT, priority INTEGER, notes INTEGER DEFAULT 0, reads INTEGER DEFAULT 0, "
                                    "reade INTEGER DEFAULT 0)")) &&
            Exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS notes (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                    "event INTEGER, user TEXT, note TEXT, time INTEGER)")) &&
            Exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS notes_event ON notes (event)"));
        if (!ok)
            return -1;
        // Stores of an earlier version have no "enabled" column: their devices are enabled.
        {
            QSqlQuery columns(db);
            bool hasEnabled = false;
            // Each row of table_info describes one column, with its name in field 1.
            if (columns.exec(QStringLiteral("PRAGMA table_info(devices)"))) {
                while (columns.next())
                    hasEnabled = hasEnabled || columns.value(1).toString() == QLatin1String("enabled");
            }
            // CREATE TABLE above does not list this column, so a newly made store gets it here
            // too.
            if (!hasEnabled && !Exec(db, QStringLiteral("ALTER TABLE devices ADD COLUMN enabled INTEGER DEFAULT 1")))
                return -1;
        }
        // Nor the times this service read an event's start and end (ms, this machine's clock,
        // "reads" and "reade"): their rows say none (0).
        {
            QSqlQuery columns(db);
            bool hasRead = false;
            if (columns.exec(QStringLiteral("PRAGMA table_info(events)"))) {
                while (columns.next())
                    hasRead = hasRead || columns.value(1).toString() == QLatin1String("reads");
            }
            if (!hasRead && (!Exec(db, QStringLiteral("ALTER TABLE events ADD COLUMN reads INTEGER DEFAULT 0")) ||
                             !Exec(db, QStringLiteral("ALTER TABLE events ADD COLUMN reade INTEGER DEFAULT 0"))))
                return -1;
        }
        // Ids are never given twice (AUTOINCREMENT): what this run stores lies above both the
        // highest row kept and the highest ever given.
        {
            QSqlQuery highest(db);
            qint64 after = 0;
            // MAX over an empty table still returns one row, holding NULL, which reads as 0.
            if (highest.exec(QStringLiteral("SELECT MAX(id) FROM events")) && highest.next())
                after = highest.value(0).toLongLong();
            // SQLite keeps the highest id ever given in sqlite_sequence, even after the row is
            // deleted. With 40 as the highest row and 55 here, m_runAfter becomes 55 and the next
            // event gets 56.
            if (highest.exec(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'events'")) && highest.next())
                after = qMax(after, highest.value(0).toLongLong());
            m_runAfter = after;
        }
        std::vector<Device> devices;
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT id, name, address, port, user, secret, type, channels, enabled FROM devices ORDER BY id"));
        if (!Exec(q))
            return -1;
        while (q.next()) {
            Device d;
            d.id = q.value(0).toUInt();
            d.name = q.value(1).toString();
            d.address = q.value(2).toString();
            d.port = q.value(3).toInt();
            d.user = q.value(4).toString();
            d.sealedSecret = q.value(5).toByteArray();
            d.type = q.value(6).toInt();
            d.channels = q.value(7).toInt();
            // A NULL counts as enabled, like a row from before the column existed.
            d.enabled = q.value(8).isNull() || q.value(8).toInt() != 0;
            devices.push_back(d);
        }
        std::lock_guard<std::mutex> lock(m_devMutex);
        m_devices = devices;
        return 0;
    });
    m_opened = rc == 0;
    if (!m_opened) {
        qCWarning(lcPellE) << "the event store" << DatabasePath() << "does not open";
        // Ends and joins the store's thread, which also removes the connection. The checkpoint
        // thread has not been started yet.
        Close();
        return false;
    }
    TrimPictures();
    // Started last, so its connection finds the file already made, restricted and switched to the
    // write-ahead log.
    m_checkpoints = std::thread([this] { CheckpointLoop(); });
    return true;
}

// Runs on its own thread and connection so that copying the log does not hold up the tasks in
// Loop.
void PellEStore::CheckpointLoop()
{
    const QString name = m_connection + QStringLiteral("-checkpoint");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(DatabasePath());
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
        if (db.open()) {
            std::unique_lock<std::mutex> lock(m_taskMutex);
            while (!m_stop) {
                // Close ends the wait early. One more checkpoint then runs before the loop sees
                // m_stop.
                m_checkpointWake.wait_for(lock, std::chrono::seconds(1), [this] { return m_stop; });
                // m_taskMutex also guards the task queue, so holding it during the checkpoint
                // would block Run and Loop for the length of the copy.
                lock.unlock();
                // Passive: copies what no reader holds, never waits for the writer.
                QSqlQuery q(db);
                q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
                lock.lock();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// May be called repeatedly or after a failed Open, since threads that are not joinable are
// skipped. It must not run inside a task, because the store's thread cannot join itself. Tasks
// already queued finish first.
void PellEStore::Close()
{
    {
        // Set under the mutex the waiters use, so that neither thread can check the flag, miss the
        // notification and then go to sleep.
        std::lock_guard<std::mutex> lock(m_taskMutex);
        m_stop = true;
    }
    m_taskWake.notify_all();
    m_checkpointWake.notify_all();
    if (m_checkpoints.joinable())
        m_checkpoints.join();
    if (m_thread.joinable())
        m_thread.join();
    m_opened = false;
}

// Replaces the whole list or nothing: an unreadable secret or a failed statement returns -1 and
// leaves both the table and m_devices as they were. Secrets arrive sealed with sealKey and are
// sealed again with the store's own key, so sealKey is not needed later.
int PellEStore::ReplaceDevices(const QJsonArray& list, const QByteArray& sealKey)
{
    std::vector<Device> devices;
    for (const QJsonValue& value : list) {
        const QJsonObject o = value.toObject();
        Device d;
        // Read through QVariant because QJsonValue::toInt gives 0 for numbers beyond the int
        // range, such as an id of 3000000000. Entries that are not objects also end up with id 0
        // and are skipped.
        d.id = o.value(QStringLiteral("id")).toVariant().toUInt();
        if (d.id == 0)
            continue;
        d.name = o.value(QStringLiteral("name")).toString();
        d.address = o.value(QStringLiteral("address")).toString();
        d.port = o.value(QStringLiteral("port")).toInt();
        d.user = o.value(QStringLiteral("user")).toString();
        QByteArray secret;
        // A device without this field gets an empty secret, not its earlier one. The length of
        // sealKey matters only when the field is present.
        if (o.contains(QStringLiteral("sealedPassword"))) {
            const QByteArray sealed = QByteArray::fromBase64(o.value(QStringLiteral("sealedPassword")).toString().toLatin1());
            if (sealKey.size() != 32 || !KelAES256GCMUnseal(sealKey, sealed, &secret))
                return -1;
        }
        d.sealedSecret = KelAES256GCMSeal(m_key, secret);
        // Overwrites the plain secret once it is sealed, so it does not linger in released memory.
        secret.fill('\0');
        d.type = o.value(QStringLiteral("type")).toInt();
        d.channels = o.value(QStringLiteral("channels")).toInt();
        d.enabled = o.value(QStringLiteral("enabled")).toBool(true);
        devices.push_back(d);
    }
    // Gives the list in memory the order Open reads from the table.
    std::sort(devices.begin(), devices.end(), [](const Device& a, const Device& b) { return a.id < b.id; });
    const int rc = Run([this, &devices] {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        // Within one transaction, another connection sees the old list or the new one, not the
        // emptied table in between.
        if (!Exec(db, QStringLiteral("BEGIN IMMEDIATE")))
            return -1;
        bool ok = Exec(db, QStringLiteral("DELETE FROM devices"));
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT OR REPLACE INTO devices (id, name, address, port, user, secret, type, channels, enabled) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const Device& d : devices) {
            if (!ok)
                break;
            // Executing a query makes addBindValue start again at the first placeholder, so one
            // prepared INSERT serves each device.
            q.addBindValue(d.id);
            q.addBindValue(d.name);
            q.addBindValue(d.address);
            q.addBindValue(d.port);
            q.addBindValue(d.user);
            q.addBindValue(d.sealedSecret);
            q.addBindValue(d.type);
            q.addBindValue(d.channels);
            q.addBindValue(d.enabled ? 1 : 0);
            ok = Exec(q);
        }
        if (!ok) {
            Exec(db, QStringLiteral("ROLLBACK"));
            return -1;
        }
        return Exec(db, QStringLiteral("COMMIT")) ? 0 : -1;
    });
    // The copy in memory follows only after the commit, so it does not show devices the database
    // refused.
    if (rc == 0) {
        std::lock_guard<std::mutex> lock(m_devMutex);
        m_devices = devices;
    }
    return rc;
}

// Returns a copy, so callers can go through it without the lock while ReplaceDevices swaps the
// list. The secrets in it are still sealed.
std::vector<PellEStore::Device> PellEStore::DeviceList() const
{
    std::lock_guard<std::mutex> lock(m_devMutex);
    return m_devices;
}

// Disabled devices count as present too.
bool PellEStore::HasDevice(unsigned id) const
{
    std::lock_guard<std::mutex> lock(m_devMutex);
    for (const Device& d : m_devices) {
        if (d.id == id)
            return true;
    }
    return false;
}

// The sealed bytes are copied under the lock and unsealed after it is released. An empty result
// may mean a failed unseal or a device whose secret is empty.
QByteArray PellEStore::Secret(unsigned id) const
{
    QByteArray sealed;
    {
        std::lock_guard<std::mutex> lock(m_devMutex);
        for (const Device& d : m_devices) {
            if (d.id == id)
                sealed = d.sealedSecret;
        }
    }
    QByteArray plain;
    if (!KelAES256GCMUnseal(m_key, sealed, &plain))
        return QByteArray();
    return plain;
}

// Stores a batch in one transaction and then writes the pictures, where pictures[i] belongs to
// events[i]. On success the events come back with id, times and device data filled in; on failure
// the caller's vector is unchanged, since the work is done on a copy.
int PellEStore::StoreEvents(std::vector<QJsonObject>& events, const std::vector<QByteArray>& pictures)
{
    std::map<unsigned, Device> devices;
    {
        std::lock_guard<std::mutex> lock(m_devMutex);
        for (const Device& d : m_devices)
            devices[d.id] = d;
    }
    std::vector<QJsonObject> filled = events;
    const int rc = Run([&] {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        // One connection writes, but the statements read before they write: take the write lock
        // at once rather than fail on a lock upgrade.
        if (!Exec(db, QStringLiteral("BEGIN IMMEDIATE")))
            return -1;
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO events (device, event, code, srcid, chnid, times, timee, devname, "
                                      "addr, devtype, chnname, priority, reads) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery end(db);
        end.prepare(QStringLiteral("UPDATE events SET timee = ?, reade = ? WHERE id = ?"));
        QSqlQuery start(db);
        start.prepare(QStringLiteral("SELECT times, notes FROM events WHERE id = ?"));
        // Maps a lasting event to the row of its start. The batch works on a copy, so a rollback
        // leaves m_open matching the table. Only tasks on the store's thread touch it here, so it
        // needs no lock.
        std::map<QString, qint64> open = m_open;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (QJsonObject& e : filled) {
            const unsigned devId = e.value(QStringLiteral("devid")).toVariant().toUInt();
            // An id that is not in the list adds a default Device to this local map, so the event
            // is stored anyway, without a device name.
            const Device& d = devices[devId];
            e.insert(QStringLiteral("devname"), d.name);
            e.insert(QStringLiteral("addr"), d.address);
            e.insert(QStringLiteral("devtype"), d.type);
            const int src = e.value(QStringLiteral("srcid")).toInt();
            if (!e.contains(QStringLiteral("chnname")) && src > 0)
                e.insert(QStringLiteral("chnname"), QString::number(src));
            if (!e.contains(QStringLiteral("priority")))
                e.insert(QStringLiteral("priority"), 2);
            // Device 7, event 12 and source 3 give "7:12:3". Start and end must agree in all three
            // to meet in one row.
            const QString key = QStringLiteral("%1:%2:%3").arg(devId).arg(e.value(QStringLiteral("event")).toVariant().toUInt()).arg(src);
            // Code 1, also assumed when the field is missing, marks a start. Any other code is an
            // end if a start is open under the key, and otherwise an event with a row of its own.
            const int state = e.value(QStringLiteral("code")).toInt(1);
            if (state != 1 && open.count(key)) {
                // The end of a lasting event updates the row of its start.
                const qint64 id = open[key];
                open.erase(key);
                qint64 timeE = e.value(QStringLiteral("timee")).toVariant().toLongLong();
                if (timeE == 0)
                    timeE = now;
                e.insert(QStringLiteral("timee"), timeE);
                end.addBindValue(timeE);
                end.addBindValue(e.value(QStringLiteral("readAt")).toVariant().toLongLong());
                end.addBindValue(id);
                if (!Exec(end)) {
                    Exec(db, QStringLiteral("ROLLBACK"));
                    return -1;
                }
                // The start time is taken from the row because the picture's day folder is derived
                // from it. For an event that starts before midnight and ends after it, the end's
                // own time would put the picture where EventsAfter does not look. If the row has
                // been trimmed already, nothing is found and the event keeps its own times.
                start.addBindValue(id);
                if (Exec(start) && start.next()) {
                    e.insert(QStringLiteral("times"), start.value(0).toLongLong());
                    e.insert(QStringLiteral("notes"), start.value(1).toInt());
                }
                e.insert(QStringLiteral("id"), id);
                continue;
            }
            qint64 timeS = e.value(QStringLiteral("times")).toVariant().toLongLong();
            qint64 timeE = e.value(QStringLiteral("timee")).toVariant().toLongLong();
            // A start is stored with end time 0, meaning still running. Other events get both
            // times: with timee 5000 and no times, both become 5000.
            if (state == 1) {
                if (timeS == 0)
                    timeS = now;
                timeE = 0;
            } else {
                if (timeE == 0)
                    timeE = now;
                if (timeS == 0)
                    timeS = timeE;
            }
            e.insert(QStringLiteral("times"), timeS);
            e.insert(QStringLiteral("timee"), timeE);
            insert.addBindValue(devId);
            insert.addBindValue(e.value(QStringLiteral("event")).toVariant().toLongLong());
            insert.addBindValue(state);
            insert.addBindValue(src);
            insert.addBindValue(e.value(QStringLiteral("chnid")).toInt());
            insert.addBindValue(timeS);
            insert.addBindValue(timeE);
            insert.addBindValue(d.name);
            insert.addBindValue(d.address);
            insert.addBindValue(d.type);
            insert.addBindValue(e.value(QStringLiteral("chnname")).toString());
            insert.addBindValue(e.value(QStringLiteral("priority")).toInt());
            // Becomes 0 when the event has no "readAt", and EventsAfter then leaves the field out.
            insert.addBindValue(e.value(QStringLiteral("readAt")).toVariant().toLongLong());
            if (!Exec(insert)) {
                Exec(db, QStringLiteral("ROLLBACK"));
                return -1;
            }
            const qint64 id = insert.lastInsertId().toLongLong();
            e.insert(QStringLiteral("id"), id);
            // A second start under the same key takes over the entry, so a later end closes the
            // newer row.
            if (state == 1)
                open[key] = id;
        }
        // Only the newest rows stay.
        QSqlQuery trim(db);
        // With a highest id of 1000 and m_maxRows 100, ids up to 900 go and 901 to 1000 stay. The
        // newest row always stays, so the notes query below sees the same MAX(id).
        trim.prepare(QStringLiteral("DELETE FROM events WHERE id <= (SELECT MAX(id) FROM events) - ?"));
        trim.addBindValue(qint64(m_maxRows));
        QSqlQuery trimNotes(db);
        trimNotes.prepare(QStringLiteral("DELETE FROM notes WHERE event <= (SELECT MAX(id) FROM events) - ?"));
        trimNotes.addBindValue(qint64(m_maxRows));
        if (!Exec(trim) || !Exec(trimNotes) || !Exec(db, QStringLiteral("COMMIT"))) {
            Exec(db, QStringLiteral("ROLLBACK"));
            return -1;
        }
        // Taken over only after the commit, so that no key points to a row that was rolled back.
        m_open = open;
        return 0;
    });
    if (rc != 0)
        return rc;
    events = filled;
    // Done after the task, so writing files does not occupy the store's thread. A picture that
    // cannot be written does not change the result, as the event itself is already stored.
    for (size_t i = 0; i < events.size() && i < pictures.size(); ++i) {
        if (pictures[i].isEmpty())
            continue;
        const qint64 id = events[i].value(QStringLiteral("id")).toVariant().toLongLong();
        const qint64 time = events[i].value(QStringLiteral("times")).toVariant().toLongLong();
        const QString day = QDateTime::fromMSecsSinceEpoch(time).date().toString(QStringLiteral("yyyyMMdd"));
        QDir().mkpath(QDir(m_picFolder).filePath(day));
        // The file takes its final name only at commit, so Picture cannot read a half-written one.
        // A picture sent with an end has the id and day of its start and replaces that picture.
        QSaveFile file(QDir(m_picFolder).filePath(QStringLiteral("%1/%2.jpg").arg(day).arg(id)));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(pictures[i]);
            file.commit();
        }
    }
    // Counts events handled, not rows: an end that updated its start's row counts as well.
    m_stored += qint64(events.size());
    if (QDateTime::currentMSecsSinceEpoch() >= m_nextTrim)
        TrimPictures();
    return 0;
}

// The time must be the row's "times", since StoreEvents built the path from the same day and id. A
// picture that is missing or already trimmed gives an empty array.
QByteArray PellEStore::Picture(qint64 eventId, qint64 timeMs) const
{
    const QString day = QDateTime::fromMSecsSinceEpoch(timeMs).date().toString(QStringLiteral("yyyyMMdd"));
    QFile file(QDir(m_picFolder).filePath(QStringLiteral("%1/%2.jpg").arg(day).arg(eventId)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Open calls this at once, and StoreEvents again when an hour has passed, so storing a batch does
// not list the folders each time.
void PellEStore::TrimPictures()
{
    m_nextTrim = QDateTime::currentMSecsSinceEpoch() + 3600 * 1000;
    // Day folders older than the days kept go as a whole.
    const QString oldest = QDate::currentDate().addDays(-(int(m_picDays) - 1)).toString(QStringLiteral("yyyyMMdd"));
    QDir dir(m_picFolder);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Names in the form yyyyMMdd have a fixed width, so comparing them as text orders them by
        // day. Folders whose names are not eight-digit numbers are left alone.
        if (name.size() == 8 && name < oldest && name.toInt() > 0)
            QDir(dir.filePath(name)).removeRecursively();
    }
}

// The note and the event's counter change in one transaction, so the count in "notes" agrees with
// the rows added. The result is -7 when the event is not found or the lookup fails, and -1 for
// other errors.
int PellEStore::AddNote(qint64 eventId, const QString& user, const QString& note)
{
    return Run([&] {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (!Exec(db, QStringLiteral("BEGIN IMMEDIATE")))
            return -1;
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT 1 FROM events WHERE id = ?"));
        q.addBindValue(eventId);
        if (!Exec(q) || !q.next()) {
            Exec(db, QStringLiteral("ROLLBACK"));
            return -7;
        }
        QSqlQuery add(db);
        add.prepare(QStringLiteral("INSERT INTO notes (event, user, note, time) VALUES (?, ?, ?, ?)"));
        add.addBindValue(eventId);
        add.addBindValue(user);
        add.addBindValue(note);
        add.addBindValue(QDateTime::currentMSecsSinceEpoch());
        QSqlQuery count(db);
        count.prepare(QStringLiteral("UPDATE events SET notes = notes + 1 WHERE id = ?"));
        count.addBindValue(eventId);
        if (!Exec(add) || !Exec(count) || !Exec(db, QStringLiteral("COMMIT"))) {
            Exec(db, QStringLiteral("ROLLBACK"));
            return -1;
        }
        return 0;
    });
}

// Adds the notes to out in the order they were made. An event without notes, or one that does not
// exist, gives 0 and adds nothing.
int PellEStore::Notes(qint64 eventId, QJsonArray* out)
{
    return Run([&] {
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        q.prepare(QStringLiteral("SELECT user, note, time FROM notes WHERE event = ? ORDER BY id"));
        q.addBindValue(eventId);
        if (!Exec(q))
            return -1;
        while (q.next())
            out->append(QJsonObject{{QStringLiteral("user"), q.value(0).toString()},
                                    {QStringLiteral("note"), q.value(1).toString()},
                                    {QStringLiteral("time"), q.value(2).toLongLong()}});
        return 0;
    });
}

// Reads events in pages: after 10 with limit 2 gives the next two rows above id 10, and the last
// id returned is the next "after". An end updates its start's existing row, so it does not show up
// again for a caller already past that id.
int PellEStore::EventsAfter(qint64 after, int limit, QJsonArray* out)
{
    QJsonArray rows;
    const int rc = Run([&] {
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        q.prepare(QStringLiteral("SELECT id, device, event, code, srcid, chnid, times, timee, reads, reade FROM events "
                                 "WHERE id > ? ORDER BY id LIMIT ?"));
        q.addBindValue(after);
        q.addBindValue(limit);
        if (!Exec(q))
            return -1;
        while (q.next()) {
            QJsonObject row{{QStringLiteral("id"), q.value(0).toLongLong()},
                            {QStringLiteral("devid"), q.value(1).toLongLong()},
                            {QStringLiteral("event"), q.value(2).toLongLong()},
                            {QStringLiteral("code"), q.value(3).toInt()},
                            {QStringLiteral("srcid"), q.value(4).toInt()},
                            {QStringLiteral("chnid"), q.value(5).toInt()},
                            {QStringLiteral("times"), q.value(6).toLongLong()},
                            {QStringLiteral("timee"), q.value(7).toLongLong()}};
            // When this service read the start (or the row's one event) and the end; rows of an
            // older store do not say.
            if (q.value(8).toLongLong() > 0)
                row.insert(QStringLiteral("readAt"), q.value(8).toLongLong());
            if (q.value(9).toLongLong() > 0)
                row.insert(QStringLiteral("readAtEnd"), q.value(9).toLongLong());
            rows.append(row);
        }
        return 0;
    });
    if (rc != 0)
        return rc;
    // The pictures are files: read outside the store's thread.
    for (QJsonValue v : rows) {
        QJsonObject e = v.toObject();
        const QByteArray picture = Picture(e.value(QStringLiteral("id")).toVariant().toLongLong(),
                                           e.value(QStringLiteral("times")).toVariant().toLongLong());
        // Events without a picture simply lack the field.
        if (!picture.isEmpty())
            e.insert(QStringLiteral("picture"), QString::fromLatin1(picture.toBase64()));
        out->append(e);
    }
    return 0;
}

// The task's own result is ignored: count stays -1 if the store is not running or the query fails,
// which sets that apart from an empty table's 0.
qint64 PellEStore::EventCount()
{
    qint64 count = -1;
    Run([&] {
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM events"));
        if (Exec(q) && q.next())
            count = q.value(0).toLongLong();
        return 0;
    });
    return count;
}
