#pragma once

// Smart-metadata streams: the results (faces, plates, bodies, vehicles) a device finds in a
// channel's pictures, delivered as IKelSmartFrame notices.
//
// Address: "vesk://host:port/mode=smart&idc=<channel, 1-based>[&ap=2]" (MediaHelper builds it).
// Transport: the device protocol (VeskProtocol.h) on the device's service port: log in, then
// Subscribe; the device sends Event frames, of which those with "type":"smart" and the stream's
// channel are smart results. Their "data" is a JSON text (KelSmartResultJson below). No new
// request kind is needed. Credentials: the user and password of the create call; when both are
// empty, the stream key (KelCoreSmartSetkey) is used as the device's access key.
//
// Notice 2131 on the stream's engine thread: fn(context, 2131, handle, IKelSmartFrame*, CKelMsg*)
// with the message's param0 = the stream's CKelUrl (const CKelUrl*), param1 = the result type as
// an integer in the pointer (KelSmartType; read with (int)(intptr_t)param1). Frame and message
// are lent for the call. A connection the device drops is opened again every reconnect interval
// until Stop; the notice 2104 tells of the loss (status < 0) and of the return (status 1).
// No notice runs after KelCoreSmartStop or a detach returned; Stop joins the thread; Delete stops
// first. Stop and Delete from a notice of the same stream are refused (-9).
//
// KelSmartResultJson (one result frame):
//   {"result": 0 face | 1 plate | 2 human | 3 vehicle,
//    "time": ms since the epoch (optional, arrival time otherwise),
//    "scene": base64 JPEG of the whole picture (optional),
//    "compare": base64 JPEG of the matched library face (optional),
//    "objects": [{"id": n, "box": [x, y, w, h], "picture": base64 JPEG (optional),
//                 "extra": base64 JPEG (optional), "similarity": tenths of a percent,
//                 "name": matched name, "plate": number, "country": text,
//                 "list": 0 none | 1 allow | 2 block}]}
// A device may send its binary frame instead (KelSmartFrameCodec.h), base64 in the result:
//   {"frame": base64 of the binary frame}
// A result that does not parse (JSON or binary), or with a result type outside 0..3, is
// dropped; KelCoreSmartGetLastError tells why.

#include <KelCore/KelMedia.h>

typedef void* KEL_SMART;

// mode: 1 (results with pictures); other values are accepted the same way. Null on a bad URL.
KEL_SMART KelCoreSmartCreate(const char* url, const char* user, const char* password, int mode);
int KelCoreSmartSetkey(KEL_SMART smart, const char* k1, const char* k2, const char* k3);
// One receiver; a second attach replaces the first. Null fn detaches.
int KelCoreSmartAttach(KEL_SMART smart, void* context, KelCallbackFn fn);
int KelCoreSmartDetach(KEL_SMART smart, void* context, KelCallbackFn fn);
// Starts the engine thread; the first connection is made there (a device that is down is tried
// again, so Start answers 0 for any well-formed stream).
int KelCoreSmartStart(KEL_SMART smart);
int KelCoreSmartStop(KEL_SMART smart);
// Null and a handle already deleted: -4.
int KelCoreSmartDelete(KEL_SMART smart);
// The reason the last dropped result of the stream was dropped: its KelSmartFrameError code
// (0 none yet), its text into text (UTF-8, NUL-ended, cut to size; may be null) and the number
// of dropped results so far into count (may be null). -4 for a bad handle.
int KelCoreSmartGetLastError(KEL_SMART smart, char* text, int size, int* count = nullptr);

namespace KelNoticeSmart {
enum : unsigned { SmartFrame = 2131 };
}

struct KelSmartSettings
{
    int reconnectMs = 1000; // a dropped connection is tried again after this
    int pollMs = 100;       // how often the thread looks at the stop flag while waiting
};
void KelSmartSetSettings(const KelSmartSettings& settings);
KelSmartSettings KelSmartGetSettings();
