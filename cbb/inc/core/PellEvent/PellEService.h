#pragma once

// The event service: the devices handed over by the management server, the events they raise,
// their handling notes and pictures, served to the clients over a loopback connection. Any
// process can host it (SightEvents does; tests run it in-process on a free port).
//
// Lifetime: PellEInitialize once per process, then services started and stopped by port, then
// PellEInvalidate.
//
// Store: SQLite "events.db" in pathDbs (devices, events, notes), pictures as JPEG files in
// pathPic, one folder per day. At most maxEventRows events are kept (0: 100000) and pictures of
// maxPicDays days (0: 30); an empty path is the work folder (PellEGetWorkPath).
//
// Notices of an attached holder (IKelCallback::OnSignal with the holder as context), on the
// service's notice thread, p2 a PellENotice (borrowed for the call):
//   1  the devices or their online state changed (text empty)
//   2  a management server logged in (text its "address:port")
//   3  a client subscribed to the events (text the name it gave)
// After PellDetachEventServer returns, the holder gets nothing.
//
// The connection (PellEClient.h) carries one JSON object per line. A connection proves that it
// holds the service's key before anything but a ping is answered (the pairing key once paired,
// until then the installation key only its owner can read); a failed proof closes it.

#include <KelBase/IKelCallback.h>

#include <QtGlobal>

#include <cstdint>
#include <string>
#include <vector>

typedef void* PELLE_HANDLE;

// One device the service serves, as PellGetDeviceTable lists them.
struct EventDeviceRecord
{
    std::string name;    // UTF-8
    std::string address; // the device's IP address
    int32_t type = 0;    // 0 IPC, 1 NVR, 2 UVR, 3 IoT, 50 recording service, 51 event service
    uint8_t online = 0;  // non-zero: the service holds a session with the device
};

// The record p2 of a notice points to: the second word is the text.
struct PellENotice
{
    uint64_t reserved;
    const char* text; // UTF-8, NUL-terminated; never null
};

// Bounds of the connections of the services started after it is set (a value below 1: its
// default). One past maxConnections is closed as soon as it is accepted; one that has not proved
// itself within authTimeoutMs, or has sent no request for idleTimeoutMs (a subscriber excepted),
// is closed; a subscriber whose unsent events would pass subscriberQueueBytes is dropped; a
// connection whose unfinished line would take those of all connections past pendingLineBytes is
// closed.
struct PellELimits
{
    int maxConnections = 64;
    int authTimeoutMs = 5000;
    int idleTimeoutMs = 300000;
    qint64 subscriberQueueBytes = 8 * 1024 * 1024;
    qint64 pendingLineBytes = 32 * 1024 * 1024;
};
void PellESetLimits(const PellELimits& limits);
PellELimits PellEGetLimits();

int PellEInitialize(int reserved);
int PellEInvalidate();

// Starts a service on 127.0.0.1:port (0: the system chooses; PellEServicePort tells). maxDevices
// caps the devices a management server hands over (0: 65535). Null when none was started (the
// library not initialised, a port taken, a store that does not open, a path that cannot be made).
PELLE_HANDLE PellEStart(uint16_t port, uint16_t maxDevices, uint16_t maxPicDays, uint32_t maxEventRows,
                        const char* pathPic, const char* pathDbs);
// Stops the service started with that port (or listening on it); -1 when none is.
int PellEStop(uint16_t port);
// The port a started service listens on; -1 for an unknown handle.
int PellEServicePort(PELLE_HANDLE service);

int PellAttachEventServer(PELLE_HANDLE service, IKelCallback* holder, KelCallbackFn fn);
int PellDetachEventServer(PELLE_HANDLE service, IKelCallback* holder, KelCallbackFn fn);

// The devices of the service in id order; 0, or -1 for an unknown handle.
int PellGetDeviceTable(PELLE_HANDLE service, std::vector<EventDeviceRecord>& devices);

// The service's work folder (made when missing), local 8-bit, owned by the library.
const char* PellEGetWorkPath();

// Imports SightServer's pairing file (path local 8-bit): from then on only the management server
// of that id with that key logs in. 0; -1 for a file that cannot be read, is no pairing file or
// carries no usable id and key (one ServerId, a UUID in lower case as SightServer writes it, and
// one 32-byte PairingKey), what was paired before stays; -2 when it cannot be kept.
int PellEImportSecurityFile(const char* path);
// The id of the paired management server; empty when none is.
std::string PellEPairedServerId();
