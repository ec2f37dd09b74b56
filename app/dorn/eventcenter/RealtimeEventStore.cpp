#include "eventcenter/RealtimeEventStore.h"

#include "core/MessageCenter.h"
#include "eventcenter/EventModel.h"

#include <KelBase/KelRefPtr.h>
#include <PellEvent/PellEvent.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSList.h>

#include <QCoreApplication>

namespace {
RealtimeEventStore* g_store = nullptr;
}

RealtimeEventStore* RealtimeEventStore::Instance()
{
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
    auto empty = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    m_model->SetupModelData(empty.Get());
    AttachFeed();
}

RealtimeEventStore::~RealtimeEventStore()
{
    DetachFeed();
    g_store = nullptr;
}

void RealtimeEventStore::AttachFeed()
{
    if (m_feed)
        return;
    m_feed = new MessageCenter(false, nullptr);
    connect(m_feed, &MessageCenter::OnMessage, this, &RealtimeEventStore::OnMessage);
}

void RealtimeEventStore::DetachFeed()
{
    if (!m_feed)
        return;
    m_feed->Disable();
    delete m_feed;
    m_feed = nullptr;
}

void RealtimeEventStore::OnMessage(void* data)
{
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
    for (IVMSData* item : items) {
        auto* event = dynamic_cast<IVMSEvent*>(item);
        if (!event)
            continue;
        if (m_model->UpdateRow(event) == 0) {
            emit EventUpdated(event);
            continue;
        }
        if (m_model->GetRowCount() >= MaxRows) {
            auto oldest = KelRefPtr<IVMSData>::Retain(m_model->GetRowData(0));
            emit EventRemoved(static_cast<IVMSEvent*>(oldest.Get()));
            m_model->OnDelete(0);
        }
        m_model->OnInsert(event);
        emit EventInserted(event);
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
