#include "DornStore.h"

#include "DornCrypto.h"
#include "DornSql.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <cstring>

namespace {

constexpr int SchemaVersion = 1;
QAtomicInt g_connectionCounter;

const char* const UserColumns = "id, name, type, salt, hash, iterations, json, failures, locked_until";
const char* const SeqPutSql =
    "INSERT INTO meta(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

} // namespace

DornStore::DornStore()
    : m_connection(QStringLiteral("dorn-store-%1").arg(g_connectionCounter.fetchAndAddOrdered(1)))
{
}

DornStore::~DornStore()
{
    Close();
}

bool DornStore::Open(const QString& path)
{
    return Open(DornStoreConfig(), path);
}

bool DornStore::Open(const DornStoreConfig& config, const QString& path)
{
    Close();
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    m_path = info.absoluteFilePath();
    m_config = config;
    m_server = config.IsServer();
    m_ownCommits = 0;
    if (!DornSql::Open(config, m_path, m_connection)) {
        Close();
        return false;
    }
    m_db = QSqlDatabase::database(m_connection, false);
    if (m_server) {
        // The server's own settings and backup look after the data; only the tables are ours.
        if (!CreateSchema() || !LoadKey()) {
            qCWarning(lcDornStore, "store %s: %s", qPrintable(config.database), qPrintable(m_db.lastError().text()));
            Close();
            return false;
        }
        return true;
    }
    // Account hashes live in this file: readable by its owner only.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A write-ahead log, synced at checkpoints: a commit costs no disk flush of its own (adding
    // devices one by one took a flush each), and a crash still leaves a consistent file. SQLite
    // gives the log files the permissions of the store file.
    Exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    Exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    Exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    StartCheckpoints();
    if (!Exec(QStringLiteral("PRAGMA foreign_keys = ON")) || !CreateSchema() || !LoadKey()) {
        Close();
        return false;
    }
    return true;
}

bool DornStore::LoadKey()
{
    QFile file(m_path + QStringLiteral(".key"));
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return false;
        m_key = file.readAll();
        return m_key.size() == 32;
    }
    m_key = DornCrypto::RandomBytes(32);
    if (m_key.isEmpty() || !file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.write(m_key) == m_key.size() && file.flush();
}

void DornStore::Close()
{
    DornCrypto::Wipe(m_key);
    StopCheckpoints();
    m_prepared.clear();
    if (!m_db.isValid())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

void DornStore::StartCheckpoints()
{
    StopCheckpoints();
    m_checkpointStop = false;
    const QString path = m_path;
    const QString name = m_connection + QStringLiteral("-checkpoint");
    m_checkpointer = std::thread([this, path, name] {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            if (db.open()) {
                std::unique_lock<std::mutex> lock(m_checkpointMutex);
                while (!m_checkpointStop) {
                    m_checkpointWake.wait_for(lock, std::chrono::milliseconds(500));
                    lock.unlock();
                    // Passive: copies what no reader still needs, and never blocks a writer.
                    QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
                    lock.lock();
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
}

void DornStore::StopCheckpoints()
{
    {
        std::lock_guard<std::mutex> lock(m_checkpointMutex);
        m_checkpointStop = true;
        m_checkpointWake.notify_all();
    }
    if (m_checkpointer.joinable())
        m_checkpointer.join();
}

QSqlQuery& DornStore::Prepared(Statement which, const char* sql)
{
    auto it = m_prepared.find(which);
    if (it == m_prepared.end()) {
        it = m_prepared.insert(which, QSqlQuery(m_db));
        it->prepare(QString::fromLatin1(sql));
    }
    return *it;
}

int DornStore::DataVersion()
{
    QSqlQuery q(m_db);
    if (!m_server)
        return q.exec(QStringLiteral("PRAGMA data_version")) && q.next() ? q.value(0).toInt() : -1;
    // Every commit counts up the "version" row; less this connection's own commits, the
    // number moves only when another connection has committed (as SQLite's data version).
    if (!q.exec(QStringLiteral("SELECT value FROM meta WHERE key = 'version'")))
        return -1;
    const qint64 all = q.next() ? q.value(0).toLongLong() : 0;
    return int((all - m_ownCommits) & 0x3fffffff);
}

bool DornStore::Exec(const QString& sql)
{
    QSqlQuery q(m_db);
    return q.exec(sql);
}

bool DornStore::CreateSchema()
{
    // Account names are unique whatever their case: a unique index on the folded name, which
    // the look-ups by name use too. (Stores made before it have the same rule as a column
    // collation; the index joins it on their first open.)
    const char* const statements[] = {
        "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT)",
        "CREATE TABLE IF NOT EXISTS objects(type INTEGER, id INTEGER, category INTEGER, json TEXT,"
        " PRIMARY KEY(type, id))",
        "CREATE INDEX IF NOT EXISTS objects_category ON objects(category)",
        // A category's rows in the order a session reads them, without a sort of its own.
        "CREATE INDEX IF NOT EXISTS objects_category_order ON objects(category, type, id)",
        "CREATE TABLE IF NOT EXISTS users(id INTEGER PRIMARY KEY, name TEXT NOT NULL,"
        " type INTEGER, salt BLOB, hash BLOB, iterations INTEGER, json TEXT,"
        " failures INTEGER NOT NULL DEFAULT 0, locked_until INTEGER NOT NULL DEFAULT 0)",
        "CREATE TABLE IF NOT EXISTS tokens(user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,"
        " token_hash BLOB NOT NULL, created INTEGER NOT NULL)",
    };
    for (const char* sql : statements) {
        if (!Exec(DornSql::Ddl(m_db, sql)))
            return false;
    }
    if (!FoldUserNames())
        return false;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO meta(key, value) VALUES('schema', ?) ON CONFLICT(key) DO NOTHING"));
    q.addBindValue(SchemaVersion);
    return q.exec();
}

bool DornStore::FoldUserNames()
{
    return Exec(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS users_name_folded ON users(lower(name))"));
}

bool DornStore::Begin()
{
    m_seq.clear();
    m_seqDirty.clear();
    if (m_server) {
        m_inTransaction = m_db.transaction();
    } else {
        // Other handles of the file (a server's clients, its device link) write too: the write
        // lock is taken at once, so a busy file is waited for. A transaction that began reading
        // would fail at its first write once another handle committed meanwhile.
        QSqlQuery begin(m_db);
        m_inTransaction = begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    return m_inTransaction;
}

bool DornStore::Commit()
{
    // The ids handed out in memory go to the file with the rest of the transaction.
    for (int type : qAsConst(m_seqDirty)) {
        QSqlQuery& w = Prepared(SeqPut, SeqPutSql);
        w.addBindValue(QStringLiteral("seq:%1").arg(type));
        w.addBindValue(QString::number(m_seq.value(type)));
        if (!w.exec())
            return false; // the caller rolls back
    }
    m_seqDirty.clear();
    if (m_server) {
        // The data version other connections compare (see DataVersion).
        QSqlQuery& v = Prepared(VersionBump,
                                "INSERT INTO meta(key, value) VALUES('version', '1') ON CONFLICT(key) DO UPDATE"
                                " SET value = CAST(CAST(meta.value AS BIGINT) + 1 AS TEXT)");
        if (!v.exec())
            return false;
    }
    const bool ok = m_db.commit();
    if (ok) {
        m_inTransaction = false;
        m_seq.clear();
        if (m_server)
            ++m_ownCommits;
    }
    return ok;
}

void DornStore::Rollback()
{
    m_db.rollback();
    m_inTransaction = false;
    m_seq.clear();
    m_seqDirty.clear();
}

unsigned DornStore::NextId(int type)
{
    // Inside a transaction this connection holds the write lock once it has written the
    // sequence: nobody else can move it until the commit, so the next ids count in memory.
    if (m_inTransaction && type != 513) {
        const auto it = m_seq.find(type);
        if (it != m_seq.end()) {
            m_seqDirty.insert(type);
            return ++*it;
        }
    }
    const QString key = QStringLiteral("seq:%1").arg(type);
    if (m_server)
        return NextIdOnServer(type, key);
    QSqlQuery& q = Prepared(SeqGet, "SELECT value FROM meta WHERE key = ?");
    q.addBindValue(key);
    if (!q.exec())
        return 0;
    unsigned last = q.next() ? q.value(0).toUInt() : 0;
    q.finish();
    if (type == 513) {
        // Accounts keep their ids in their own table.
        QSqlQuery m(m_db);
        if (m.exec(QStringLiteral("SELECT MAX(id) FROM users")) && m.next())
            last = qMax(last, m.value(0).toUInt());
    }
    const unsigned next = last + 1;
    QSqlQuery& w = Prepared(SeqPut, SeqPutSql);
    w.addBindValue(key);
    w.addBindValue(QString::number(next));
    if (!w.exec())
        return 0;
    if (m_inTransaction && type != 513)
        m_seq.insert(type, next);
    return next;
}

unsigned DornStore::NextIdOnServer(int type, const QString& key)
{
    // A server lets two connections read the same last id (SQLite's write lock does not):
    // the count goes up in the one statement that also locks the row until the commit, so a
    // second writer waits and then counts on from there.
    qint64 floor = 0;
    if (type == 513) {
        // Accounts keep their ids in their own table.
        QSqlQuery m(m_db);
        if (!m.exec(QStringLiteral("SELECT MAX(id) FROM users")))
            return 0;
        floor = m.next() ? m.value(0).toLongLong() : 0;
    }
    QSqlQuery& w = Prepared(SeqBump,
                            "INSERT INTO meta(key, value) VALUES(?, CAST(CAST(? AS BIGINT) + 1 AS TEXT))"
                            " ON CONFLICT(key) DO UPDATE SET value ="
                            " CAST(GREATEST(CAST(meta.value AS BIGINT), CAST(? AS BIGINT)) + 1 AS TEXT)"
                            " RETURNING value");
    w.addBindValue(key);
    w.addBindValue(floor);
    w.addBindValue(floor);
    if (!w.exec() || !w.next())
        return 0;
    const unsigned next = w.value(0).toUInt();
    w.finish();
    if (m_inTransaction && type != 513)
        m_seq.insert(type, next);
    return next;
}

bool DornStore::LoadObject(int type, unsigned id, ObjectRow* row, bool* missing, bool forUpdate)
{
    if (missing)
        *missing = false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // A file's transaction holds the write lock from its start (Begin); a database server's
    // locks the row it reads for an update.
    q.prepare(QStringLiteral("SELECT %1 FROM objects WHERE type = ? AND id = ?%2")
                  .arg(m_server ? QStringLiteral("json") : QStringLiteral("CAST(json AS BLOB)"),
                       m_server && forUpdate ? QStringLiteral(" FOR UPDATE") : QString()));
    q.addBindValue(type);
    q.addBindValue(id);
    if (!q.exec())
        return false;
    if (!q.next()) {
        if (missing)
            *missing = true;
        return false;
    }
    row->type = type;
    row->id = id;
    row->json = q.value(0).toByteArray();
    return true;
}

QVector<DornStore::ObjectRow> DornStore::LoadCategory(int category)
{
    return LoadCategory(category, ObjectRow(), -1);
}

QVector<DornStore::ObjectRow> DornStore::LoadCategory(int category, const ObjectRow& after, int limit)
{
    QVector<ObjectRow> rows;
    QSqlQuery q(m_db);
    // Read once, front to back, the text as its bytes: no row cache and no UTF-16 copy.
    q.setForwardOnly(true);
    // On SQLite the text as its bytes; PostgreSQL hands text over as UTF-8 anyway.
    QString sql = QStringLiteral("SELECT type, id, %1 FROM objects WHERE category = ? AND "
                                 "(type > ? OR (type = ? AND id > ?)) ORDER BY type, id")
                      .arg(m_server ? QStringLiteral("json") : QStringLiteral("CAST(json AS BLOB)"));
    if (limit >= 0)
        sql += QStringLiteral(" LIMIT ?");
    q.prepare(sql);
    q.addBindValue(category);
    q.addBindValue(after.type);
    q.addBindValue(after.type);
    q.addBindValue(after.id);
    if (limit >= 0)
        q.addBindValue(limit);
    if (!q.exec())
        return rows;
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toUInt(), q.value(2).toByteArray()});
    return rows;
}

QVector<DornStore::ObjectRow> DornStore::LoadCategory(int category, const KnownRows& known)
{
    // On SQLite through its statement calls on Qt Sql's own connection: each row's bytes are
    // compared where SQLite holds them, and only a row that changed is copied out.
    const QVariant handle = !m_server && known && m_db.driver() ? m_db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return LoadCategory(category);
    sqlite3* raw = *static_cast<sqlite3* const*>(handle.constData());
    if (!raw)
        return LoadCategory(category);
    QVector<ObjectRow> rows;
    sqlite3_stmt* st = nullptr;
    static const char Sql[] = "SELECT type, id, CAST(json AS BLOB) FROM objects WHERE category = ? AND (type > 0 OR (type = 0 AND id > 0))"
                              " ORDER BY type, id";
    if (sqlite3_prepare_v2(raw, Sql, int(sizeof Sql) - 1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return rows;
    }
    sqlite3_bind_int(st, 1, category);
    while (sqlite3_step(st) == SQLITE_ROW) {
        ObjectRow row;
        row.type = sqlite3_column_int(st, 0);
        row.id = unsigned(sqlite3_column_int64(st, 1));
        const char* bytes = static_cast<const char*>(sqlite3_column_blob(st, 2));
        const int size = sqlite3_column_bytes(st, 2);
        const QByteArray* before = known(row.type, row.id);
        if (before && before->size() == size && (size == 0 || std::memcmp(before->constData(), bytes, size_t(size)) == 0))
            row.json = *before;
        else
            row.json = QByteArray(bytes, size);
        rows.append(std::move(row));
    }
    sqlite3_finalize(st);
    return rows;
}

bool DornStore::PutObject(int type, unsigned id, int category, const QByteArray& json)
{
    QSqlQuery& q = Prepared(ObjectPut, "INSERT INTO objects(type, id, category, json) VALUES(?, ?, ?, ?)"
                                       " ON CONFLICT(type, id) DO UPDATE SET category = excluded.category,"
                                       " json = excluded.json");
    q.addBindValue(type);
    q.addBindValue(id);
    q.addBindValue(category);
    q.addBindValue(QString::fromUtf8(json));
    return q.exec();
}

bool DornStore::RemoveObject(int type, unsigned id)
{
    QSqlQuery& q = Prepared(ObjectRemove, "DELETE FROM objects WHERE type = ? AND id = ?");
    q.addBindValue(type);
    q.addBindValue(id);
    return q.exec();
}

int DornStore::UserCount()
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM users")) || !q.next())
        return -1;
    return q.value(0).toInt();
}

QVector<DornStore::UserRow> DornStore::SelectUsers(const QString& where, const QVariant& value)
{
    QVector<UserRow> rows;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT %1 FROM users %2 ORDER BY id").arg(QLatin1String(UserColumns), where));
    if (!where.isEmpty())
        q.addBindValue(value);
    if (!q.exec())
        return rows;
    while (q.next()) {
        UserRow r;
        r.id = q.value(0).toUInt();
        r.name = q.value(1).toString();
        r.type = q.value(2).toInt();
        r.salt = q.value(3).toByteArray();
        r.hash = q.value(4).toByteArray();
        r.iterations = q.value(5).toInt();
        r.json = q.value(6).toString().toUtf8();
        r.failures = q.value(7).toInt();
        r.lockedUntil = q.value(8).toLongLong();
        rows.append(r);
    }
    return rows;
}

bool DornStore::FindUser(const QString& name, UserRow* out)
{
    const QVector<UserRow> rows = SelectUsers(QStringLiteral("WHERE lower(name) = lower(?)"), name);
    if (rows.isEmpty())
        return false;
    if (out)
        *out = rows.first();
    return true;
}

bool DornStore::FindUser(unsigned id, UserRow* out)
{
    const QVector<UserRow> rows = SelectUsers(QStringLiteral("WHERE id = ?"), id);
    if (rows.isEmpty())
        return false;
    if (out)
        *out = rows.first();
    return true;
}

QVector<DornStore::UserRow> DornStore::Users()
{
    return SelectUsers(QString(), QVariant());
}

bool DornStore::InsertUser(const UserRow& r)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO users(id, name, type, salt, hash, iterations, json) VALUES(?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(r.id);
    q.addBindValue(r.name);
    q.addBindValue(r.type);
    q.addBindValue(r.salt);
    q.addBindValue(r.hash);
    q.addBindValue(r.iterations);
    q.addBindValue(QString::fromUtf8(r.json));
    return q.exec();
}

bool DornStore::UpdateUserProfile(unsigned id, const QString& name, int type, const QByteArray& json)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE users SET name = ?, type = ?, json = ? WHERE id = ?"));
    q.addBindValue(name);
    q.addBindValue(type);
    q.addBindValue(QString::fromUtf8(json));
    q.addBindValue(id);
    return q.exec();
}

bool DornStore::UpdateUserSecret(unsigned id, const QByteArray& salt, const QByteArray& hash, int iterations)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE users SET salt = ?, hash = ?, iterations = ?, failures = 0, locked_until = 0"
                             " WHERE id = ?"));
    q.addBindValue(salt);
    q.addBindValue(hash);
    q.addBindValue(iterations);
    q.addBindValue(id);
    return q.exec();
}

bool DornStore::UpdateUserFailures(unsigned id, int failures, qint64 lockedUntil)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE users SET failures = ?, locked_until = ? WHERE id = ?"));
    q.addBindValue(failures);
    q.addBindValue(lockedUntil);
    q.addBindValue(id);
    return q.exec();
}

bool DornStore::RemoveUser(unsigned id)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM users WHERE id = ?"));
    q.addBindValue(id);
    return q.exec() && RemoveTokens(id);
}

bool DornStore::AddToken(unsigned userId, const QByteArray& tokenHash, qint64 created)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO tokens(user_id, token_hash, created) VALUES(?, ?, ?)"));
    q.addBindValue(userId);
    q.addBindValue(tokenHash);
    q.addBindValue(created);
    return q.exec();
}

QVector<QByteArray> DornStore::Tokens(unsigned userId, qint64 notBefore)
{
    QVector<QByteArray> hashes;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT token_hash FROM tokens WHERE user_id = ? AND created >= ?"));
    q.addBindValue(userId);
    q.addBindValue(notBefore);
    if (!q.exec())
        return hashes;
    while (q.next())
        hashes.append(q.value(0).toByteArray());
    return hashes;
}

bool DornStore::RemoveTokens(unsigned userId)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM tokens WHERE user_id = ?"));
    q.addBindValue(userId);
    return q.exec();
}
