#include "cloud/CloudDeviceEntry.h"

#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataCloud.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/VMSPermWidget.h>

KelRefPtr<IVMSDataDEV> CloudDeviceEntry::Make(const IVMSDataCloud* account, const IVMSDataCloudDev* dev)
{
    auto entry = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    const QString cloudId = dev->GetCloudId().trimmed();
    // A shared device shows under the name its receiver gave it, when there is one.
    QString name = dev->IsFromShare() && !dev->GetMemo().trimmed().isEmpty() ? dev->GetMemo() : dev->GetName();
    name = name.trimmed();
    entry->SetName(name.isEmpty() ? cloudId : name);
    // No address: the device is reached by its cloud id only (the relay, or its tunnels).
    entry->SetAddress(QString());
    entry->SetCloudID(cloudId);
    entry->SetType(IVMSDataDEV::CloudIdDevice);
    entry->SetConnMode(cloudId.startsWith(QLatin1String("um")) ? 2 : 1);
    entry->SetAddressMode(5);
    entry->SetCloudLoginType(dev->GetHSDevice());
    entry->SetCloud(account->GetID());
    entry->SetAccount(account->GetUser());
    entry->SetFromShare(dev->IsFromShare());
    entry->SetShareState(dev->GetState());
    // Its channels join the default group at the first login, as those of a device added to a
    // group: the account's list tells nothing of groups, and binding for an account keeps its
    // group box ticked.
    entry->SetGrouped(true);
    entry->SetSynced(false);
    entry->SetEnabled(true);
    return entry;
}

bool CloudDeviceEntry::MayAdd()
{
    return INFRA::VMSPermWidget::VerifyUserPermission(1, __AolAct(), nullptr);
}

int CloudDeviceEntry::Store(DORN_HANDLE h, const IVMSDataCloud* account, const QList<const IVMSDataCloudDev*>& devices)
{
    if (!h || !account)
        return DornResult::NoHandle;
    if (devices.isEmpty())
        return 0;
    if (!MayAdd())
        return DornResult::NoRight;
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (const IVMSDataCloudDev* dev : devices) {
        if (dev && !dev->GetCloudId().trimmed().isEmpty())
            list->Add(Make(account, dev).Get());
    }
    return list->GetCount() == 0 ? 0 : DornCreateData(h, VMSCategory::Device, list.Get());
}

int CloudDeviceEntry::Remove(DORN_HANDLE h, const QVector<unsigned>& deviceIds)
{
    if (!h)
        return DornResult::NoHandle;
    if (deviceIds.isEmpty())
        return 0;
    // Every group with an item of these devices, with kind-0 change items for those items.
    auto groups = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetGroupList(h, groups.Get(), 0);
    auto changed = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (int g = 0; g < groups->GetCount(); ++g) {
        auto* group = VMSDataCast<IVMSDataGRP>(groups->GetDataByIndex(g));
        if (!group)
            continue;
        QStringList removed;
        for (int i = 0; i < group->GetVideoItemCount(); ++i) {
            const IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
            if (item && deviceIds.contains(item->GetDevId()))
                removed << IVMSDataGRP::ChangeItem(VMSType::GroupVideoItem, item->GetID());
        }
        for (int i = 0; i < group->GetAlarmInItemCount(); ++i) {
            const IVMSDataGRPAlarmInItem* item = group->GetAlarmInItemByIndex(i);
            if (item && deviceIds.contains(item->GetDevId()))
                removed << IVMSDataGRP::ChangeItem(VMSType::GroupAlarmInItem, item->GetID());
        }
        if (removed.isEmpty())
            continue;
        auto copy = KelRefPtr<IVMSDataGRP>::Adopt(static_cast<IVMSDataGRP*>(group->Duplicate()));
        for (const QString& c : removed) {
            const int comma = c.indexOf(QLatin1Char(','));
            copy->DeleteItem(c.left(comma).toInt(), c.mid(comma + 1).toUInt());
        }
        copy->ClearChangeItems();
        copy->SetChangeItems(IVMSDataGRP::ChangeRemoved, removed);
        changed->Add(copy.Get());
    }
    if (changed->GetCount() > 0) {
        const int rc = DornModifyGroupBatch(h, changed.Get());
        if (rc != 0)
            return rc;
    }
    return DornBatchDeleteDev(h, deviceIds);
}
