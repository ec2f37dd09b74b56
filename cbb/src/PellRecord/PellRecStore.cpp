/*
 * Keeps the recorder's disks, channels, plans and key-value settings in one SQLite file, reached
 * through a Qt connection of the object's own. Open must succeed before the other calls have a
 * database, tables and a key to work with, and Close undoes all of it. Plan secrets and secret
 * values go through Seal on the way in and Unseal on the way out, both using m_key, so they can be
 * read back only with the key file that belongs to this store.
 */
#include "PellRecStore.h"

#include <KelBase/KelCrypto.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {
// The plan fields that are secrets.
const char* const SecretFields[] = {"pwd", "accesskey"};
// Marks a stored string as sealed. Unseal refuses text without it, so changing the prefix makes
// secrets already stored read as empty.
const QString SealedPrefix = QStringLiteral("sealed:");
} // namespace

// Qt finds connections by name across the whole process, so a random suffix lets several stores be
// open at once.
PellRecStore::PellRecStore() : m_connection(QStringLiteral("pellrec-") + QUuid::createUuid().toString()) {}

PellRecStore::~PellRecStore()
{
    Close();
}

bool PellRecStore::Open(const QString& path)
{
    // Drops an earlier connection first, because addDatabase below reuses the same connection
    // name.
    Close();
    // Set before LoadKey runs, which derives the key file's name from it.
    m_path = path;
    // SQLite creates a missing database file but not the directories above it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(path);
    if (!m_db.open()) {
        Close();
        return false;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The chain stops at the first failure, and IF NOT EXISTS lets it run again on an existing
    // store. LoadKey comes last, so a key is made only once the tables are there.
    const bool ok = Exec(QStringLiteral("PRAGMA journal_mode = WAL")) &&
                    Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS disks (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                        "folder TEXT NOT NULL UNIQUE, quota INTEGER NOT NULL)")) &&
                    Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS channels (number INTEGER PRIMARY KEY, "
                                        "cuid TEXT NOT NULL UNIQUE, name TEXT, streams TEXT)")) &&
                    Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS plans (id INTEGER PRIMARY KEY, json TEXT NOT NULL)")) &&
                    Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY, value TEXT)")) && LoadKey();
    // A store without its tables or key is closed again, so IsOpen is false after a failed Open.
    if (!ok)
        Close();
    return ok;
}

void PellRecStore::Close()
{
    m_key.fill(0);
    m_key.clear();
    // Makes Close repeatable: Open, its failure paths and the destructor can each call it on a
    // store that is already closed.
    if (!m_db.isValid())
        return;
    m_db.close();
    // The member still refers to the connection. It has to let go before removeDatabase, or Qt
    // reports the connection as still in use.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

bool PellRecStore::Exec(const QString& sql)
{
    QSqlQuery q(m_db);
    return q.exec(sql);
}

// Reads the existing key or makes a new one. An existing file that cannot be read or is not 32
// bytes long fails the Open instead of being replaced, since a new key could not unseal what is
// already stored.
bool PellRecStore::LoadKey()
{
    // The sealing key lives beside the store, readable by its owner only.
    QFile file(m_path + QStringLiteral(".key"));
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return false;
        m_key = file.readAll();
        return m_key.size() == 32;
    }
    m_key = KelRandomBytes(32);
    // The size is tested before the file is opened, so a failed key generation leaves no empty key
    // file, which would make later Opens fail.
    if (m_key.size() != 32 || !file.open(QIODevice::WriteOnly))
        return false;
    // Narrowed while the file is still empty, before the key goes in.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // write may only fill QFile's buffer, so the flush has to succeed too.
    return file.write(m_key) == m_key.size() && file.flush();
}

// The result is the prefix plus the Base64 of the encrypted hash and text. An 8-byte password
// gives a body of 32 + 8 = 40 bytes before encryption. An empty result means failure, as even an
// empty text seals to something.
QString PellRecStore::Seal(const QString& plain) const
{
    QByteArray text = plain.toUtf8();
    QByteArray sealed;
    // The integrity check: a hash of the plain text travels inside the cipher text.
    const QByteArray body = KelSHA256(text + m_key) + text;
    const bool ok = KelAESCBCEncrypt(body.constData(), body.size(), reinterpret_cast<const unsigned char*>(m_key.constData()),
                                     256, sealed);
    text.fill(0);
    return ok ? SealedPrefix + QString::fromLatin1(sealed.toBase64()) : QString();
}

// Reverses Seal. A missing prefix, a failed decryption, a short body and a wrong hash all give an
// empty string, which a caller cannot tell from a sealed empty text.
QString PellRecStore::Unseal(const QString& stored) const
{
    if (!stored.startsWith(SealedPrefix))
        return QString();
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(SealedPrefix.size()).toLatin1());
    QByteArray body;
    if (!KelAESDecrypt(sealed.constData(), sealed.size(), reinterpret_cast<const unsigned char*>(m_key.constData()), 256,
                       body) ||
        body.size() < 32)
        return QString();
    // The first 32 bytes are the hash, the rest is the text. Hashing the text with the key again
    // catches a wrong key or altered cipher text.
    const QByteArray text = body.mid(32);
    if (KelSHA256(text + m_key) != body.left(32))
        return QString();
    return QString::fromUtf8(text);
}

// Empty both when there are no disks and when the query fails.
QList<PellRecStore::DiskRow> PellRecStore::Disks()
{
    QList<DiskRow> out;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT id, folder, quota FROM disks ORDER BY id")))
        return out;
    while (q.next())
        out.append(DiskRow{q.value(0).toInt(), q.value(1).toString(), quint32(q.value(2).toLongLong())});
    return out;
}

// A folder already stored keeps its row and its old quota, and the call still returns true.
bool PellRecStore::AddDisk(const QString& folder, quint32 quotaKiB)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT OR IGNORE INTO disks (folder, quota) VALUES (?, ?)"));
    q.addBindValue(folder);
    // Bound as 64 bits because a quota above 2147483647 does not fit a signed int; Disks reads it
    // back the same way.
    q.addBindValue(qint64(quotaKiB));
    return q.exec();
}

QList<PellRecStore::ChannelRow> PellRecStore::Channels()
{
    QList<ChannelRow> out;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT number, cuid, name, streams FROM channels ORDER BY number")))
        return out;
    while (q.next())
        out.append(ChannelRow{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                              QJsonDocument::fromJson(q.value(3).toByteArray()).object()});
    return out;
}

// Looks for the CUID among all rows, renames the channel if the name differs, and inserts a row
// only when none matched. out may be null.
bool PellRecStore::EnsureChannel(const QString& cuid, const QString& name, ChannelRow* out)
{
    for (const ChannelRow& c : Channels()) {
        if (c.cuid != cuid)
            continue;
        if (c.name != name) {
            QSqlQuery q(m_db);
            q.prepare(QStringLiteral("UPDATE channels SET name = ? WHERE number = ?"));
            q.addBindValue(name);
            q.addBindValue(c.number);
            q.exec();
        }
        // The row was read before the rename, so the new name is put into the copy.
        if (out) {
            *out = c;
            out->name = name;
        }
        return true;
    }
    // The number is chosen inside the insert itself: an empty table gives 0 + 1 = 1, and channels
    // 1, 2 and 5 give 6, leaving the gap unused.
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO channels (number, cuid, name, streams) VALUES "
                             "((SELECT IFNULL(MAX(number), 0) + 1 FROM channels), ?, ?, '{}')"));
    q.addBindValue(cuid);
    q.addBindValue(name);
    if (!q.exec())
        return false;
    // Reads the table again to learn the number the insert chose.
    for (const ChannelRow& c : Channels()) {
        if (c.cuid == cuid) {
            if (out)
                *out = c;
            return true;
        }
    }
    return false;
}

// Also true when no channel has this number, since an UPDATE that matches no row still succeeds.
bool PellRecStore::UpdateChannelStreams(int number, const QJsonObject& streams)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE channels SET streams = ? WHERE number = ?"));
    q.addBindValue(QString::fromUtf8(QJsonDocument(streams).toJson(QJsonDocument::Compact)));
    q.addBindValue(number);
    return q.exec();
}

QList<QJsonObject> PellRecStore::Plans()
{
    QList<QJsonObject> out;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT id, json FROM plans ORDER BY id")))
        return out;
    while (q.next()) {
        QJsonObject o = QJsonDocument::fromJson(q.value(1).toByteArray()).object();
        for (const char* field : SecretFields) {
            const QString stored = o.value(QLatin1String(field)).toString();
            // PutPlan stores an empty secret as it is, so only filled ones are unsealed. One that
            // does not unseal comes back empty.
            if (!stored.isEmpty())
                o.insert(QLatin1String(field), Unseal(stored));
        }
        // The row's id overrides any id inside the JSON. A double holds every 32-bit unsigned
        // value exactly.
        o.insert(QStringLiteral("id"), q.value(0).toDouble());
        out.append(o);
    }
    return out;
}

// Seals the secrets in a copy, so the caller's plan keeps its plain text. The stored plan is
// replaced as a whole, not merged.
bool PellRecStore::PutPlan(unsigned id, const QJsonObject& plan)
{
    QJsonObject o = plan;
    for (const char* field : SecretFields) {
        const QString secret = o.value(QLatin1String(field)).toString();
        if (secret.isEmpty())
            continue;
        // A secret that cannot be sealed stops the call before the write, so the old row stays and
        // no plain text is stored.
        const QString sealed = Seal(secret);
        if (sealed.isEmpty())
            return false;
        o.insert(QLatin1String(field), sealed);
    }
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO plans (id, json) VALUES (?, ?)"));
    q.addBindValue(qint64(id));
    q.addBindValue(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    return q.exec();
}

bool PellRecStore::DeletePlan(unsigned id)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM plans WHERE id = ?"));
    q.addBindValue(qint64(id));
    // A DELETE that matches nothing also succeeds, so the row count decides.
    return q.exec() && q.numRowsAffected() > 0;
}

// A missing key, a failed query and a stored empty value all read as empty.
QString PellRecStore::Value(const QString& key)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT value FROM kv WHERE key = ?"));
    q.addBindValue(key);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

bool PellRecStore::SetValue(const QString& key, const QString& value)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO kv (key, value) VALUES (?, ?)"));
    q.addBindValue(key);
    q.addBindValue(value);
    return q.exec();
}

// A value written with SetValue without sealing has no prefix and reads as empty here.
QString PellRecStore::SecretValue(const QString& key)
{
    return Unseal(Value(key));
}

bool PellRecStore::SetSecretValue(const QString& key, const QString& plain)
{
    const QString sealed = Seal(plain);
    return !sealed.isEmpty() && SetValue(key, sealed);
}
