// Rights of the logged-in account, as the store enforces them on every write a client asks for.
#include "DornServer.h"

#include <DornClient/DornClient.h>
#include <SightCore/VMSDataTypes.h>

#include <QSet>

namespace {

constexpr int LastRight = UA_Count - 1;

QSet<unsigned> Devices(const IVMSDataUSR* u, int right)
{
    QList<unsigned> list;
    if (u)
        u->GetDevAuthority(right, list);
    return QSet<unsigned>(list.begin(), list.end());
}

QSet<GroupItemId> Items(const IVMSDataUSR* u, int right)
{
    QList<GroupItemId> list;
    if (u)
        u->GetGroupAuthority(right, list);
    QSet<GroupItemId> set;
    for (const GroupItemId& g : list)
        set.insert(g);
    return set;
}

bool Holds(const IVMSDataUSR* u, int right)
{
    return u && u->HaveAuthority(right);
}

// Every right either account names, with the rights the resource tables name.
QSet<int> RightsNamed(const IVMSDataUSR* a, const IVMSDataUSR* b)
{
    QSet<int> rights;
    for (const IVMSDataUSR* u : {a, b}) {
        if (!u)
            continue;
        for (int r : u->GetAuthority())
            rights.insert(r);
        for (int r : u->GetDevAuthorityMap().keys())
            rights.insert(r);
        for (int r : u->GetGroupAuthorityMap().keys())
            rights.insert(r);
    }
    return rights;
}

} // namespace

KelRefPtr<IVMSDataUSR> DornServer::SessionAccount()
{
    DornStore::UserRow row;
    if (m_userId == 0 || !m_store.FindUser(m_userId, &row))
        return nullptr;
    return UserFromRow(row);
}

bool DornServer::SessionHolds(int right)
{
    if (m_userType == IVMSDataUSR::SuperUser)
        return true;
    const KelRefPtr<IVMSDataUSR> self = SessionAccount();
    return Holds(self.Get(), right);
}

int DornServer::CheckWriteRights(const QVector<IVMSData*>& items)
{
    // The device link stores what devices report, whoever is logged in.
    if (m_linkWriting || m_systemWrite)
        return DornResult::Ok;
    int needed = -1;
    for (const IVMSData* item : items) {
        switch (item->GetCategory()) {
        case VMSCategory::Device:
        case VMSCategory::Channel:
            needed = UA_DeviceManager;
            break;
        case VMSCategory::Group:
            needed = UA_GroupManager;
            break;
        default:
            continue;
        }
        if (!SessionHolds(needed))
            return DornResult::NoRight;
    }
    return DornResult::Ok;
}

int DornServer::CheckAccountGrant(const IVMSDataUSR* before, const IVMSDataUSR* after)
{
    const int type = after->GetType();
    // An administrator never searches or clears logs; an operator never manages accounts either.
    if (type == IVMSDataUSR::Administrator && after->HaveAuthority(UA_LogSearch))
        return DornResult::NoRight;
    if (type == IVMSDataUSR::Operator && (after->HaveAuthority(UA_LogSearch) || after->HaveAuthority(UA_AccountManager)))
        return DornResult::NoRight;
    if (m_userType == IVMSDataUSR::SuperUser)
        return DornResult::Ok;

    const KelRefPtr<IVMSDataUSR> granter = SessionAccount();
    if (!granter)
        return DornResult::NoRight;
    for (int r : RightsNamed(before, after)) {
        const bool held = Holds(before, r), holds = Holds(after, r);
        const QSet<unsigned> devBefore = Devices(before, r), devAfter = Devices(after, r);
        const QSet<GroupItemId> grpBefore = Items(before, r), grpAfter = Items(after, r);
        if (held == holds && devBefore == devAfter && grpBefore == grpAfter)
            continue;
        // Only what the granter holds itself is its to give or take.
        if (r < 0 || r > LastRight || !granter->HaveAuthority(r))
            return DornResult::NoRight;
        const QSet<unsigned> ownDev = Devices(granter.Get(), r);
        const QSet<GroupItemId> ownGrp = Items(granter.Get(), r);
        if (ownDev.isEmpty() && ownGrp.isEmpty())
            continue; // the granter holds the right without limit
        // A right without resources is a right on everything: a limited granter cannot give that.
        const bool wasUnlimited = held && devBefore.isEmpty() && grpBefore.isEmpty();
        if (holds && devAfter.isEmpty() && grpAfter.isEmpty() && !wasUnlimited)
            return DornResult::NoRight;
        QSet<unsigned> devMoved = devBefore;
        devMoved.unite(devAfter).subtract(QSet<unsigned>(devBefore).intersect(devAfter));
        QSet<GroupItemId> grpMoved = grpBefore;
        grpMoved.unite(grpAfter).subtract(QSet<GroupItemId>(grpBefore).intersect(grpAfter));
        if (!QSet<unsigned>(devMoved).subtract(ownDev).isEmpty() || !QSet<GroupItemId>(grpMoved).subtract(ownGrp).isEmpty())
            return DornResult::NoRight;
    }
    return DornResult::Ok;
}

int DornServer::CreateLinkObjects(IVMSData* objOrList)
{
    m_systemWrite = true;
    int rc = Create(objOrList);
    if (rc == DornResult::Ok)
        rc = GroupNewDeviceObjects(objOrList);
    m_systemWrite = false;
    return rc;
}
