#include "DornEventsConfig.h"

#include "DornServer.h"

#include <PellEvent/PellEvent.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>

namespace {

KelRefPtr<IVMSEventDEV> ReadConfig(DORN_EVT_HANDLE e, unsigned devId)
{
    QVector<KelRefPtr<IVMSEventCFG>> entries;
    if (DornEReadDeviceEntries(e, devId, &entries) != DornResult::Ok || entries.isEmpty())
        return nullptr;
    auto config = KelRefPtr<IVMSEventDEV>::Adopt(IVMSEventDEV::CreateObject());
    config->SetID(devId);
    for (const auto& entry : entries)
        config->SetConfig(entry.Get());
    return config;
}

// The stored device (one reference), or null.
KelRefPtr<IVMSDataDEV> StoredDevice(DORN_HANDLE h, unsigned devId)
{
    std::lock_guard<std::mutex> lock(h->mutex);
    if (!h->LoggedIn())
        return nullptr;
    KelRefPtr<IVMSData> device = KelRefPtr<IVMSData>::Adopt(h->GetObject(VMSType::Device, devId));
    if (!device || device->GetObjectID() != VMSType::Device)
        return nullptr;
    return KelRefPtr<IVMSDataDEV>::Retain(static_cast<IVMSDataDEV*>(device.Get()));
}

bool DeviceStored(DORN_HANDLE h, unsigned devId)
{
    return bool(StoredDevice(h, devId));
}

} // namespace

IVMSData* DornEventsConfigGet(DORN_HANDLE h, unsigned devId)
{
    if (!h)
        return nullptr;
    KelRefPtr<IVMSDataDEV> device = StoredDevice(h, devId);
    if (!device)
        return nullptr;
    DORN_EVT_HANDLE e = DornEVTGetHandle(h);
    KelRefPtr<IVMSEventDEV> config = ReadConfig(e, devId);
    // A device that has raised no event yet has no entries: the service makes them now, so its
    // configuration can be set before its first event. Only once the device's channels are
    // known (its login told them): entries are made once, for the channels the device has.
    if (!config && device->GetChanNumber() > 0 && DornECreateDeviceEntries(e, devId) == DornResult::Ok)
        config = ReadConfig(e, devId);
    return config.Detach();
}

bool DornEventsConfigIsUpdate(IVMSData* objOrList)
{
    if (!objOrList)
        return false;
    if (objOrList->GetObjectID() == IVMSEventDEV::TypeId)
        return true;
    if (objOrList->GetObjectID() != VMSType::List)
        return false;
    const auto& items = static_cast<IVMSList*>(objOrList)->GetTable();
    return !items.isEmpty() && std::all_of(items.begin(), items.end(), [](IVMSData* item) {
        return item && item->GetObjectID() == IVMSEventDEV::TypeId;
    });
}

int DornEventsConfigUpdate(DORN_HANDLE h, IVMSData* objOrList)
{
    if (!h)
        return DornResult::NoHandle;
    QVector<IVMSEventDEV*> configs;
    if (objOrList && objOrList->GetObjectID() == IVMSEventDEV::TypeId) {
        configs.append(static_cast<IVMSEventDEV*>(objOrList));
    } else if (DornEventsConfigIsUpdate(objOrList)) {
        for (IVMSData* item : static_cast<IVMSList*>(objOrList)->GetTable())
            configs.append(static_cast<IVMSEventDEV*>(item));
    } else {
        return DornResult::Failed;
    }
    DORN_EVT_HANDLE e = DornEVTGetHandle(h);
    for (IVMSEventDEV* config : configs) {
        // Results stay within -1 so that callers' own codes (-5, -6) keep their meaning.
        if (!DeviceStored(h, config->GetID()))
            return DornResult::Failed;
        KelRefPtr<IVMSEventDEV> before = ReadConfig(e, config->GetID());
        if (!before)
            return DornResult::Failed;
        // The service makes and removes entries; a caller only changes those it keeps.
        QVector<IVMSEventCFG*> known;
        for (const auto& entry : config->GetTable()) {
            if (before->GetConfig(entry.first))
                known.append(entry.second.Get());
        }
        if (DornEWriteDeviceEntries(e, config->GetID(), known) != DornResult::Ok)
            return DornResult::Failed;
        KelRefPtr<IVMSEventDEV> now = ReadConfig(e, config->GetID());
        if (now && !now->Equals(before.Get()))
            h->notifier.PostNotice(VMSNotice::Code(VMSCategory::EventConfig, VMSNotice::Changed), now.Get(), before.Get());
    }
    return DornResult::Ok;
}

int DornNetAlarmCount(const IVMSDataDEV* dev)
{
    return dev && dev->IsSupport(11) ? qMax(1, dev->GetChanNumber()) : 0;
}
