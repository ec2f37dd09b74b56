// The public calls: check the handle and the session, serialise on the handle, and hand over
// to the embedded server (DornServer).
#include <DornClient/DornClient.h>
#include <Platform/Platform.h>
#include <DornClient/DornStoreConfig.h>

#include "DornEventsConfig.h"
#include "DornCrypto.h"
#include "DornKeyQuery.h"
#include "DornRemote.h"
#include "DornSession.h"
#include "DornServer.h"

#include <KelBase/CKelString.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <PellRecord/PellRecord.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QSettings>
#include <QStandardPaths>

#include <memory>


namespace {

QString Text(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// The objects kept of a remote handle's session (DornReplica.h), or null: reads of the types
// it has filled are answered there, without a round trip to the server.
const DornReplica* Kept(DORN_HANDLE h)
{
    return h && h->remote ? &h->remote->Replica() : nullptr;
}

// Adds a copy of each object to the list; the number added.
int AddCopies(IVMSList* list, const DornReplica::Objects& objects)
{
    for (const KelRefPtr<IVMSData>& obj : objects)
        list->Add(KelRefPtr<IVMSData>::Adopt(obj->Duplicate()).Get());
    return objects.size();
}

// A kept object copied into out, as the server's typed reads do: Ok, NotFound, Failed.
int CopyKept(const KelRefPtr<IVMSData>& kept, IVMSData* out)
{
    if (!kept)
        return DornResult::NotFound;
    return out->Copy(kept.Get()) == 0 ? int(DornResult::Ok) : int(DornResult::Failed);
}

// The kept objects whose key field is the key, as the server's key query finds them.
int KeptByKey(const DornReplica::Objects& kept, IVMSList* list, int keyKind, const QString& key)
{
    const DornKeyQuery query(keyKind, key);
    if (!query.Valid())
        return DornResult::BadArgument;
    if (query.Empty())
        return 0;
    int count = 0;
    for (const KelRefPtr<IVMSData>& obj : kept) {
        if (query.Matches(obj.Get())) {
            list->Add(KelRefPtr<IVMSData>::Adopt(obj->Duplicate()).Get());
            ++count;
        }
    }
    return count;
}

} // namespace

int DornInitialize()
{
    DORN_FAIL_RESULT();
    return DornResult::Ok;
}

int DornInvalidate()
{
    DORN_FAIL_RESULT();
    return DornResult::Ok;
}

// --- Connection -----------------------------------------------------------------------------

namespace {

// The management server of an address: "host:port", "host" (an IP address or "localhost"), or
// empty / "local" for this machine's server; its port defaults to SightServer's setting.
// Anything else names a store file opened in this process.
bool ServerAddress(const QString& address, QString* host, quint16* port)
{
    QString text = address.trimmed();
    if (text.isEmpty() || text == QLatin1String("local"))
        text = QStringLiteral("127.0.0.1");
    if (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')))
        return false;
    if (!DornProtocol::ParseAddress(text, host, port))
        return false;
    const bool named = host->compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
                       !QHostAddress(*host).isNull();
    if (!named)
        return false;
    if (*port == 0)
        *port = DornDefaultServerPort();
    return *port != 0;
}

} // namespace

bool DornIsServerAddress(const char* address)
{
    QString host;
    quint16 port = 0;
    return ServerAddress(Text(address), &host, &port);
}

bool DornIsLocalServerAddress(const char* address)
{
    QString host;
    quint16 port = 0;
    if (!ServerAddress(Text(address), &host, &port))
        return false;
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

quint16 DornDefaultServerPort()
{
    // SightServer keeps its port in its settings file in the suite's configuration folder.
    const QString ini = Platform::SuiteConfigFolder() + QStringLiteral("/SightServer.ini");
    if (QFileInfo::exists(ini)) {
        QSettings settings(ini, QSettings::IniFormat);
        const uint port = settings.value(QStringLiteral("PgConfigData/port"), 8088).toUInt() & 0xFFFFu;
        if (port != 0)
            return quint16(port);
    }
    return 8088;
}

CKelString DornStorePath(const char* address)
{
    const QString a = Text(address);
    QString host;
    quint16 port = 0;
    if (ServerAddress(a, &host, &port)) {
        // The store of a server lives with the server; for this machine's server that is
        // SightServer's data folder.
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        return CKelString(QDir::cleanPath(base + QStringLiteral("/SightServer/dorn.db")));
    }
    return CKelString(a);
}

namespace {

int CreateServer(const DornStoreConfig& store, const QString& path, DORN_HANDLE* out)
{
    if (!out || path.isEmpty())
        return DornResult::BadArgument;
    auto server = std::make_unique<DornServer>();
    if (!server->Open(store, path))
        return DornResult::StoreError;
    *out = server.release();
    return DornResult::Ok;
}

} // namespace

int DornCreateServer(const char* address, DORN_HANDLE* out)
{
    if (out)
        *out = nullptr;
    DORN_FAIL_RESULT();
    if (!out)
        return DornResult::BadArgument;
    QString host;
    quint16 port = 0;
    if (ServerAddress(Text(address), &host, &port)) {
        auto server = std::make_unique<DornServer>();
        server->remote = DornRemote::Connect(server.get(), host, port, DornHeartbeatMs());
        if (!server->remote)
            return DornResult::StoreError;
        *out = server.release();
        return DornResult::Ok;
    }
    const QString path = DornStorePath(address).ToQString();
    return CreateServer(DornStoreConfig::ForStoreFile(path), path, out);
}

int DornCreateServerOn(const DornStoreConfig& store, const char* path, DORN_HANDLE* out)
{
    if (out)
        *out = nullptr;
    DORN_FAIL_RESULT();
    return CreateServer(store, Text(path), out);
}

int DornDeleteServer(DORN_HANDLE h)
{
    DORN_FAIL_RESULT();
    if (!h)
        return DornResult::Ok;
    // The connection ends first: no reply or notice arrives for a handle that is going.
    if (h->remote)
        h->remote->Close();
    // Without the handle lock: a callback that is running may still call in to the handle.
    h->StopDeviceSide();
    DornEventsRelease(h);
    h->notifier.Stop();
    delete h;
    return DornResult::Ok;
}

namespace {
// The login call of a remote handle: the objects of a session before it are no longer
// answered from, and those of the new one are asked for once it succeeded.
template <class Call>
int DornRemoteLogin(DORN_HANDLE h, Call call)
{
    h->remote->DropReplica();
    const int rc = call();
    if (rc == DornResult::Ok) {
        h->remoteSession = true;
        h->remote->StartReplica();
    }
    return rc;
}
} // namespace

int DornNeedsFirstAdmin(DORN_HANDLE h)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornNeedsFirstAdmin);
    if (!h)
        return DornResult::NoHandle;
    std::unique_lock<std::mutex> locker(h->mutex);
    return h->NeedsFirstAdmin();
}

int DornCreateFirstAdmin(DORN_HANDLE h, const char* password)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornCreateFirstAdmin, password);
    if (!h)
        return DornResult::NoHandle;
    if (!password)
        return DornResult::BadArgument;
    std::unique_lock<std::mutex> locker(h->mutex);
    QByteArray secret(password);
    const int rc = h->CreateFirstAdmin(secret);
    DornCrypto::Wipe(secret);
    return rc;
}

int DornUserLogin(DORN_HANDLE h, const char* user, const char* password, IVMSDataUSR** outUser)
{
    if (outUser)
        *outUser = nullptr;
    DORN_FAIL_RESULT();
    if (h && h->remote)
        return DornRemoteLogin(h, [&] {
            return DornRemoteCall(h->remote.get(), "DornUserLogin", &DornUserLogin, user, password, outUser);
        });
    if (!h)
        return DornResult::NoHandle;
    if (!user || !password)
        return DornResult::BadArgument;
    DornLogFlush logFlush(h);
    std::unique_lock<std::mutex> locker(h->mutex);
    QByteArray secret(password);
    const int rc = h->Login(Text(user), secret, outUser);
    DornCrypto::Wipe(secret);
    return rc;
}

int DornIssueLoginToken(DORN_HANDLE h, CKelString& token)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornIssueLoginToken, token);
    DORN_SESSION(h);
    QString text;
    const int rc = h->IssueToken(&text);
    if (rc == DornResult::Ok)
        token = text;
    return rc;
}

int DornUserLoginToken(DORN_HANDLE h, const char* user, const char* token, IVMSDataUSR** outUser)
{
    if (outUser)
        *outUser = nullptr;
    DORN_FAIL_RESULT();
    if (h && h->remote)
        return DornRemoteLogin(h, [&] {
            return DornRemoteCall(h->remote.get(), "DornUserLoginToken", &DornUserLoginToken, user, token, outUser);
        });
    if (!h)
        return DornResult::NoHandle;
    if (!user || !token)
        return DornResult::BadArgument;
    DornLogFlush logFlush(h);
    std::unique_lock<std::mutex> locker(h->mutex);
    return h->LoginToken(Text(user), QByteArray(token), outUser);
}

int DornUserLogout(DORN_HANDLE h, const char* user, const char* password)
{
    DORN_FAIL_RESULT();
    if (h && h->remote) {
        const int rc = DornRemoteCall(h->remote.get(), "DornUserLogout", &DornUserLogout, user, password);
        if (rc == DornResult::Ok) {
            h->remoteSession = false;
            h->remote->DropReplica();
        }
        return rc;
    }
    DORN_SESSION(h);
    return h->Logout();
}

int DornAttachServer(DORN_HANDLE h, IKelCallback* callback)
{
    DORN_FAIL_RESULT();
    if (!h)
        return DornResult::NoHandle;
    if (callback) {
        std::unique_lock<std::mutex> locker(h->mutex);
        if (!h->LoggedIn())
            return DornResult::NotLoggedIn;
    }
    // Outside the handle lock: replacing waits for a running callback, which may call in.
    h->notifier.SetServerCallback(callback);
    return DornResult::Ok;
}

int DornSyncronizeData(DORN_HANDLE h, int category, bool flag)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornSyncronizeData, category, flag);
    DORN_SESSION(h);
    // -1 is every category; the flag adds nothing to the category number.
    if (category == -1 || category == VMSCategory::Group)
        h->EnsureDefaultGroup();
    return h->Synchronise(category);
}

// --- Generic object calls -------------------------------------------------------------------

IVMSData* DornGetVMSObject(DORN_HANDLE h, int objectType, unsigned id)
{
    DORN_FAIL_POINT(nullptr);
    if (!h)
        return nullptr;
    if (h->remote) {
        KelRefPtr<IVMSData> obj;
        if (Kept(h)->Find(objectType, id, &obj))
            return obj ? obj->Duplicate() : nullptr;
        const QJsonArray args{objectType, double(id), true};
        QJsonArray out;
        QVector<QByteArray> blocks;
        const int rc = h->remote->Call("DornGetVMSObject", args, &out, &blocks);
        const DornWire::BlockSource source(&blocks);
        if (rc == DornResult::Ok && out.size() == 3)
            obj = DornWire::MakeObject(out.at(2));
        return obj.Detach();
    }
    // Event configuration objects are kept by the event service.
    if (objectType == VMSType::EventConfig)
        return DornEventsConfigGet(h, id);
    std::unique_lock<std::mutex> locker(h->mutex);
    return h->LoggedIn() ? h->GetObject(objectType, id) : nullptr;
}

int DornGetVMSObjectAll(DORN_HANDLE h, int objectType, IVMSList* list)
{
    DORN_FAIL_RESULT();
    DornReplica::Objects kept;
    if (list && Kept(h) && Kept(h)->All(objectType, &kept))
        return AddCopies(list, kept);
    DORN_REMOTE(h, DornGetVMSObjectAll, objectType, list);
    DORN_SESSION(h);
    return list ? h->GetAll(objectType, list) : int(DornResult::BadArgument);
}

int DornGetVMSObjectBatch(DORN_HANDLE h, int objectType, const QVector<unsigned>& ids, IVMSList* list)
{
    DORN_FAIL_RESULT();
    DornReplica::Objects kept;
    if (list && Kept(h) && Kept(h)->All(objectType, &kept)) {
        int count = 0;
        for (unsigned id : ids) {
            const KelRefPtr<IVMSData> obj = kept.value(id);
            if (obj) {
                list->Add(KelRefPtr<IVMSData>::Adopt(obj->Duplicate()).Get());
                ++count;
            }
        }
        return count;
    }
    DORN_REMOTE(h, DornGetVMSObjectBatch, objectType, ids, list);
    DORN_SESSION(h);
    return list ? h->GetBatch(objectType, ids, list) : int(DornResult::BadArgument);
}

int DornQueryDataByObj(DORN_HANDLE h, int resultType, IVMSList* list, int ownerType, unsigned ownerId, bool flag)
{
    DORN_FAIL_RESULT();
    if (list && Kept(h)) {
        // As the server's owner query: the objects a device owns, the devices of a type (a
        // device "owning" devices names their type), or those that relate to the owner.
        DornReplica::Objects kept;
        if (ownerType == VMSType::Device && resultType != VMSType::Device &&
            Kept(h)->OfDevice(resultType, ownerId, &kept))
            return AddCopies(list, kept);
        if (!DornReplica::OwnedByDevice(resultType) && Kept(h)->All(resultType, &kept)) {
            int count = 0;
            for (const KelRefPtr<IVMSData>& obj : qAsConst(kept)) {
                const bool match = resultType == VMSType::Device && ownerType == VMSType::Device
                                       ? unsigned(static_cast<const IVMSDataDEV*>(obj.Get())->GetType()) == ownerId
                                       : obj->GetRelateDataID(ownerType) == ownerId;
                if (match) {
                    list->Add(KelRefPtr<IVMSData>::Adopt(obj->Duplicate()).Get());
                    ++count;
                }
            }
            return count;
        }
    }
    DORN_REMOTE_AS(h, DornQueryDataByObj, int (*)(DORN_HANDLE, int, IVMSList*, int, unsigned, bool), resultType, list, ownerType, ownerId, flag);
    DORN_SESSION(h);
    return list ? h->QueryByOwner(resultType, list, ownerType, ownerId) : int(DornResult::BadArgument);
}

int DornQueryDataByObj(DORN_HANDLE h, int resultType, IVMSList* list, int ownerType, const VMSQueryKey& key)
{
    return DornQueryDataByObj(h, resultType, list, ownerType, key.id, key.flag);
}

int DornQueryDataByKey(DORN_HANDLE h, int objectType, IVMSList* list, int keyKind, const char* keyText, bool flag)
{
    DORN_FAIL_RESULT();
    DornReplica::Objects kept;
    if (list && keyText && Kept(h) && Kept(h)->All(objectType, &kept))
        return KeptByKey(kept, list, keyKind, Text(keyText));
    DORN_REMOTE_AS(h, DornQueryDataByKey, int (*)(DORN_HANDLE, int, IVMSList*, int, const char*, bool), objectType, list, keyKind, keyText, flag);
    DORN_SESSION(h);
    if (!list || !keyText)
        return DornResult::BadArgument;
    return h->QueryByKey(objectType, list, keyKind, Text(keyText));
}

int DornQueryDataByKey(DORN_HANDLE h, int objectType, IVMSList* list, int keyKind, const VMSQueryText& key)
{
    return DornQueryDataByKey(h, objectType, list, keyKind, key.text, key.flag);
}

int DornCreateData(DORN_HANDLE h, int category, IVMSData* objOrList)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornCreateData, category, objOrList);
    DORN_SESSION(h);
    return h->Create(objOrList);
}

int DornUpdateData(DORN_HANDLE h, int category, IVMSData* objOrList)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornUpdateData, category, objOrList);
    if (h && DornEventsConfigIsUpdate(objOrList))
        return DornEventsConfigUpdate(h, objOrList);
    DORN_SESSION(h);
    return h->Update(objOrList);
}

int DornDeleteData(DORN_HANDLE h, int category, IVMSData* objOrList)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornDeleteData, category, objOrList);
    DORN_SESSION(h);
    return h->Delete(objOrList);
}

// --- Typed calls ----------------------------------------------------------------------------

int DornQueryChanByIDX(DORN_HANDLE h, unsigned devId, int chnIndex, IVMSDataCHN** out)
{
    if (out)
        *out = nullptr;
    DORN_FAIL_RESULT();
    DornReplica::Objects kept;
    if (out && Kept(h) && Kept(h)->OfDevice(VMSType::Channel, devId, &kept)) {
        for (const KelRefPtr<IVMSData>& obj : qAsConst(kept)) {
            if (static_cast<const IVMSDataCHN*>(obj.Get())->GetChnIndex() == chnIndex) {
                *out = static_cast<IVMSDataCHN*>(obj->Duplicate());
                return DornResult::Ok;
            }
        }
        return DornResult::NotFound;
    }
    DORN_REMOTE_AS(h, DornQueryChanByIDX, int (*)(DORN_HANDLE, unsigned, int, IVMSDataCHN**), devId, chnIndex, out);
    DORN_SESSION(h);
    return out ? h->QueryChannel(devId, chnIndex, out) : int(DornResult::BadArgument);
}

int DornBatchGetDev(DORN_HANDLE h, IVMSList* list)
{
    DORN_FAIL_RESULT();
    DornReplica::Objects kept;
    if (list && Kept(h) && Kept(h)->All(VMSType::Device, &kept))
        return AddCopies(list, kept);
    DORN_REMOTE(h, DornBatchGetDev, list);
    DORN_SESSION(h);
    return list ? h->GetAll(VMSType::Device, list) : int(DornResult::BadArgument);
}

namespace {

// The two whole-list reads as a server runs them for a connection (DornWireGetAll), with the
// handle's lock held by the caller: their fail points, the session check and the objects.
int GetAllLocked(DORN_HANDLE h, int objectType, IVMSList* list)
{
    int injected = 0;
    if (DornTakeFailure("DornGetVMSObjectAll", &injected))
        return injected;
    if (!h->LoggedIn())
        return DornResult::NotLoggedIn;
    return list ? h->GetAllShared(objectType, list) : int(DornResult::BadArgument);
}

int GetDevicesLocked(DORN_HANDLE h, IVMSList* list)
{
    int injected = 0;
    if (DornTakeFailure("DornBatchGetDev", &injected))
        return injected;
    if (!h->LoggedIn())
        return DornResult::NotLoggedIn;
    return list ? h->GetAllShared(VMSType::Device, list) : int(DornResult::BadArgument);
}

template <class... P>
bool InvokeLocked(int (*locked)(DORN_HANDLE, P...), int (*call)(DORN_HANDLE, P...), DORN_HANDLE h,
                  const QJsonArray& args, int* rc, QJsonArray* out)
{
    if (!h || h->remote)
        return DornWire::Invoke(call, h, args, rc, out);
    // The reply is packed before the lock is let go: the list holds the session's own objects,
    // which no other call changes meanwhile, so none of them is copied for it.
    DornLogFlush logFlush(h);
    std::unique_lock<std::mutex> locker(h->mutex);
    return DornWire::Invoke(locked, h, args, rc, out);
}

} // namespace

bool DornWireGetAll(DORN_HANDLE h, const QJsonArray& args, int* rc, QJsonArray* out)
{
    return InvokeLocked(&GetAllLocked, &DornGetVMSObjectAll, h, args, rc, out);
}

bool DornWireGetDevices(DORN_HANDLE h, const QJsonArray& args, int* rc, QJsonArray* out)
{
    return InvokeLocked(&GetDevicesLocked, &DornBatchGetDev, h, args, rc, out);
}

namespace {
int DeviceObjects(DORN_HANDLE h, int type, unsigned devId, IVMSList* list)
{
    DORN_SESSION(h);
    return list ? h->QueryByOwner(type, list, VMSType::Device, devId) : int(DornResult::BadArgument);
}
} // namespace

// --- Devices, channels and the LAN probe ------------------------------------------------------

namespace {
int DeleteStored(DornServer* h, int type, unsigned id);
} // namespace

int DornGetDev(DORN_HANDLE h, unsigned devId, IVMSDataDEV* out)
{
    DORN_FAIL_RESULT();
    KelRefPtr<IVMSData> kept;
    if (out && Kept(h) && Kept(h)->Find(VMSType::Device, devId, &kept))
        return CopyKept(kept, out);
    DORN_REMOTE(h, DornGetDev, devId, out);
    DORN_SESSION(h);
    if (!out)
        return DornResult::BadArgument;
    KelRefPtr<IVMSData> stored = KelRefPtr<IVMSData>::Adopt(h->GetObject(VMSType::Device, devId));
    if (!stored)
        return DornResult::NotFound;
    return out->Copy(stored.Get()) == 0 ? int(DornResult::Ok) : int(DornResult::Failed);
}

int DornUpdateDev(DORN_HANDLE h, IVMSDataDEV* dev)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornUpdateDev, dev);
    DORN_SESSION(h);
    return dev ? h->Update(dev) : int(DornResult::BadArgument);
}

int DornDeleteDev(DORN_HANDLE h, unsigned devId)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornDeleteDev, devId);
    DORN_SESSION(h);
    KelRefPtr<IVMSData> stored = KelRefPtr<IVMSData>::Adopt(h->GetObject(VMSType::Device, devId));
    return stored ? h->Delete(stored.Get()) : int(DornResult::NotFound);
}

int DornBatchDeleteDev(DORN_HANDLE h, const QVector<unsigned>& devIds)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornBatchDeleteDev, devIds);
    DORN_SESSION(h);
    // Ids that name no device are already as wanted; the rest go in one transaction.
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    h->GetBatch(VMSType::Device, devIds, list.Get());
    return h->Delete(list.Get());
}

int DornQueryDeviceStatus(DORN_HANDLE h, const QVector<unsigned>& devIds)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornQueryDeviceStatus, devIds);
    DORN_SESSION(h);
    h->Link().PostStatus(devIds, h->notifier);
    return DornResult::Ok;
}

int DornGetChn(DORN_HANDLE h, unsigned chnId, IVMSDataCHN* out)
{
    DORN_FAIL_RESULT();
    KelRefPtr<IVMSData> kept;
    if (out && Kept(h) && Kept(h)->Find(VMSType::Channel, chnId, &kept))
        return CopyKept(kept, out);
    DORN_REMOTE(h, DornGetChn, chnId, out);
    DORN_SESSION(h);
    if (!out)
        return DornResult::BadArgument;
    KelRefPtr<IVMSData> stored = KelRefPtr<IVMSData>::Adopt(h->GetObject(VMSType::Channel, chnId));
    if (!stored)
        return DornResult::NotFound;
    return out->Copy(stored.Get()) == 0 ? int(DornResult::Ok) : int(DornResult::Failed);
}

namespace {
// True when the list holds channels only.
bool ChannelsOnly(IVMSList* list)
{
    if (!list)
        return false;
    for (IVMSData* d : list->GetTable()) {
        if (!VMSDataCast<IVMSDataCHN>(d))
            return false;
    }
    return true;
}
} // namespace

int DornBatchAddChn(DORN_HANDLE h, IVMSList* channels, bool flag)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornBatchAddChn, channels, flag);
    DORN_SESSION(h);
    if (!ChannelsOnly(channels))
        return DornResult::BadArgument;
    // Every channel needs its device.
    for (IVMSData* d : channels->GetTable()) {
        if (!h->Has(VMSType::Device, static_cast<IVMSDataCHN*>(d)->GetDeviceId()))
            return DornResult::NotFound;
    }
    const int rc = h->Create(channels);
    // Channels of a device added "to a group" join the default group.
    return rc == DornResult::Ok && flag ? h->GroupNewDeviceObjects(channels) : rc;
}

int DornBatchUpdateChn(DORN_HANDLE h, IVMSList* channels)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornBatchUpdateChn, channels);
    DORN_SESSION(h);
    return ChannelsOnly(channels) ? h->Update(channels) : int(DornResult::BadArgument);
}

int DornDeleteChn(DORN_HANDLE h, unsigned chnId)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornDeleteChn, chnId);
    DORN_SESSION(h);
    return DeleteStored(h, VMSType::Channel, chnId);
}

int DornAttachDeviceProbe(DORN_HANDLE h, IKelCallback* callback)
{
    DORN_FAIL_RESULT();
    DORN_SESSION(h);
    if (!callback)
        return DornResult::BadArgument;
    locker.unlock(); // replacing waits for a delivery, whose callback may call in
    h->Probe().Attach(callback);
    return DornResult::Ok;
}

int DornDeviceProbe(DORN_HANDLE h, const QStringList& protocols)
{
    DORN_FAIL_RESULT();
    DORN_SESSION(h);
    locker.unlock();
    return h->Probe().Start(protocols) ? int(DornResult::Ok) : int(DornResult::BadArgument);
}

int DornDetachDeviceProbe(DORN_HANDLE h, IKelCallback* callback)
{
    DORN_FAIL_RESULT();
    if (!h)
        return DornResult::NoHandle;
    // Outside the handle lock: the wait for a running delivery must not block its calls.
    return h->Probe().Detach(callback) ? int(DornResult::Ok) : int(DornResult::NotFound);
}

int DornGetVideoChnList(DORN_HANDLE h, unsigned devId, IVMSList* list)
{
    DORN_FAIL_RESULT();
    DornReplica::Objects kept;
    if (list && Kept(h) && Kept(h)->OfDevice(VMSType::Channel, devId, &kept))
        return AddCopies(list, kept);
    DORN_REMOTE(h, DornGetVideoChnList, devId, list);
    return DeviceObjects(h, VMSType::Channel, devId, list);
}

int DornGetAlarmInList(DORN_HANDLE h, unsigned devId, IVMSList* list)
{
    DORN_FAIL_RESULT();
    DornReplica::Objects kept;
    if (list && Kept(h) && Kept(h)->OfDevice(VMSType::AlarmIn, devId, &kept))
        return AddCopies(list, kept);
    DORN_REMOTE(h, DornGetAlarmInList, devId, list);
    return DeviceObjects(h, VMSType::AlarmIn, devId, list);
}

int DornGetIpsChnList(DORN_HANDLE h, unsigned devId, IVMSList* list)
{
    DORN_FAIL_RESULT();
    DornReplica::Objects kept;
    if (list && Kept(h) && Kept(h)->OfDevice(VMSType::IpsChannel, devId, &kept))
        return AddCopies(list, kept);
    DORN_REMOTE(h, DornGetIpsChnList, devId, list);
    return DeviceObjects(h, VMSType::IpsChannel, devId, list);
}

int DornModifyUser(DORN_HANDLE h, IVMSDataUSR* user)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornModifyUser, user);
    DORN_SESSION(h);
    return user ? h->ModifyUser(user) : int(DornResult::BadArgument);
}

int DornAddUser(DORN_HANDLE h, IVMSDataUSR* user)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornAddUser, user);
    DORN_SESSION(h);
    return user ? h->AddUser(user) : int(DornResult::BadArgument);
}

int DornDeleteUser(DORN_HANDLE h, unsigned id)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornDeleteUser, id);
    DORN_SESSION(h);
    return h->DeleteUser(id);
}

int DornGetUserList(DORN_HANDLE h, IVMSList* list, bool flag)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornGetUserList, list, flag);
    DORN_SESSION(h);
    return list ? h->GetAll(VMSType::User, list) : int(DornResult::BadArgument);
}

// --- Event feed -----------------------------------------------------------------------------

int DornCreatePreviewScreen(DORN_HANDLE h, IVMSDataPreviewScreen* screen)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornCreatePreviewScreen, screen);
    DORN_SESSION(h);
    return screen ? h->Create(screen) : int(DornResult::BadArgument);
}

int DornGetPreviewScreen(DORN_HANDLE h, unsigned screenId, IVMSDataPreviewScreen* screen)
{
    DORN_FAIL_RESULT();
    DORN_KEPT_COPY(h, VMSType::PreviewScreen, screenId, screen);
    DORN_REMOTE(h, DornGetPreviewScreen, screenId, screen);
    DORN_SESSION(h);
    if (!screen)
        return DornResult::BadArgument;
    KelRefPtr<IVMSData> stored = KelRefPtr<IVMSData>::Adopt(h->GetObject(VMSType::PreviewScreen, screenId));
    if (!stored)
        return DornResult::NotFound;
    return screen->Copy(stored.Get()) == 0 ? int(DornResult::Ok) : int(DornResult::Failed);
}

int DornUpdatePreviewScreen(DORN_HANDLE h, IVMSDataPreviewScreen* screen)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornUpdatePreviewScreen, screen);
    DORN_SESSION(h);
    return screen ? h->Update(screen) : int(DornResult::BadArgument);
}

namespace {
// Deletes one stored object by type and id: 1 when deleted, else the (negative) failure.
int DeleteStored(DornServer* h, int type, unsigned id)
{
    KelRefPtr<IVMSData> stored = KelRefPtr<IVMSData>::Adopt(h->GetObject(type, id));
    if (!stored)
        return DornResult::NotFound;
    const int rc = h->Delete(stored.Get());
    return rc == DornResult::Ok ? 1 : rc;
}
} // namespace

int DornDeletePreviewScreen(DORN_HANDLE h, unsigned screenId)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornDeletePreviewScreen, screenId);
    DORN_SESSION(h);
    return DeleteStored(h, VMSType::PreviewScreen, screenId);
}

int DornDeletePreviewMeta(DORN_HANDLE h, unsigned metaId)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornDeletePreviewMeta, metaId);
    DORN_SESSION(h);
    return DeleteStored(h, VMSType::PreviewData, metaId);
}

int DornEVTAttach(DORN_HANDLE h, IKelCallback* callback)
{
    DORN_FAIL_RESULT();
    DORN_SESSION(h);
    if (!callback)
        return DornResult::BadArgument;
    h->notifier.AddEventCallback(callback);
    // The server pushes the feed of a remote handle once it has a holder.
    if (h->remote && !h->remoteEvents.exchange(true)) {
        locker.unlock();
        h->remote->Call("DornEVTAttach", QJsonArray(), nullptr);
    }
    return DornResult::Ok;
}

int DornEVTDetach(DORN_HANDLE h, IKelCallback* callback)
{
    DORN_FAIL_RESULT();
    if (!h)
        return DornResult::NoHandle;
    // Outside the handle lock: the wait for a running callback must not block its calls.
    return h->notifier.RemoveEventCallback(callback) ? int(DornResult::Ok) : int(DornResult::NotFound);
}

// --- Recording servers and plans ----------------------------------------------------------------

namespace {

constexpr int RecTimeoutMs = 5000;

QString ServiceAddress(const IVMSDataDEV* dev)
{
    const QString host = dev->GetAddress().trimmed();
    return QStringLiteral("pellrec://%1:%2/")
        .arg(host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host)
        .arg(dev->GetIPPort());
}

int MapServiceResult(int rc)
{
    switch (rc) {
    case 0: return DornResult::Ok;
    case -29: return DornResult::WrongPassword;
    case -4:
    case -9: return DornResult::BadArgument;
    case -5: return DornResult::NotFound;
    default: return DornResult::Failed;
    }
}

// The recording server of a device id: the server itself (type 50), or the server of the
// device's plan. Needs the handle lock.
KelRefPtr<IVMSDataDEV> RecordServerOf(DORN_HANDLE h, unsigned devId)
{
    KelRefPtr<IVMSDataDEV> dev = h->StoredDevice(devId);
    if (!dev)
        return dev;
    if (dev->GetType() == IVMSDataDEV::RecordServer)
        return dev;
    KelRefPtr<IVMSList> plans = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    h->GetAll(VMSType::RecordChannel, plans.Get());
    for (IVMSData* d : plans->GetTable()) {
        const auto* plan = VMSDataCast<IVMSDataCHNRec>(d);
        if (!plan || plan->GetDevID() != devId)
            continue;
        KelRefPtr<IVMSDataDEV> server = h->StoredDevice(plan->GetRecID());
        if (server && server->GetType() == IVMSDataDEV::RecordServer)
            return server;
    }
    return KelRefPtr<IVMSDataDEV>();
}

// Logs in to the server's service with the device's stored account: 0 and its address with the
// session key.
int SessionAddress(const IVMSDataDEV* server, QString* url)
{
    const QString base = ServiceAddress(server);
    CKelString session;
    // The management server this process hosts logs in with its pairing first: a service paired
    // with it takes its plans only so. A service that is not paired with it refuses that login,
    // and the device's account is used.
    QString pairedServer;
    QByteArray pairingKey;
    int rc = -29;
    if (PellRecManagementPairing(&pairedServer, &pairingKey))
        rc = PellRecLoginPaired(base.toUtf8().constData(), pairedServer, pairingKey, &session, RecTimeoutMs);
    pairingKey.fill(0);
    if (rc != 0)
        rc = PellRecLogin(base.toUtf8().constData(), server->GetUser().toUtf8().constData(),
                          server->GetPwd().toUtf8().constData(), &session, RecTimeoutMs);
    if (rc != 0)
        return MapServiceResult(rc);
    *url = base + QStringLiteral("?session=") + session.ToQString();
    return DornResult::Ok;
}

} // namespace

int DornRECGetDeviceURL(DORN_HANDLE h, unsigned devId, CKelString& url)
{
    url = CKelString();
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornRECGetDeviceURL, devId, url);
    DORN_SESSION(h);
    const KelRefPtr<IVMSDataDEV> server = RecordServerOf(h, devId);
    if (!server)
        return DornResult::NotFound;
    // The login is a network call: not under the handle lock.
    locker.unlock();
    QString address;
    const int rc = SessionAddress(server.Get(), &address);
    if (rc == DornResult::Ok)
        url = CKelString(address);
    return rc;
}

namespace {

int StorePlan(DORN_HANDLE h, IVMSDataCHNRec* plan, bool create)
{
    if (!plan || !plan->IsScheduleValid() || plan->GetCUID().isEmpty())
        return DornResult::BadArgument;
    if (create ? plan->GetID() != 0 : plan->GetID() == 0)
        return DornResult::BadArgument;
    DORN_SESSION(h);
    if (!create && !h->Has(VMSType::RecordChannel, plan->GetID()))
        return DornResult::NotFound;
    const KelRefPtr<IVMSDataDEV> server = h->StoredDevice(plan->GetRecID());
    if (!server || server->GetType() != IVMSDataDEV::RecordServer)
        return DornResult::BadArgument;
    QString address;
    const int rc = SessionAddress(server.Get(), &address);
    if (rc != DornResult::Ok)
        return rc;
    // A plan moved to another server leaves the one that held it: otherwise both would record.
    KelRefPtr<IVMSDataDEV> previous;
    QString previousAddress;
    if (!create) {
        KelRefPtr<IVMSData> was = KelRefPtr<IVMSData>::Adopt(h->GetObject(VMSType::RecordChannel, plan->GetID()));
        const auto* old = VMSDataCast<IVMSDataCHNRec>(was.Get());
        if (old && old->GetRecID() != plan->GetRecID()) {
            previous = h->StoredDevice(old->GetRecID());
            if (previous && previous->GetType() != IVMSDataDEV::RecordServer)
                previous.Reset();
            if (previous) {
                const int prc = SessionAddress(previous.Get(), &previousAddress);
                if (prc != DornResult::Ok)
                    return prc;
            }
        }
    }
    return h->ApplyWith(create ? 0 : 1, plan, [&](IVMSData* stored) {
        const int put = PellRecPutPlan(address.toUtf8().constData(), static_cast<IVMSDataCHNRec*>(stored), RecTimeoutMs);
        if (put != 0 || !previous)
            return MapServiceResult(put);
        const int gone = PellRecDeletePlan(previousAddress.toUtf8().constData(), stored->GetID(), RecTimeoutMs);
        if (gone == 0 || gone == -5)
            return 0;
        // The old server keeps it: take it back from the new one, so the stores stay as they were.
        PellRecDeletePlan(address.toUtf8().constData(), stored->GetID(), RecTimeoutMs);
        return MapServiceResult(gone);
    });
}

} // namespace

int DornRECCreateChan(DORN_HANDLE h, IVMSDataCHNRec* plan)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornRECCreateChan, plan);
    return StorePlan(h, plan, true);
}

int DornRECUpdateChan(DORN_HANDLE h, IVMSDataCHNRec* plan)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornRECUpdateChan, plan);
    return StorePlan(h, plan, false);
}

int DornRECDeleteChan(DORN_HANDLE h, unsigned planId)
{
    DORN_FAIL_POINT(0);
    DORN_REMOTE(h, DornRECDeleteChan, planId);
    if (!h)
        return 0;
    std::unique_lock<std::mutex> locker(h->mutex);
    if (!h->LoggedIn())
        return 0;
    KelRefPtr<IVMSData> stored = KelRefPtr<IVMSData>::Adopt(h->GetObject(VMSType::RecordChannel, planId));
    const auto* plan = VMSDataCast<IVMSDataCHNRec>(stored.Get());
    if (!plan)
        return 0;
    const KelRefPtr<IVMSDataDEV> server = h->StoredDevice(plan->GetRecID());
    QString address;
    // A plan whose server is no longer stored has only this store to leave.
    if (server && SessionAddress(server.Get(), &address) != DornResult::Ok)
        return 0;
    const int rc = h->ApplyWith(2, stored.Get(), [&](IVMSData*) {
        if (!server)
            return 0;
        const int r = PellRecDeletePlan(address.toUtf8().constData(), planId, RecTimeoutMs);
        // A plan the service no longer knows is gone there already.
        return r == 0 || r == -5 ? 0 : MapServiceResult(r);
    });
    return rc == DornResult::Ok ? 1 : 0;
}

int DornSetEventServerDeviceLimit(DORN_HANDLE h, int limit)
{
    // A management server's limits are its own settings: no peer of it sets them.
    if (h && h->remote)
        return DornResult::NoRight;
    if (!h)
        return DornResult::NoHandle;
    h->eventServerDeviceLimit = qMax(0, limit);
    return DornResult::Ok;
}

int DornSetDeviceLimit(DORN_HANDLE h, int limit)
{
    // A management server's limits are its own settings: no peer of it sets them.
    if (h && h->remote)
        return DornResult::NoRight;
    if (!h)
        return DornResult::NoHandle;
    h->deviceLimit = qMax(0, limit);
    return DornResult::Ok;
}

int DornGetDeviceLimit(DORN_HANDLE h)
{
    DORN_REMOTE(h, DornGetDeviceLimit);
    if (!h)
        return DornResult::NoHandle;
    return h->deviceLimit.load();
}

int DornGetDeviceRoom(DORN_HANDLE h)
{
    DORN_REMOTE(h, DornGetDeviceRoom);
    DORN_SESSION(h);
    return qMax(0, h->deviceLimit.load() - h->StoredDeviceCount());
}
