#pragma once

// Test-only entry of the client library: inject notices, events and failures, and observe the
// notice thread. Product code never calls these.

#include <DornClient/DornClient.h>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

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
// The next call of that name waits, on the thread that makes it, until ReleaseHolds or for
// maxMs, then runs as usual: a server that holds its answer. Process-wide, one shot per HoldNext.
void HoldNext(const char* callName, int maxMs);
// Calls waiting in a hold now.
int HeldCalls();
// Ends every hold under way and forgets the ones not used yet.
void ReleaseHolds();
// The thread that runs the handle's callbacks; null for a null handle.
Qt::HANDLE NoticeThreadId(DORN_HANDLE h);
// Waits until every queued notice and event has been delivered; false on time-out.
bool WaitIdle(DORN_HANDLE h, int ms);
// A handle on a server in another process keeps the objects its session reads: waits until
// every kept type has been filled since the login (false on time-out, and for other handles).
bool WaitKeptObjects(DORN_HANDLE h, int ms);
// The objects such a handle keeps now (0 for other handles).
int KeptObjectCount(DORN_HANDLE h);
// Benchmarks: whether logins from now on keep their session's objects (the default) or leave
// every read to the server, process-wide.
void SetKeepObjects(bool keep);

// Device side. Time between two checks of each device by the device link, process-wide (ms, at
// least 10; until set, the heartbeat of KelDeviceGetNetSettings, 5 s).
void SetDeviceRecheckInterval(int ms);
// Waits until the device link's last result for the device is that state event (type 28, 29 or
// 33 with its code) and its notice has been delivered; false on time-out.
bool WaitDeviceState(DORN_HANDLE h, unsigned devId, int type, int code, int ms);
// Runs on a device link's thread of this process just before (false) and just after (true) it
// stores the states it found, with its server's lock held; an empty function removes it.
void SetDeviceLinkWriteHook(std::function<void(bool written)> hook);

// Store. True when the test runs put the stores of store files on a database server
// (DORN_TEST_STORE, see DornStoreConfig::ForStoreFile).
bool StoresOnServer();
// Adds and opens the connection name on the tables of the store file storePath (with events,
// its event tables): that file (or "<file>.events"), or the store's schema on the server.
bool OpenStoreTables(const QString& storePath, bool events, const QString& name);
// Everything the store of storePath holds, to search for what must not be there: the file's
// bytes, or on a server every value of the store's tables (text as UTF-8, bytes as they are).
QByteArray StoredBytes(const QString& storePath);

} // namespace DornTest
