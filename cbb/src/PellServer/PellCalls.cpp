// The DornClient calls a connection runs on its handle, by name, and the few it may make before
// its login. Every call keeps the parameters of the public interface (see DornWireArgs.h for
// how each crosses the connection).
#include "PellConnection.h"

#include "DornWireArgs.h"

#include <DornClient/DornClient.h>
#include <test/DornTest.h>
#include <test/PellServerTest.h>
#include "DornServer.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataEMAP.h>
#include <SightCore/VMSDataCruise.h>
#include <SightCore/VMSDataView.h>
#include <SightCore/VMSDataREC.h>
#include <PellEvent/PellEvent.h>
#include <KelBase/CPacket.h>
#include <SightCore/IVMSArray.h>

#include <QHash>
#include <QSet>

#include <functional>

namespace {

using Runner = std::function<bool(DORN_HANDLE, const QJsonArray&, int*, QJsonArray*)>;

// Turns a plain function into a Runner. The compiler deduces P from the function's signature, so
// the C++ parameter list is what DornWire::Invoke works from, and changing a signature also
// changes what a peer has to send under that name. The function must return int and take the
// handle first; anything shaped differently needs an adapter, as GetObject shows.
template <class... P>
Runner Entry(int (*f)(DORN_HANDLE, P...))
{
    // Captures the function pointer by value, because the runner lives on in the static table long
    // after Entry has returned. It adds no checks of its own: rc and out go straight to Invoke,
    // whose bool becomes the runner's.
    return [f](DORN_HANDLE h, const QJsonArray& args, int* rc, QJsonArray* out) {
        return DornWire::Invoke(f, h, args, rc, out);
    };
}

// DornGetVMSObject answers an object rather than a result.
int GetObject(DORN_HANDLE h, int objectType, unsigned id, IVMSData** out)
{
    *out = DornGetVMSObject(h, objectType, id);
    // A null object is the only sign of failure there is, so whatever the reason, the caller sees
    // NotFound.
    return *out ? 0 : int(DornResult::NotFound);
}

// The event-service calls, on the event service of the connection's handle.
int DornEStartDeviceEvents_(DORN_HANDLE h)
{
    // The event functions take the event service's handle, not the connection's, so this adapter
    // and those below translate it on each call and keep nothing. The trailing underscore keeps an
    // adapter's name apart from the function it wraps; the table lists it under the name without
    // the underscore.
    return DornEStartDeviceEvents(DornEVTGetHandle(h));
}

// Entry sees this adapter's signature, not that of the wrapped function, so the types declared
// here decide how the arguments are decoded. They have to follow the wrapped function when it
// changes.
int DornESetRetention_(DORN_HANDLE h, int a0, int a1)
{
    return DornESetRetention(DornEVTGetHandle(h), a0, a1);
}

int DornECreateDeviceEntries_(DORN_HANDLE h, unsigned a0)
{
    return DornECreateDeviceEntries(DornEVTGetHandle(h), a0);
}

// a1 has to stay 64 bits wide. Declared as unsigned it would still compile, but values above
// 4294967295 would be cut before they reached the event service.
int DornEGetConfig_(DORN_HANDLE h, unsigned a0, quint64 a1, IVMSEventCFG* a2)
{
    return DornEGetConfig(DornEVTGetHandle(h), a0, a1, a2);
}

int DornEUpdateConfig_(DORN_HANDLE h, IVMSEventCFG* a0)
{
    return DornEUpdateConfig(DornEVTGetHandle(h), a0);
}

// P is deduced with its reference here, so Invoke is handed a const QByteArray& parameter and not
// a plain value type.
int DornERaiseEvent_(DORN_HANDLE h, IVMSEvent* a0, const QByteArray& a1)
{
    return DornERaiseEvent(DornEVTGetHandle(h), a0, a1);
}

int DornEAddNote_(DORN_HANDLE h, unsigned a0, IVMSEventNote* a1, int a2)
{
    return DornEAddNote(DornEVTGetHandle(h), a0, a1, a2);
}

// Differs from the adapter above only in the note's type. Since Invoke works from the parameter
// types, each note type needs its own adapter and its own name, and a peer has to use the name
// that fits the note it sends.
int DornEAddNote2_(DORN_HANDLE h, unsigned a0, IVMSEventNote2* a1, int a2)
{
    return DornEAddNote2(DornEVTGetHandle(h), a0, a1, a2);
}

int DornEQueryNotes_(DORN_HANDLE h, unsigned a0, unsigned a1, IVMSList* a2, int a3)
{
    return DornEQueryNotes(DornEVTGetHandle(h), a0, a1, a2, a3);
}

// The packet comes back through a pointer to a pointer, the same shape as the object in GetObject,
// while the int remains the call's result.
int DornELoadPicture_(DORN_HANDLE h, unsigned a0, unsigned a1, CPacket** a2, int a3)
{
    return DornELoadPicture(DornEVTGetHandle(h), a0, a1, a2, a3);
}

// With nothing after the handle, P is empty and the call takes no arguments. There is no output
// parameter either, so the returned int is the only answer and is passed on unchanged.
int DornEEventCount_(DORN_HANDLE h)
{
    return DornEEventCount(DornEVTGetHandle(h));
}

int DornEQueryEvents2_(DORN_HANDLE h, int a0, IVMSArray* a1, IVMSList* a2, int a3)
{
    return DornEQueryEvents2(DornEVTGetHandle(h), a0, a1, a2, a3);
}

// Waits of a client for what the server sends it: until the notices of the handle are sent
// (they reach the client before the answer), and until the device link's last result for a
// device is that state (its notice sent too). The server's handle is one of this process, so
// the test entries wait in place.
int WaitNotices(DORN_HANDLE h, int ms)
{
    // The test entry answers true for success, while results here use 0 for it, so the bool is
    // mapped and not returned as it is. A false becomes Failed, without saying why.
    return DornTest::WaitIdle(h, ms) ? 0 : int(DornResult::Failed);
}
// type and code are both int, so swapping them here or in the call below would compile and wait
// for the wrong state.
int WaitDeviceState(DORN_HANDLE h, unsigned devId, int type, int code, int ms)
{
    return DornTest::WaitDeviceState(h, devId, type, code, ms) ? 0 : int(DornResult::Failed);
}

// The table of calls a peer can name. A function missing here cannot be reached through
// PellRunCall, whatever the login state, so a new call needs a line here, and one in BeforeLogin
// too if it must work before the login. The table is built once, on first use, which C++ makes
// safe between threads, and it is const from then on.
const QHash<QString, Runner>& Calls()
{
    // Most entries wrap a function through Entry. DornWireGetAll and DornWireGetDevices are stored
    // directly, as they already have a Runner's parameters. The static_casts pick one overload,
    // since Entry cannot deduce P from an overloaded name. As an example, "DornEAddNote" leads to
    // DornEAddNote_, which fetches the event handle and then calls DornEAddNote. Each name should
    // appear once, because a hash keeps a single entry per key.
    static const QHash<QString, Runner> calls{
        {QStringLiteral("DornGetVMSObject"), Entry(&GetObject)},
        {QStringLiteral("DornWaitNotices"), Entry(&WaitNotices)},
        {QStringLiteral("DornWaitDeviceState"), Entry(&WaitDeviceState)},
        {QStringLiteral("DornEStartDeviceEvents"), Entry(&DornEStartDeviceEvents_)},
        {QStringLiteral("DornESetRetention"), Entry(&DornESetRetention_)},
        {QStringLiteral("DornECreateDeviceEntries"), Entry(&DornECreateDeviceEntries_)},
        {QStringLiteral("DornEGetConfig"), Entry(&DornEGetConfig_)},
        {QStringLiteral("DornEUpdateConfig"), Entry(&DornEUpdateConfig_)},
        {QStringLiteral("DornERaiseEvent"), Entry(&DornERaiseEvent_)},
        {QStringLiteral("DornEAddNote"), Entry(&DornEAddNote_)},
        {QStringLiteral("DornEAddNote2"), Entry(&DornEAddNote2_)},
        {QStringLiteral("DornEQueryNotes"), Entry(&DornEQueryNotes_)},
        {QStringLiteral("DornELoadPicture"), Entry(&DornELoadPicture_)},
        {QStringLiteral("DornEEventCount"), Entry(&DornEEventCount_)},
        {QStringLiteral("DornEQueryEvents2"), Entry(&DornEQueryEvents2_)},
        {QStringLiteral("DornWriteLog"), Entry(&DornWriteLog)},
        {QStringLiteral("DornSearchLog"), Entry(&DornSearchLog)},
        {QStringLiteral("DornClearLog"), Entry(&DornClearLog)},
        {QStringLiteral("DornNeedsFirstAdmin"), Entry(&DornNeedsFirstAdmin)},
        {QStringLiteral("DornCreateFirstAdmin"), Entry(&DornCreateFirstAdmin)},
        {QStringLiteral("DornUserLogin"), Entry(&DornUserLogin)},
        {QStringLiteral("DornIssueLoginToken"), Entry(&DornIssueLoginToken)},
        {QStringLiteral("DornUserLoginToken"), Entry(&DornUserLoginToken)},
        {QStringLiteral("DornUserLogout"), Entry(&DornUserLogout)},
        {QStringLiteral("DornSyncronizeData"), Entry(&DornSyncronizeData)},
        {QStringLiteral("DornGetVMSObjectAll"), &DornWireGetAll},
        {QStringLiteral("DornGetVMSObjectBatch"), Entry(&DornGetVMSObjectBatch)},
        {QStringLiteral("DornQueryDataByObj"), Entry(static_cast<int (*)(DORN_HANDLE, int, IVMSList*, int, unsigned, bool)>(&DornQueryDataByObj))},
        {QStringLiteral("DornQueryDataByKey"), Entry(static_cast<int (*)(DORN_HANDLE, int, IVMSList*, int, const char*, bool)>(&DornQueryDataByKey))},
        {QStringLiteral("DornCreateData"), Entry(&DornCreateData)},
        {QStringLiteral("DornUpdateData"), Entry(&DornUpdateData)},
        {QStringLiteral("DornDeleteData"), Entry(&DornDeleteData)},
        {QStringLiteral("DornQueryChanByIDX"), Entry(static_cast<int (*)(DORN_HANDLE, unsigned, int, IVMSDataCHN**)>(&DornQueryChanByIDX))},
        {QStringLiteral("DornBatchGetDev"), &DornWireGetDevices},
        {QStringLiteral("DornGetDev"), Entry(&DornGetDev)},
        {QStringLiteral("DornUpdateDev"), Entry(&DornUpdateDev)},
        {QStringLiteral("DornDeleteDev"), Entry(&DornDeleteDev)},
        {QStringLiteral("DornBatchDeleteDev"), Entry(&DornBatchDeleteDev)},
        {QStringLiteral("DornQueryDeviceStatus"), Entry(&DornQueryDeviceStatus)},
        {QStringLiteral("DornGetChn"), Entry(&DornGetChn)},
        {QStringLiteral("DornBatchAddChn"), Entry(&DornBatchAddChn)},
        {QStringLiteral("DornBatchUpdateChn"), Entry(&DornBatchUpdateChn)},
        {QStringLiteral("DornDeleteChn"), Entry(&DornDeleteChn)},
        {QStringLiteral("DornGetVideoChnList"), Entry(&DornGetVideoChnList)},
        {QStringLiteral("DornGetAlarmInList"), Entry(&DornGetAlarmInList)},
        {QStringLiteral("DornGetIpsChnList"), Entry(&DornGetIpsChnList)},
        {QStringLiteral("DornModifyUser"), Entry(&DornModifyUser)},
        {QStringLiteral("DornAddUser"), Entry(&DornAddUser)},
        {QStringLiteral("DornDeleteUser"), Entry(&DornDeleteUser)},
        {QStringLiteral("DornGetUserList"), Entry(&DornGetUserList)},
        {QStringLiteral("DornCreatePreviewScreen"), Entry(&DornCreatePreviewScreen)},
        {QStringLiteral("DornGetPreviewScreen"), Entry(&DornGetPreviewScreen)},
        {QStringLiteral("DornUpdatePreviewScreen"), Entry(&DornUpdatePreviewScreen)},
        {QStringLiteral("DornDeletePreviewScreen"), Entry(&DornDeletePreviewScreen)},
        {QStringLiteral("DornDeletePreviewMeta"), Entry(&DornDeletePreviewMeta)},
        {QStringLiteral("DornRECGetDeviceURL"), Entry(&DornRECGetDeviceURL)},
        {QStringLiteral("DornRECCreateChan"), Entry(&DornRECCreateChan)},
        {QStringLiteral("DornRECUpdateChan"), Entry(&DornRECUpdateChan)},
        {QStringLiteral("DornRECDeleteChan"), Entry(&DornRECDeleteChan)},
        {QStringLiteral("DornGetDeviceLimit"), Entry(&DornGetDeviceLimit)},
        {QStringLiteral("DornGetDeviceRoom"), Entry(&DornGetDeviceRoom)},
        {QStringLiteral("DornGetCruiseTaskList"), Entry(&DornGetCruiseTaskList)},
        {QStringLiteral("DornGetCruiseScheduleList"), Entry(&DornGetCruiseScheduleList)},
        {QStringLiteral("DornGetCruiseTask"), Entry(&DornGetCruiseTask)},
        {QStringLiteral("DornGetCruiseSchedule"), Entry(&DornGetCruiseSchedule)},
        {QStringLiteral("DornUpdateCruiseSchedule"), Entry(&DornUpdateCruiseSchedule)},
        {QStringLiteral("DornDeleteDataByKey"), Entry(&DornDeleteDataByKey)},
        {QStringLiteral("DornGetGroupList"), Entry(&DornGetGroupList)},
        {QStringLiteral("DornGetGroupList2"), Entry(&DornGetGroupList2)},
        {QStringLiteral("DornGetGroup"), Entry(&DornGetGroup)},
        {QStringLiteral("DornAddGroup"), Entry(&DornAddGroup)},
        {QStringLiteral("DornModifyGroup"), Entry(&DornModifyGroup)},
        {QStringLiteral("DornAddGroupBatch"), Entry(&DornAddGroupBatch)},
        {QStringLiteral("DornModifyGroupBatch"), Entry(&DornModifyGroupBatch)},
        {QStringLiteral("DornDeleteGroup"), Entry(&DornDeleteGroup)},
        {QStringLiteral("DornDeleteDataBatch"), Entry(&DornDeleteDataBatch)},
        {QStringLiteral("DornGetPort"), Entry(&DornGetPort)},
        {QStringLiteral("DornGetEMapBinder"), Entry(&DornGetEMapBinder)},
        {QStringLiteral("DornCreateEMap"), Entry(&DornCreateEMap)},
        {QStringLiteral("DornUpdateEMap"), Entry(&DornUpdateEMap)},
        {QStringLiteral("DornDeleteEMap"), Entry(&DornDeleteEMap)},
        {QStringLiteral("DornGetEMap"), Entry(&DornGetEMap)},
        {QStringLiteral("DornGetEMapList"), Entry(&DornGetEMapList)},
        {QStringLiteral("DornGetEMapBinderList"), Entry(&DornGetEMapBinderList)},
        {QStringLiteral("DornUpdateEMapBinder"), Entry(&DornUpdateEMapBinder)},
        {QStringLiteral("DornDeleteEMapBinder"), Entry(&DornDeleteEMapBinder)},
        {QStringLiteral("DornGetViewList"), Entry(&DornGetViewList)},
        {QStringLiteral("DornCreateView"), Entry(&DornCreateView)},
        {QStringLiteral("DornUpdateView"), Entry(&DornUpdateView)},
        {QStringLiteral("DornDeleteView"), Entry(&DornDeleteView)},
        {QStringLiteral("DornCreateLayout"), Entry(&DornCreateLayout)},
        {QStringLiteral("DornUpdateLayout"), Entry(&DornUpdateLayout)},
        {QStringLiteral("DornDeleteLayout"), Entry(&DornDeleteLayout)},
        {QStringLiteral("DornGetPreviewMeta"), Entry(&DornGetPreviewMeta)},
        {QStringLiteral("DornCreatePreviewMeta"), Entry(&DornCreatePreviewMeta)},
    };
    return calls;
}

// What a peer may call before it logs in: the logins, and the first account of a store that has
// none (the first login chooses its password). Device limits are no call at all: they are the
// server's own settings.
const QSet<QString>& BeforeLogin()
{
    // The spelling must match the table's keys exactly, as both are compared as plain strings.
    // Using a login token is listed but DornIssueLoginToken is not, so issuing one takes a
    // logged-in connection.
    static const QSet<QString> calls{QStringLiteral("DornUserLogin"), QStringLiteral("DornUserLoginToken"),
                                     QStringLiteral("DornNeedsFirstAdmin"), QStringLiteral("DornCreateFirstAdmin")};
    return calls;
}

} // namespace

// Decides by name alone and does not look in the table: an unknown name is allowed after login and
// then fails in PellRunCall. Before login, "DornGetDev" gives false and "DornUserLogin" gives
// true.
bool PellCallAllowed(const QString& name, bool loggedIn)
{
    return loggedIn || BeforeLogin().contains(name);
}

// Does not check the login itself, so a caller has to ask PellCallAllowed first. For an unknown
// name it returns false and leaves rc and out untouched, so rc means something only if the caller
// set it or a runner was reached.
bool PellRunCall(const QString& name, DORN_HANDLE h, const QJsonArray& args, int* rc, QJsonArray* out)
{
    // Uses constFind because operator[] on a const hash would give an empty function for an
    // unknown name, and calling that throws.
    const auto it = Calls().constFind(name);
    // The end test must come first, since the end iterator cannot be dereferenced. Both calls to
    // Calls() return the same static table, so the iterators belong together.
    return it != Calls().constEnd() && (*it)(h, args, rc, out);
}

// The names as a peer sends them, so the event calls appear without the underscore. The order is
// the hash's own and may change from run to run; a caller that needs a fixed order has to sort.
QStringList PellTestCallNames()
{
    return Calls().keys();
}
