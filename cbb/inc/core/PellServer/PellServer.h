#pragma once

// The management server: the store of devices, channels, groups, views, accounts and rights,
// the device link and the change notices that SightClients reach over a loopback connection.
// Any process can host it (SightServer does; tests run it in-process on a free port).
//
// Lifetime: PellInitialize once per process, then any number of servers created, started,
// stopped and released, then PellInvalidate. Start switches apply to servers started after
// they are set.
//
// Notices of an attached holder (IKelCallback::OnSignal with the holder as context), on the
// server's own thread:
//   1  a log line: p1 a CKelString* (borrowed for the call) or null
//   2  the set of logged-in connections changed (p1 null)
// A holder's return value is ignored. After PellDetachServer returns, the holder gets nothing.

#include <KelBase/CKelString.h>
#include <KelBase/IKelCallback.h>

#include <cstdint>
#include <list>

typedef void* PELL_HANDLE;

// One logged-in connection, as PellOnlineClients lists them.
struct PellDTOClient
{
    CKelString ip;        // the peer's address, UTF-8
    CKelString account;   // the account it logged in with, UTF-8
    CKelString loginTime; // ISO 8601, local time
    CKelString reserved;  // unused
};

int PellInitialize();
int PellInvalidate();

// Start switches.
int PellSetDefaultPassword(const char* password); // plain text; never logged or stored clear
int PellSetSupportManyDevices(bool many);
int PellSetAutoCreateSupperUser(bool create);
int PellSetAwsEnable(int enable);
int PellSetShowPlate(int show);
// The address the server listens on (default 127.0.0.1); -1 for text that is no address.
int PellSetListenAddress(const char* address);
// The folder of the server's store and pairing data (default "SightServer" in the user's data
// folder). The first start in a folder without a store takes over the client's former store.
int PellSetDataFolder(const char* folder);
// The settings file whose [Store] group says where the store keeps its tables (see
// DornStoreConfig: SQLite in the data folder by default, or a PostgreSQL database). Null or
// empty: SQLite. A server whose [Store] group is invalid does not start. Its [Server] group
// caps the connections (PellDoor.h in the library's sources: MaxConnections,
// MaxConnectionsPerAddress, MaxSessions, LoginTimeoutMs, LoginThreads).
int PellSetStoreSettings(const char* iniPath);

// Server objects. PellCreateServer gives null when the library is not initialised.
PELL_HANDLE PellCreateServer(uint16_t port);
int PellStartServer(PELL_HANDLE server); // < 0: the server did not start
int PellAttachServer(PELL_HANDLE server, IKelCallback* holder, KelCallbackFn fn);
int PellDetachServer(PELL_HANDLE server, IKelCallback* holder, KelCallbackFn fn);
int PellStopServer(PELL_HANDLE server);
int PellReleaseServer(PELL_HANDLE server);
// The port a running server listens on (useful after PellCreateServer(0)); -1 when it is not
// running.
int PellServerPort(PELL_HANDLE server);

// Writes the pairing file (path in the local 8-bit code page) that the recording and event
// services import.
int PellExportCertification(PELL_HANDLE server, const char* path);

// The logged-in connections of a running server; nothing for a null or stopped server.
int PellOnlineClients(PELL_HANDLE server, std::list<PellDTOClient>& clients);
