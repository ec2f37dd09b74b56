#pragma once

#include <DornClient/DornStoreConfig.h>

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// The store of the embedded management server: data objects as JSON, accounts with salted
// password hashes, remember-me token hashes and a small key/value table. A SQLite file by
// default, or a PostgreSQL database (DornStoreConfig); the SQL is the same on both but for the
// column types and the engine's own settings. Every statement binds its values. Not
// thread-safe: the owning handle serialises the calls.
class DornStore
{
public:
    struct ObjectRow
    {
        int type = 0;
        unsigned id = 0;
        QByteArray json;
    };
    struct UserRow
    {
        unsigned id = 0;
        QString name;
        int type = 0;
        QByteArray salt;
        QByteArray hash;
        int iterations = 0;
        QByteArray json;
        int failures = 0;
        qint64 lockedUntil = 0; // ms since the epoch
    };

    DornStore();
    ~DornStore();
    DornStore(const DornStore&) = delete;
    DornStore& operator=(const DornStore&) = delete;

    bool Open(const QString& path);
    // On the store config names; path is the SQLite file, or on a database server where the
    // store's key file goes (path + ".key" as with a file).
    bool Open(const DornStoreConfig& config, const QString& path);
    void Close();
    QString Path() const { return m_path; }
    const DornStoreConfig& Config() const { return m_config; }
    // Key that seals the credentials kept inside objects (a device's password); it lives in a
    // file of its own beside the store, readable by its owner only.
    const QByteArray& SecretKey() const { return m_key; }

    bool Begin();
    bool Commit();
    void Rollback();

    // Next id of an object type: 1, 2, ... never reused, also after deletes. 0 on failure.
    unsigned NextId(int type);

    QVector<ObjectRow> LoadCategory(int category);
    // One object's row as the store holds it now; false when there is none or the read failed.
    // forUpdate (within a transaction): no other connection changes the row until it ends.
    bool LoadObject(int type, unsigned id, ObjectRow* row, bool* missing = nullptr, bool forUpdate = false);
    // At most limit rows (all when negative) that follow after in (type, id) order.
    QVector<ObjectRow> LoadCategory(int category, const ObjectRow& after, int limit);
    // The bytes of a row read before (by type and id), or null when there are none.
    using KnownRows = std::function<const QByteArray*(int type, unsigned id)>;
    // All rows of a category; a row whose bytes are those known shares them instead of taking a
    // copy of its own, so that a store read again as it was allocates (almost) nothing.
    QVector<ObjectRow> LoadCategory(int category, const KnownRows& known);
    // Changes whenever another connection (another handle on the same file) has committed;
    // -1 when it cannot be read.
    int DataVersion();
    bool PutObject(int type, unsigned id, int category, const QByteArray& json);
    bool RemoveObject(int type, unsigned id);

    int UserCount();
    bool FindUser(const QString& name, UserRow* out);
    bool FindUser(unsigned id, UserRow* out);
    QVector<UserRow> Users();
    bool InsertUser(const UserRow& row);
    bool UpdateUserProfile(unsigned id, const QString& name, int type, const QByteArray& json);
    bool UpdateUserSecret(unsigned id, const QByteArray& salt, const QByteArray& hash, int iterations);
    bool UpdateUserFailures(unsigned id, int failures, qint64 lockedUntil);
    bool RemoveUser(unsigned id);

    bool AddToken(unsigned userId, const QByteArray& tokenHash, qint64 created);
    // Token hashes of an account issued at or after notBefore.
    QVector<QByteArray> Tokens(unsigned userId, qint64 notBefore);
    bool RemoveTokens(unsigned userId);

private:
    bool Exec(const QString& sql);
    bool CreateSchema();
    // The folded-name index of the accounts (case-insensitive names on both engines).
    bool FoldUserNames();
    unsigned NextIdOnServer(int type, const QString& key);
    bool LoadKey();
    QVector<UserRow> SelectUsers(const QString& where, const QVariant& value);

    // The statements of the frequent calls, prepared once (a batch of thousands of objects
    // otherwise spent most of its time compiling them).
    enum Statement { SeqGet, SeqPut, SeqBump, ObjectPut, ObjectRemove, VersionBump };
    QSqlQuery& Prepared(Statement which, const char* sql);

    // Copies the write-ahead log into the file on a connection and thread of its own, so that
    // the disk flushes this takes never happen inside a call (and under its handle's lock).
    void StartCheckpoints();
    void StopCheckpoints();

    QHash<int, QSqlQuery> m_prepared;
    bool m_inTransaction = false;
    QHash<int, unsigned> m_seq; // type -> last id handed out in this transaction
    QSet<int> m_seqDirty;       // types whose last id is not written yet
    std::thread m_checkpointer;
    std::mutex m_checkpointMutex;
    std::condition_variable m_checkpointWake;
    bool m_checkpointStop = false;
    QString m_connection;
    QString m_path;
    DornStoreConfig m_config;
    bool m_server = false;      // on PostgreSQL
    qint64 m_ownCommits = 0;    // commits of this connection (the data version leaves them out)
    QSqlDatabase m_db;
    QByteArray m_key;
};
