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
// 1 recordings, 2 pictures (a descriptor per picture, its URI the address it is fetched from).
// Each found file becomes one descriptor: URI the file's playback address (KelDevice.h:
// KelDevicePlaybackUrl) ending in "&filename=<the device's name of the file>", that name as the
// file name, times, channel (0-based), length in bytes, record type, kind 2 (a device file), video
// codec 1 (H.264). A device's recording comes as files of at most an hour, cut on the hour. The
// parameter's record types are flags (bit 0 schedule, bit 1 motion event, bit 2 alarm, bit 4
// manual); a device file's descriptor carries the device's file type code of KelRecordFileType (0
// schedule, 1 motion, 2 alarm, 3 manual), so that 1 and 2 are the event recordings, as the file
// lists read them.
//
// Event search parameters (IFSSearchEvtParam): span, SetEventMask the device's event-type mask
// of KelEventMask (0x2 local alarm input, 0x4 motion detection; 0 every kind; bits of kinds the
// device never raises find nothing), SetSourceMask the channel (the one bit of channel - 1; a
// mask with more bits or none: every channel), SetEventType a smart subtype (32 to 48: only events
// of that kind, whatever the mask). Records of 28 bytes (KelDevicePackEvent, kind byte 1 alarm
// input, 2 motion, 32-48 the smart subtype, duration where the recording of the event is known)
// are appended in time order.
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

// Event-type bits of an event search's mask.
namespace KelEventMask {
enum : uint32_t { AlarmLocal = 0x2, Motion = 0x4 };
}

// Record type codes of a device file's descriptor.
namespace KelRecordFileType {
enum : int { Schedule = 0, Motion = 1, Alarm = 2, Manual = 3 };
}
// The code of a recording of the given KelRecordType flags (the most telling one: alarm, then
// motion, then manual; schedule otherwise).
inline int KelRecordFileTypeOf(int flags)
{
    if (flags & KelRecordType::Alarm)
        return KelRecordFileType::Alarm;
    if (flags & KelRecordType::Motion)
        return KelRecordFileType::Motion;
    if (flags & KelRecordType::Manual)
        return KelRecordFileType::Manual;
    return KelRecordFileType::Schedule;
}

int KelMediaSearch(const char* url, IKelFSSearchParam* param, CKelFileDescList* out, int flags, const char* key1,
                   const char* key2);
int KelEventSearch(const char* url, IFSSearchEvtParam* param, IKelEventList* out, int flags, const char* key1,
                   const char* key2);
int KelMediaSearchCreate(KEL_MEDIASEARCH* search, const char* url, IKelFSSearchParam* param, const char* key1,
                         const char* key2);
int KelMediaSearchAVDays(KEL_MEDIASEARCH search, uint32_t* mask);
int KelMediaSearchNext(KEL_MEDIASEARCH search, CKelFileDescList* out, int max);
int KelMediaSearchDelete(KEL_MEDIASEARCH search);

// Record searches that another library answers (the recording service): a search of a
// "kelfs://" address, or one that names CUIDs, goes to the registered function instead of a
// device. It fills out and answers as KelMediaSearch does. Process-wide; null removes it.
typedef int (*KelRecorderSearchFn)(void* context, const char* url, IKelFSSearchParam* param, CKelFileDescList* out,
                                   const char* key1, const char* key2);
void KelCoreSetRecorderSearch(KelRecorderSearchFn fn, void* context);

// Recorder disks attached to this computer. A disk is a folder that holds the disk file
// system's index (".kelfs/index.json"). KelDiskSearchCreate takes the address "kelfs://local/"
// (else -9) and, optionally, folders to look in besides the mounted volumes' roots (each folder
// itself, its subfolders and theirs, three levels down; null or an empty list: the user's data
// folder, where the recording services keep their disks). KelDiskSearch appends each disk's
// folder (UTF-8) to out: 0, -4 without handle or list. Nothing is written to any disk.
typedef void* KEL_DISKSEARCH;
class CKelList;
int KelDiskSearchCreate(KEL_DISKSEARCH* search, const char* address, CKelList* folders);
int KelDiskSearch(KEL_DISKSEARCH search, CKelList* out);
int KelDiskSearchDelete(KEL_DISKSEARCH search);
// True when folder is a recorder disk (holds the index).
bool KelIsDiskFolder(const char* folder);
// A record search of a disk folder, as KelMediaSearch answers it for a disk's name: every
// finished file, of either stream, of the channels of the mask (bit n-1 channel n) that overlaps
// the span. Descriptors:
// URI "kelfs://local/disk=<folder>&path=<file, percent-encoded>&filename=<block>_<no>_<serial>_
// <channel-1>_<stream>_0000" (hex), times, size, codec, picture size, kind 2. 0, -3 nothing
// found, -9 a bad parameter (no list or parameter, no channel, a span that ends before it
// starts, a folder that is no disk).
int KelDiskFolderSearch(const char* folder, const IKelFSSearchParam* param, CKelFileDescList* out);
