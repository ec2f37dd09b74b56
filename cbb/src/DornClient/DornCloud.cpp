#include <DornClient/DornClient.h>

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataCloud.h>

// One change record per account: the record of the change's account is replaced, or the change
// is stored as the account's first record. Made of the generic calls, so it works on a server
// connection as on a store file.
int DornUpdateCloundAccont(DORN_HANDLE h, IVMSCloudChange* change)
{
    if (!h)
        return DornResult::NoHandle;
    if (!change || change->GetAccountId() == 0)
        return DornResult::BadArgument;
    auto all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // The count read, or a negative failure.
    int rc = DornGetVMSObjectAll(h, VMSType::CloudChange, all.Get());
    if (rc < 0)
        return rc;
    auto record = KelRefPtr<IVMSCloudChange>::Adopt(static_cast<IVMSCloudChange*>(change->Duplicate()));
    for (int i = 0; i < all->GetCount(); ++i) {
        const auto* stored = VMSDataCast<IVMSCloudChange>(all->GetDataByIndex(i));
        if (stored && stored->GetAccountId() == change->GetAccountId()) {
            record->SetID(stored->GetID());
            return DornUpdateData(h, VMSCategory::Cloud, record.Get());
        }
    }
    record->SetID(0);
    rc = DornCreateData(h, VMSCategory::Cloud, record.Get());
    if (rc == 0)
        change->SetID(record->GetID());
    return rc;
}
