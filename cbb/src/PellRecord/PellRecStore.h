#pragma once

// The recording service's SQLite store: its disks, the channels it records (CUID, name,
// streams) and the plans. Every statement binds its values. One thread at a time (the
// service's own thread).

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSqlDatabase>
#include <QString>

class PellRecStore
{
public:
    struct DiskRow
    {
        int id = 0;
        QString folder;
        quint32 quotaKiB = 0;
    };
    struct ChannelRow
    {
        int number = 0; // the recorder's channel number, from 1
        QString cuid;
        QString name;
        QJsonObject streams; // "1", "2", "3": the stream states last seen
    };

    PellRecStore();
    ~PellRecStore();
    PellRecStore(const PellRecStore&) = delete;
    PellRecStore& operator=(const PellRecStore&) = delete;

    bool Open(const QString& path);
    void Close();
    bool IsOpen() const { return m_db.isOpen(); }

    QList<DiskRow> Disks();
    bool AddDisk(const QString& folder, quint32 quotaKiB);

    QList<ChannelRow> Channels();
    // The channel of a CUID, made (with the next number) when there is none yet.
    bool EnsureChannel(const QString& cuid, const QString& name, ChannelRow* out);
    bool UpdateChannelStreams(int number, const QJsonObject& streams);

    // Plans as JSON with their secrets sealed by the store's key.
    QList<QJsonObject> Plans();
    bool PutPlan(unsigned id, const QJsonObject& plan);
    // False when there was none.
    bool DeletePlan(unsigned id);

    QString Value(const QString& key);
    bool SetValue(const QString& key, const QString& value);
    // A value kept sealed by the store's key; empty when missing or when it does not open.
    QString SecretValue(const QString& key);
    bool SetSecretValue(const QString& key, const QString& plain);

private:
    bool Exec(const QString& sql);
    bool LoadKey();
    QString Seal(const QString& plain) const;
    QString Unseal(const QString& sealed) const;

    QSqlDatabase m_db;
    QString m_connection;
    QString m_path;
    QByteArray m_key;
};
