#pragma once

// Test-only entry of the client library: inject notices, events and failures, and observe the
// notice thread. Product code never calls these.

#include <DornClient/DornClient.h>

#include <QtGlobal>

class IKelRef;

namespace DornTest {

// Queued and delivered on the handle's notice thread like a real change notice
// (code = category << 16 | kind). Both objects get their own references.
int PostNotice(DORN_HANDLE h, unsigned code, IVMSData* obj, IKelRef* second = nullptr);
// Delivered to every holder attached with DornEVTAttach.
int PostEvent(DORN_HANDLE h, unsigned code, IVMSData* event);
// The next call of that name (e.g. "DornUserLogin") returns result and does nothing else;
// calls that return an object return null instead. Process-wide, one shot per FailNext.
void FailNext(const char* callName, int result);
// Forgets every failure not used yet.
void ClearFailures();
// The thread that runs the handle's callbacks; null for a null handle.
Qt::HANDLE NoticeThreadId(DORN_HANDLE h);
// Waits until every queued notice and event has been delivered; false on time-out.
bool WaitIdle(DORN_HANDLE h, int ms);

} // namespace DornTest
