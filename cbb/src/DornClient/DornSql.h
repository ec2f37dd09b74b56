#pragma once

// The SQL of the store and the event store runs on SQLite and on PostgreSQL. The few places
// where the two differ ask these helpers: the engine of a connection, the column types of a
// table definition, and how a connection is made from a store config.

#include <DornClient/DornStoreConfig.h>

#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcDornStore)

namespace DornSql {

// True on a PostgreSQL connection.
bool IsServer(const QSqlDatabase& db);

// A table or index definition written with SQLite's types, for the engine of db: on PostgreSQL
// INTEGER becomes BIGINT (ids, times in ms and codes can pass 2^31), BLOB becomes BYTEA and
// "INTEGER PRIMARY KEY AUTOINCREMENT" an identity column. Only for the code's own fixed texts.
QString Ddl(const QSqlDatabase& db, const char* sql);

// Adds and opens the connection name for a store: the SQLite file sqlitePath, or the server
// database of config (its schema made when missing and put first on the search path). On
// failure the connection is removed again and false comes back (the reason in the log, never
// the password).
bool Open(const DornStoreConfig& config, const QString& sqlitePath, const QString& name);

} // namespace DornSql
