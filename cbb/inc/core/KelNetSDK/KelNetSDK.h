#pragma once

// Cloud tunnels: a cloud client of an account endpoint opens tunnels to devices known by their
// cloud id; each tunnel ends on a local port of 127.0.0.1 that carries the device's service port
// (type 1, the private media protocol) or its HTTP port (types 2 and 3, the CGI). Here the cloud
// is the device world's relay (KelDeviceNetSettings::cloudRelayAddress/Port).
//
// Notices reach the attached callbacks on the library's own thread:
//   code 100, a tunnel is up:   first->GetParam0() the cloud id (const char*), first->GetParam1()
//                               the local port (intptr_t); second->GetParam0() the type (intptr_t)
//   code 600, a tunnel is gone: first->GetParam0() the cloud id, first->GetParam1() the type
// A tunnel is up once the cloud has found its device; a local connection that finds the device
// gone reports 600. After KelNETSDKDetachCloud returns, its callback is never called again.

#include <cstdint>

class CKelMsg;

typedef int (*KelNETSDKCallback)(void* context, void* unused, int code, CKelMsg* first, CKelMsg* second);

// url "<scheme>://<user>:<password>@<host>:<port>/" of the account endpoint. 0, or -6.
int KelNETSDKCreateCloud(void** client, const char* url);
int KelNETSDKAttachCloud(void* client, void* context, KelNETSDKCallback callback, int flags);
int KelNETSDKDetachCloud(void* client, void* context, KelNETSDKCallback callback, int flags);
// Closes the client's tunnels too. Null is accepted.
int KelNETSDKDeleteCloud(void* client);

// Opens a tunnel of type 1, 2 or 3 to the device of cloudId; *tunnel is its handle (never 0).
// The port comes by notice 100. A null client is accepted (its tunnels report to nobody).
// 0, or -6 for a bad argument.
int KelNETSDKCreateCloudID(int64_t* tunnel, void* client, const char* cloudId, int type);
// Closes the tunnel's port and its connections. 0 and unknown handles are accepted.
int KelNETSDKDeleteCloudID(int64_t tunnel);

// Face search and the face databases of devices.
#include <KelNetSDK/KelFaceSearch.h>
