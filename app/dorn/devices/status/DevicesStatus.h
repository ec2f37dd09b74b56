#pragma once

#include <KelConfig/CKelHDDCfg.h>
#include <KelConfig/CKelOnlineUserCfg.h>
#include <KelNetCGI/KelNetCGI.h>

#include <QMetaType>

#include <atomic>
#include <memory>

class IVMSDataDEV;

// What a status worker learnt of one device. The worker fills one part after the other and
// reports the record after each; a part is complete before the report that announces it and
// never changes afterwards, so the UI thread reads the parts that are set without a lock. The
// dialog owns the records (they die with it, after its workers have ended).
struct DevicesStatus
{
    explicit DevicesStatus(IVMSDataDEV* dev) : device(dev) {}
    ~DevicesStatus() { KelCGIFreeRecordStatus(&records); }

    IVMSDataDEV* device; // the dialog's device object, borrowed
    KelCGIRecordStatus records;
    std::atomic<bool> hasRecords{false};
    KelCGIIOTDeviceStatus iot{};
    std::atomic<bool> hasIot{false};
    CKelOnlineUserCfg users;
    std::atomic<bool> hasUsers{false};
    CKelHDDCfg disks;
    std::atomic<bool> hasDisks{false};
};
Q_DECLARE_METATYPE(DevicesStatus*)
