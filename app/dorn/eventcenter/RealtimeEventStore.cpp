/*
 * Collects events from the feed's thread and puts them into a model of bounded size on the UI
 * thread. TakeFromFeed queues each object under a mutex and posts ScheduleDrain, whose timer runs
 * Drain; Drain empties the queue into one list for InsertEvents. InsertEvents updates the rows
 * already there and passes the new events to AddRows, which makes room and emits the signals the
 * pages follow. OnMessage reaches InsertEvents directly, without the queue. Objects from the feed
 * or OnMessage arrive with one reference, which the receiving path must release.
 */
#include "eventcenter/RealtimeEventStore.h"

#include "core/MessageCenter.h"
#include "eventcenter/EventModel.h"

#include <KelBase/KelRefPtr.h>
#include <PellEvent/PellEvent.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSList.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QSet>
#include <QTimer>

#include <algorithm>

// One debug line for each event the alarm centre shows (its id and source), off unless asked for
// with QT_LOGGING_RULES ("dorn.eventcenter.shown.debug=true"): how a run is checked against what
// its devices sent.
Q_LOGGING_CATEGORY(lcShownEvents, "dorn.eventcenter.shown", QtInfoMsg)

namespace {
RealtimeEventStore* g_store = nullptr;
}

RealtimeEventStore* RealtimeEventStore::Instance()
{
    // Made on the first call, with the application object as parent, so that object has to exist
    // by then.
    static RealtimeEventStore* store = new RealtimeEventStore(QCoreApplication::instance());
    return store;
}

RealtimeEventStore* RealtimeEventStore::Existing()
{
    return g_store;
}

RealtimeEventStore::RealtimeEventStore(QObject* parent)
    : QObject(parent), m_model(new EventModel(nullptr, this, 1)), m_feed(nullptr)
{
    g_store = this;
    m_drainTimer = new QTimer(this);
    m_drainTimer->setSingleShot(true);
    connect(m_drainTimer, &QTimer::timeout, this, &RealtimeEventStore::Drain);
    auto empty = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    m_model->SetupModelData(empty.Get());
    AttachFeed();
}

RealtimeEventStore::~RealtimeEventStore()
{
    // The feed goes first, so that it no longer fills the queue when the references left in it are
    // released.
    DetachFeed();
    QMutexLocker lock(&m_intakeMutex);
    for (IVMSData* data : qAsConst(m_intake))
        data->Release();
    m_intake.clear();
    g_store = nullptr;
}

void RealtimeEventStore::AttachFeed()
{
    if (m_feed)
        return;
    m_feed = new MessageCenter(false, nullptr);
    // Direct: the event is only queued here, on the feed's thread.
    connect(m_feed, &MessageCenter::OnMessage, this, &RealtimeEventStore::TakeFromFeed, Qt::DirectConnection);
}

void RealtimeEventStore::TakeFromFeed(void* data)
{
    auto* object = static_cast<IVMSData*>(data);
    if (!object)
        return;
    // The reference already belongs to the store here, so a dropped event has to be released.
    if (m_paused) {
        object->Release();
        return;
    }
    QMutexLocker lock(&m_intakeMutex);
    m_intake.append(object);
    // Only the first event after a drain posts a call; later ones join the same queue. The flag
    // shares the mutex with the queue, so an event that comes just after Drain's swap finds it
    // cleared and posts again.
    if (m_drainQueued)
        return;
    m_drainQueued = true;
    QMetaObject::invokeMethod(this, &RealtimeEventStore::ScheduleDrain, Qt::QueuedConnection);
}

void RealtimeEventStore::ScheduleDrain()
{
    // Drained 20 ms ago, the timer waits 30 ms; 80 ms ago, it fires at once. Before the first
    // drain the full interval counts as passed, so there is no wait either.
    const qint64 since = m_sinceDrain.isValid() ? m_sinceDrain.elapsed() : DrainIntervalMs;
    m_drainTimer->start(int(std::max<qint64>(0, DrainIntervalMs - since)));
}

void RealtimeEventStore::Drain()
{
    QVector<IVMSData*> taken;
    {
        // The lock covers just the swap, so the feed's thread is not held up while the model and
        // its views change.
        QMutexLocker lock(&m_intakeMutex);
        taken.swap(m_intake);
        m_drainQueued = false;
    }
    m_sinceDrain.start();
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (IVMSData* data : qAsConst(taken)) {
        // Takes over the queued reference, so it is released at the end of the pass, also for
        // objects that are neither a list nor an event.
        auto object = KelRefPtr<IVMSData>::Adopt(data);
        if (object->GetObjectID() == VMSType::List) {
            for (IVMSData* item : static_cast<IVMSList*>(object.Get())->GetTable())
                list->Add(item, false, false);
        } else if (dynamic_cast<IVMSEvent*>(object.Get())) {
            list->Add(object.Get(), false, false);
        }
    }
    if (!m_paused && !m_copying)
        InsertEvents(list.Get());
}

void RealtimeEventStore::DetachFeed()
{
    if (!m_feed)
        return;
    // Disabled while the object still exists, then deleted; the null pointer lets AttachFeed
    // subscribe again.
    m_feed->Disable();
    delete m_feed;
    m_feed = nullptr;
}

void RealtimeEventStore::OnMessage(void* data)
{
    // Adopted before the checks, so that the early return releases the reference too.
    auto object = KelRefPtr<IVMSData>::Adopt(static_cast<IVMSData*>(data));
    if (!object || m_paused || m_copying)
        return;
    if (object->GetObjectID() == VMSType::List) {
        InsertEvents(static_cast<IVMSList*>(object.Get()));
    } else if (auto* event = dynamic_cast<IVMSEvent*>(object.Get())) {
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        list->Add(event, false, false);
        InsertEvents(list.Get());
    }
}

void RealtimeEventStore::InsertEvents(IVMSList* events)
{
    if (!events)
        return;
    // A copy of the table: a slot may not change the list, but the model may run a nested loop.
    const QVector<IVMSData*> items = events->GetTable();
    QVector<IVMSEvent*> fresh;
    QSet<unsigned> freshIds;
    for (IVMSData* item : items) {
        auto* event = dynamic_cast<IVMSEvent*>(item);
        if (!event)
            continue;
        // For the ids 7, 8, 7 the first two wait in fresh; the second 7 sends both into the model,
        // where UpdateRow can then find the row to update.
        if (freshIds.contains(event->GetID())) {
            // A later copy of a new event updates it: the new ones go in first.
            AddRows(fresh);
            fresh.clear();
            freshIds.clear();
        }
        if (m_model->UpdateRow(event) == 0) {
            emit EventUpdated(event);
            continue;
        }
        fresh.append(event);
        freshIds.insert(event->GetID());
    }
    AddRows(fresh);
}

void RealtimeEventStore::AddRows(const QVector<IVMSEvent*>& events)
{
    int next = 0;
    while (next < events.size()) {
        // The store fills up first; once full, each block takes the place of as many of the
        // oldest rows, which are announced while they are still there.
        const int rows = m_model->GetRowCount();
        // With 500 rows and 20 new events the first pass takes 12 and drops none; the second takes
        // the other 8 and drops the 8 oldest of 512. A block is never larger than MaxRows, so a
        // longer burst takes several passes.
        const int left = events.size() - next;
        const int take = rows < MaxRows ? std::min(MaxRows - rows, left) : std::min(MaxRows, left);
        const int drop = std::max(0, std::min(rows, rows + take - MaxRows));
        QVector<KelRefPtr<IVMSData>> keep;
        QVector<IVMSEvent*> removed;
        keep.reserve(drop);
        removed.reserve(drop);
        for (int r = 0; r < drop; ++r) {
            // Retained until the end of the pass: the rows are deleted below, but EventsReplaced
            // still hands out these pointers.
            keep.append(KelRefPtr<IVMSData>::Retain(m_model->GetRowData(r)));
            removed.append(static_cast<IVMSEvent*>(keep.last().Get()));
        }
        for (IVMSEvent* old : qAsConst(removed))
            emit EventRemoved(old);
        if (drop > 0)
            m_model->OnDeleteRows(0, drop);
        const QVector<IVMSEvent*> block = events.mid(next, take);
        m_model->OnInsert(QVector<IVMSData*>(block.begin(), block.end()));
        next += take;
        for (IVMSEvent* event : block) {
            qCDebug(lcShownEvents).noquote() << "shown" << event->GetID()
                                             << QStringLiteral("%1/%2").arg(event->GetAddress()).arg(event->GetChnID());
            emit EventInserted(event);
        }
        emit EventsReplaced(removed, block);
    }
}

void RealtimeEventStore::Clear()
{
    m_model->Clear(false);
    emit EventsCleared();
}

void RealtimeEventStore::CopyRowsTo(VMSDataModel* target)
{
    if (!target)
        return;
    // While this is set, Drain and OnMessage insert nothing, so they cannot change the rows should
    // the target's setup run a nested event loop.
    m_copying = true;
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    if (IVMSArray* rows = m_model->GetRawData()) {
        for (int i = 0; i < rows->GetCount(); ++i) {
            if (IVMSData* row = rows->Get(i))
                list->Add(row, false, false);
        }
    }
    target->SetupModelData(list.Get());
    m_copying = false;
}
