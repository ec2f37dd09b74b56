#pragma once

// Test-only entry of the management server. Product code never calls it.

#include <PellServer/PellServer.h>

// The devices each handle of the server stores at most and an event server serves, for the
// server's own handle and every connection's, now and after; a server's own setting that no
// peer can change. 0, or -1 for a null server.
int PellTestSetDeviceLimits(PELL_HANDLE server, int devices, int eventServerDevices);

#include <QStringList>

// Every call name of the server's call table (the wire protocol's request kinds).
QStringList PellTestCallNames();
