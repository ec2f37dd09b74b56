#pragma once

#include "DornDeviceLink.h"
#include "DornNotifier.h"
#include "DornProbe.h"
#include "DornStore.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class IVMSList;

// What a DORN_HANDLE points to: the embedded server of one connection. The public calls in
// DornClient.cpp check the handle, take `mutex` and the session state, then call in here.
struct DornServer
{
    // Upgrade state of a device that no upgrade ran for (the tables show no text for it; 0
    // would read as a finished upgrade).
    static constexpr int NoUpgradeState = -1;

    DornServer() = default;
    DornServer(const DornServer&) = delete;
    DornServer& operator=(const DornServer&) = delete;

    bool Open(const QString& path);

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
    bool LoggedIn() const { return m_userId != 0; }

    // Objects.
    int Synchronise(int category);
    IVMSData* GetObject(int type, unsigned id);
    int GetAll(int type, IVMSList* list);
    int GetBatch(int type, const QVector<unsigned>& ids, IVMSList* list);
    int QueryByOwner(int resultType, IVMSList* list, int ownerType, unsigned ownerId);
    int QueryByKey(int type, IVMSList* list, int keyKind, const QString& key);
    int QueryChannel(unsigned devId, int chnIndex, IVMSDataCHN** out);
    int Create(IVMSData* objOrList);
    int Update(IVMSData* objOrList);
    int Delete(IVMSData* objOrList);

    // Device side. The link writes what it found through WriteLinkState, which keeps the state
    // fields as given; every other device update keeps the stored state fields.
    int WriteLinkState(IVMSData* objOrList);
    DornDeviceLink& Link() { return *m_link; }
    DornProbe& Probe() { return m_probe; }
    // Ends the device threads; without the handle lock.
    void StopDeviceSide();

    // Channel groups (DornGroups.cpp): stores the default group when the store lacks it.
    void EnsureDefaultGroup();
    unsigned CurrentUserId() const { return m_userId; }

    QMutex mutex;
    DornNotifier notifier;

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
    int StartSession(const DornStore::UserRow& row, IVMSDataUSR** outUser);
    // May the logged-in account manage the account of that type (not itself)?
    bool CanManage(int targetType) const;
    bool NameTaken(const IVMSData* item);
    int EndpointTaken(const IVMSData* item);

    void EnsureLoaded(int category);
    void Invalidate(int category);
    // Calls f for every stored object of the type (accounts included), in id order.
    void ForEach(int type, const std::function<void(const IVMSData*)>& f);
    static KelRefPtr<IVMSDataUSR> UserFromRow(const DornStore::UserRow& row);
    static QByteArray UserJson(const IVMSDataUSR* user);

    DornStore m_store;
    QSet<int> m_loaded;
    QSet<int> m_announced; // categories synchronised at least once on this handle
    QHash<int, QMap<unsigned, KelRefPtr<IVMSData>>> m_cache; // type -> id -> object
    unsigned m_userId = 0;
    int m_userType = 0;
    bool m_linkWriting = false;
    // Last, so that their threads end before anything they use goes.
    DornProbe m_probe;
    std::unique_ptr<DornDeviceLink> m_link = std::make_unique<DornDeviceLink>(this);
};
