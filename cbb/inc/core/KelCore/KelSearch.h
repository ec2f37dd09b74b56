#pragma once

// Searches of the media engine over a device's recordings (synchronous; any thread).
//
// url: the device's address "vesk://[user[:password]@]host:port[/...]". key1/key2: the device's
// access key (the same twice) opens the device in place of the address's user and password;
// null or "" uses the address's (the masked "*****" of the data model is refused with -9 before
// the device is asked). The fourth argument (flags) is accepted and not read.
//
// Results: 0; -3 nothing (more) found; -9 a bad parameter (null list or parameter, no channel in
// the masks, a span that ends before it starts, an address that is not "vesk://"); the device
// codes of KelDevice.h (-1 unreachable, -2 timed out, -29/-30/-32 login refused) otherwise.
//
// Record search parameters (IKelFSSearchParam): channels from the four channel masks (channel n
// is bit (n - 1) mod 64 of word (n - 1) / 64), SetStreamType 0 main / 1 sub, SetRecordType a mask
// of KelRecordType bits (0xFFFF every type), SetTimeS/SetTimeE the span (local time), media type
// 1 recordings, 2 pictures (a descriptor per picture, its URI the address it is fetched from). Each found file becomes one descriptor:
// URI the file's playback address (KelDevice.h: KelDevicePlaybackUrl), times, channel (0-based),
// length in bytes, record type, kind 2 (a device file), video codec 1 (H.264). Record types are
// always flags (bit 0 schedule, bit 1 motion event, bit 2 alarm, bit 4 manual), here and in the
// parameter, never the numbers 0, 1, 4: one encoding for every search of the suite.
//
// Event search parameters (IFSSearchEvtParam): span, SetEventMask a mask of event kinds (bit
// kind - 1: 1 alarm input, 2 motion; 0 every kind), SetSourceMask the channel (the one bit of
// channel - 1; a mask with more bits or none: every channel). Records of 28 bytes
// (KelDevicePackEvent) are appended in time order.
//
// KelMediaSearchCreate keeps a search open: KelMediaSearchNext gives the next page of at most
// max (1..256) descriptors and -3 when there are no more; KelMediaSearchAVDays the days of the
// month of the start time (local) that hold recordings of the first channel of the masks, bit
// d - 1 for day d. KelMediaSearchDelete accepts null.

#include <KelCore/KelDevice.h>

#include <cstdint>

class IKelFSSearchParam;
class IFSSearchEvtParam;
class CKelFileDescList;
class IKelEventList;

typedef void* KEL_MEDIASEARCH;

int KelMediaSearch(const char* url, IKelFSSearchParam* param, CKelFileDescList* out, int flags, const char* key1,
                   const char* key2);
int KelEventSearch(const char* url, IFSSearchEvtParam* param, IKelEventList* out, int flags, const char* key1,
                   const char* key2);
int KelMediaSearchCreate(KEL_MEDIASEARCH* search, const char* url, IKelFSSearchParam* param, const char* key1,
                         const char* key2);
int KelMediaSearchAVDays(KEL_MEDIASEARCH search, uint32_t* mask);
int KelMediaSearchNext(KEL_MEDIASEARCH search, CKelFileDescList* out, int max);
int KelMediaSearchDelete(KEL_MEDIASEARCH search);
