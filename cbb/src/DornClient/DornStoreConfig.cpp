// The store's config ([Store] group), its sealed password, and the SQL helpers that tell the
// two engines apart.
#include <DornClient/DornStoreConfig.h>

#include "DornCrypto.h"
#include "DornSql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QSqlDriver>
#include <KelBase/KelCrypto.h>

#include <QSqlError>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcDornStore, "dorn.store")

namespace {

// Passed to KelOwnerKeyFile as the size of the key that seals the database password.
constexpr int KeySize = 32;

// The pattern takes a first lower-case letter or underscore and up to 62 further characters, 63 in
// all, which is the length PostgreSQL keeps of an identifier. The check matters because
// DornSql::Open puts the schema name into the SQL text; an identifier cannot be bound as a value.
bool IsIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    return re.match(name).hasMatch();
}

// SetPassword passes create as true and Password passes false, so reading a password does not ask
// for a new key, which could not open what an older one sealed. Both take an empty result as
// failure and wipe their copy after use.
QByteArray ReadKey(const QString& path, bool create)
{
    return KelOwnerKeyFile(path, KeySize, create);
}

} // namespace

// Stops at the first problem and writes error only then; on success error keeps its old text,
// which is why Read clears it first. With QSQLITE the server fields are not looked at, so a bad
// port or schema there is no error.
bool DornStoreConfig::IsValid(QString* error) const
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (driver == QLatin1String("QSQLITE"))
        return true;
    if (!IsServer())
        return fail(QStringLiteral("unknown store driver \"%1\" (QSQLITE or QPSQL)").arg(driver));
    if (database.isEmpty())
        return fail(QStringLiteral("the store's database is not set"));
    if (port < 1 || port > 65535)
        return fail(QStringLiteral("the store's port %1 is out of range").arg(port));
    // An empty schema is allowed: DornSql::Open then leaves the connection's search path as it is.
    if (!schema.isEmpty() && !IsIdentifier(schema))
        return fail(QStringLiteral("the store's schema \"%1\" is not a plain lower-case name").arg(schema));
    return true;
}

// For "/etc/dorn.ini" this gives "/etc/dorn.ini.key". The path is made absolute so that a later
// change of the working directory does not move the key.
QString DornStoreConfig::KeyFileFor(const QString& iniPath)
{
    return QFileInfo(iniPath).absoluteFilePath() + QStringLiteral(".key");
}

// Hands back a config in every case; callers learn of a problem from error alone. A missing ini is
// no problem: the defaults come back with keyFile set and error empty.
DornStoreConfig DornStoreConfig::Read(const QString& iniPath, QString* error)
{
    DornStoreConfig c;
    c.keyFile = KeyFileFor(iniPath);
    if (error)
        error->clear();
    if (!QFileInfo::exists(iniPath))
        return c;
    QSettings s(iniPath, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Store"));
    // IsValid compares driver names exactly, so " qpsql " in the ini has to become "QPSQL" here.
    c.driver = s.value(QStringLiteral("driver"), c.driver).toString().trimmed().toUpper();
    c.host = s.value(QStringLiteral("host")).toString().trimmed();
    bool ok = true;
    const QVariant port = s.value(QStringLiteral("port"));
    // Without the key the default port stays. Text such as "abc" clears ok, the port becomes 0,
    // and the range check in IsValid reports it for a server store.
    if (port.isValid())
        c.port = port.toString().trimmed().toInt(&ok);
    if (!ok)
        c.port = 0; // IsValid names it
    c.database = s.value(QStringLiteral("database")).toString().trimmed();
    c.user = s.value(QStringLiteral("user")).toString().trimmed();
    c.schema = s.value(QStringLiteral("schema")).toString().trimmed();
    // Stays sealed in memory; base64 only makes the bytes fit for a text file.
    c.sealedPassword = QByteArray::fromBase64(s.value(QStringLiteral("password")).toString().toLatin1());
    s.endGroup();
    c.IsValid(error);
    return c;
}

// keyFile is not written, since Read derives it from the ini's own path. A sealed password can
// therefore be opened after a Read only if the key it was sealed with lies where KeyFileFor points
// for this iniPath.
bool DornStoreConfig::Write(const QString& iniPath) const
{
    if (!QDir().mkpath(QFileInfo(iniPath).absolutePath()))
        return false;
    QSettings s(iniPath, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Store"));
    s.setValue(QStringLiteral("driver"), driver);
    s.setValue(QStringLiteral("host"), host);
    s.setValue(QStringLiteral("port"), port);
    s.setValue(QStringLiteral("database"), database);
    s.setValue(QStringLiteral("user"), user);
    // QSettings keeps keys it is not told to change, so an earlier schema has to be removed
    // explicitly.
    if (schema.isEmpty())
        s.remove(QStringLiteral("schema"));
    else
        s.setValue(QStringLiteral("schema"), schema);
    s.setValue(QStringLiteral("password"), QString::fromLatin1(sealedPassword.toBase64()));
    s.endGroup();
    // Writes the file now, so that status() below covers the write itself and not just the calls
    // to setValue.
    s.sync();
    return s.status() == QSettings::NoError;
}

// Changes only this object; Write makes it last. An empty password clears the sealed one without
// touching the key file, and a failure leaves the previous one in place.
bool DornStoreConfig::SetPassword(const QByteArray& plain)
{
    if (plain.isEmpty()) {
        sealedPassword.clear();
        return true;
    }
    QByteArray key = ReadKey(keyFile, true);
    if (key.isEmpty())
        return false;
    const QByteArray sealed = DornCrypto::Seal(key, plain);
    DornCrypto::Wipe(key);
    if (sealed.isEmpty())
        return false;
    sealedPassword = sealed;
    return true;
}

// Empty when no password is set, when the key cannot be read and when unsealing fails; the caller
// cannot tell these apart. The caller also owns the plain copy and should wipe it, as
// DornSql::Open does.
QByteArray DornStoreConfig::Password() const
{
    if (sealedPassword.isEmpty())
        return QByteArray();
    QByteArray key = ReadKey(keyFile, false);
    QByteArray plain;
    const bool ok = !key.isEmpty() && DornCrypto::Unseal(key, sealedPassword, &plain);
    DornCrypto::Wipe(key);
    return ok ? plain : QByteArray();
}

// Gives the default config unless DORN_TEST_STORE names an ini for a server store.
DornStoreConfig DornStoreConfig::ForStoreFile(const QString& path)
{
    DornStoreConfig c;
    const QString ini = qEnvironmentVariable("DORN_TEST_STORE");
    if (ini.isEmpty())
        return c;
    QString error;
    c = Read(ini, &error);
    // A config with an error goes back unchanged: DornSql::Open validates it again and refuses, so
    // a mistake in the ini does not end in a local file being used.
    if (!c.IsServer() || !error.isEmpty()) {
        if (!error.isEmpty())
            qCWarning(lcDornStore, "DORN_TEST_STORE: %s", qPrintable(error));
        return c;
    }
    // Each store path gets a schema of its own, and the same path finds the same one again.
    // "store_" and 24 hex digits make 30 characters, which IsIdentifier accepts.
    const QByteArray id = DornCrypto::Sha256(QFileInfo(path).absoluteFilePath().toUtf8()).toHex().left(24);
    c.schema = QStringLiteral("store_") + QString::fromLatin1(id);
    return c;
}

namespace DornSql {

bool IsServer(const QSqlDatabase& db)
{
    return db.driverName() == QLatin1String("QPSQL");
}

// Takes DDL written for SQLite, with its type names in upper case, and returns it unchanged unless
// the connection is on PostgreSQL.
QString Ddl(const QSqlDatabase& db, const char* sql)
{
    QString text = QString::fromLatin1(sql);
    if (!IsServer(db))
        return text;
    // Must come before the single-word rules: they would turn INTEGER into BIGINT first, this
    // phrase would no longer match, and AUTOINCREMENT would reach PostgreSQL, which does not know
    // it.
    text.replace(QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"),
                 QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
    // The word boundaries leave longer names such as BLOB_ID alone. BIGINT keeps the 64-bit range
    // that SQLite integers have.
    static const QRegularExpression integer(QStringLiteral("\\bINTEGER\\b"));
    static const QRegularExpression blob(QStringLiteral("\\bBLOB\\b"));
    text.replace(integer, QStringLiteral("BIGINT"));
    text.replace(blob, QStringLiteral("BYTEA"));
    return text;
}

// On success the open connection stays registered under name, and the caller fetches it by that
// name and later removes it. On failure nothing stays registered.
bool Open(const DornStoreConfig& config, const QString& sqlitePath, const QString& name)
{
    QString error;
    if (!config.IsValid(&error)) {
        qCWarning(lcDornStore, "store config: %s", qPrintable(error));
        return false;
    }
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(config.driver, name);
        if (config.IsServer()) {
            db.setHostName(config.host);
            db.setPort(config.port);
            db.setDatabaseName(config.database);
            db.setUserName(config.user);
            // A server that does not answer fails the open instead of hanging it.
            db.setConnectOptions(QStringLiteral("connect_timeout=10"));
            QByteArray password = config.Password();
            db.setPassword(QString::fromUtf8(password));
            DornCrypto::Wipe(password);
        } else {
            db.setDatabaseName(sqlitePath);
        }
        ok = db.open();
        // Drops the plain password from the connection object once the attempt is over. Reopening
        // this connection where a password is needed means setting it again.
        db.setPassword(QString());
        if (!ok) {
            qCWarning(lcDornStore, "store %s: %s", qPrintable(config.IsServer() ? config.database : sqlitePath),
                      qPrintable(db.lastError().text()));
        } else if (config.IsServer()) {
            QSqlQuery q(db);
            // No notices of "already exists" in the server's log for every connection.
            q.exec(QStringLiteral("SET client_min_messages TO WARNING"));
            // A lock another connection holds fails a statement after 5 s, as SQLite's busy
            // time-out does: the caller's retry takes over instead of a wait without end.
            q.exec(QStringLiteral("SET lock_timeout = 5000"));
            if (!config.schema.isEmpty()) {
                // The name passed IsValid: lower-case letters, digits and "_" only.
                const QString schema = QLatin1Char('"') + config.schema + QLatin1Char('"');
                // The search path belongs to the session, so every new connection sets it. If this
                // fails the connection is closed below; otherwise unqualified table names would
                // resolve in another schema.
                ok = q.exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + schema) &&
                     q.exec(QStringLiteral("SET search_path TO ") + schema);
                if (!ok)
                    qCWarning(lcDornStore, "store schema: %s", qPrintable(q.lastError().text()));
            }
        }
        if (!ok)
            db.close();
    }
    // Comes after the inner block because Qt wants no QSqlDatabase or QSqlQuery on the connection
    // alive when it is removed.
    if (!ok)
        QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace DornSql
