#pragma once

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>

#include <QList>
#include <QVector>

class IVMSDataCloud;
class IVMSDataCloudDev;
class IVMSDataDEV;

// The device-list entries of devices taken from a cloud account: a device reached by its cloud
// id, bound to the account (the account's id as its cloud binding, its user name as the
// entry's account) and without an account of its own on the device. The device link reaches
// it through the cloud relay with the token of the account's login.
class CloudDeviceEntry
{
public:
    // The entry of one device of the account (own, or shared with it).
    static KelRefPtr<IVMSDataDEV> Make(const IVMSDataCloud* account, const IVMSDataCloudDev* dev);
    // Stores the entries of the devices in one call (category 1), after the device-management
    // right is checked (DornResult::NoRight, nothing stored, without it). 0 also for no device.
    static int Store(DORN_HANDLE h, const IVMSDataCloud* account, const QList<const IVMSDataCloudDev*>& devices);
    // The device-management right a new entry needs.
    static bool MayAdd();
    // Removes entries as a deletion from the device list does, and more: their channels leave
    // every group first (the change notices close the live cells that show them and take them
    // out of the group trees), then the entries and their channels go. A group item outlives
    // its device in the store otherwise, and a cell keeps playing a device the account may no
    // longer reach. 0 also for no id.
    static int Remove(DORN_HANDLE h, const QVector<unsigned>& deviceIds);
};
