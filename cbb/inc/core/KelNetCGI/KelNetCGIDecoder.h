#pragma once

// Decoder walls over the device's CGI (KelNetCGIDecoder.cpp). A decoder lays its outputs out on a
// wall of rows x columns windows (at most 100); each wall window shows one output, split into
// 1, 4, 9, 16 or 1 + 7 windows (split modes 0, 1, 2, 3, 4); a camera source bound to one of
// those windows is decoded there. Records are little-endian and zero-filled by the callers; on
// failure a record is left as it was. A device that is not a decoder answers -10.

#include <KelNetCGI/KelNetCGI.h>

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// The camera source bound to a window. Texts hold at most 31 bytes before their NUL.
struct WallBindInfo
{
    char address[32];      // @0   device address
    int32_t port;          // @32  device service port
    int32_t protocol;      // @36  0 "tarsk", 1 "onvif", 2 "rtsp"
    char user[32];         // @40
    char password[32];     // @72
    char mainPath[64];     // @104 "mode=real&idc=1&ids=0"
    char subPath[64];      // @168 "mode=real&idc=1&ids=1"
    int32_t channelIndex;  // @232 1-based channel of the device
};

// What one window of a wall window decodes.
struct KelCGIWindowState
{
    char sourceName[32];   // @0  name of the bound source, NUL-terminated
    int32_t decoding;      // @32 non-zero while decoding
    int32_t state;         // @36 0 nothing bound, 3 connected, anything else not connected
    uint8_t reserved[68];
};

// One wall window of the decoder with the states of its (at most 16) windows.
struct KelCGIWallWindowEntry
{
    int32_t reserved0;           // @0
    int32_t windowId;            // @4
    int32_t splitMode;           // @8
    int32_t reserved1;           // @12
    KelCGIWindowState states[16]; // @16, window number n at n - 1
};

// The decoder's wall: count0 x count1 windows (rows, columns), records 0..99 row by row.
struct KelCGIWallRecord
{
    int32_t windowId;      // @0
    int32_t source;        // @4 output shown there, -1 none
    uint8_t reserved[8];
};
struct KelCGIWallConfig
{
    int32_t count0;        // @0
    int32_t count1;        // @4
    KelCGIWallRecord records[100]; // @8
};
#pragma pack(pop)

static_assert(sizeof(WallBindInfo) == 236, "the bind record is 236 bytes");
static_assert(offsetof(WallBindInfo, port) == 32 && offsetof(WallBindInfo, protocol) == 36 &&
                  offsetof(WallBindInfo, user) == 40 && offsetof(WallBindInfo, password) == 72 &&
                  offsetof(WallBindInfo, mainPath) == 104 && offsetof(WallBindInfo, subPath) == 168 &&
                  offsetof(WallBindInfo, channelIndex) == 232,
              "bind record offsets");
static_assert(sizeof(KelCGIWindowState) == 108, "window states are 108 bytes");
static_assert(offsetof(KelCGIWindowState, decoding) == 32 && offsetof(KelCGIWindowState, state) == 36,
              "window state offsets");
static_assert(sizeof(KelCGIWallWindowEntry) == 1744, "window entries are 1744 bytes");
static_assert(offsetof(KelCGIWallWindowEntry, windowId) == 4 && offsetof(KelCGIWallWindowEntry, splitMode) == 8 &&
                  offsetof(KelCGIWallWindowEntry, states) == 16,
              "window entry offsets");
static_assert(sizeof(KelCGIWallConfig) == 1608, "the wall configuration is 1608 bytes");
static_assert(sizeof(KelCGIWallRecord) == 16 && offsetof(KelCGIWallConfig, records) == 8, "wall records");

// Window entries of KelCGIGetWallWindowConfig: at most 100, owned by the connection and valid
// until its next call of this kind or KelCGIConfigDelete. Start with {0, nullptr}.
struct KelCGIWallWindowAnswer
{
    int32_t count = 0;
    const KelCGIWallWindowEntry* entries = nullptr;
};

// Binds a camera source to window index (1..16) of wall window windowId.
int KelCGIBindDeviceWall(KEL_CGI cgi, int windowId, int index, const WallBindInfo* info);
// buffer: 1056 bytes; the first 16 hold the display text (NUL-terminated within them).
int KelCGIGetSystemDisplay(KEL_CGI cgi, char buffer[1056]);
// One entry per wall window that shows an output, in window order.
int KelCGIGetWallWindowConfig(KEL_CGI cgi, KelCGIWallWindowAnswer* answer);
// Splits wall window windowId (mode 0..4); its bound sources go.
int KelCGISetPreviewMode(KEL_CGI cgi, int windowId, int mode);
// Unbinds the source of window index of wall window windowId. wall is 0.
int KelCGISetClearWindow(KEL_CGI cgi, int wall, int windowId, int index);
// Starts or stops decoding of window index of wall window windowId.
int KelCGISetChannelDecoding(KEL_CGI cgi, int windowId, int index, bool on);
// Shows output outputId (1-based) in wall window windowId.
int KelCGIBindOutputToWall(KEL_CGI cgi, int outputId, int windowId);
// buffer: a KelCGIWallConfig (1608 bytes).
int KelCGIGetWallConfig(KEL_CGI cgi, void* buffer);
// Lays the wall out as rows x columns (1..10 each, at most 100 windows); the windows start empty.
int KelCGIModifyWallConfig(KEL_CGI cgi, int rows, int columns);
// Takes the output off wall window windowId, with its sources.
int KelCGIUnbindWall(KEL_CGI cgi, int windowId);
