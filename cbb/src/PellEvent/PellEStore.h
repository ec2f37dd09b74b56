#pragma once

// The event service's store: devices, events and notes in SQLite ("events.db" in the database
// folder, write-ahead log), pictures as files in the picture folder ("<yyyyMMdd>/<event id>.jpg").
// The connection belongs to one thread of the store's own, where every statement runs; callers on
// any thread wait for their statement. The device list is also kept in memory.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// The installation's key that seals the device passwords and the pairing key (owner-only file in
// the service's data folder); empty when it can be neither read nor made.
QByteArray PellEInstallationKey(bool create);

class PellEStore
{
public:
    struct Device
    {
        unsigned id = 0;
        QString name;
        QString address;
        int port = 0;
        QString user;
        QByteArray sealedSecret;
        int type = 0;
        int channels = 0;
        bool enabled = true; // a disabled device is kept, but no session is opened to it
    };

    PellEStore(const QString& dbFolder, const QString& picFolder, quint32 maxRows, quint16 picDays);
    ~PellEStore();

    bool Open();
    void Close();

    // Replaces the devices by those of a management server's login; 0 or -1. A device's
    // "sealedPassword" is opened with sealKey (the key of the connection it came on); one that
    // does not open fails the whole list.
    int ReplaceDevices(const QJsonArray& devices, const QByteArray& sealKey);
    std::vector<Device> DeviceList() const;
    bool HasDevice(unsigned id) const;
    // The device's password (the caller wipes it).
    QByteArray Secret(unsigned id) const;

    // Stores events (in one transaction) and their pictures; fills in each event's id and the
    // names of its device. 0, or -1 when nothing of it was kept.
    int StoreEvents(std::vector<QJsonObject>& events, const std::vector<QByteArray>& pictures);
    int AddNote(qint64 eventId, const QString& user, const QString& note);
    int Notes(qint64 eventId, QJsonArray* out);
    qint64 EventCount();
    // At most limit stored events with ids above after, in id order, as the service pushes
    // them ("id", "devid", "event", "code", "srcid", "chnid", "times", "timee", "picture" when
    // one is kept, "readAt" and "readAtEnd" when the service read its start and its end from the
    // device, in ms of this machine's clock); 0, or -1.
    int EventsAfter(qint64 after, int limit, QJsonArray* out);
    // The highest event id the store held when it was opened: every event stored since (read
    // from the devices in this run of the service) has a higher one.
    qint64 RunAfter() const { return m_runAfter.load(); }
    // The picture of an event (empty when none).
    QByteArray Picture(qint64 eventId, qint64 timeMs) const;
    QString PictureFolder() const { return m_picFolder; }
    QString DatabasePath() const;

private:
    int Run(const std::function<int()>& task);
    void Loop();
    void CheckpointLoop();
    void TrimPictures();

    const QString m_dbFolder;
    const QString m_picFolder;
    const quint32 m_maxRows;
    const quint16 m_picDays;
    QString m_connection;
    QByteArray m_key;

    mutable std::mutex m_devMutex;
    std::vector<Device> m_devices;

    std::mutex m_taskMutex;
    std::condition_variable m_taskWake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stop = false;
    bool m_opened = false;
    std::thread m_thread;
    // Write-ahead log checkpoints (the only writes that wait for the disk) run on a thread and
    // connection of their own, so that no event waits for them.
    std::thread m_checkpoints;
    std::condition_variable m_checkpointWake;
    qint64 m_stored = 0;
    std::atomic<qint64> m_runAfter{0};
    qint64 m_nextTrim = 0;
    // Lasting events (device, code, source) -> the id of the row their end updates.
    std::map<QString, qint64> m_open;
};
