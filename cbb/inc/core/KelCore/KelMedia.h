#pragma once

// Common ground of the media engine: handles, result codes, notice codes and settings.
//
// Every call answers 0 on success. Callbacks (stream notices) arrive on engine threads with the
// shape fn(context, code, p1, p2, p3) of IKelCallback:
//   p1  the sender's handle (player or download; never null),
//   p2  a CPacket* (may be null) that carries one reference for the receiver, who releases it,
//   p3  a CKelMsg* borrowed for the call: error = the status value, param0 = the CKelFileDesc the
//       notice concerns (2116), url = the source (with credentials; never log it).
// No callback runs after the matching Detach call has returned, and none after Stop/Delete.
// Exception to "engine threads": the 4101 of a failed open comes on the thread that called
// Open, before Open returns.
// A live channel that the device has but cannot show yet (CameraRefused or NoVideoSource from
// the device) opens: once started, the player tells that status as 2104 on
// its thread, asks the device again every sourceRetryMs (a changed answer is told again) and
// plays as soon as the device gives the stream; its first key frame follows.

#include <KelBase/IKelCallback.h>

class CKelString;

#include <cstdint>
#include <string>

typedef void* KEL_PLAYER;
typedef void* KEL_TASK;
typedef void* KEL_DOWNLOAD;

namespace KelMediaError {
enum : int {
    Timeout = -2,          // no answer within the open or read time-out
    NotFound = -3,         // nothing found (searches), no more data
    BadHandle = -4,        // null or unknown handle, missing argument
    BadParameter = -9,     // bad address, no source opened, nothing to work on
    NotSupported = -10,    // mode, codec or call the source does not support
    DiskFull = -22,        // the target's disk is full
    HostNotFound = -28,    // host unknown or nobody listens at the address
    Unauthorized = -29,    // the source refused the credentials
    NoSuchFile = -34,      // the file or path does not exist (404 included)
    NoVideo = -42,         // the source carries no video stream
    BadCodec = -43,        // a video codec the engine does not decode
    CameraRefused = -120,  // a recorder's channel: the camera refuses the recorder's password
    StreamLost = -121,     // the stream ended unexpectedly (connection lost)
    NoVideoSource = -122,  // a recorder's channel has no camera behind it
    WriteFailed = -50,     // a target file could not be created or written
};
}

namespace KelNotice {
enum : unsigned {
    StreamStatus = 2104,  // status value in the packet and message: 0 stream gone, < 0 error
    Frame = 2106,         // an encoded video frame (packet: bytes, key flag, size, time)
    FileChanged = 2116,   // the player moved on to another file of its list (message param0, and
                          // the message URL is that file's address, "...&filename=<name>"); the
                          // file a list opens in is named once as well when it starts to play
    Draw = 1101,          // draw callback: a picture was presented (p1 the player); one a picture
    PlayEnd = 2118,       // end of data of the whole list (or of a file stream)
    LoginStatus = 4101,   // result of a live open: status 0 ok-with-no-stream, < 0 the error
    Offline = 4102,       // the live source went away after it had played (status < 0)
    SegmentDone = 4201,   // a download wrote one complete file (message param0: const char* path)
    DownloadEnd = 4202,   // a download ended; message error = its end code (0 complete)
};
}

// Settings of the engine (process-wide). Time-outs in milliseconds.
struct KelCoreSettings
{
    int openTimeoutMs = 5000;  // opening a source (connect, handshake, first stream facts)
    int readTimeoutMs = 8000;  // no data for that long ends a stream with Timeout
    // Threads per decoder; 0 sizes them to the work when a decoder opens: one for a live stream
    // under 1280 x 720 (a camera's picture is rarely cut in several slices) and for a file that
    // one thread decodes at its play rate with time to spare (up to 1080p at 60 pictures a
    // second; a speed change chooses again), else what the open decoders leave of the cores,
    // from one to four. A single large live cell or a fast file gets four, a wall of cells one
    // each; all decoders together stay within the cores, but for the one thread each has.
    int decodeThreads = 0;
    bool rtspOverTcp = true;   // default transport of "rtsp://" (KelPlayerOpen flags override)
    int64_t maxRecordBytes = 0; // test aid: writes beyond this many bytes fail as a full disk (0 = off)
    bool unpacedFiles = false;  // files play as fast as they decode (throughput measurements)
    int sourceRetryMs = 1000;   // a live channel the device has no video for yet is asked again after this
    // Hardware decoding (players with KelPlayerEnableHWDecoder on): FFmpeg device types tried in
    // order; the first that opens for the codec decodes, none: software.
    std::string hwDeviceTypes = "vaapi,vdpau,cuda,qsv,vulkan";
};
KelCoreSettings KelCoreGetSettings();
void KelCoreSetSettings(const KelCoreSettings& settings);

// Sources of other kinds ("vesk://" device streams): a resolver turns such a URL into one the
// engine opens itself (an "rtsp://" URL with credentials, a file). Called on the opening thread;
// returns 0 and fills resolved, or the error code the open then returns. One resolver per
// scheme (lower case, without "://"); null fn removes it. Players, downloads and local
// recordings all go through it.
typedef int (*KelUrlResolver)(void* context, const char* url, CKelString* resolved);
void KelCoreSetUrlResolver(const char* scheme, KelUrlResolver fn, void* context);

// Lifetime: optional; the engine also works without them. The configuration file is accepted
// for the callers' sake and not read.
int KelCoreInitialize(const char* config);
int KelCoreInvalidate();
