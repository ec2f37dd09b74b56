#pragma once

// Whole-device event configuration (object type 2817) behind DornGetVMSObject and
// DornUpdateData; the entries themselves live in the event service (DornEvents.cpp).

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>

#include <QVector>

class IVMSData;
class IVMSEventCFG;
class DornServer;

// The device's entries in key order, or null when the device has none; one reference.
IVMSData* DornEventsConfigGet(DORN_HANDLE h, unsigned devId);
// True when objOrList is a configuration object or a list holding only such objects.
bool DornEventsConfigIsUpdate(IVMSData* objOrList);
// Stores the entries of each object that the service already keeps for its device and
// announces each changed object (category 11, kind changed, with the object as it was).
// -1 for a device that is not stored or has no entries, or a store that fails.
int DornEventsConfigUpdate(DORN_HANDLE h, IVMSData* objOrList);

// Event-service side (DornEvents.cpp).
int DornEReadDeviceEntries(DORN_EVT_HANDLE e, unsigned devId, QVector<KelRefPtr<IVMSEventCFG>>* out);
int DornEWriteDeviceEntries(DORN_EVT_HANDLE e, unsigned devId, const QVector<IVMSEventCFG*>& entries);
DornServer* DornEServerOf(DORN_EVT_HANDLE e);
