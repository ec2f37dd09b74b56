// The store's server core: opening the store with its cloud defaults, the objects' stored form,
// the changes (create, update, delete, whole batches in one transaction) and their notices, the
// store's own log records, the changes of other handles, and the device link of a server's
// handles. The accounts and the cache of objects have sources of their own
// (DornServerAccounts.cpp, DornServerCache.cpp).
#include "DornServer.h"

#include "DornCrypto.h"
#include "DornRemote.h"
#include "DornServerParts.h"
#include <PellEvent/PellEvent.h>
#include <SightCore/VMSDataGRP.h>

#include <SightCore/IVMSList.h>

#include <QJsonDocument>
#include <QRegularExpression>

using namespace DornServerParts;

namespace {

// Types whose objects must have distinct names (maps, cruise tasks and plans). Running cruises
// all carry the same name and are never checked.
bool NeedsUniqueName(int type)
{
    return type == VMSType::Map || type == VMSType::CruiseTask || type == VMSType::CruiseSchedule;
}

// Credentials inside objects (a device's "pwd" and its session key, the account passwords of
// devices and cloud configurations) are stored sealed, never as written.
const QString SecretFields[] = {QStringLiteral("pwd"), QStringLiteral("accesskey"), QStringLiteral("accountpwd"),
                                QStringLiteral("subdevpwd")};
const QString SealedPrefix = QStringLiteral("sealed:");

// The elements a create/update/delete call works on: the object itself or a list's elements.
bool Items(IVMSData* objOrList, QVector<IVMSData*>* out)
{
    if (!objOrList)
        return false;
    if (IVMSList* list = VMSDataCast<IVMSList>(objOrList))
        *out = list->GetTable();
    else
        out->append(objOrList);
    for (IVMSData* d : *out) {
        if (!d || d->GetObjectID() == VMSType::List || d->GetObjectID() == VMSType::Array)
            return false;
    }
    return true;
}

} // namespace

namespace DornServerParts {

QByteArray ToJsonBytes(const IVMSData* obj, const QByteArray& key)
{
    QJsonObject o = obj->ToJson();
    for (const QString& field : SecretFields) {
        const QString secret = o.value(field).toString();
        if (secret.isEmpty())
            continue;
        QByteArray plain = secret.toUtf8();
        const QByteArray sealed = DornCrypto::Seal(key, plain);
        DornCrypto::Wipe(plain);
        if (sealed.isEmpty())
            return QByteArray();
        o.insert(field, SealedPrefix + QString::fromLatin1(sealed.toBase64()));
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

KelRefPtr<IVMSData> FromJsonBytes(int type, unsigned id, const QByteArray& json, const QByteArray& key)
{
    KelRefPtr<IVMSData> obj = KelRefPtr<IVMSData>::Adopt(VMSCreateObject(type));
    if (!obj)
        return obj;
    QJsonObject o = QJsonDocument::fromJson(json).object();
    for (const QString& field : SecretFields) {
        const QString stored = o.value(field).toString();
        if (!stored.startsWith(SealedPrefix))
            continue;
        QByteArray plain;
        const QByteArray sealed = QByteArray::fromBase64(stored.mid(SealedPrefix.size()).toLatin1());
        // A value that does not open (another key) reads as no password rather than as garbage.
        o.insert(field, DornCrypto::Unseal(key, sealed, &plain) ? QString::fromUtf8(plain) : QString());
        DornCrypto::Wipe(plain);
    }
    obj->FromJson(o);
    obj->SetID(id);
    obj->SetDirty(false);
    return obj;
}

} // namespace DornServerParts

namespace {

struct CloudDefaults
{
    std::mutex mutex;
    DornCloudDefaults platforms[2] = {
        {QStringLiteral("127.0.0.1"), 7100, QStringLiteral("https"), QString()},
        {QStringLiteral("127.0.0.1"), 7200, QStringLiteral("https"), QString()},
    };
};

CloudDefaults& TheCloudDefaults()
{
    static CloudDefaults* defaults = new CloudDefaults();
    return *defaults;
}

bool IsCloudPlatform(int type)
{
    return type == CloudPlatformCloudId || type == CloudPlatformAccount;
}

// A host name or address and a URL scheme that cannot carry other parts of a URL.
bool IsPlainHost(const QString& server)
{
    static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9.:\\-\\[\\]]+$"));
    return host.match(server).hasMatch();
}

bool IsPlainScheme(const QString& scheme)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*$"));
    return scheme.isEmpty() || re.match(scheme).hasMatch();
}

} // namespace

int DornSetCloudDefaults(int platformType, const DornCloudDefaults& defaults)
{
    DornCloudDefaults checked = defaults;
    checked.server = checked.server.trimmed();
    checked.scheme = checked.scheme.trimmed();
    if (!IsCloudPlatform(platformType) || !IsPlainHost(checked.server) || !IsPlainScheme(checked.scheme) ||
        checked.port < 1 || checked.port > 65535)
        return DornResult::BadArgument;
    CloudDefaults& d = TheCloudDefaults();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.platforms[platformType - 1] = checked;
    return DornResult::Ok;
}

DornCloudDefaults DornGetCloudDefaults(int platformType)
{
    if (!IsCloudPlatform(platformType))
        return DornCloudDefaults();
    CloudDefaults& d = TheCloudDefaults();
    std::lock_guard<std::mutex> lock(d.mutex);
    return d.platforms[platformType - 1];
}

bool DornServer::Open(const QString& path)
{
    return Open(DornStoreConfig(), path);
}

bool DornServer::Open(const DornStoreConfig& config, const QString& path)
{
    if (!m_store.Open(config, path))
        return false;
    // Without its defaults a store still opens: the pages then see no cloud platform.
    SeedCloudConfigs();
    return true;
}

bool DornServer::SeedCloudConfigs()
{
    for (const DornStore::ObjectRow& row : m_store.LoadCategory(VMSCategory::Cloud)) {
        if (row.type == VMSType::CloudConfig)
            return true;
    }
    // A store without cloud configurations gets one per platform, the cloud-id platform first.
    if (!m_store.Begin())
        return false;
    for (int type : {int(CloudPlatformCloudId), int(CloudPlatformAccount)}) {
        const DornCloudDefaults defaults = DornGetCloudDefaults(type);
        auto config = KelRefPtr<VMSCloudConfig>::Adopt(VMSCloudConfig::CreateObject());
        config->SetType(type);
        config->SetServer(defaults.server);
        config->SetPort(defaults.port);
        config->SetScheme(defaults.scheme);
        config->SetAccount(defaults.account);
        const unsigned id = m_store.NextId(VMSType::CloudConfig);
        config->SetID(id);
        const QByteArray json = ToJsonBytes(config.Get(), m_store.SecretKey());
        if (id == 0 || json.isEmpty() || !m_store.PutObject(VMSType::CloudConfig, id, VMSCategory::Cloud, json)) {
            m_store.Rollback();
            return false;
        }
    }
    if (!m_store.Commit()) {
        m_store.Rollback();
        return false;
    }
    return true;
}

// --- Changes --------------------------------------------------------------------------------

bool DornServer::NameTaken(const IVMSData* item)
{
    if (!NeedsUniqueName(item->GetObjectID()))
        return false;
    const QString name = item->ToJson().value(QStringLiteral("name")).toString();
    bool taken = false;
    ForEach(item->GetObjectID(), [&](const IVMSData* obj) {
        if (obj->GetID() != item->GetID() && obj->ToJson().value(QStringLiteral("name")).toString() == name)
            taken = true;
    });
    return taken;
}

namespace {
// false also when either is no device: then EndpointTaken decides (it passes non-devices).
bool SameEndpoint(const IVMSData* a, const IVMSData* b)
{
    const auto* x = VMSDataCast<IVMSDataDEV>(a);
    const auto* y = VMSDataCast<IVMSDataDEV>(b);
    return x && y && x->GetType() == y->GetType() && x->GetIPPort() == y->GetIPPort() &&
           x->GetAddress().trimmed().compare(y->GetAddress().trimmed(), Qt::CaseInsensitive) == 0 &&
           x->GetCloudID().trimmed().compare(y->GetCloudID().trimmed(), Qt::CaseInsensitive) == 0;
}
} // namespace

int DornServer::EndpointTaken(const IVMSData* item)
{
    const auto* dev = VMSDataCast<IVMSDataDEV>(item);
    if (!dev)
        return DornResult::Ok;
    const QString address = dev->GetAddress().trimmed();
    const bool byAddress = !address.isEmpty() && dev->GetType() != IVMSDataDEV::CloudIdDevice;
    const QString cloudId = dev->GetCloudID().trimmed();
    if (!byAddress && cloudId.isEmpty())
        return DornResult::Ok;
    EnsureLoaded(VMSCategory::Device);
    // A device reached by address meets the others reached at the same address and port; one
    // reached by cloud id those reached by the same cloud id (both ignoring case).
    const QSet<unsigned> holders =
        byAddress ? m_devByAddress.value(AddressKey(address, dev->GetIPPort())) : m_devByCloudId.value(CloudKey(cloudId));
    for (unsigned id : holders) {
        if (id != dev->GetID())
            return byAddress ? int(DornDeviceResult::IpExists) : int(DornDeviceResult::CloudExists);
    }
    return DornResult::Ok;
}

int DornServer::CreateOne(IVMSData* item, QVector<Change>& changes)
{
    if (IVMSDataUSR* user = VMSDataCast<IVMSDataUSR>(item))
        return CreateUserRow(user, changes);
    const int type = item->GetObjectID();
    const int category = type >> 8;
    EnsureLoaded(category);
    KelRefPtr<IVMSData> stored = KelRefPtr<IVMSData>::Adopt(item->Duplicate());
    stored->SetID(0);
    if (auto* dev = VMSDataCast<IVMSDataDEV>(stored.Get())) {
        // What the device is like is for the device link to find out (an event server's state
        // too: whether its service answers).
        dev->SetOnline(0);
        dev->SetLoginErrorCode(0);
        // A cloud-id device's access key binds it to its platform and comes with it; any other
        // device's key is a session key of the link.
        if (dev->GetType() != IVMSDataDEV::CloudIdDevice)
            dev->SetAccessKey(QString());
        dev->SetUpgState(NoUpgradeState);
    }
    if (NameTaken(stored.Get()))
        return DornResult::NameExists;
    if (const int taken = EndpointTaken(stored.Get()))
        return taken;
    if (type == VMSType::Device && StoredDeviceCount() >= deviceLimit.load())
        return int(DornDeviceResult::DeviceLimit);
    const unsigned id = m_store.NextId(type);
    if (id == 0)
        return DornResult::StoreError;
    stored->SetID(id);
    stored->SetDirty(false);
    if (auto* group = VMSDataCast<IVMSDataGRP>(stored.Get())) {
        // Items made before the group had its id carry 0: the added notice and later reads of
        // the cache give them the group's id, as a group read back from the file has.
        for (int i = 0; i < group->GetVideoItemCount(); ++i)
            group->GetVideoItemByIndex(i)->SetGroupId(id);
        for (int i = 0; i < group->GetAlarmInItemCount(); ++i)
            group->GetAlarmInItemByIndex(i)->SetGroupId(id);
    }
    const QByteArray json = ToJsonBytes(stored.Get(), m_store.SecretKey());
    if (json.isEmpty() || !m_store.PutObject(type, id, category, json))
        return DornResult::StoreError;
    CachePut(type, id, stored);
    item->SetID(id);
    changes.append({VMSNotice::Added, std::move(stored), nullptr});
    return DornResult::Ok;
}

int DornServer::StoredDeviceCount()
{
    EnsureLoaded(VMSCategory::Device);
    const auto devices = m_cache.constFind(VMSType::Device);
    return devices == m_cache.constEnd() ? 0 : devices->size();
}

int DornServer::UpdateOne(IVMSData* item, QVector<Change>& changes)
{
    if (IVMSDataUSR* user = VMSDataCast<IVMSDataUSR>(item))
        return ModifyUserRow(user, changes);
    const int type = item->GetObjectID();
    const int category = type >> 8;
    EnsureLoaded(category);
    auto& objects = m_cache[type];
    const auto it = objects.find(item->GetID());
    if (it == objects.end())
        return DornResult::NotFound;
    if (NameTaken(item))
        return DornResult::NameExists;
    if (!SameEndpoint(it->Get(), item)) {
        // Only a device moved to another address, port or cloud id can meet another one there;
        // the link's frequent state writes never do.
        if (const int taken = EndpointTaken(item))
            return taken;
    }
    if (auto* assigned = VMSDataCast<IVMSDataDEV>(item)) {
        const auto* was = static_cast<const IVMSDataDEV*>(it->Get());
        if (!m_linkWriting && assigned->GetEventSVR() != 0 && assigned->GetEventSVR() != was->GetEventSVR()) {
            if (const int refused = CheckEventServerAssign(assigned))
                return refused;
        }
    }
    KelRefPtr<IVMSData> stored = KelRefPtr<IVMSData>::Adopt(item->Duplicate());
    stored->SetDirty(false);
    const auto base = m_linkWriting ? m_linkBases.constFind(qMakePair(type, item->GetID())) : m_linkBases.constEnd();
    if (base != m_linkBases.constEnd()) {
        // The link's copy was read from this handle's cache, which may not have another
        // handle's change yet: the row as stored now (within this transaction) takes what the
        // link changed against the copy it read, and keeps the rest.
        DornStore::ObjectRow row;
        bool gone = false;
        if (!m_store.LoadObject(type, item->GetID(), &row, &gone, true)) {
            // Removed meanwhile: nothing is written back (its removal notice follows), and the
            // batch's other states are stored.
            return gone ? int(DornResult::Ok) : int(DornResult::StoreError);
        }
        const KelRefPtr<IVMSData> now = FromJsonBytes(type, item->GetID(), row.json, m_store.SecretKey());
        if (!now)
            return DornResult::StoreError;
        QJsonObject merged = now->ToJson();
        const QJsonObject mine = item->ToJson();
        for (auto k = mine.constBegin(); k != mine.constEnd(); ++k) {
            if (base->value(k.key()) != k.value())
                merged.insert(k.key(), k.value());
        }
        stored = KelRefPtr<IVMSData>::Adopt(now->Duplicate());
        stored->FromJson(merged);
        stored->SetID(item->GetID());
        stored->SetDirty(false);
    }
    auto* dev = VMSDataCast<IVMSDataDEV>(stored.Get());
    if (dev && !m_linkWriting) {
        // The connection state belongs to the device link; a caller's copy may be older.
        const auto* was = static_cast<const IVMSDataDEV*>(it->Get());
        dev->SetOnline(was->GetOnline());
        dev->SetLoginErrorCode(was->GetLoginErrorCode());
        dev->SetAccessKey(was->GetAccessKey());
        dev->SetLogginFailedTryTimes(was->GetLogginFailedTryTimes());
        dev->SetLogginFailedInterval(was->GetLogginFailedInterval());
        dev->SetUpgState(was->GetUpgState());
        dev->SetUpgPercent(was->GetUpgPercent());
    }
    const QByteArray json = ToJsonBytes(stored.Get(), m_store.SecretKey());
    if (json.isEmpty() || !m_store.PutObject(type, item->GetID(), category, json))
        return DornResult::StoreError;
    KelRefPtr<IVMSData> before = *it;
    CachePut(type, item->GetID(), stored);
    changes.append({VMSNotice::Changed, std::move(stored), std::move(before)});
    return DornResult::Ok;
}

int DornServer::DeleteOne(IVMSData* item, QVector<Change>& changes)
{
    if (VMSDataCast<IVMSDataUSR>(item))
        return DeleteUserRow(item->GetID(), changes);
    const int type = item->GetObjectID();
    EnsureLoaded(type >> 8);
    auto& objects = m_cache[type];
    const auto it = objects.find(item->GetID());
    if (it == objects.end())
        return DornResult::NotFound;
    if (!m_store.RemoveObject(type, item->GetID()))
        return DornResult::StoreError;
    KelRefPtr<IVMSData> before = *it;
    CacheRemove(type, item->GetID());
    changes.append({VMSNotice::Removed, std::move(before), nullptr});
    if (type == VMSType::Device)
        return DeleteDeviceObjects(item->GetID(), changes);
    return DornResult::Ok;
}

int DornServer::DeleteDeviceObjects(unsigned devId, QVector<Change>& changes)
{
    for (int type : {int(VMSType::Channel), int(VMSType::AlarmIn), int(VMSType::IpsChannel)}) {
        EnsureLoaded(type >> 8);
        // A copy: the removals change the lookup.
        const QMap<unsigned, KelRefPtr<IVMSData>> owned = m_byDevice.value(type).value(devId);
        for (auto it = owned.constBegin(); it != owned.constEnd(); ++it) {
            if (!m_store.RemoveObject(type, it.key()))
                return DornResult::StoreError;
            changes.append({VMSNotice::Removed, *it, nullptr});
            CacheRemove(type, it.key());
        }
    }
    return DornResult::Ok;
}

int DornServer::Apply(Op op, IVMSData* objOrList)
{
    QVector<IVMSData*> items;
    if (!Items(objOrList, &items))
        return DornResult::BadArgument;
    if (items.isEmpty())
        return DornResult::Ok;
    if (const int refused = CheckWriteRights(items))
        return refused;
    if (!m_store.Begin())
        return DornResult::StoreError;
    QVector<Change> changes;
    int rc = DornResult::Ok;
    for (IVMSData* item : items) {
        rc = op == Op::Create ? CreateOne(item, changes) : op == Op::Update ? UpdateOne(item, changes)
                                                                           : DeleteOne(item, changes);
        if (op == Op::Create && items.size() > 1 &&
            (rc == int(DornDeviceResult::IpExists) || rc == int(DornDeviceResult::CloudExists))) {
            // A list (an import) keeps the devices already there and stores the rest.
            item->SetID(0);
            rc = DornResult::Ok;
        }
        if (rc != DornResult::Ok)
            break;
    }
    if (rc == DornResult::Ok && !m_store.Commit())
        rc = DornResult::StoreError;
    if (rc != DornResult::Ok) {
        m_store.Rollback();
        // The cache may hold part of the batch: read the touched categories again.
        for (IVMSData* item : items)
            Invalidate(item->GetCategory());
        for (const Change& c : changes)
            Invalidate(c.now->GetCategory());
        return rc;
    }
    Announce(changes);
    return DornResult::Ok;
}

int DornServer::ApplyWith(int op, IVMSData* item, const std::function<int(IVMSData*)>& alsoDo)
{
    QVector<IVMSData*> items;
    if (!item || !Items(item, &items) || items.size() != 1 || op < 0 || op > 2)
        return DornResult::BadArgument;
    if (const int refused = CheckWriteRights(items))
        return refused;
    if (!m_store.Begin())
        return DornResult::StoreError;
    QVector<Change> changes;
    int rc = op == 0 ? CreateOne(item, changes) : op == 1 ? UpdateOne(item, changes) : DeleteOne(item, changes);
    if (rc == DornResult::Ok)
        rc = alsoDo(item);
    if (rc == DornResult::Ok && !m_store.Commit())
        rc = DornResult::StoreError;
    if (rc != DornResult::Ok) {
        m_store.Rollback();
        Invalidate(item->GetCategory());
        if (op == 0)
            item->SetID(0);
        return rc;
    }
    Announce(changes);
    return DornResult::Ok;
}

void DornServer::Announce(const QVector<Change>& changes)
{
    // The link hears of a call's devices once: created, forgotten, or only woken.
    QVector<unsigned> created, removed;
    bool changed = false;
    for (const Change& c : changes) {
        if (c.now->GetObjectID() != VMSType::Device || m_linkWriting)
            continue;
        if (c.kind == VMSNotice::Added)
            created.append(c.now->GetID());
        else if (c.kind == VMSNotice::Removed)
            removed.append(c.now->GetID());
        else
            changed = true;
    }
    LogChanges(changes);
    if (!removed.isEmpty())
        Link().Forget(removed);
    if (!created.isEmpty())
        Link().NoteCreated(created);
    else if (changed)
        Link().Wake();
    for (const Change& c : changes) {
        // Receivers get their own copies: the cached objects stay with this thread.
        KelRefPtr<IVMSData> now = KelRefPtr<IVMSData>::Adopt(c.now->Duplicate());
        KelRefPtr<IVMSData> before = c.before ? KelRefPtr<IVMSData>::Adopt(c.before->Duplicate()) : nullptr;
        notifier.PostNotice(VMSNotice::Code(unsigned(c.now->GetCategory()), c.kind), now.Get(), before.Get());
        // Each handle's own link writes its own copy of the state; the host's link writes it
        // for every handle.
        if (peerNotice && (!m_linkWriting || m_linkHost))
            peerNotice(VMSNotice::Code(unsigned(c.now->GetCategory()), c.kind), now.Get(), before.Get());
        if (c.kind == VMSNotice::Changed && c.now->GetObjectID() == VMSType::User && c.now->GetID() == m_userId) {
            m_userType = static_cast<IVMSDataUSR*>(c.now.Get())->GetType();
            notifier.PostNotice(VMSNotice::Code(VMSCategory::System, VMSNotice::CurrentUserChanged), now.Get(), nullptr);
        }
    }
}

int DornServer::Create(IVMSData* objOrList)
{
    return Apply(Op::Create, objOrList);
}

int DornServer::Update(IVMSData* objOrList)
{
    return Apply(Op::Update, objOrList);
}

int DornServer::Delete(IVMSData* objOrList)
{
    return Apply(Op::Delete, objOrList);
}

int DornServer::WriteLinkState(IVMSData* objOrList, const LinkBases& bases)
{
    m_linkWriting = true;
    m_linkBases = bases;
    const int rc = Apply(Op::Update, objOrList);
    m_linkBases.clear();
    m_linkWriting = false;
    return rc;
}

void DornServer::SetEventServiceRunning(bool running)
{
    // The event servers' rows follow their own services (the device link asks them); this
    // process's reading of device events says nothing about them.
    m_eventServiceRunning = running;
}

void DornServer::StopDeviceSide()
{
    m_probe.Stop();
    m_link->Stop();
}

int DornServer::CheckEventServerAssign(const IVMSDataDEV* dev) const
{
    const auto devices = m_cache.constFind(VMSType::Device);
    if (devices == m_cache.constEnd())
        return DornResult::Failed;
    const KelRefPtr<IVMSData> found = devices->value(dev->GetEventSVR());
    const auto* server = VMSDataCast<IVMSDataDEV>(found.Get());
    if (!server || server->GetType() != IVMSDataDEV::EventServer)
        return DornResult::Failed;
    if (server->IsOnline() != 1)
        return int(DornDeviceResult::EventServerOffline);
    int served = 0;
    for (const KelRefPtr<IVMSData>& obj : *devices) {
        const auto* other = static_cast<const IVMSDataDEV*>(obj.Get());
        if (other->GetID() != dev->GetID() && other->GetEventSVR() == server->GetID())
            ++served;
    }
    return served >= eventServerDeviceLimit.load() ? int(DornDeviceResult::EventServerFull) : int(DornResult::Ok);
}

// --- The store's own log records -----------------------------------------------------------

QString DornServer::CurrentUserName()
{
    DornStore::UserRow row;
    return m_userId != 0 && m_store.FindUser(m_userId, &row) ? row.name : QString();
}

bool DornServer::LogRightHeld()
{
    if (m_userId == 0)
        return false;
    if (m_userType == IVMSDataUSR::SuperUser)
        return true;
    DornStore::UserRow row;
    return m_store.FindUser(m_userId, &row) && UserFromRow(row)->HaveAuthority(6);
}

void DornServer::QueueLog(int logType, int module, int operation, const IVMSData* object)
{
    auto log = KelRefPtr<IVMSDataLOG>::Adopt(IVMSDataLOG::CreateObject());
    tag_LOGITEM& v = log->GetValue();
    v.logType = logType;
    v.module = module;
    v.operation = operation;
    VMSCopyLogText(v.userName, CurrentUserName());
    if (object) {
        switch (object->GetObjectID()) {
        case VMSType::Device: {
            const auto* dev = static_cast<const IVMSDataDEV*>(object);
            VMSCopyLogText(v.deviceName, dev->GetName());
            v.deviceType = dev->GetType();
            break;
        }
        case VMSType::Group:
            VMSCopyLogText(v.groupName, static_cast<const IVMSDataGRP*>(object)->GetName());
            break;
        case VMSType::User:
            VMSCopyLogText(v.objectName, static_cast<const IVMSDataUSR*>(object)->GetName());
            break;
        default:
            break;
        }
    }
    log->SetTime(NowMs());
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_queuedLogs.append(log);
}

QVector<KelRefPtr<IVMSDataLOG>> DornServer::TakeQueuedLogs()
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    QVector<KelRefPtr<IVMSDataLOG>> taken;
    taken.swap(m_queuedLogs);
    return taken;
}

void DornServer::LogChanges(const QVector<Change>& changes)
{
    // What the device link writes (connection state) is no one's operation.
    if (m_linkWriting)
        return;
    for (const Change& c : changes) {
        const int type = c.now->GetObjectID();
        const int module = type == VMSType::Device ? 1 : type == VMSType::User ? 2 : type == VMSType::Group ? 3 : 0;
        if (module == 0)
            continue;
        const int operation = c.kind == VMSNotice::Added ? 0 : c.kind == VMSNotice::Removed ? 1 : 2;
        QueueLog(1, module, operation, c.now.Get());
    }
}

// --- Changes of other handles of the store -------------------------------------------------------

DornServer::DornServer() = default;
DornServer::~DornServer() = default;

void DornServer::ApplyPeerChange(unsigned code, IVMSData* now, IVMSData* before, bool readStored)
{
    if (!now)
        return;
    const unsigned kind = code & 0xFFFFu;
    const int type = now->GetObjectID();
    // The store's row is at least as new as the notice (it was sent after its commit) and
    // holds what this handle stored meanwhile, which the notice's copy would undo.
    KelRefPtr<IVMSData> stored;
    bool gone = false;
    if (readStored && type != VMSType::User && (kind == VMSNotice::Added || kind == VMSNotice::Changed)) {
        DornStore::ObjectRow row;
        if (m_store.LoadObject(type, now->GetID(), &row, &gone))
            stored = FromJsonBytes(type, now->GetID(), row.json, m_store.SecretKey());
    }
    if (gone)
        return; // removed since: its own notice follows
    if (stored)
        now = stored.Get();
    // Accounts are read from the store each time; other categories follow once loaded here.
    if (type != VMSType::User && m_loaded.contains(now->GetCategory())) {
        if (kind == VMSNotice::Removed)
            CacheRemove(type, now->GetID());
        else if (kind == VMSNotice::Added || kind == VMSNotice::Changed)
            CachePut(type, now->GetID(), KelRefPtr<IVMSData>::Adopt(now->Duplicate()));
    }
    // The link looks again at a device a client stored (its created and removed devices the
    // client's handle told the link itself, before this cache had them).
    if (m_linkHost && type == VMSType::Device)
        m_link->Wake();
    notifier.PostNotice(code, now, before);
    if (kind == VMSNotice::Changed && type == VMSType::User && now->GetID() == m_userId && m_userId != 0) {
        m_userType = static_cast<IVMSDataUSR*>(now)->GetType();
        notifier.PostNotice(VMSNotice::Code(VMSCategory::System, VMSNotice::CurrentUserChanged), now, nullptr);
    }
}

// --- The device link of a server's handles -------------------------------------------------------

void DornServer::HostDeviceLink()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        m_linkHost = true;
    }
    m_link->Start();
}

void DornServer::PostLinkNotice(unsigned code, IVMSData* events)
{
    notifier.PostNotice(code, events, nullptr);
    if (linkNotice)
        linkNotice(code, events);
}

void DornServer::ApplyLinkNotice(unsigned code, IVMSData* events)
{
    if (LoggedIn())
        notifier.PostNotice(code, events, nullptr);
}
