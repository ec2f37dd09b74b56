/*
 * Keeps one table per object type, built from the server's list and then kept current by notices.
 * BeginFill numbers a fill, Apply queues the notices that arrive during it, and Fill builds a
 * fresh table, replays the queue over it and swaps it in. Reads are answered only from a table
 * marked filled. One mutex guards all tables. Start must come before BeginFill, and Clear ends the
 * session and wakes the waiters.
 */
#include "DornReplica.h"

#include <SightCore/VMSDataCruise.h>
#include <SightCore/VMSDataTypes.h>

#include <atomic>
#include <chrono>

const QVector<int>& DornReplica::Types()
{
    // Those the server keeps current with its change notices. Not kept: accounts (read from the
    // store on each call), the event service's configurations and the cloud's (kept by their
    // own services), and what is no stored object (logs, events).
    static const QVector<int> types{VMSType::Device,       VMSType::Channel,     VMSType::AlarmIn,
                                    VMSType::IpsChannel,   VMSType::Group,       VMSType::RecordChannel,
                                    VMSType::PreviewData,  VMSType::View,        VMSType::Layout,
                                    VMSType::PreviewScreen, VMSType::Map,        VMSType::MapBinder,
                                    VMSType::CruiseTask,   VMSType::CruiseSchedule,
                                    VMSType::VirtualCruiseTask};
    return types;
}

bool DornReplica::Keeps(int type)
{
    return Types().contains(type);
}

bool DornReplica::OwnedByDevice(int type)
{
    // Put, Remove and OfDevice all branch on this, so byDevice is maintained for exactly the types
    // it can be asked for.
    return type == VMSType::Channel || type == VMSType::AlarmIn || type == VMSType::IpsChannel;
}

// True with a null object means the table is filled and holds no such id; the caller then has its
// answer and need not ask the server.
bool DornReplica::Find(int type, unsigned id, KelRefPtr<IVMSData>* out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_tables.constFind(type);
    if (it == m_tables.constEnd() || !it->filled)
        return false;
    *out = it->objects.value(id);
    return true;
}

bool DornReplica::All(int type, Objects* out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_tables.constFind(type);
    if (it == m_tables.constEnd() || !it->filled)
        return false;
    *out = it->objects;
    return true;
}

bool DornReplica::OfDevice(int type, unsigned devId, Objects* out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_tables.constFind(type);
    if (it == m_tables.constEnd() || !it->filled || !OwnedByDevice(type))
        return false;
    *out = it->byDevice.value(devId);
    return true;
}

void DornReplica::Put(Table& t, int type, const KelRefPtr<IVMSData>& obj)
{
    const unsigned id = obj->GetID();
    if (OwnedByDevice(type)) {
        // A channel may move to another device: it leaves the lookup of the one before.
        const KelRefPtr<IVMSData> before = t.objects.value(id);
        // If channel 7 moves from device 2 to 3, it leaves byDevice[2], whose entry goes too once
        // empty, and is then filed under 3.
        if (before) {
            const unsigned was = before->GetRelateDataID(VMSType::Device);
            auto owner = t.byDevice.find(was);
            if (owner != t.byDevice.end()) {
                owner->remove(id);
                if (owner->isEmpty())
                    t.byDevice.erase(owner);
            }
        }
        t.byDevice[obj->GetRelateDataID(VMSType::Device)].insert(id, obj);
    }
    t.objects.insert(id, obj);
}

void DornReplica::Remove(Table& t, int type, unsigned id)
{
    const auto it = t.objects.find(id);
    if (it == t.objects.end())
        return;
    if (OwnedByDevice(type)) {
        // The device comes from the stored object, since that is the one it was filed under; the
        // caller passes only an id.
        auto owner = t.byDevice.find((*it)->GetRelateDataID(VMSType::Device));
        if (owner != t.byDevice.end()) {
            owner->remove(id);
            if (owner->isEmpty())
                t.byDevice.erase(owner);
        }
    }
    t.objects.erase(it);
}

// Added and Changed both insert or replace by id, and removing an unknown id does nothing, so
// replaying a notice is harmless.
void DornReplica::ApplyTo(Table& t, int type, unsigned kind, const KelRefPtr<IVMSData>& obj)
{
    if (kind == VMSNotice::Removed)
        Remove(t, type, obj->GetID());
    else if (kind == VMSNotice::Added || kind == VMSNotice::Changed)
        Put(t, type, obj);
}

namespace {
std::atomic<bool> g_enabled{true};
} // namespace

void DornReplica::SetEnabled(bool enabled)
{
    // Read only by Start, so a session already running keeps its setting.
    g_enabled = enabled;
}

void DornReplica::Start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_on = g_enabled.load();
}

quint64 DornReplica::BeginFill(int type)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_on || !Keeps(type))
        return 0;
    // Objects of an earlier fill stay and go on answering reads until the new answer is filed.
    // Numbers start at 1, which leaves 0 free for "no fill".
    Table& t = m_tables[type];
    t.fill = ++m_fills;
    t.filling = true;
    t.waiting.clear();
    t.waitingKinds.clear();
    return t.fill;
}

void DornReplica::Fill(int type, quint64 fill, bool ok, const QVector<KelRefPtr<IVMSData>>& objects)
{
    Table old; // released after the lock
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_tables.find(type);
        // If fill 5 began before the answer to fill 4 came, that answer no longer matches and is
        // dropped.
        if (it == m_tables.end() || !it->filling || it->fill != fill)
            return;
        Table& t = *it;
        t.filling = false;
        // A failed refill leaves the earlier objects and the filled flag untouched; the waiters
        // still have to be woken.
        if (!ok) {
            old.waiting.swap(t.waiting);
            t.waitingKinds.clear();
            m_filled.notify_all();
            return;
        }
        Table fresh;
        fresh.fill = t.fill;
        for (const KelRefPtr<IVMSData>& obj : objects) {
            if (obj && obj->GetObjectID() == type)
                Put(fresh, type, obj);
        }
        // The notices that came meanwhile, in order: each states its object whole, so those
        // of changes the answer holds already leave it as it is.
        for (size_t i = 0; i < t.waiting.size(); ++i)
            ApplyTo(fresh, type, t.waitingKinds[i], t.waiting[i]);
        fresh.filled = true;
        // The whole table is replaced, so objects missing from the server's answer disappear here
        // too.
        old = std::move(t);
        t = std::move(fresh);
    }
    m_filled.notify_all();
}

void DornReplica::Apply(unsigned code, const IVMSData* obj)
{
    const unsigned kind = VMSNotice::KindOf(code);
    if (!obj || (kind != VMSNotice::Added && kind != VMSNotice::Changed && kind != VMSNotice::Removed))
        return;
    const int type = obj->GetObjectID();
    if (!Keeps(type) || unsigned(obj->GetCategory()) != VMSNotice::CategoryOf(code))
        return;
    // A copy of its own: the notice's object goes on to the callbacks, which may change it.
    KelRefPtr<IVMSData> copy = KelRefPtr<IVMSData>::Adopt(obj->Duplicate());
    if (!copy)
        return;
    // The tables are keyed by the copy's own id, so it must equal the notice's.
    copy->SetID(obj->GetID());
    // Declared before the lock, so a replaced object is released after the mutex is unlocked.
    KelRefPtr<IVMSData> released;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_tables.find(type);
    if (it == m_tables.end())
        return;
    Table& t = *it;
    // During a refill both branches run: the notice is queued for the new table and applied to the
    // old one, which is still being read.
    if (t.filling) {
        t.waiting.push_back(copy);
        t.waitingKinds.push_back(kind);
    }
    if (t.filled) {
        released = t.objects.value(copy->GetID());
        ApplyTo(t, type, kind, copy);
    }
}

void DornReplica::Clear()
{
    QHash<int, Table> released;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        released.swap(m_tables);
        // BeginFill returns 0 until the next Start. m_fills is not reset, so a late answer cannot
        // match a fill of the next session.
        m_on = false;
        // Fills under way end here: their numbers name no table any more.
    }
    m_filled.notify_all();
}

void DornReplica::WaitFills() const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Only fills already begun count, so begin them all first. Never wait here on the connection's
    // reader thread: it files the answers being waited for.
    m_filled.wait(lock, [this] {
        if (!m_on)
            return true;
        for (const Table& t : m_tables) {
            if (t.filling)
                return false;
        }
        return true;
    });
}

bool DornReplica::WaitFilled(int ms) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Unlike WaitFills, a failed first fill does not end this wait early; it runs to the time-out.
    return m_filled.wait_for(lock, std::chrono::milliseconds(ms), [this] {
        for (int type : Types()) {
            const auto it = m_tables.constFind(type);
            if (it == m_tables.constEnd() || !it->filled)
                return false;
        }
        return true;
    });
}

int DornReplica::Count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    // byDevice refers to the same objects again and is left out.
    for (const Table& t : m_tables)
        n += t.objects.size();
    return n;
}
