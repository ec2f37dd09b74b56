#pragma once

#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QVector>

#include <atomic>

class EventModel;
class IVMSEvent;
class IVMSList;
class IVMSData;
class MessageCenter;
class QTimer;
class VMSDataModel;

// The newest 512 events since the console started, followed by every real-time event list.
// It subscribes to the event feed (single mode), replaces an event that arrives again with the
// same id, and drops the oldest row (announced before it goes) to make room. UI thread only,
// but for the feed's intake: events from the feed thread are collected and taken in on the UI
// thread at most every DrainIntervalMs, as one block of rows, so that a burst costs the views
// one change (and one repaint) per interval instead of one per event.
class RealtimeEventStore : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxRows = 512;
    static constexpr int DrainIntervalMs = 50;

    static RealtimeEventStore* Instance();
    // The store when it was made, else null (does not make it).
    static RealtimeEventStore* Existing();

    // The feed subscription follows the server connection: dropped before the connection goes
    // (the session ends), taken again when a new one starts. The rows stay.
    void DetachFeed();
    void AttachFeed();
    bool IsFeedAttached() const { return m_feed != nullptr; }

    void InsertEvents(IVMSList* events);
    // Removes every row, then one EventsCleared.
    void Clear();
    // While paused, arriving events are dropped (not kept for later).
    void SetPaused(bool paused) { m_paused = paused; }
    bool IsPaused() const { return m_paused.load(); }
    // Hands every stored event to a page's model.
    void CopyRowsTo(VMSDataModel* target);
    EventModel* GetModel() const { return m_model; }

signals:
    void EventInserted(IVMSEvent* event);
    void EventUpdated(IVMSEvent* event);
    void EventRemoved(IVMSEvent* event);
    void EventsCleared();
    // After each block of rows: the events that made room (oldest first, announced one by one
    // by EventRemoved before) and those that came in (EventInserted after). The pages follow the
    // store through this, the objects being alive while it is emitted.
    void EventsReplaced(const QVector<IVMSEvent*>& removed, const QVector<IVMSEvent*>& inserted);

public slots:
    // An IVMSEvent or an event list with one reference for the store.
    void OnMessage(void* data);

private:
    explicit RealtimeEventStore(QObject* parent);
    ~RealtimeEventStore() override;

    // Feed thread: keeps the event for the next drain.
    void TakeFromFeed(void* data);
    // UI thread: starts the drain timer, soon after the previous drain's interval.
    void ScheduleDrain();
    void Drain();
    // Appends new events (none of them in the store), making room block by block.
    void AddRows(const QVector<IVMSEvent*>& events);

    EventModel* m_model;
    MessageCenter* m_feed;
    std::atomic<bool> m_paused{false};
    bool m_copying = false;

    QMutex m_intakeMutex;
    QVector<IVMSData*> m_intake; // one reference each, taken by Drain
    bool m_drainQueued = false;
    QTimer* m_drainTimer = nullptr;
    QElapsedTimer m_sinceDrain;
};
