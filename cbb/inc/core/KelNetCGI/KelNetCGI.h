#pragma once

// HTTP-CGI client of a device: create a connection, make any number of calls on it until it is
// deleted (each call is a request of its own, so a connection may be kept open for long), delete
// it. Calls block and answer 0 on success; one connection serves one thread at a time. HTTP on
// the device's HTTP port, digest or basic authentication;
// time-outs are those of KelDeviceGetNetSettings (-2 on expiry). Credentials go only as the
// device's challenge asks: Digest when it offers Digest, Basic only when Basic is all it offers;
// a 401 with neither is answered with nothing and the call fails with -10. An answer ends where
// its Content-Length or its last chunk says; one that is malformed or larger than the client
// takes fails with -1. Face lists, face pictures and face monitoring tasks: KelNetCGIFace.h.

#include <cstdint>
#include <map>
#include <string>

// An open CGI connection; null when none.
typedef void* KEL_CGI;

// url: "http[s]://[user:password@]host:port[/...]" where port is the device's HTTP port. The
// credentials are those of the device account, or its access key twice; a
// URL without them is refused. 0, or -1 no such device / offline, -29 wrong password,
// -30 unknown user, -32 locked, -6 not a URL. *cgi is null on failure.
int KelCGIConfigCreate(KEL_CGI* cgi, const char* url);
// The same with flags. An "https://" URL goes over TLS and the device's certificate must be one
// the system trusts for that host (else -1 and nothing is sent). KelCGIDigestOnly: the password
// is sent only as a Digest answer; a device that offers Basic alone is refused (-10).
enum : unsigned { KelCGIDigestOnly = 1 };
int KelCGIConfigCreate(KEL_CGI* cgi, const char* url, unsigned flags);
// Null is accepted and ignored.
int KelCGIConfigDelete(KEL_CGI cgi);

// Recording state of one channel; entry i belongs to the device's channel i + 1.
#pragma pack(push, 1)
struct KelCGIRecordStatusEntry
{
    uint32_t channel;   // @0  1-based channel number
    uint32_t recording; // @4  1 recording, 0 not
    char name[84];      // @8  channel name, UTF-8, NUL-terminated
};
#pragma pack(pop)
static_assert(sizeof(KelCGIRecordStatusEntry) == 92, "record status entries are 92 bytes");

// What KelCGIGetRecordStatus fills. The entries are allocated by the library and stay valid after
// KelCGIConfigDelete, until KelCGIFreeRecordStatus or the next KelCGIGetRecordStatus on the same
// record (which frees the previous entries first). Start with {0, nullptr}.
struct KelCGIRecordStatus
{
    int32_t count = 0;
    KelCGIRecordStatusEntry* entries = nullptr;
};

// One entry per video channel of the device. On failure the record is left empty.
int KelCGIGetRecordStatus(KEL_CGI cgi, KelCGIRecordStatus* status);
// Frees the entries and empties the record; null and empty records are accepted.
void KelCGIFreeRecordStatus(KelCGIRecordStatus* status);

// --- Channel features. ch is the 1-based channel. Records are zero-filled by the caller; on
// failure they are left as they were. A device without the feature answers -10.
#pragma pack(push, 1)
// Channel ability: words[0] is the channel in; the reply fills words[1..8]. words[5] == 1: the
// channel drives an alarm output; words[7] == 1: 3D positioning; words[8] == 1: wiper.
struct KelCGIChannelAbility
{
    uint32_t words[9];
};
// Warning light and whistle (siren) of a channel.
struct KelCGILightWhistle
{
    int32_t light;          // @0  1 on
    int32_t whistle;        // @4  1 on
    uint8_t lightPresent;   // @8  the channel has a warning light
    uint8_t whistlePresent; // @9  ... a whistle
    uint8_t reserved[6];
};
// Alarm output status of a channel.
struct KelCGIAlarmStatus
{
    uint8_t reserved[16];
    int32_t output; // @16 1-based output of the channel
    char state[8];  // @20 "on" or "off", NUL-terminated
};
#pragma pack(pop)
static_assert(sizeof(KelCGIChannelAbility) == 36, "channel ability is 9 words");
static_assert(sizeof(KelCGILightWhistle) == 16, "light and whistle record is 16 bytes");
static_assert(sizeof(KelCGIAlarmStatus) == 28, "alarm status is 28 bytes");

int KelCGIConfigGetChannelAbility(KEL_CGI cgi, KelCGIChannelAbility* ability);
int KelCGIConfigGetWarnningLightWhistle(KEL_CGI cgi, int ch, KelCGILightWhistle* reply);
// The device toggles the light / the whistle.
int KelCGIConfigSetWarnningLight(KEL_CGI cgi, int ch);
int KelCGIConfigSetWhistle(KEL_CGI cgi, int ch);
// Image stitching: config[0] switch (the channel stitches), config[1] distance in metres; the
// set takes the distance of {0, distance, 0, 0}.
int KelCGIConfigGetImageStitchingConfig(KEL_CGI cgi, int ch, int32_t config[4]);
int KelCGIConfigSetImageStitchingConfig(KEL_CGI cgi, int ch, const int32_t config[4]);
int KelCGIGetAlarmStatus(KEL_CGI cgi, int ch, KelCGIAlarmStatus* status);
// state 1 on, 0 off.
int KelCGISetAlarmOutSwitch(KEL_CGI cgi, int ch, int output, int state);
// 3D positioning: the view goes to the box (from, to) drawn on the picture, coordinates in a
// 0..8191 square of the picture; op is passed on (the zoom is taken from the box).
int KelCGISetPTZ3DLocate(KEL_CGI cgi, int ch, int fromX, int fromY, int toX, int toY, int op);

// --- PTZ of IoT cameras and the wiper (KelNetCGIPtz.cpp). A preset record is 136 bytes
// (little-endian): u32 0, u32 number, char[128] zero-terminated name; a list is 32 of them
// (4352 bytes; number 0 an empty slot) with UTF-8 names. An added preset takes the camera's next
// free number; its name is the Base64 text of the UTF-8 name. A device without the feature
// answers -10; a missing preset or a full list -6.
int KelCGIConfigGetIOTPresetList(KEL_CGI cgi, unsigned char list[4352]);
int KelCGIConfigIOTPresetGoto(KEL_CGI cgi, const unsigned char record[136]);
int KelCGIConfigAddPreset(KEL_CGI cgi, const unsigned char record[136]);
int KelCGIConfigDeletePreset(KEL_CGI cgi, const unsigned char record[136]);
// Wiper of a channel (1-based): on 1 starts it, 0 stops it.
int KelCGISetWiperSwitch(KEL_CGI cgi, int ch, int on);

// --- Alarm arming, IoT and keys. A device without the feature answers -10.
class CKelString;

// Arms (mode 0) or disarms (mode 1 or 3) the device's alarm handling from start to end (local
// times "yyyy-MM-dd hh:mm:ss", UTF-8). number: the arming number of a recorder (null or empty
// for a camera). Needs the device's arming ability.
int KelCGISetAlmDisarm(KEL_CGI cgi, int mode, const char* number, const char* start, const char* end);
// The arming number of a recorder.
int KelCGIGetAlmDisarmNumber(KEL_CGI cgi, CKelString& number);

// Storage of an IoT device: 328 bytes, zero-filled by the caller.
#pragma pack(push, 1)
struct KelCGIIOTDeviceStatus
{
    uint8_t reserved[172];
    int32_t totalMB; // @172
    int32_t freeMB;  // @176
    uint8_t reserved2[148];
};
#pragma pack(pop)
static_assert(sizeof(KelCGIIOTDeviceStatus) == 328, "IoT status record is 328 bytes");
int KelCGIIOTConfigGetDeviceStatus(KEL_CGI cgi, KelCGIIOTDeviceStatus* status);

// The IoT identity as JSON text ("d" kind, "m" model, "u" cloud id), UTF-8, NUL-terminated in
// a 1024-byte buffer.
int KelCGIConfigGetIOTQRCode(KEL_CGI cgi, char buffer[1024]);
// The key of the device's streams, at most 255 characters, NUL-terminated.
int KelCGIConfigGetExistKey(KEL_CGI cgi, char key[256]);
// The device's 128-byte ability block.
int KelCGIConfigGetABility(KEL_CGI cgi, char block[128]);

// A search by drawn area over one channel's recordings. type: 2 an object crosses the line,
// 3 an object is inside the rectangle, 1 any object, 10 / 11 / 12 a human / vehicle / bicycle.
// start and end: year, month, day, reserved, hour, minute, second (local time). area (areaSize
// bytes, at most 1024; the whole picture without one), little-endian 32-bit values in
// thousandths of the picture: 16 bytes x1, y1, x2, y2 (the line, or the rectangle of type 3);
// 32 bytes the four corners x, y of a drawn area (type 3); 1024 bytes 32 x 32 motion cells, one
// byte each row by row from the top left, non-zero marked (type 1: only objects in marked cells).
struct KelCGISmartSearchRequest
{
    int32_t type = 1;
    int32_t start[7] = {};
    int32_t end[7] = {};
    const unsigned char* area = nullptr;
    int32_t areaSize = 0;
};
// channel is 0-based. marks: one byte per second of the start's day, zeroed first, then the
// object's kind (2 human, 4 vehicle, 8 bicycle) on every second with a hit.
int KelCGIConfigSmartSearch(KEL_CGI cgi, int channel, const KelCGISmartSearchRequest* request, unsigned char marks[86400]);

// --- Users of the device.

// The rights of a device user as the device tells them (keys such as "Audio_07", channel 7 may be
// listened to). rights is emptied first; on failure it stays empty. -30 the device has no such
// user.
int KelCGIGetUserInfo(KEL_CGI cgi, const char* userName, std::map<std::string, bool>& rights);

// The days of one month (local time) on which a channel has recordings: bit d - 1 of days is
// day d. channel is 0-based; stream 1 main, 2 sub.
int KelCGIConfigGetRecordMonth(KEL_CGI cgi, int channel, int stream, int year, int month, uint32_t* days);

// --- Record search of IoT devices (KelNetCGIMedia.cpp). Records are little-endian; a time is
// eight 32-bit values: year, month, day, 0, hour, minute, second, 0 (local time).
#pragma pack(push, 1)
struct KelCGIMediaSearchRequest
{
    uint8_t mediaType;      // @0  1 recordings
    uint8_t recordType;     // @1  255 every type, else 0 schedule, 1 motion, 2 alarm, 3 manual
    uint8_t reserved[6];
    uint64_t channelMask;   // @8  bit n - 1: channel n (1..64)
    uint64_t channelMask2;  // @16 0
    uint8_t streamType;     // @24 1 sub stream, anything else the main stream
    uint8_t reserved2[3];
    uint32_t start[8];      // @28
    uint32_t end[8];        // @60
    uint8_t reserved3[36];
};
// One file found.
struct KelCGIMediaRecord
{
    uint32_t channel;       // @0  0-based
    uint32_t recordType;    // @4  0 schedule, 1 motion, 2 alarm, 3 manual
    uint32_t start[8];      // @8
    uint32_t end[8];        // @40
    uint32_t sizeKiB;       // @72
    uint32_t reserved;      // @76
    uint32_t reserved2;     // @80
    char fileName[80];      // @84 the device's name of the file, NUL-terminated
    uint8_t reserved3[164];
};
#pragma pack(pop)
static_assert(sizeof(KelCGIMediaSearchRequest) == 128, "media search request is 128 bytes");
static_assert(sizeof(KelCGIMediaRecord) == 328, "media search records are 328 bytes");

// What the device tells of itself before a search (model, kind); the answer may be ignored.
// info: 256 bytes, zero-filled and then "model\0" text of the device (may be null).
int KelCGIGetDeviceSpecialInfo(KEL_CGI cgi, void* info);
// The recordings of the channels of the mask within [start, end], in time order per channel.
// flags is accepted and not read. *records points at count records that the connection owns:
// valid until the next search on it or KelCGIConfigDelete. Nothing found: 0 with count 0.
// -6 a bad request (no channel, a time that is not one, an end before the start).
int KelCGIMediaSearch(KEL_CGI cgi, const KelCGIMediaSearchRequest* request, int flags,
                      const KelCGIMediaRecord** records, int* count);

// --- People counting (KelNetCGIPeopleFlow.cpp). Records are little-endian.
#pragma pack(push, 1)
// What to count. Texts are ASCII, padded with zero bytes.
struct PeopleFlowRequest
{
    char type[16];    // @0  "day", "week", "month", "year" or "custom"
    uint32_t channel; // @16 the device's channel, 1-based
    char time[32];    // @20 "yyyy-MM-ddt00:00:00z": the report's date; custom: its last day
                      //     as "yyyy-MM-ddt23:59:59z"
    char start[32];   // @52 custom: the first day as "yyyy-MM-ddt00:00:00z"; else zero bytes
};
struct PeopleFlowEntry
{
    uint32_t slot;   // @0  the device's slot word
    int32_t entered; // @4  people who entered
    int32_t exited;  // @8  people who left
};
struct PeopleFlowResult
{
    uint8_t reserved[16];           // @0
    int32_t count;                  // @16 entries as the device tells them (may lie outside 0..32)
    PeopleFlowEntry entries[32];    // @20 one per bucket of the report, in order
};
#pragma pack(pop)
static_assert(sizeof(PeopleFlowRequest) == 84, "people flow request is 84 bytes");
static_assert(sizeof(PeopleFlowEntry) == 12, "people flow entries are 12 bytes");
static_assert(sizeof(PeopleFlowResult) == 404, "people flow result is 404 bytes");

// The people who entered and left, per bucket of the report: hours of a day, Monday to Sunday,
// the days of a month, the months of a year, or the days of a custom range. result is zeroed and
// filled on success (at most 32 entries; count is the device's own); on failure it is left as it
// was. -10 a channel that does not count, -6 a bad request.
int KelCGIGetPeopleFlowCounting(KEL_CGI cgi, const PeopleFlowRequest* request, PeopleFlowResult* result);

// The device's general system data; the time is the device's own local time,
// "yyyy-MM-ddThh:mm:ss", NUL-terminated.
#pragma pack(push, 1)
struct KelCGISystemGeneral
{
    char name[16]; // @0   device name, UTF-8, cut to the field
    char time[32]; // @16  local time of the device
    char reserved[80];
};
#pragma pack(pop)
static_assert(sizeof(KelCGISystemGeneral) == 128, "the general system record is 128 bytes");
// Clears the record first. 0, or the call's failure.
int KelCGIGetSystemGeneral(KEL_CGI cgi, KelCGISystemGeneral* record);
