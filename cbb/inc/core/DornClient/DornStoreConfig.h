#pragma once

// Where the management store keeps its tables: a SQLite file (the default) or a database on a
// PostgreSQL server, named by the [Store] group of an ini file:
//
//   [Store]
//   driver=QPSQL          QSQLITE (the default) or QPSQL
//   host=db.example.org   a host name or address, or the folder of the server's Unix socket
//   port=5432
//   database=sight
//   user=sight
//   password=...          sealed (AES-256-GCM) with the key file beside the ini, never clear
//
// On PostgreSQL the store's local file path still names where its own key file lives (the key
// that seals the device credentials inside the objects) and nothing else.

#include <DornClient/DornClient.h>

#include <QByteArray>
#include <QString>

struct DornStoreConfig
{
    QString driver = QStringLiteral("QSQLITE");
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QByteArray sealedPassword; // as sealed with keyFile; empty: no password
    QString keyFile;           // the owner-only key the password is sealed with
    // A schema of the database that holds the tables (letters, digits and "_"); empty: the
    // user's default search path.
    QString schema;

    bool IsServer() const { return driver == QLatin1String("QPSQL"); }
    // Checks the fields; false with a reason when the store cannot be opened with them.
    bool IsValid(QString* error = nullptr) const;

    // The [Store] group of iniPath. No file or no group: the SQLite default. An unknown driver
    // or a bad field gives an invalid config (see IsValid) and the reason in error.
    static DornStoreConfig Read(const QString& iniPath, QString* error = nullptr);
    // Writes the [Store] group (the password as sealed); the other groups stay.
    bool Write(const QString& iniPath) const;
    // The key file that seals the password of the config read from iniPath.
    static QString KeyFileFor(const QString& iniPath);

    // Seals plain with keyFile (made on first use, owner-only). False when it cannot.
    bool SetPassword(const QByteArray& plain);
    // The password unsealed; empty when none is set or it cannot be unsealed.
    QByteArray Password() const;

    // The store of a store file. Normally that file, on SQLite. When the environment variable
    // DORN_TEST_STORE names an ini file whose [Store] group names a database server (the test
    // runs on PostgreSQL set it), the server's database instead, in a schema made from the
    // file's absolute path: each store file, fresh or reopened, keeps a store of its own.
    static DornStoreConfig ForStoreFile(const QString& path);
};

// DornCreateServer with the store a config names; path is the store file (SQLite) or, on a
// database server, where the store's key file goes.
int DornCreateServerOn(const DornStoreConfig& store, const char* path, DORN_HANDLE* out);
