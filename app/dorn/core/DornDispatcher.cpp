#include "core/DornDispatcher.h"

#include "core/VMSAppEvent.h"

#include <QCoreApplication>

#include <map>
#include <vector>

namespace {

struct Entry
{
    QSet<int> dependencies;
    quint64 serial = 0;
};

// Keyed by identity; the serial tells a dispatcher apart from a new one at a reused address.
struct Registry
{
    std::map<DornDispatcher*, Entry> entries;
    QSet<int> ready;
    quint64 nextSerial = 1;
};

Registry& registry()
{
    static Registry r;
    return r;
}

struct SnapshotItem
{
    DornDispatcher* dispatcher;
    quint64 serial;
};

std::vector<SnapshotItem> snapshot()
{
    std::vector<SnapshotItem> items;
    items.reserve(registry().entries.size());
    for (const auto& [d, e] : registry().entries)
        items.push_back({d, e.serial});
    return items;
}

// The entry of a snapshot item, or null when the dispatcher left the registry meanwhile.
const Entry* liveEntry(const SnapshotItem& item)
{
    const auto it = registry().entries.find(item.dispatcher);
    return it != registry().entries.end() && it->second.serial == item.serial ? &it->second : nullptr;
}

} // namespace

DornDispatcher::DornDispatcher(const QString& name, const QSet<int>& dependencies, bool late)
    : m_dependencies(dependencies), m_name(name), m_late(late)
{
    Register(this, dependencies);
}

DornDispatcher::~DornDispatcher()
{
    DornDispatcher::Unregister();
}

int DornDispatcher::Register(DornDispatcher* dispatcher, const QSet<int>& dependencies)
{
    if (!dispatcher)
        return -1;
    auto& entries = registry().entries;
    auto it = entries.find(dispatcher);
    if (it == entries.end())
        it = entries.emplace(dispatcher, Entry{{}, registry().nextSerial++}).first;
    it->second.dependencies = dependencies;
    m_dependencies = dependencies;
    return 0;
}

int DornDispatcher::Subscribe(int eventType)
{
    m_subscriptions.insert(eventType);
    return 0;
}

int DornDispatcher::SetSubscriptions(const QSet<int>& eventTypes)
{
    m_subscriptions = eventTypes;
    return 0;
}

int DornDispatcher::Unsubscribe(int eventType)
{
    m_subscriptions.remove(eventType);
    return 0;
}

int DornDispatcher::Unregister()
{
    auto& entries = registry().entries;
    const auto it = entries.find(this);
    if (it != entries.end()) {
        m_unregistered = true;
        entries.erase(it);
    }
    return 0;
}

int DornDispatcher::OnAppEvent(VMSAppEvent*)
{
    return -1;
}

int DornDispatcher::OnServerReady(VMSAppEvent*)
{
    return -1;
}

int DornDispatcher::OnDataInitEvent(VMSAppEvent*)
{
    m_dataPending = false;
    m_initialised = true;
    CheckAllInitialised();
    return 0;
}

int DornDispatcher::OnDataChangeEvent(VMSAppEvent*)
{
    return -1;
}

int DornDispatcher::OnDataResetEvent(VMSAppEvent* event)
{
    m_dataPending = true;
    bool removed = false;
    for (int c : event->GetIds())
        removed |= m_readyCategories.remove(c);
    if (removed)
        m_initialised = false;
    return 0;
}

void DornDispatcher::HandleEvent(VMSAppEvent* event, const QSet<int>& dependencies)
{
    switch (event->GetType()) {
    case VMSAppEventType::ServerAttached:
        OnServerReady(event);
        break;
    case VMSAppEventType::CategoryReset: {
        const int category = event->GetSingleId();
        if (dependencies.contains(category))
            OnDataResetEvent(event);
        registry().ready.remove(category);
        break;
    }
    case VMSAppEventType::DataChanged:
        if (m_initialised && dependencies.contains(event->GetSingleId()))
            OnDataChangeEvent(event);
        break;
    case VMSAppEventType::InitLate:
        RunDataInit(event);
        break;
    default:
        if (m_subscriptions.isEmpty() || m_subscriptions.contains(event->GetType()))
            OnAppEvent(event);
        break;
    }
}

void DornDispatcher::RunDataInit(VMSAppEvent* event)
{
    if (m_initialised)
        return;
    VMSAppEvent* clone = event->Clone();
    clone->SetIds(m_readyCategories);
    OnDataInitEvent(clone);
    delete clone;
}

void DornDispatcher::Dispatch(VMSAppEvent* event)
{
    if (!event)
        return;
    Registry& reg = registry();

    if (event->GetType() == VMSAppEventType::CategoryReady) {
        for (int c : event->GetIds())
            reg.ready.insert(c);
        bool complete = true;
        for (auto& [d, e] : reg.entries) {
            for (int c : e.dependencies)
                if (reg.ready.contains(c))
                    d->m_readyCategories.insert(c);
            if (!d->m_late && d->m_readyCategories.size() < e.dependencies.size())
                complete = false;
        }
        if (!complete)
            return;
        for (bool latePass : {false, true}) {
            for (const SnapshotItem& item : snapshot()) {
                if (!liveEntry(item))
                    continue;
                DornDispatcher* d = item.dispatcher;
                if (d->m_late == latePass && !d->m_initialised)
                    d->RunDataInit(event);
            }
        }
        return;
    }

    for (const SnapshotItem& item : snapshot()) {
        const Entry* entry = liveEntry(item);
        if (!entry)
            continue;
        DornDispatcher* d = item.dispatcher;
        if (d->m_unregistered)
            continue;
        if (event->GetTarget() && event->GetTarget() != d)
            continue;
        if (event->GetType() == VMSAppEventType::InitLate && !d->m_late)
            continue;
        const QSet<int> dependencies = entry->dependencies; // the handler may change the registry
        d->HandleEvent(event, dependencies);
    }
}

void DornDispatcher::PostAppEvent(VMSAppEvent* event)
{
    if (!event)
        return;
    if (QCoreApplication* app = QCoreApplication::instance())
        QCoreApplication::postEvent(app, event, Qt::NormalEventPriority);
    else
        delete event;
}

void DornDispatcher::CheckAllInitialised()
{
    for (const auto& [d, e] : registry().entries)
        if (!d->m_initialised)
            return;
    PostAppEvent(new VMSAppEvent(VMSAppEventType::AllInitialised));
}

QSet<int> DornDispatcher::GetReadySet()
{
    return registry().ready;
}

int DornDispatcher::RegisteredCount()
{
    return static_cast<int>(registry().entries.size());
}
