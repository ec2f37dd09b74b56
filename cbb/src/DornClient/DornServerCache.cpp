// The store's server core: the cache of the stored objects by type and id (read whole at a
// session's start, parsed on a few threads, and filed in the background by the device link),
// its lookups by owning device and endpoint, the synchronisation and the reads of objects.
#include "DornServer.h"

#include "DornCrypto.h"
#include "DornServerParts.h"
#include "DornKeyQuery.h"

#include <SightCore/IVMSList.h>

#include <QThread>

#include <thread>
#include <vector>

using namespace DornServerParts;

namespace {

// The objects parsed from the stored rows of this process's stores, each beside the row it
// was read from: every session of a server reads the whole store at its login, and a row read
// again as it was is copied rather than parsed (and its secrets opened) again. A store's
// entries of a category are those of its last whole read.
class ParsedRows
{
public:
    // Per row, the object parsed from the same bytes before, or null.
    QVector<KelRefPtr<IVMSData>> Find(const QByteArray& store, const QVector<DornStore::ObjectRow>& rows)
    {
        QVector<KelRefPtr<IVMSData>> found(rows.size());
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto byStore = m_stores.constFind(store);
        if (byStore == m_stores.constEnd())
            return found;
        for (int i = 0; i < rows.size(); ++i) {
            const auto it = byStore->entries.constFind(Key(rows[i]));
            if (it != byStore->entries.constEnd() && Same(it->json, rows[i].json))
                found[i] = it->obj;
        }
        return found;
    }
    // The bytes kept of a store's rows, to read the rows again against (a copy that shares the
    // kept entries until they change).
    DornStore::KnownRows Known(const QByteArray& store)
    {
        QHash<quint64, Entry> entries;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            entries = m_stores.value(store).entries;
        }
        return [entries](int type, unsigned id) -> const QByteArray* {
            const auto it = entries.constFind(Key(type, id));
            return it != entries.constEnd() ? &it->json : nullptr;
        };
    }
    // The objects of a whole read of the rows' categories, in place of what was kept of them.
    // allFound: every row was found kept with the same bytes, so nothing is to be kept anew
    // unless rows of the categories were removed from the store meanwhile.
    void Keep(const QByteArray& store, const QVector<DornStore::ObjectRow>& rows, const QVector<KelRefPtr<IVMSData>>& objects,
              bool allFound)
    {
        QHash<int, int> categories; // category -> rows read
        for (int i = 0; i < rows.size();) {
            // The rows come by type, so a category's rows follow each other.
            const int category = rows[i].type >> 8;
            int end = i + 1;
            while (end < rows.size() && rows[end].type >> 8 == category)
                ++end;
            categories[category] += end - i;
            i = end;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        auto& kept = m_stores[store];
        if (allFound && !categories.isEmpty()) {
            bool same = true;
            for (auto it = categories.cbegin(); same && it != categories.cend(); ++it)
                same = kept.counts.value(it.key(), -1) == it.value();
            if (same)
                return;
        }
        for (auto it = kept.entries.begin(); it != kept.entries.end();)
            it = categories.contains(int(it.key() >> 40)) ? kept.entries.erase(it) : std::next(it);
        for (auto it = categories.cbegin(); it != categories.cend(); ++it)
            kept.counts.remove(it.key());
        for (int i = 0; i < rows.size(); ++i) {
            if (objects[i]) {
                kept.entries.insert(Key(rows[i]), Entry{rows[i].json, objects[i]});
                ++kept.counts[rows[i].type >> 8];
            }
        }
    }

private:
    static quint64 Key(int type, unsigned id) { return quint64(quint32(type)) << 32 | id; }
    static quint64 Key(const DornStore::ObjectRow& row) { return Key(row.type, row.id); }
    // Bytes shared with the kept ones are the same without a comparison.
    static bool Same(const QByteArray& a, const QByteArray& b)
    {
        return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
    }
    struct Entry
    {
        QByteArray json;
        KelRefPtr<IVMSData> obj; // never handed out: callers get copies
    };
    struct Kept
    {
        QHash<quint64, Entry> entries;
        QHash<int, int> counts; // category -> entries kept of it
    };
    std::mutex m_mutex;
    QHash<QByteArray, Kept> m_stores; // by store and key digest
};

// The rows kept of a store are those of its file read with its key.
QByteArray StoreKey(const QByteArray& key, const QString& store)
{
    return store.toUtf8() + '\n' + DornCrypto::Sha256(key);
}

ParsedRows& Parsed()
{
    static ParsedRows parsed;
    return parsed;
}

// Which lookups of the endpoint check hold a device (EndpointTaken gives the rules they follow).
bool ReachedByAddress(const IVMSDataDEV* dev)
{
    return dev->GetType() != IVMSDataDEV::CloudIdDevice && !dev->GetAddress().trimmed().isEmpty();
}

bool ReachedByCloudId(const IVMSDataDEV* dev)
{
    return (dev->GetAddress().trimmed().isEmpty() || dev->GetType() == IVMSDataDEV::CloudIdDevice) &&
           !dev->GetCloudID().trimmed().isEmpty();
}

// Object types kept per owning device.
bool OwnedByDevice(int type)
{
    return type == VMSType::Channel || type == VMSType::AlarmIn || type == VMSType::IpsChannel;
}

} // namespace

void DornServer::EnsureLoaded(int category)
{
    if (category == VMSCategory::User || m_loaded.contains(category))
        return;
    // Whatever a background read (Preload) filed before it gave up goes first.
    Invalidate(category);
    m_loadedVersion.insert(category, m_store.DataVersion());
    const QVector<DornStore::ObjectRow> rows =
        m_store.LoadCategory(category, Parsed().Known(StoreKey(m_store.SecretKey(), m_store.Path())));
    File(rows, Parse(rows, m_store.SecretKey(), m_store.Path()));
    m_loaded.insert(category);
}

QVector<KelRefPtr<IVMSData>> DornServer::Parse(const QVector<DornStore::ObjectRow>& rows, const QByteArray& key,
                                               const QString& store)
{
    // The rows are read apart from each other: a large category is parsed on a few threads.
    QVector<KelRefPtr<IVMSData>> objects(rows.size());
    const QByteArray storeKey = StoreKey(key, store);
    const QVector<KelRefPtr<IVMSData>> cached = Parsed().Find(storeKey, rows);
    // What was parsed here, to be kept for the next read.
    QVector<KelRefPtr<IVMSData>> fresh(rows.size());
    // Each thread writes its own elements through the bare arrays (no container call on them).
    KelRefPtr<IVMSData>* out = objects.data();
    KelRefPtr<IVMSData>* made = fresh.data();
    const KelRefPtr<IVMSData>* seen = cached.constData();
    const DornStore::ObjectRow* in = rows.constData();
    auto parse = [out, made, seen, in, &key](int first, int end) {
        for (int i = first; i < end; ++i) {
            if (seen[i]) {
                out[i] = KelRefPtr<IVMSData>::Adopt(seen[i]->Duplicate());
                out[i]->SetID(in[i].id);
                out[i]->SetDirty(false);
            } else {
                out[i] = FromJsonBytes(in[i].type, in[i].id, in[i].json, key);
                if (out[i])
                    made[i] = KelRefPtr<IVMSData>::Adopt(out[i]->Duplicate());
            }
            if (auto* dev = VMSDataCast<IVMSDataDEV>(out[i].Get()))
                dev->SetUpgState(NoUpgradeState);
        }
    };
    constexpr int RowsPerThread = 250;
    const int threads = qBound(1, rows.size() / RowsPerThread, qMax(1, std::min(8, QThread::idealThreadCount())));
    if (threads == 1) {
        parse(0, rows.size());
    } else {
        std::vector<std::thread> workers;
        const int per = (rows.size() + threads - 1) / threads;
        for (int t = 1; t < threads; ++t)
            workers.emplace_back(parse, t * per, qMin(rows.size(), (t + 1) * per));
        parse(0, qMin(rows.size(), per));
        for (std::thread& w : workers)
            w.join();
    }
    bool allFound = true;
    for (int i = 0; i < rows.size(); ++i) {
        allFound = allFound && cached[i];
        if (!fresh[i])
            fresh[i] = cached[i];
    }
    Parsed().Keep(storeKey, rows, fresh, allFound);
    return objects;
}

void DornServer::File(const QVector<DornStore::ObjectRow>& rows, const QVector<KelRefPtr<IVMSData>>& objects)
{
    // The rows come by type and id: a type's objects go in at the end of its map, each after
    // the one before, without a search (the map checks that each follows the last).
    QMap<unsigned, KelRefPtr<IVMSData>>* filed = nullptr;
    int filedType = 0;
    for (int i = 0; i < rows.size(); ++i) {
        if (!objects[i])
            continue;
        const int type = rows[i].type;
        if (!filed || type != filedType) {
            filed = &m_cache[type];
            filedType = type;
        }
        if (!filed->isEmpty() && filed->lastKey() >= rows[i].id) {
            CachePut(type, rows[i].id, objects[i]);
            filed = &m_cache[type];
            continue;
        }
        ++m_epoch;
        filed->insert(filed->cend(), rows[i].id, objects[i]);
        Index(type, objects[i]);
    }
}

void DornServer::Preload(int category)
{
    QVector<DornStore::ObjectRow> rows;
    int version = -1;
    quint64 epoch = 0;
    QByteArray key;
    // In pages, each under a short hold of the lock; a change of the file meanwhile ends it.
    constexpr int PageRows = 2000;
    for (;;) {
        std::unique_lock<std::mutex> lock(mutex);
        if (!LinkActive() || category == VMSCategory::User || m_loaded.contains(category))
            return;
        const int now = m_store.DataVersion();
        if (version == -1) {
            // What an earlier read left filed half way goes first.
            Invalidate(category);
            version = now;
            epoch = m_epoch;
        }
        if (now == -1 || now != version || epoch != m_epoch)
            return;
        const QVector<DornStore::ObjectRow> page =
            m_store.LoadCategory(category, rows.isEmpty() ? DornStore::ObjectRow() : rows.last(), PageRows);
        rows += page;
        if (page.size() < PageRows) {
            key = m_store.SecretKey();
            break;
        }
    }
    const QVector<KelRefPtr<IVMSData>> objects = Parse(rows, key, m_store.Path());
    DornCrypto::Wipe(key);
    // Filed in pages too. Until the last one the category does not count as loaded, so every
    // call still loads it whole first (over what is filed, with the same objects).
    for (int first = 0;; first += PageRows) {
        std::unique_lock<std::mutex> lock(mutex);
        // A change of this handle's cache (a write, or a category dropped after a failed batch)
        // moves the epoch, another connection's commit the version: either way the rows read
        // may not be what the store holds now.
        if (m_loaded.contains(category) || version == -1 || m_store.DataVersion() != version || epoch != m_epoch)
            return;
        const int end = qMin(first + PageRows, rows.size());
        for (int i = first; i < end; ++i) {
            if (objects[i])
                CachePut(rows[i].type, rows[i].id, objects[i]);
        }
        epoch = m_epoch; // this handle's own filing
        if (end == rows.size()) {
            m_loaded.insert(category);
            m_loadedVersion.insert(category, version);
            return;
        }
    }
}

void DornServer::Invalidate(int category)
{
    ++m_epoch;
    m_loaded.remove(category);
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if ((it.key() >> 8) == category) {
            m_byDevice.remove(it.key());
            if (it.key() == VMSType::Device) {
                m_devByAddress.clear();
                m_devByCloudId.clear();
            }
            it = m_cache.erase(it);
        } else {
            ++it;
        }
    }
}

void DornServer::CachePut(int type, unsigned id, const KelRefPtr<IVMSData>& obj)
{
    ++m_epoch;
    auto& objects = m_cache[type];
    const auto it = objects.find(id);
    if (it != objects.end()) {
        Unindex(type, it->Get());
        *it = obj;
    } else {
        objects.insert(id, obj);
    }
    Index(type, obj);
}

void DornServer::CacheRemove(int type, unsigned id)
{
    ++m_epoch;
    auto& objects = m_cache[type];
    const auto it = objects.find(id);
    if (it == objects.end())
        return;
    Unindex(type, it->Get());
    objects.erase(it);
}

void DornServer::Index(int type, const KelRefPtr<IVMSData>& obj)
{
    if (OwnedByDevice(type)) {
        m_byDevice[type][obj->GetRelateDataID(VMSType::Device)].insert(obj->GetID(), obj);
    } else if (const auto* dev = VMSDataCast<IVMSDataDEV>(obj.Get())) {
        if (ReachedByAddress(dev))
            m_devByAddress[AddressKey(dev->GetAddress(), dev->GetIPPort())].insert(dev->GetID());
        if (ReachedByCloudId(dev))
            m_devByCloudId[CloudKey(dev->GetCloudID())].insert(dev->GetID());
    }
}

void DornServer::Unindex(int type, const IVMSData* obj)
{
    auto dropFrom = [](auto& hash, const auto& key, unsigned id) {
        const auto it = hash.find(key);
        if (it == hash.end())
            return;
        it->remove(id);
        if (it->isEmpty())
            hash.erase(it);
    };
    if (OwnedByDevice(type)) {
        auto& owners = m_byDevice[type];
        dropFrom(owners, obj->GetRelateDataID(VMSType::Device), obj->GetID());
    } else if (const auto* dev = VMSDataCast<IVMSDataDEV>(obj)) {
        if (ReachedByAddress(dev))
            dropFrom(m_devByAddress, AddressKey(dev->GetAddress(), dev->GetIPPort()), dev->GetID());
        if (ReachedByCloudId(dev))
            dropFrom(m_devByCloudId, CloudKey(dev->GetCloudID()), dev->GetID());
    }
}

bool DornServer::Has(int type, unsigned id)
{
    EnsureLoaded(type >> 8);
    const auto it = m_cache.constFind(type);
    return it != m_cache.constEnd() && it->contains(id);
}

QVector<KelRefPtr<IVMSDataDEV>> DornServer::DeviceSnapshot()
{
    QVector<KelRefPtr<IVMSDataDEV>> devices;
    EnsureLoaded(VMSCategory::Device);
    const auto it = m_cache.constFind(VMSType::Device);
    if (it == m_cache.constEnd())
        return devices;
    devices.reserve(it->size());
    for (const KelRefPtr<IVMSData>& obj : *it) {
        if (auto* dev = VMSDataCast<IVMSDataDEV>(obj.Get()))
            devices.append(KelRefPtr<IVMSDataDEV>::Retain(dev));
    }
    return devices;
}

KelRefPtr<IVMSDataDEV> DornServer::StoredDevice(unsigned id)
{
    EnsureLoaded(VMSCategory::Device);
    const auto it = m_cache.constFind(VMSType::Device);
    if (it == m_cache.constEnd())
        return nullptr;
    return KelRefPtr<IVMSDataDEV>::Retain(VMSDataCast<IVMSDataDEV>(it->value(id).Get()));
}

void DornServer::ForEach(int type, const std::function<void(const IVMSData*)>& f)
{
    if (type == VMSType::User) {
        for (const DornStore::UserRow& row : m_store.Users())
            f(UserFromRow(row).Get());
        return;
    }
    EnsureLoaded(type >> 8);
    const auto it = m_cache.constFind(type);
    if (it == m_cache.constEnd())
        return;
    for (const KelRefPtr<IVMSData>& obj : *it)
        f(obj.Get());
}

int DornServer::Synchronise(int category)
{
    QVector<int> categories;
    if (category == -1) {
        for (int c : SyncCategories)
            categories.append(c);
    } else if (std::find(std::begin(SyncCategories), std::end(SyncCategories), category) != std::end(SyncCategories)) {
        categories.append(category);
    } else {
        return DornResult::BadArgument;
    }
    for (int c : categories) {
        // A category the client already holds is dropped first (reset), so that its pages
        // load it again when the synchronised notice follows.
        if (m_announced.contains(c))
            notifier.PostNotice(VMSNotice::Code(unsigned(c), VMSNotice::Reset), nullptr, nullptr);
        // What this handle holds is read again unless the file is as it was read: every change
        // made through this handle is in the cache already, and another connection's commits
        // change the data version.
        if (!m_loaded.contains(c) || m_loadedVersion.value(c, -1) == -1 ||
            m_loadedVersion.value(c) != m_store.DataVersion()) {
            Invalidate(c);
            EnsureLoaded(c);
        }
        notifier.PostNotice(VMSNotice::Code(unsigned(c), VMSNotice::Synchronised), nullptr, nullptr);
        m_announced.insert(c);
    }
    return DornResult::Ok;
}

IVMSData* DornServer::GetObject(int type, unsigned id)
{
    if (type == VMSType::User) {
        DornStore::UserRow row;
        return m_store.FindUser(id, &row) ? UserFromRow(row).Detach() : nullptr;
    }
    EnsureLoaded(type >> 8);
    const auto it = m_cache.constFind(type);
    if (it == m_cache.constEnd())
        return nullptr;
    const KelRefPtr<IVMSData> obj = it->value(id);
    return obj ? obj->Duplicate() : nullptr;
}

int DornServer::GetAll(int type, IVMSList* list)
{
    int count = 0;
    ForEach(type, [&](const IVMSData* obj) {
        list->Add(KelRefPtr<IVMSData>::Adopt(obj->Duplicate()).Get());
        ++count;
    });
    return count;
}

int DornServer::GetAllShared(int type, IVMSList* list)
{
    int count = 0;
    ForEach(type, [&](const IVMSData* obj) {
        list->Add(const_cast<IVMSData*>(obj));
        ++count;
    });
    return count;
}

int DornServer::GetBatch(int type, const QVector<unsigned>& ids, IVMSList* list)
{
    int count = 0;
    for (unsigned id : ids) {
        KelRefPtr<IVMSData> obj = KelRefPtr<IVMSData>::Adopt(GetObject(type, id));
        if (obj) {
            list->Add(obj.Get());
            ++count;
        }
    }
    return count;
}

int DornServer::QueryByOwner(int resultType, IVMSList* list, int ownerType, unsigned ownerId)
{
    int count = 0;
    if (ownerType == VMSType::Device && OwnedByDevice(resultType)) {
        EnsureLoaded(resultType >> 8);
        const auto owners = m_byDevice.constFind(resultType);
        if (owners == m_byDevice.constEnd())
            return 0;
        const auto objects = owners->constFind(ownerId);
        if (objects == owners->constEnd())
            return 0;
        for (const KelRefPtr<IVMSData>& obj : *objects) {
            list->Add(KelRefPtr<IVMSData>::Adopt(obj->Duplicate()).Get());
            ++count;
        }
        return count;
    }
    // Devices "owned" by a device key: the devices of that type (50 the recording servers).
    if (resultType == VMSType::Device && ownerType == VMSType::Device) {
        ForEach(resultType, [&](const IVMSData* obj) {
            const auto* dev = VMSDataCast<IVMSDataDEV>(obj);
            if (dev && unsigned(dev->GetType()) == ownerId) {
                list->Add(KelRefPtr<IVMSData>::Adopt(obj->Duplicate()).Get());
                ++count;
            }
        });
        return count;
    }
    ForEach(resultType, [&](const IVMSData* obj) {
        if (obj->GetRelateDataID(ownerType) == ownerId) {
            list->Add(KelRefPtr<IVMSData>::Adopt(obj->Duplicate()).Get());
            ++count;
        }
    });
    return count;
}

int DornServer::QueryByKey(int type, IVMSList* list, int keyKind, const QString& key)
{
    const DornKeyQuery query(keyKind, key);
    if (!query.Valid())
        return DornResult::BadArgument;
    if (query.Empty())
        return 0;
    int count = 0;
    ForEach(type, [&](const IVMSData* obj) {
        if (query.Matches(obj)) {
            list->Add(KelRefPtr<IVMSData>::Adopt(obj->Duplicate()).Get());
            ++count;
        }
    });
    return count;
}

int DornServer::QueryChannel(unsigned devId, int chnIndex, IVMSDataCHN** out)
{
    IVMSDataCHN* found = nullptr;
    EnsureLoaded(VMSCategory::Channel);
    const auto objects = m_byDevice.value(VMSType::Channel).value(devId);
    for (const KelRefPtr<IVMSData>& obj : objects) {
        const auto* chn = static_cast<const IVMSDataCHN*>(obj.Get());
        if (chn->GetChnIndex() == chnIndex) {
            found = static_cast<IVMSDataCHN*>(chn->Duplicate());
            break;
        }
    }
    if (!found)
        return DornResult::NotFound;
    *out = found;
    return DornResult::Ok;
}
