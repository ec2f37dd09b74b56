#pragma once

#include <atomic>

#include "DornDeviceLink.h"
#include "DornNotifier.h"
#include "DornProbe.h"
#include "DornStore.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>
#include <PellEvent/PellEvent.h>

#include <QHash>
#include <QJsonObject>
#include <QPair>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <mutex>
#include <memory>

class IVMSList;

// What a DORN_HANDLE points to: the embedded server of one connection. The public calls in
// DornClient.cpp check the handle, take `mutex` and the session state, then call in here.
// Drops the event service of a server (DornEvents.cpp); called before the server goes.
void DornEventsRelease(struct DornServer* server);

struct DornServer
{
    // Upgrade state of a device that no upgrade ran for (the tables show no text for it; 0
    // would read as a finished upgrade).
    static constexpr int NoUpgradeState = -1;

    DornServer();
    DornServer(const DornServer&) = delete;
    DornServer& operator=(const DornServer&) = delete;

    bool Open(const QString& path);
    bool Open(const DornStoreConfig& config, const QString& path);

    // Accounts.
    int NeedsFirstAdmin();
    int CreateFirstAdmin(const QByteArray& password);
    int Login(const QString& name, const QByteArray& password, IVMSDataUSR** outUser);
    int IssueToken(QString* token);
    int LoginToken(const QString& name, const QByteArray& token, IVMSDataUSR** outUser);
    int Logout();
    int AddUser(IVMSDataUSR* user);
    int ModifyUser(IVMSDataUSR* user);
    int DeleteUser(unsigned id);
    // A remote handle holds its session on the server; the flag follows its login calls.
    bool LoggedIn() const { return remote ? remoteSession.load() : m_userId != 0; }
    // Where the logins of this handle come from, set by a server on its connections' handles:
    // their failed password checks, and the lock that follows them, count per account and
    // source, so that no one locks an account out for another source. Empty on a handle of
    // this process's own: they count on the account itself.
    QString loginSource;
    std::atomic<bool> remoteSession{false};
    std::atomic<bool> remoteEvents{false}; // the server pushes the event feed

    // Objects.
    int Synchronise(int category);
    IVMSData* GetObject(int type, unsigned id);
    int GetAll(int type, IVMSList* list);
    // The same objects, not copies: for a list that the caller only reads while it holds the
    // lock (a reply packed for the connection).
    int GetAllShared(int type, IVMSList* list);
    int GetBatch(int type, const QVector<unsigned>& ids, IVMSList* list);
    int QueryByOwner(int resultType, IVMSList* list, int ownerType, unsigned ownerId);
    int QueryByKey(int type, IVMSList* list, int keyKind, const QString& key);
    int QueryChannel(unsigned devId, int chnIndex, IVMSDataCHN** out);
    // Whether the object is stored (no copy made).
    bool Has(int type, unsigned id);
    // The stored devices themselves, retained, in id order: the device link's snapshot of one
    // cycle. Stored objects are never changed in place (an update stores a new object), so the
    // snapshot may be read (never written) on any thread after the handle lock is let go.
    QVector<KelRefPtr<IVMSDataDEV>> DeviceSnapshot();
    // The stored device itself (retained, read only), or null.
    KelRefPtr<IVMSDataDEV> StoredDevice(unsigned id);
    int Create(IVMSData* objOrList);
    int Update(IVMSData* objOrList);
    int Delete(IVMSData* objOrList);
    // One object created (0), updated (1) or deleted (2) together with a step of another store:
    // the step runs inside the transaction, with the object as stored (its id set), and its
    // failure (non-zero) undoes the change. The notice follows only a committed change.
    int ApplyWith(int op, IVMSData* item, const std::function<int(IVMSData*)>& alsoDo);

    // Device side. The link writes what it found through WriteLinkState, which keeps the state
    // fields as given; every other device update keeps the stored state fields.
    // bases: each written object as the link read it, by type and id. Only what the link
    // changed against it is stored over the row as it is now, so a change another handle
    // stored meanwhile stays; an object without a base is stored as given.
    using LinkBases = QHash<QPair<int, unsigned>, QJsonObject>;
    int WriteLinkState(IVMSData* objOrList, const LinkBases& bases = {});
    DornDeviceLink& Link() { return m_linkServer ? m_linkServer->Link() : *m_link; }
    // A server hosting several handles of one store runs one device link for all of them, on a
    // handle of its own that no one logs in to (HostDeviceLink, which starts it); the other
    // handles use that one (UseDeviceLinkOf, before their login) and never start their own.
    // The host outlives every handle that uses its link.
    void HostDeviceLink();
    void UseDeviceLinkOf(DornServer* host) { m_linkServer = host; }
    // The handle the device link reads and writes: this one, or the host of its link.
    DornServer& LinkServer() { return m_linkServer ? *m_linkServer : *this; }
    // Whether the device link works on this handle: while a session is held, always on a host.
    bool LinkActive() const { return m_linkHost || LoggedIn(); }
    // The link's state events (system data notices): to this handle's callback, and on a host
    // to linkNotice for the handles that use its link. The handle lock held.
    void PostLinkNotice(unsigned code, IVMSData* events);
    std::function<void(unsigned code, IVMSData* events)> linkNotice;
    // A state notice of the shared link, on a handle that uses it: its callback hears it while
    // the handle holds a session. The handle lock held.
    void ApplyLinkNotice(unsigned code, IVMSData* events);
    // Read without the handle lock: equal values mean the cache has not changed in between.
    quint64 CacheEpoch() const { return m_epoch.load(); }
    DornProbe& Probe() { return m_probe; }
    // Without the handle lock: reads a category that is not loaded yet, taking the lock only to
    // read its rows and to file the objects, not while they are parsed (the device link's first
    // look at a large store would otherwise hold up every call).
    void Preload(int category);
    // Ends the device threads; without the handle lock.
    void StopDeviceSide();
    // The embedded event service of this process started or stopped (the handle lock held): the
    // built-in event server, which that service is, is online exactly while it runs.
    void SetEventServiceRunning(bool running);

    // Channel groups (DornGroups.cpp): stores the default group when the store lacks it.
    void EnsureDefaultGroup();
    // The channels and alarm inputs among objOrList whose device was added "to a group"
    // (IVMSDataDEV::IsGrouped) join the default group, stored with its change notice, whatever
    // the session's rights. 0, or the store's code.
    int GroupNewDeviceObjects(IVMSData* objOrList);
    unsigned CurrentUserId() const { return m_userId; }

    // Rights of the logged-in account (DornRights.cpp); a super account holds every right.
    bool SessionHolds(int right);
    // Stores objects the device link found on a device, whatever the session's rights.
    int CreateLinkObjects(IVMSData* objOrList);
    // Where the store lives (the event service keeps its own file beside it).
    QString StorePath() const { return m_store.Path(); }
    const DornStoreConfig& StoreConfig() const { return m_store.Config(); }

    // The handle lock; a standard mutex so that thread checkers see it.
    std::mutex mutex;
    DornNotifier notifier;

    // A server hosting several handles of one store hears here of every change a call stored
    // through this handle (borrowed objects, the handle lock held: it may only queue them).
    std::function<void(unsigned code, IVMSData* now, IKelRef* before)> peerNotice;
    // A change another handle of the same store made: the cache follows and the notice goes to
    // this handle's callback. The handle lock held.
    // readStored: the change reached this handle late (another connection's, through the
    // server's fan-out), so a later change here may already be in the store: the cache takes
    // the stored row rather than the notice's copy.
    void ApplyPeerChange(unsigned code, IVMSData* now, IVMSData* before, bool readStored = false);

    // Set on a handle whose server runs in another process (DornRemote.h): every call goes
    // over its connection instead of to this object's store.
    std::unique_ptr<class DornRemote> remote;
    ~DornServer();

private:
    // One stored change, announced after the transaction commits.
    struct Change
    {
        unsigned kind = 0;
        KelRefPtr<IVMSData> now;
        KelRefPtr<IVMSData> before;
    };
    enum class Op { Create, Update, Delete };

    int Apply(Op op, IVMSData* objOrList);
    int CreateOne(IVMSData* item, QVector<Change>& changes);
    int UpdateOne(IVMSData* item, QVector<Change>& changes);
    int DeleteOne(IVMSData* item, QVector<Change>& changes);
    // The channels, alarm inputs and audio channels of a deleted device.
    int DeleteDeviceObjects(unsigned devId, QVector<Change>& changes);
    int CreateUserRow(IVMSDataUSR* user, QVector<Change>& changes);
    int ModifyUserRow(IVMSDataUSR* user, QVector<Change>& changes);
    int DeleteUserRow(unsigned id, QVector<Change>& changes);
    void Announce(const QVector<Change>& changes);

    // Stores the default cloud configurations when the store has none.
    bool SeedCloudConfigs();
    int CheckPassword(const DornStore::UserRow& row, const QByteArray& password);
    // Whether the account is locked for this handle's logins.
    bool LockedOut(const DornStore::UserRow& row) const;
    // Counts a password check whose outcome is known: clears or counts the failures, locks.
    int CountPasswordCheck(const DornStore::UserRow& row, bool matches);
    int StartSession(const DornStore::UserRow& row, IVMSDataUSR** outUser);
    // May the logged-in account manage the account of that type (not itself)?
    bool CanManage(int targetType) const;
    bool NameTaken(const IVMSData* item);
    int EndpointTaken(const IVMSData* item);

    void EnsureLoaded(int category);
    static QVector<KelRefPtr<IVMSData>> Parse(const QVector<DornStore::ObjectRow>& rows, const QByteArray& key,
                                              const QString& store);
    void File(const QVector<DornStore::ObjectRow>& rows, const QVector<KelRefPtr<IVMSData>>& objects);
    void Invalidate(int category);
    // Every change of the cache goes through these two, which keep the lookups below in step.
    void CachePut(int type, unsigned id, const KelRefPtr<IVMSData>& obj);
    void CacheRemove(int type, unsigned id);
    void Index(int type, const KelRefPtr<IVMSData>& obj);
    void Unindex(int type, const IVMSData* obj);
    // Calls f for every stored object of the type (accounts included), in id order.
    void ForEach(int type, const std::function<void(const IVMSData*)>& f);
    static KelRefPtr<IVMSDataUSR> UserFromRow(const DornStore::UserRow& row);
    static QByteArray UserJson(const IVMSDataUSR* user);

    DornStore m_store;
    QSet<int> m_loaded;
    QHash<int, int> m_loadedVersion; // category -> store data version when it was read
    std::atomic<quint64> m_epoch{0}; // moves with every change of the cache (and a logout)
    QSet<int> m_announced; // categories synchronised at least once on this handle
    QHash<int, QMap<unsigned, KelRefPtr<IVMSData>>> m_cache; // type -> id -> object
    // Lookups derived from m_cache. The channels, alarm inputs and audio channels of a device:
    // type -> device id -> id -> object (id order, as a scan of the cache gives them).
    QHash<int, QHash<unsigned, QMap<unsigned, KelRefPtr<IVMSData>>>> m_byDevice;
    // Devices by endpoint, for the one-device-per-endpoint check: case-folded "address|port" of
    // devices reached by address, case-folded cloud id of devices reached by cloud id.
    QHash<QString, QSet<unsigned>> m_devByAddress;
    QHash<QString, QSet<unsigned>> m_devByCloudId;
    unsigned m_userId = 0;
    int m_userType = 0;
    bool m_linkWriting = false;
    LinkBases m_linkBases; // while the link writes
    bool m_linkHost = false;
    DornServer* m_linkServer = nullptr; // the host of the device link this handle uses
    bool m_eventServiceRunning = false;
    bool m_systemWrite = false;
    // Rights checks (DornRights.cpp): NoRight when the session may not write these objects, or
    // may not give the account the rights and resources after holds (before: what it held).
    KelRefPtr<IVMSDataUSR> SessionAccount();
    int CheckWriteRights(const QVector<IVMSData*>& items);
    int CheckAccountGrant(const IVMSDataUSR* before, const IVMSDataUSR* after);
    // Event-server assignment (DornSetEventServerDeviceLimit).
    int CheckEventServerAssign(const IVMSDataDEV* dev) const;

public:
    std::atomic<int> eventServerDeviceLimit{65535};
    // Devices the store holds at most (DornSetDeviceLimit).
    std::atomic<int> deviceLimit{DornDefaultDeviceLimit};
    // Devices stored now; the mutex held.
    int StoredDeviceCount();

    // --- The store's own log records ---------------------------------------------------------
    // Logins, logouts and the changes of accounts, devices and groups are recorded with the
    // acting account and the UTC time. They are queued under the handle lock and written to
    // the log store (DornEvents.cpp) by DornLogFlush once the handle lock is let go: the log
    // store may take the handle lock itself.
    void QueueLog(int logType, int module, int operation, const IVMSData* object = nullptr);
    QVector<KelRefPtr<IVMSDataLOG>> TakeQueuedLogs();
    // Whether the logged-in account may search and clear the logs (right 6); the mutex held.
    bool LogRightHeld();
    // The logged-in account's name (empty without a session); the mutex held.
    QString CurrentUserName();

private:
    void LogChanges(const QVector<Change>& changes);
    std::mutex m_logMutex; // guards m_queuedLogs only; taken alone
    QVector<KelRefPtr<IVMSDataLOG>> m_queuedLogs;

    // Last, so that their threads end before anything they use goes.
    DornProbe m_probe;
    std::unique_ptr<DornDeviceLink> m_link = std::make_unique<DornDeviceLink>(this);
};

// DornGetVMSObjectAll and DornBatchGetDev as a server runs them for a connection (in the form of
// DornWire::Invoke): the reply is packed of the session's own objects while the handle's lock is
// held, so no object is copied for a list that only goes out.
bool DornWireGetAll(DORN_HANDLE h, const QJsonArray& args, int* rc, QJsonArray* out);
bool DornWireGetDevices(DORN_HANDLE h, const QJsonArray& args, int* rc, QJsonArray* out);
