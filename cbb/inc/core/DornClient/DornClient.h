#pragma once

// Client library of the management server: the connection, the object store with its cache,
// change notices and the event feed.
//
// Every call takes the server handle first. Results: 0 success, 0x8001xxxx device errors,
// negative values the library's own failures (DornResult below). Objects returned carry one
// reference for the caller; objects handed to callbacks are borrowed.
//
// Notices arrive on the library's own notice thread:
//   change notices  fn(context, category << 16 | kind, nullptr, IVMSData* object, IKelRef* second)
//   event feed      fn(context, code, nullptr, IVMSData* event, nullptr)
// Receivers only hand them on to their own thread.

#include <KelBase/IKelCallback.h>
#include <SightCore/IVMSData.h>

#include <QStringList>
#include <QVector>

class IVMSList;
class IVMSDataCHN;
class IVMSDataDEV;
class IVMSDataUSR;
class IVMSDataPreviewScreen;
class CKelString;

typedef struct DornServer* DORN_HANDLE;

namespace DornResult {
enum : int {
    Ok = 0,
    Failed = -1,
    NoHandle = -4,
    NotFound = -5,
    BadArgument = -6,
    WrongPassword = -29,
    Locked = -32,
    NotLoggedIn = -33,
    NoRight = -34,
    NameExists = -58,
    StoreError = -70,
};
}

// Device results of the store, from the 0x8001xxxx range (as int: negative).
namespace DornDeviceResult {
enum : unsigned {
    IpExists = 0x8001000f,    // another device has this address and port
    CloudExists = 0x80010011, // another device has this cloud id
    EventServerFull = 0x80010012,    // the event server serves its device limit already
    EventServerOffline = 0x8001001C, // the event server a device is assigned to is offline
    DeviceLimit = 0x8001001D,        // the store holds its device limit already
};
}

// Process-wide set-up and release of the library.
int DornInitialize();
int DornInvalidate();

// --- Connection -----------------------------------------------------------------------------
// address: "host:port" of a management server (DornProtocol.h); "host" alone (an IP address or
// "localhost") takes DornDefaultServerPort(); empty or "local" is 127.0.0.1 with that port.
// StoreError when no server answers there. Any other text names a store file that is opened in
// this process (tests and the library's own benchmarks). The handle exists until
// DornDeleteServer.
int DornCreateServer(const char* address, DORN_HANDLE* out);
// The file the store of an address lives in: SightServer's store for a server address, the
// named file otherwise (for messages and tests).
CKelString DornStorePath(const char* address);
// Whether an address names a management server (not a store file), and whether that server is
// this machine's (a loopback address).
bool DornIsServerAddress(const char* address);
bool DornIsLocalServerAddress(const char* address);
// The port of this machine's management server: "PgConfigData/port" of "SightServer.ini" in
// the program folder, 8088 when it is not set.
quint16 DornDefaultServerPort();
// How long a connection to a server may stay silent before it counts as lost (a notice of
// category 0x7FFF, kind 1, once); process-wide, for connections made afterwards. At least
// 100 ms (BadArgument below); 5000 ms unless set. A setting of the client end: the server
// answers whatever its clients' heartbeats are.
int DornSetHeartbeat(int ms);
// 1 when the store has no account yet: the first login then creates "admin".
int DornNeedsFirstAdmin(DORN_HANDLE h);
// Creates the "admin" account with the chosen password; only on a store without accounts.
int DornCreateFirstAdmin(DORN_HANDLE h, const char* password);
// Logs in with a password; on success *user (optional) gets the account, one reference.
int DornUserLogin(DORN_HANDLE h, const char* user, const char* password, IVMSDataUSR** outUser);
// Issues a remember-me token for the logged-in account (automatic login without a password).
int DornIssueLoginToken(DORN_HANDLE h, CKelString& token);
int DornUserLoginToken(DORN_HANDLE h, const char* user, const char* token, IVMSDataUSR** outUser);
// Ends the session of the logged-in account and revokes nothing else.
int DornUserLogout(DORN_HANDLE h, const char* user, const char* password);
int DornDeleteServer(DORN_HANDLE h);

// Failed logins: after MaxFailures wrong passwords in a row (the last one still answers
// WrongPassword) the account answers Locked for the lock time, also to the right password or a
// token. Unknown names and wrong passwords give the same answer. Remember-me tokens last
// TokenLifetimeDays; a new password revokes the account's tokens.
namespace DornLockout {
enum : int { DefaultMaxFailures = 5, DefaultSeconds = 60, TokenLifetimeDays = 30 };
}
// Process-wide, in the process whose store checks the passwords: SightServer's for handles on
// a management server (a client process that sets it changes nothing there), the caller's own
// for a store file opened in-process. Both values at least 1, else BadArgument.
int DornSetLoginLockout(int maxFailures, int lockSeconds);

// Cloud configurations (object type 3588, category 14). When a store is opened that holds none,
// it gets one per cloud platform, type 1 (cloud id) and then type 2 (account), from these
// defaults. Process-wide, in the process that opens the store: SightServer hands in the suite's
// settings before its server starts (a client of that server changes nothing there); a
// process opening a store file in-process, before it opens it. Until then:
// 127.0.0.1 port 7100 (type 1) and 7200 (type 2), scheme "https", no account. No password has a
// default; one is set on the stored configuration, where it is kept sealed.
struct DornCloudDefaults
{
    QString server;
    int port = 0;
    QString scheme;
    QString account;
};
// BadArgument for a type other than 1 or 2, a server that is no plain host name or address, a
// scheme that is no URL scheme, or a port outside 1..65535.
int DornSetCloudDefaults(int platformType, const DornCloudDefaults& defaults);
DornCloudDefaults DornGetCloudDefaults(int platformType);

// Calls that work without a login: DornCreateServer, DornStorePath, DornNeedsFirstAdmin,
// DornCreateFirstAdmin, the login calls, DornDeleteServer, and the detaching forms
// DornAttachServer(h, nullptr) / DornEVTDetach (a holder can always be detached before it is
// deleted). Every other call answers NotLoggedIn (null for DornGetVMSObject).

// Change notices: one callback per handle; attaching again replaces it, null detaches.
int DornAttachServer(DORN_HANDLE h, IKelCallback* callback);
// category -1 with all = true: every category; otherwise that category again. Each category
// answers with kind 32 on the notice thread once its objects are cached; a category that this
// handle synchronised before is announced reset (kind 16) first, so its holders reload it.
int DornSyncronizeData(DORN_HANDLE h, int category, bool all);

// --- Generic object calls -------------------------------------------------------------------
IVMSData* DornGetVMSObject(DORN_HANDLE h, int objectType, unsigned id);
int DornGetVMSObjectAll(DORN_HANDLE h, int objectType, IVMSList* list);
int DornGetVMSObjectBatch(DORN_HANDLE h, int objectType, const QVector<unsigned>& ids, IVMSList* list);

// Owner query: the objects of resultType that belong to the owner object (ownerType, ownerId).
struct VMSQueryKey
{
    unsigned id = 0;
    bool flag = false;
};
int DornQueryDataByObj(DORN_HANDLE h, int resultType, IVMSList* list, int ownerType, unsigned ownerId, bool flag);
int DornQueryDataByObj(DORN_HANDLE h, int resultType, IVMSList* list, int ownerType, const VMSQueryKey& key);

// Key query: 0 GUID, 1 MAC, 2 IP, 4 cloud id; returns the number found.
namespace DornKey {
enum : int { Guid = 0, Mac = 1, Ip = 2, CloudId = 4 };
}
struct VMSQueryText
{
    const char* text = nullptr;
    bool flag = false;
};
int DornQueryDataByKey(DORN_HANDLE h, int objectType, IVMSList* list, int keyKind, const char* keyText, bool flag);
int DornQueryDataByKey(DORN_HANDLE h, int objectType, IVMSList* list, int keyKind, const VMSQueryText& key);

// Create, update and delete take the category alone and an object or an IVMSList of objects.
// A created object gets its id (also in the caller's object). The change returns as a notice.
int DornCreateData(DORN_HANDLE h, int category, IVMSData* objOrList);
int DornUpdateData(DORN_HANDLE h, int category, IVMSData* objOrList);
int DornDeleteData(DORN_HANDLE h, int category, IVMSData* objOrList);

// --- Typed calls ----------------------------------------------------------------------------
int DornQueryChanByIDX(DORN_HANDLE h, unsigned devId, int chnIndex, IVMSDataCHN** out);
inline IVMSDataCHN* DornQueryChanByIDX(DORN_HANDLE h, unsigned devId, int chnIndex)
{
    IVMSDataCHN* chn = nullptr;
    DornQueryChanByIDX(h, devId, chnIndex, &chn);
    return chn;
}

// --- Devices, channels and the LAN probe (category 1) ---------------------------------------
// The client logs in to every stored, enabled device that is not manually disconnected, through
// the device world (KelCore); on a management server the server does, once for all its clients
// (every client with a session hears its results; a store file opened in this process has a
// device link per handle). What it finds is reported as device state events: system data
// notices (kind VMSNotice::SystemData) whose object is one IVMSDataEVT (type 258) or an IVMSList
// of them. Types: 28 online (code 0), 29 offline or login failure (code: -29 wrong password,
// -30 unknown user, -32 locked, -1 offline / unreachable), 30 upgrade state, 33 cloud link
// (2 wrong verification code, 6 locked, 7 wrong password). The device's stored Online and
// LoginErrorCode follow the events; IsForInit marks the answers to DornQueryDeviceStatus and
// the first results for the devices stored at login. Events come when a result differs from the
// last one, and always after a device is created or its connection data changes. A rejected
// user or password is not tried again until it changes (so the client never locks a device by
// itself); a locked device is tried again after its lock time, every other device each check
// period. Cloud-id devices (type 500, or no address) log in by cloud id; they and devices bound
// to a cloud account (Cloud != 0) report a refused login with type 33; devices
// without address and cloud id, recording and event servers are left alone. At the first login
// of a "vesk" or cloud-id device without channels, the client stores the channels, alarm inputs
// and audio channels the device reports and fills the device's counts, type, model, version,
// MAC, GUID, access key and URLs; ONVIF / RTSP channels are the caller's (DornBatchAddChn).
// Updates of a device keep the connection state the client found (Online, LoginErrorCode,
// access key, tries, lock time), whatever the caller's copy says.
//
// One device per endpoint: creating or changing a device to the address and port of another
// (compared without case; devices with an address) or to another's cloud id (cloud-id devices)
// answers DornDeviceResult::IpExists / CloudExists. In a list of several new devices such a
// device is skipped instead (its id stays 0) and the others are stored.
//
// DornGetDev copies the stored device into a caller-made object: 0, NotFound (object left as it
// was). DornUpdateDev stores a changed device (0 or a code; a changed address, port or
// credential logs in again). DornDeleteDev / DornBatchDeleteDev delete devices with their
// channels, alarm inputs and audio channels (0 or a code).
int DornGetDev(DORN_HANDLE h, unsigned devId, IVMSDataDEV* out);
int DornUpdateDev(DORN_HANDLE h, IVMSDataDEV* dev);
int DornDeleteDev(DORN_HANDLE h, unsigned devId);
int DornBatchDeleteDev(DORN_HANDLE h, const QVector<unsigned>& devIds);
// Fresh state events (IsForInit true) for the listed devices; an empty list asks for all.
int DornQueryDeviceStatus(DORN_HANDLE h, const QVector<unsigned>& devIds);
// Channels: DornGetChn fills a caller-made channel (0, NotFound). DornBatchAddChn adds the
// channels of an IVMSList (each gets its id; grouped: also into the device's default group);
// DornBatchUpdateChn stores changed channels. DornDeleteChn answers 1 on success, <= 0 else.
int DornGetChn(DORN_HANDLE h, unsigned chnId, IVMSDataCHN* out);
int DornBatchAddChn(DORN_HANDLE h, IVMSList* channels, bool grouped);
int DornBatchUpdateChn(DORN_HANDLE h, IVMSList* channels);
int DornDeleteChn(DORN_HANDLE h, unsigned chnId);
// LAN search. The probe callback gets, on a library thread, fn(context, 0, nullptr, result,
// nullptr) for every result (IVMSDataDEVSrh, type 259, or an IVMSList of them; borrowed), then
// once a null object for the end. Protocol names: "vesk", "onvif". A search runs until it ends
// or the callback is detached; detaching waits for a delivery in progress.
int DornAttachDeviceProbe(DORN_HANDLE h, IKelCallback* callback);
int DornDeviceProbe(DORN_HANDLE h, const QStringList& protocols);
int DornDetachDeviceProbe(DORN_HANDLE h, IKelCallback* callback);

// Lists of one device's objects (owner queries over the device); each returns the count found.
// DornBatchGetDev lists every device.
int DornBatchGetDev(DORN_HANDLE h, IVMSList* list);
int DornGetVideoChnList(DORN_HANDLE h, unsigned devId, IVMSList* list);
int DornGetAlarmInList(DORN_HANDLE h, unsigned devId, IVMSList* list);
int DornGetIpsChnList(DORN_HANDLE h, unsigned devId, IVMSList* list);

// The user record carries the new password in its password field and, for a change of one's
// own password, the current one in its old-password field; the store verifies the old one.
int DornModifyUser(DORN_HANDLE h, IVMSDataUSR* user);
// Accounts (category 2). Super users and administrators holding right 0 manage accounts of their
// own rank and below (NoRight otherwise); a new account needs a name and a password; its id is
// set on user. The store keeps at most DornMaxAccounts accounts. An administrator never holds
// right 6, an operator neither 0 nor 6. A granter gives or takes only rights it holds and, on a
// right it holds limited to some devices or group items, only those (and never the right without
// limit). Every refusal answers NoRight, stores nothing and sends no notice.
// Device and channel writes need right 1, group writes right 15.
enum : int { DornMaxAccounts = 32 };
// DornDeleteUser answers 0 or more on success; the logged-in account cannot delete itself.
int DornAddUser(DORN_HANDLE h, IVMSDataUSR* user);
int DornDeleteUser(DORN_HANDLE h, unsigned id);
// Every account, without secrets; the count. flag is kept for callers that pass one.
int DornGetUserList(DORN_HANDLE h, IVMSList* list, bool flag = true);

// --- Preview screens (type 2565) --------------------------------------------------------------
// Create: 0 on success, the screen gets its id. Get: 0 and the stored screen copied into screen.
// Update: 0 on success. Delete and the preview-data delete answer a value above 0 on success.
int DornCreatePreviewScreen(DORN_HANDLE h, IVMSDataPreviewScreen* screen);
int DornGetPreviewScreen(DORN_HANDLE h, unsigned screenId, IVMSDataPreviewScreen* screen);
int DornUpdatePreviewScreen(DORN_HANDLE h, IVMSDataPreviewScreen* screen);
int DornDeletePreviewScreen(DORN_HANDLE h, unsigned screenId);
// Deletes the stored live-view data (type 2561) of a screen.
int DornDeletePreviewMeta(DORN_HANDLE h, unsigned metaId);

// --- Saved views (2562), custom layouts (2563) and preview data (2561), category 10 -----------
// Each store sends its change notice (category 10) on the notice thread; a failed one none.
// Create / update answer 0 or a code; the object gets its id on create. The two deletes answer
// 1 on success and a negative code for an unknown id or a failed store.
class IVMSDataPanelVIEW;
class IVMSDataPanelLayout;
class IVMSDataPRE;
int DornGetViewList(DORN_HANDLE h, IVMSList* list);
int DornCreateView(DORN_HANDLE h, IVMSDataPanelVIEW* view);
int DornUpdateView(DORN_HANDLE h, IVMSDataPanelVIEW* view);
int DornDeleteView(DORN_HANDLE h, unsigned viewId);
int DornCreateLayout(DORN_HANDLE h, IVMSDataPanelLayout* layout);
int DornUpdateLayout(DORN_HANDLE h, IVMSDataPanelLayout* layout);
int DornDeleteLayout(DORN_HANDLE h, unsigned layoutId);
// Copies stored preview data into a caller-made object: 0, NotFound.
int DornGetPreviewMeta(DORN_HANDLE h, unsigned metaId, IVMSDataPRE* out);
int DornCreatePreviewMeta(DORN_HANDLE h, IVMSDataPRE* data);

// --- Event feed -----------------------------------------------------------------------------
int DornEVTAttach(DORN_HANDLE h, IKelCallback* callback);
// Several holders may be attached; each event goes to each of them. Detach answers NotFound for
// a holder that is not attached.
int DornEVTDetach(DORN_HANDLE h, IKelCallback* callback);

// --- Event service ------------------------------------------------------------------------------
// The embedded event service keeps the events it raised (SQLite, next to the store), their
// handling notes and pictures. It gives each event an id (an alarm's end updates the row of its
// start), its names, source number, priority and linkage record from the device's entry, drops
// the events of disabled entries and creates a device's entries when it first meets the
// device. Bounds: rows and picture days (DornESetRetention). Every call takes the event handle
// of DornEVTGetHandle; the time-out is accepted for the interface's sake (the calls are local).
class CPacket;
class IVMSEvent;
class IVMSEventCFG;
class IVMSEventNote;
class IVMSEventNote2;
class IVMSDataLOG;
class IVMSCmdLOG;
typedef struct DornEventService* DORN_EVT_HANDLE;

// The handle's event service, created on first use; null for a null handle.
DORN_EVT_HANDLE DornEVTGetHandle(DORN_HANDLE h);
// Stores a note (text as it arrives, with doubled quotes undone); 0, NotFound for an unknown event.
// The notes of an event that came through the local SightEvents are SightEvents' own: a note
// goes there (Failed when it does not answer; the note is then not stored), and the notes are
// read from there while it answers.
int DornEAddNote(DORN_EVT_HANDLE e, unsigned evtDevId, IVMSEventNote* note, int timeoutMs = 5000);
// One note for every id of the note; 0 only when stored for every id.
int DornEAddNote2(DORN_EVT_HANDLE e, unsigned evtDevId, IVMSEventNote2* note, int timeoutMs = 5000);
// Appends the notes of an event, oldest first, to the caller's list; the count, or a negative result.
int DornEQueryNotes(DORN_EVT_HANDLE e, unsigned evtDevId, unsigned eventId, IVMSList* list, int timeoutMs = 5000);
// The event's picture as one packet with one reference for the caller; *out null when none.
int DornELoadPicture(DORN_EVT_HANDLE e, unsigned evtDevId, unsigned eventId, CPacket** out, int timeoutMs = 5000);
// Rows kept (at least 1) and days a picture is kept (at least 1). Defaults 100000 and 30.
int DornESetRetention(DORN_EVT_HANDLE e, int maxRows, int pictureDays);
// A device's raw event (code, state, source number, start or end time, device id) joins the
// service: 0 raised (the event, with its id and names, goes to the event feed), 1 dropped
// (disabled entry or unknown device), negative on failure. picture: JPEG bytes or empty.
// event keeps its own references; the service stores a copy and fills the given object.
int DornERaiseEvent(DORN_EVT_HANDLE e, IVMSEvent* event, const QByteArray& picture = QByteArray());
// The entry of a device's event (key IVMSEvent::GetEventID(code, source)) copied into out;
// 0, NotFound. Update stores enabled, priority, linkage record and preview of an entry.
int DornEGetConfig(DORN_EVT_HANDLE e, unsigned devId, quint64 key, IVMSEventCFG* out);
int DornEUpdateConfig(DORN_EVT_HANDLE e, IVMSEventCFG* entry);
// Creates the default entries of a device that has none (every channel, alarm input and device event).
int DornECreateDeviceEntries(DORN_EVT_HANDLE e, unsigned devId);
// Number of stored events.
int DornEEventCount(DORN_EVT_HANDLE e);
// Starts reading the events of the stored devices (not recording or event servers) over their
// own sessions, each raised as DornERaiseEvent does; once per handle, ended with the handle.
// Meanwhile the devices of the local SightEvents (assigned to its row, 127.0.0.1 on the port of
// its settings file, or to no event server) are handed to its service whenever they change.
int DornEStartDeviceEvents(DORN_EVT_HANDLE e);
// The management server's pairing (id and 32-byte key, as its pairing file carries them) and its
// "address:port", with which it logs in to the local SightEvents.
void DornSetEventServicePairing(const char* serverId, const QByteArray& key, const char* address);

class IVMSArray;
// Search of the stored events: every IVMSEventQuery of the array (see PellEvent.h), the matches
// of all of them appended to the list once each, in time order (start time, then id). 0 on
// success; BadArgument without queries or list, or for an element that is no query.
int DornEQueryEvents2(DORN_EVT_HANDLE e, int reserved, IVMSArray* queries, IVMSList* list, int timeoutMs = 5000);

// --- Operation log ----------------------------------------------------------------------------
// Stores a log record (its log item GetValue, the user named there or in User, the time now);
// texts too long for their fields are cut at a character boundary; 0.
int DornWriteLog(DORN_HANDLE h, IVMSDataLOG* log);
// A log search (command operation 1): appends to list the records whose UTC time lies within
// [start, end] (both ends included, the fields read as UTC) and whose log type has its bit in
// the mask, in time order (IVMSDataLOG, time in the record as UTC fields). Needs a session
// and right 6 (NoRight otherwise); the search is itself recorded. Safe off the UI thread. 0.
int DornSearchLog(DORN_HANDLE h, IVMSCmdLOG* cmd, IVMSList* list);
// Removes every log record (command operation 2) and records the clear; right 6. 0 or a code.
int DornClearLog(DORN_HANDLE h, IVMSCmdLOG* cmd);

// --- Channel groups (category 3) --------------------------------------------------------------
// A group (IVMSDataGRP, 769) holds video items (770) and alarm-in items (771); see
// SightCore/VMSDataGRP.h. Every store holds the default group (id 99999999), which cannot be
// deleted. Items are read with their device's address (its cloud id when it has none), port,
// user, password and GUID, and with their state (2 online, 1 offline); the store keeps none of
// these details, they always come from the device. Changes return as change notices of
// category 3: 0 added, 1 removed, 2 changed (with the group as it was as second object).
class IVMSDataGRP;
class IVMSDataPORT;
class IVMSDataEMAPBinder;

// Every group, the default group first and the others in id order; the count.
int DornGetGroupList(DORN_HANDLE h, IVMSList* list, int flag = 0);
// The same, but without the items whose device is no longer stored (an item outlives its
// device until someone removes it; this form is for the pages that open items).
int DornGetGroupList2(DORN_HANDLE h, IVMSList* list, int flag = 0);
// Copies one group into a caller-made object: 0, NotFound (the object left as it was).
int DornGetGroup(DORN_HANDLE h, unsigned groupId, IVMSDataGRP* out);
// Stores a new group with its items (the change items are not needed); the group gets its id
// and belongs to the logged-in account. BadArgument for an empty name.
int DornAddGroup(DORN_HANDLE h, IVMSDataGRP* group);
// Stores a changed group: its name, map binder and the fields of the items it shares with the
// stored group; then applies its change items: kind 1 ("770,15") adds that item of the given
// group, kind 0 removes it. Items the stored group holds that the given group lacks stay unless
// a kind-0 change item names them, so a caller working on an older copy loses nobody's items.
// NotFound for a group that is not stored; BadArgument for an empty name.
int DornModifyGroup(DORN_HANDLE h, IVMSDataGRP* group);
// Both batches store every group of the list in one step, or none (the first failure's code).
int DornAddGroupBatch(DORN_HANDLE h, IVMSList* groups);
int DornModifyGroupBatch(DORN_HANDLE h, IVMSList* groups);
// 0 on success; negative on failure: BadArgument for the default group, NotFound.
int DornDeleteGroup(DORN_HANDLE h, unsigned groupId);
// Deletes the objects of one type of a category by id in one step (an empty list does nothing;
// ids not stored are skipped). The default group is never deleted. BadArgument when the type is
// not of the category.
int DornDeleteDataBatch(DORN_HANDLE h, int category, int objectType, const QVector<unsigned>& ids);
// The change record (3587) of a cloud account: replaces the stored record of its account id, or
// stores it as the first; the change notice carries the old record. BadArgument without a record
// or an account id. The record's password is stored sealed.
class IVMSCloudChange;
int DornUpdateCloundAccont(DORN_HANDLE h, IVMSCloudChange* change);
// One alarm input (1282) / map binder (3074) copied into a caller-made object: 0, NotFound.
int DornGetPort(DORN_HANDLE h, unsigned portId, IVMSDataPORT* out);
int DornGetEMapBinder(DORN_HANDLE h, unsigned binderId, IVMSDataEMAPBinder* out);

// --- Electronic maps (category 12) ------------------------------------------------------------
// A map record (IVMSDataEMAP, 3073) and its binder (3074; SightCore/VMSDataEMAP.h). Each change
// returns as a change notice of category 12 (0 added, 1 removed, 2 changed with the object as it
// was); a failed change sends none. Map names are unique over all maps (compared exactly, case
// counts; an update keeping its own name is no clash).
class IVMSDataEMAP;
// Stores a new map (it gets its id), then a binder {map id, the record's first group id}, each
// announced as added. NameExists when another map has the name; BadArgument for no record.
int DornCreateEMap(DORN_HANDLE h, IVMSDataEMAP* map);
// Stores a changed map: 0, NameExists, NotFound for a map that is not stored.
int DornUpdateEMap(DORN_HANDLE h, IVMSDataEMAP* map);
// 0, NotFound.
int DornDeleteEMap(DORN_HANDLE h, unsigned mapId);
// Copies one map into a caller-made object: 0, NotFound (the object left as it was).
int DornGetEMap(DORN_HANDLE h, unsigned mapId, IVMSDataEMAP* out);
// Every map / binder appended to list in creation order; the count (negative on failure).
int DornGetEMapList(DORN_HANDLE h, IVMSList* list);
int DornGetEMapBinderList(DORN_HANDLE h, IVMSList* list);
// Stores a changed binder with every point as given: 0, NotFound.
int DornUpdateEMapBinder(DORN_HANDLE h, IVMSDataEMAPBinder* binder);
// 0, NotFound.
int DornDeleteEMapBinder(DORN_HANDLE h, unsigned binderId);

// --- Recording servers (devices of type 50) and their plans (category 7) ---------------------
// A plan (IVMSDataCHNRec, 1794) is stored in the recording service of its server (RecID) and in
// the management store together, or in neither: a plan whose schedules hold an item out of the
// day or two overlapping items of one day is refused whole (BadArgument), as is one whose
// service does not take it (its code, or Failed when it does not answer). The plan's password
// and key are kept sealed and never logged. Stored plans return as change notices of category 7.
class IVMSDataCHNRec;
// The address of a recording server's service with a session key from a login with the
// device's stored account (never its password): 0 and "pellrec://<host>:<port>/?session=<key>".
// For the id of another device, the server of that device's plan. NotFound for a device that is
// neither; Failed when the service does not answer; WrongPassword when it refuses the account.
int DornRECGetDeviceURL(DORN_HANDLE h, unsigned devId, CKelString& url);
// A new plan (object id 0): it gets its id (also in the caller's object). 0 on success.
int DornRECCreateChan(DORN_HANDLE h, IVMSDataCHNRec* plan);
// A changed clone of a stored plan. 0 on success; NotFound when it is not stored.
int DornRECUpdateChan(DORN_HANDLE h, IVMSDataCHNRec* plan);
// Non-zero when the plan was deleted from both; 0 when nothing was deleted.
int DornRECDeleteChan(DORN_HANDLE h, unsigned planId);

// --- Cruise tasks and plans (category 13) ----------------------------------------------------
// Tasks (3329), plans (3331) and the running cruises of users (3333, owner queries by user
// 513) are stored with DornCreateData / DornUpdateData / DornDeleteData and category 13, each
// change answered by a notice of category 13 (on a change with the object as it was as second
// object). Two tasks, or two plans, never share a name: a create or update with the name of
// another one answers NameExists (names compared exactly, case counts; an update keeping its
// own name is no clash). Running cruises are all named "virtual-cruzie-task" and never checked.
class IVMSDataCruiseTask;
class IVMSDataCruiseSchedule;
// Every task / plan appended to list, in id order; the count (negative on failure).
int DornGetCruiseTaskList(DORN_HANDLE h, IVMSList* list);
int DornGetCruiseScheduleList(DORN_HANDLE h, IVMSList* list);
// Copy one stored task / plan into a caller-made object: 0, NotFound (the object left as it was).
int DornGetCruiseTask(DORN_HANDLE h, unsigned taskId, IVMSDataCruiseTask* task);
int DornGetCruiseSchedule(DORN_HANDLE h, unsigned planId, IVMSDataCruiseSchedule* plan);
// Stores a changed plan (DornUpdateData with category 13).
int DornUpdateCruiseSchedule(DORN_HANDLE h, IVMSDataCruiseSchedule* plan);
// Deletes one object of a type of the category by id: 0, NotFound, BadArgument when the type is
// not of the category.
int DornDeleteDataByKey(DORN_HANDLE h, int category, int objectType, unsigned id);

// --- Event servers ---------------------------------------------------------------------------
// How many devices one event server serves (default 65535, what SightEvents' service takes); an
// assignment past it (DornUpdateData of a device with a new event-server id) is refused with
// DornDeviceResult::EventServerFull, one to an offline server with EventServerOffline, one to a
// missing or other device with -1. An event server is online while its service answers (the
// local one is the SightEvents program, 127.0.0.1 on the port of its settings file).
int DornSetEventServerDeviceLimit(DORN_HANDLE h, int limit);

// --- Device limit ----------------------------------------------------------------------------
// How many devices (of every type) the store of a handle holds at most, DefaultDeviceLimit
// unless set. A create past it is refused with DornDeviceResult::DeviceLimit; in a list that
// refuses the whole call, like any other failure of one of its devices. Devices already stored
// beyond a lowered limit stay.
enum : int { DornDefaultDeviceLimit = 4096 };
int DornSetDeviceLimit(DORN_HANDLE h, int limit);
// The limit (negative on failure).
int DornGetDeviceLimit(DORN_HANDLE h);
// How many more devices the store takes now (0 when full; negative on failure).
int DornGetDeviceRoom(DORN_HANDLE h);

// Network alarms of a device: one per channel for a device with ability 11, none otherwise.
int DornNetAlarmCount(const IVMSDataDEV* dev);
