#include "cloud/CloudDeviceEntry.h"

#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataCloud.h>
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
