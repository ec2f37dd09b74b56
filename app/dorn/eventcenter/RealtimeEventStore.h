#pragma once

#include <QObject>

class EventModel;
class IVMSEvent;
class IVMSList;
class MessageCenter;
class VMSDataModel;

// The newest 512 events since the console started, followed by every real-time event list.
// It subscribes to the event feed (single mode), replaces an event that arrives again with the
// same id, and drops the oldest row (announced before it goes) to make room. UI thread only.
class RealtimeEventStore : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxRows = 512;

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
    bool IsPaused() const { return m_paused; }
    // Hands every stored event to a page's model.
    void CopyRowsTo(VMSDataModel* target);
    EventModel* GetModel() const { return m_model; }

signals:
    void EventInserted(IVMSEvent* event);
    void EventUpdated(IVMSEvent* event);
    void EventRemoved(IVMSEvent* event);
    void EventsCleared();

public slots:
    // An IVMSEvent or an event list with one reference for the store.
    void OnMessage(void* data);

private:
    explicit RealtimeEventStore(QObject* parent);
    ~RealtimeEventStore() override;

    EventModel* m_model;
    MessageCenter* m_feed;
    bool m_paused = false;
    bool m_copying = false;
};
