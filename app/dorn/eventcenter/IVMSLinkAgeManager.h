#pragma once

#include <QList>
#include <QMutex>
#include <QObject>

class MessageCenter;

// Owner of the running alarm linkage services. While started it subscribes to the event feed in
// batch mode and hands each batch to OnEventHappen.
class IVMSLinkAgeManager : public QObject
{
    Q_OBJECT
public:
    explicit IVMSLinkAgeManager(QObject* parent = nullptr);
    ~IVMSLinkAgeManager() override;

    // Subscribes once; calling again while subscribed does nothing.
    void Start();
    // Drops the subscription (and its pending batch), then stops and deletes every running
    // service. Safe when nothing runs.
    void Stop();

    bool IsStarted() const { return m_messageCenter != nullptr; }
    MessageCenter* GetMessageCenter() const { return m_messageCenter; }
    // Takes ownership of a running linkage service (stopped and deleted by Stop).
    void AddService(QObject* service);
    int GetServiceCount() const;
    // Number of events received since the start (for the status view and tests).
    int GetReceivedCount() const { return m_received; }

signals:
    // One batch of events arrived (borrowed for the duration of the emission).
    void SignalEvents(void* list);

public slots:
    // A batch from the event feed: an IVMSList* with one reference for this object.
    void OnEventHappen(void* list);

private:
    MessageCenter* m_messageCenter = nullptr;
    mutable QMutex m_mutex;
    QList<QObject*> m_services;
    int m_received = 0;
};
