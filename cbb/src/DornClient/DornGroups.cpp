// Channel groups over the generic object calls of the embedded server.
#include <DornClient/DornClient.h>

#include "DornRemote.h"
#include "DornSession.h"

#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>

#include <QHash>
#include <QJsonDocument>

#include <algorithm>

// A session call on groups also makes sure the default group is stored.
#define DORN_GROUP_SESSION(h) \
    DORN_SESSION(h);          \
    (h)->EnsureDefaultGroup()

void DornServer::EnsureDefaultGroup()
{
    EnsureLoaded(VMSCategory::Group);
    auto& groups = m_cache[VMSType::Group];
    if (groups.contains(IVMSDataGRP::DefaultGroupId))
        return;
    // The default group has a fixed id, which the id sequence never hands out; it is stored
    // once, silently: every reader of groups sees it from the start.
    auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    group->SetID(IVMSDataGRP::DefaultGroupId);
    group->SetName(QStringLiteral("Default Group"));
    const QByteArray json = QJsonDocument(group->ToJson()).toJson(QJsonDocument::Compact);
    if (!m_store.Begin())
        return;
    if (!m_store.PutObject(VMSType::Group, IVMSDataGRP::DefaultGroupId, VMSCategory::Group, json) ||
        !m_store.Commit()) {
        m_store.Rollback();
        return;
    }
    groups.insert(IVMSDataGRP::DefaultGroupId, KelRefPtr<IVMSData>(std::move(group)));
}

namespace {

// Device lookups of one call.
class DeviceCache
{
public:
    explicit DeviceCache(DornServer* s) : m_server(s) {}
    const IVMSDataDEV* Get(unsigned id)
    {
        auto it = m_devices.find(id);
        if (it == m_devices.end()) {
            auto dev = KelRefPtr<IVMSDataDEV>::Adopt(
                static_cast<IVMSDataDEV*>(VMSDataCast<IVMSDataDEV>(m_server->GetObject(VMSType::Device, id))));
            it = m_devices.insert(id, dev);
        }
        return it->Get();
    }

private:
    DornServer* m_server;
    QHash<unsigned, KelRefPtr<IVMSDataDEV>> m_devices;
};

// A stored group as callers get it: items with their group id, device details and state.
// withoutOrphans drops the items whose device is gone. deviceOf gives a device by id (borrowed,
// or null), channelOf a channel (retained, or null).
template <class DeviceOf, class ChannelOf>
void FillItemsFrom(IVMSDataGRP* group, DeviceOf deviceOf, ChannelOf channelOf, bool withoutOrphans)
{
    for (int type : {int(VMSType::GroupVideoItem), int(VMSType::GroupAlarmInItem)}) {
        const int count = group->GetItemCount(type);
        QVector<unsigned> orphans;
        for (int i = 0; i < count; ++i) {
            IVMSDataGRPItem* item = type == VMSType::GroupVideoItem
                                        ? static_cast<IVMSDataGRPItem*>(group->GetVideoItemByIndex(i))
                                        : group->GetAlarmInItemByIndex(i);
            item->SetGroupId(group->GetID());
            const IVMSDataDEV* dev = deviceOf(item->GetDevId());
            if (!dev) {
                item->ClearDeviceDetails();
                item->SetState(1);
                orphans.append(item->GetID());
                continue;
            }
            item->TakeDeviceDetails(dev);
            if (type == VMSType::GroupVideoItem) {
                const KelRefPtr<IVMSData> chn = channelOf(item->GetID());
                if (const auto* c = VMSDataCast<IVMSDataCHN>(chn.Get())) {
                    item->SetState(dev->IsOnline() && c->GetChnStatus() != 1 ? 2 : 1);
                    static_cast<IVMSDataGRPVideoItem*>(item)->SetStreamURLs(c->GetStreamURLs());
                }
            }
        }
        if (withoutOrphans) {
            for (unsigned id : orphans)
                group->DeleteItem(type, id);
        }
    }
}

void FillItems(DornServer* s, IVMSDataGRP* group, DeviceCache& devices, bool withoutOrphans)
{
    FillItemsFrom(
        group, [&](unsigned id) { return devices.Get(id); },
        [&](unsigned id) { return KelRefPtr<IVMSData>::Adopt(s->GetObject(VMSType::Channel, id)); }, withoutOrphans);
}

// The group reads of a remote handle from the objects its session keeps, filled as the server
// fills them: false when groups, devices or channels are not kept (yet).
class KeptGroups
{
public:
    explicit KeptGroups(DornServer* h)
    {
        const DornReplica* kept = h && h->remote ? &h->remote->Replica() : nullptr;
        m_ok = kept && kept->All(VMSType::Group, &m_groups) && kept->All(VMSType::Device, &m_devices) &&
               kept->All(VMSType::Channel, &m_channels);
    }
    bool Ok() const { return m_ok; }
    // A copy of the group as callers get it, or null.
    KelRefPtr<IVMSDataGRP> Group(unsigned id, bool withoutOrphans) const
    {
        const KelRefPtr<IVMSData> stored = m_groups.value(id);
        if (!VMSDataCast<IVMSDataGRP>(stored.Get()))
            return nullptr;
        auto group = KelRefPtr<IVMSDataGRP>::Adopt(static_cast<IVMSDataGRP*>(stored->Duplicate()));
        FillItemsFrom(
            group.Get(),
            [this](unsigned dev) { return VMSDataCast<IVMSDataDEV>(m_devices.value(dev).Get()); },
            [this](unsigned chn) { return m_channels.value(chn); }, withoutOrphans);
        return group;
    }
    // The list as ListGroups gives it: the default group first, the others in id order.
    int List(IVMSList* list, bool withoutOrphans) const
    {
        int n = 0;
        if (m_groups.contains(IVMSDataGRP::DefaultGroupId)) {
            list->Add(Group(IVMSDataGRP::DefaultGroupId, withoutOrphans).Get());
            ++n;
        }
        for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it) {
            if (it.key() == IVMSDataGRP::DefaultGroupId)
                continue;
            if (const KelRefPtr<IVMSDataGRP> group = Group(it.key(), withoutOrphans)) {
                list->Add(group.Get());
                ++n;
            }
        }
        return n;
    }

private:
    bool m_ok = false;
    DornReplica::Objects m_groups, m_devices, m_channels;
};

// What the store keeps of a group: no device details, no change items.
KelRefPtr<IVMSDataGRP> StoredForm(const IVMSDataGRP* group)
{
    auto copy = KelRefPtr<IVMSDataGRP>::Adopt(static_cast<IVMSDataGRP*>(group->Duplicate()));
    copy->ClearChangeItems();
    for (int i = 0; i < copy->GetVideoItemCount(); ++i) {
        copy->GetVideoItemByIndex(i)->ClearDeviceDetails();
        copy->GetVideoItemByIndex(i)->SetGroupId(copy->GetID());
    }
    for (int i = 0; i < copy->GetAlarmInItemCount(); ++i) {
        copy->GetAlarmInItemByIndex(i)->ClearDeviceDetails();
        copy->GetAlarmInItemByIndex(i)->SetGroupId(copy->GetID());
    }
    return copy;
}

bool ParseChangeItem(const QString& text, int* type, unsigned* id)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        return false;
    bool ok1 = false, ok2 = false;
    *type = parts[0].trimmed().toInt(&ok1);
    *id = parts[1].trimmed().toUInt(&ok2);
    return ok1 && ok2 && (*type == VMSType::GroupVideoItem || *type == VMSType::GroupAlarmInItem);
}

// The group that a modify stores: the stored group with the caller's name, binder and item
// fields, and the change items applied. Null when the group is not stored.
KelRefPtr<IVMSDataGRP> Merged(DornServer* s, const IVMSDataGRP* group)
{
    auto stored = KelRefPtr<IVMSDataGRP>::Adopt(
        static_cast<IVMSDataGRP*>(VMSDataCast<IVMSDataGRP>(s->GetObject(VMSType::Group, group->GetID()))));
    if (!stored)
        return stored;
    // The default group's name is the store's own: pages show it under a text of their own
    // language and must not store that text as its name.
    if (!stored->IsDefault())
        stored->SetName(group->GetName());
    stored->SetEMapBinderID(group->GetEMapBinderID());
    for (int i = 0; i < stored->GetVideoItemCount(); ++i) {
        IVMSDataGRPVideoItem* mine = stored->GetVideoItemByIndex(i);
        if (const IVMSDataGRPVideoItem* theirs = group->GetVideoItem(mine->GetID())) {
            mine->SetName(theirs->GetName());
            mine->SetStreamType(theirs->GetStreamType());
            mine->SetProtocolType(theirs->GetProtocolType());
            mine->SetProtocol(theirs->GetProtocol());
            mine->SetTransProtocol(theirs->GetTransProtocol());
        }
    }
    for (int i = 0; i < stored->GetAlarmInItemCount(); ++i) {
        IVMSDataGRPAlarmInItem* mine = stored->GetAlarmInItemByIndex(i);
        if (const IVMSDataGRPAlarmInItem* theirs = group->GetAlarmInItem(mine->GetID()))
            mine->SetName(theirs->GetName());
    }
    int type = 0;
    unsigned id = 0;
    for (const QString& c : group->GetChangeItems(IVMSDataGRP::ChangeRemoved)) {
        if (ParseChangeItem(c, &type, &id))
            stored->DeleteItem(type, id);
    }
    for (const QString& c : group->GetChangeItems(IVMSDataGRP::ChangeAdded)) {
        if (ParseChangeItem(c, &type, &id))
            stored->AppendItem(group->GetItem(type, id));
    }
    return StoredForm(stored.Get());
}

int ListGroups(DornServer* s, IVMSList* list, bool withoutOrphans)
{
    if (!list)
        return DornResult::BadArgument;
    auto all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    s->GetAll(VMSType::Group, all.Get());
    DeviceCache devices(s);
    int n = 0;
    // The default group leads the list; the others follow in id order.
    QVector<IVMSData*> ordered = all->GetTable();
    std::stable_partition(ordered.begin(), ordered.end(),
                          [](IVMSData* d) { return d->GetID() == IVMSDataGRP::DefaultGroupId; });
    for (IVMSData* d : ordered) {
        auto* group = VMSDataCast<IVMSDataGRP>(d);
        if (!group)
            continue;
        FillItems(s, group, devices, withoutOrphans);
        list->Add(group);
        ++n;
    }
    return n;
}

bool Named(const IVMSDataGRP* group)
{
    return group && !group->GetName().trimmed().isEmpty();
}

} // namespace

int DornGetGroupList(DORN_HANDLE h, IVMSList* list, int flag)
{
    DORN_FAIL_RESULT();
    if (list) {
        const KeptGroups kept(h);
        if (kept.Ok())
            return kept.List(list, false);
    }
    DORN_REMOTE(h, DornGetGroupList, list, flag);
    DORN_GROUP_SESSION(h);
    return ListGroups(h, list, false);
}

int DornGetGroupList2(DORN_HANDLE h, IVMSList* list, int flag)
{
    DORN_FAIL_RESULT();
    if (list) {
        const KeptGroups kept(h);
        if (kept.Ok())
            return kept.List(list, true);
    }
    DORN_REMOTE(h, DornGetGroupList2, list, flag);
    DORN_GROUP_SESSION(h);
    return ListGroups(h, list, true);
}

int DornGetGroup(DORN_HANDLE h, unsigned groupId, IVMSDataGRP* out)
{
    DORN_FAIL_RESULT();
    if (out) {
        const KeptGroups kept(h);
        if (kept.Ok()) {
            const KelRefPtr<IVMSDataGRP> group = kept.Group(groupId, false);
            if (!group)
                return DornResult::NotFound;
            return out->Copy(group.Get()) == 0 ? DornResult::Ok : DornResult::Failed;
        }
    }
    DORN_REMOTE(h, DornGetGroup, groupId, out);
    DORN_GROUP_SESSION(h);
    if (!out)
        return DornResult::BadArgument;
    auto group = KelRefPtr<IVMSData>::Adopt(h->GetObject(VMSType::Group, groupId));
    auto* g = VMSDataCast<IVMSDataGRP>(group.Get());
    if (!g)
        return DornResult::NotFound;
    DeviceCache devices(h);
    FillItems(h, g, devices, false);
    return out->Copy(g) == 0 ? DornResult::Ok : DornResult::Failed;
}

namespace {

int AddGroups(DornServer* s, const QVector<IVMSDataGRP*>& groups)
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (IVMSDataGRP* g : groups) {
        if (!Named(g))
            return DornResult::BadArgument;
        KelRefPtr<IVMSDataGRP> stored = StoredForm(g);
        stored->SetID(0);
        stored->SetOwner(s->CurrentUserId());
        list->Add(stored.Get());
    }
    const int rc = s->Create(list.Get());
    if (rc != DornResult::Ok)
        return rc;
    for (int i = 0; i < groups.size(); ++i) {
        groups[i]->SetID(list->GetDataByIndex(i)->GetID());
        groups[i]->SetOwner(s->CurrentUserId());
    }
    return DornResult::Ok;
}

int ModifyGroups(DornServer* s, const QVector<IVMSDataGRP*>& groups)
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (IVMSDataGRP* g : groups) {
        if (!Named(g))
            return DornResult::BadArgument;
        KelRefPtr<IVMSDataGRP> merged = Merged(s, g);
        if (!merged)
            return DornResult::NotFound;
        list->Add(merged.Get());
    }
    return s->Update(list.Get());
}

bool GroupsOf(IVMSList* list, QVector<IVMSDataGRP*>* out)
{
    if (!list)
        return false;
    for (IVMSData* d : list->GetTable()) {
        auto* g = VMSDataCast<IVMSDataGRP>(d);
        if (!g)
            return false;
        out->append(g);
    }
    return true;
}

} // namespace

int DornServer::GroupNewDeviceObjects(IVMSData* objOrList)
{
    QVector<IVMSData*> objects;
    if (IVMSList* list = VMSDataCast<IVMSList>(objOrList))
        objects = list->GetTable();
    else if (objOrList)
        objects.append(objOrList);
    EnsureDefaultGroup();
    auto stored = KelRefPtr<IVMSDataGRP>::Adopt(
        static_cast<IVMSDataGRP*>(VMSDataCast<IVMSDataGRP>(GetObject(VMSType::Group, IVMSDataGRP::DefaultGroupId))));
    if (!stored)
        return DornResult::Ok;
    DeviceCache devices(this);
    bool added = false;
    for (IVMSData* d : objects) {
        if (!d || (d->GetObjectID() != VMSType::Channel && d->GetObjectID() != VMSType::AlarmIn) || d->GetID() == 0)
            continue;
        const unsigned devId = d->GetObjectID() == VMSType::Channel ? static_cast<IVMSDataCHN*>(d)->GetDeviceId()
                                                                    : static_cast<IVMSDataPORT*>(d)->GetDeviceId();
        const IVMSDataDEV* dev = devices.Get(devId);
        if (!dev || !dev->IsGrouped())
            continue;
        const bool held = d->GetObjectID() == VMSType::Channel ? stored->GetVideoItem(d->GetID()) != nullptr
                                                               : stored->GetAlarmInItem(d->GetID()) != nullptr;
        if (!held && stored->InsertItem(dev, d))
            added = true;
    }
    if (!added)
        return DornResult::Ok;
    KelRefPtr<IVMSDataGRP> form = StoredForm(stored.Get());
    const bool system = m_systemWrite;
    m_systemWrite = true;
    const int rc = Update(form.Get());
    m_systemWrite = system;
    return rc;
}

int DornAddGroup(DORN_HANDLE h, IVMSDataGRP* group)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornAddGroup, group);
    DORN_GROUP_SESSION(h);
    if (!group)
        return DornResult::BadArgument;
    return AddGroups(h, {group});
}

int DornModifyGroup(DORN_HANDLE h, IVMSDataGRP* group)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornModifyGroup, group);
    DORN_GROUP_SESSION(h);
    if (!group)
        return DornResult::BadArgument;
    return ModifyGroups(h, {group});
}

int DornAddGroupBatch(DORN_HANDLE h, IVMSList* groups)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornAddGroupBatch, groups);
    DORN_GROUP_SESSION(h);
    QVector<IVMSDataGRP*> g;
    if (!GroupsOf(groups, &g))
        return DornResult::BadArgument;
    return g.isEmpty() ? DornResult::Ok : AddGroups(h, g);
}

int DornModifyGroupBatch(DORN_HANDLE h, IVMSList* groups)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornModifyGroupBatch, groups);
    DORN_GROUP_SESSION(h);
    QVector<IVMSDataGRP*> g;
    if (!GroupsOf(groups, &g))
        return DornResult::BadArgument;
    return g.isEmpty() ? DornResult::Ok : ModifyGroups(h, g);
}

int DornDeleteGroup(DORN_HANDLE h, unsigned groupId)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornDeleteGroup, groupId);
    DORN_GROUP_SESSION(h);
    if (groupId == IVMSDataGRP::DefaultGroupId)
        return DornResult::BadArgument;
    auto group = KelRefPtr<IVMSData>::Adopt(h->GetObject(VMSType::Group, groupId));
    if (!group)
        return DornResult::NotFound;
    return h->Delete(group.Get());
}

int DornDeleteDataBatch(DORN_HANDLE h, int category, int objectType, const QVector<unsigned>& ids)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornDeleteDataBatch, category, objectType, ids);
    DORN_GROUP_SESSION(h);
    if ((objectType >> 8) != category || objectType == VMSType::User)
        return DornResult::BadArgument;
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (unsigned id : ids) {
        if (objectType == VMSType::Group && id == IVMSDataGRP::DefaultGroupId)
            continue;
        auto obj = KelRefPtr<IVMSData>::Adopt(h->GetObject(objectType, id));
        if (obj && !list->GetData(id, objectType))
            list->Add(obj.Get());
    }
    return h->Delete(list.Get());
}

int DornGetPort(DORN_HANDLE h, unsigned portId, IVMSDataPORT* out)
{
    DORN_FAIL_RESULT();
    DORN_KEPT_COPY(h, VMSType::AlarmIn, portId, out);
    DORN_REMOTE(h, DornGetPort, portId, out);
    DORN_GROUP_SESSION(h);
    if (!out)
        return DornResult::BadArgument;
    auto port = KelRefPtr<IVMSData>::Adopt(h->GetObject(VMSType::AlarmIn, portId));
    return port && out->Copy(port.Get()) == 0 ? DornResult::Ok : DornResult::NotFound;
}

int DornGetEMapBinder(DORN_HANDLE h, unsigned binderId, IVMSDataEMAPBinder* out)
{
    DORN_FAIL_RESULT();
    DORN_KEPT_COPY(h, VMSType::MapBinder, binderId, out);
    DORN_REMOTE(h, DornGetEMapBinder, binderId, out);
    DORN_GROUP_SESSION(h);
    if (!out)
        return DornResult::BadArgument;
    auto binder = KelRefPtr<IVMSData>::Adopt(h->GetObject(VMSType::MapBinder, binderId));
    return binder && out->Copy(binder.Get()) == 0 ? DornResult::Ok : DornResult::NotFound;
}
