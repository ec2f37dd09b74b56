#pragma once

#include <PellServer/PellServer.h>

// The management server of this process, as the configuration page keeps it.
// g_serverRunning: the panel shows the running state. g_server: the server object while one
// exists; null before the first start, after a failed start and after a stop (the object is
// released then). Written on the UI thread; the exit worker reads them once the window is gone.
extern bool g_serverRunning;
extern PELL_HANDLE g_server;
// The maintenance page has bound its tables to their views.
extern bool g_maintainTablesReady;
