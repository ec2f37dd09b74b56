#pragma once

// Plate records of plate-recognition devices over the device CGI (KelNetCGIPlate.cpp): a text
// search of the alarm or pass records kept on the device, then the pictures of a run of the
// records found. The records are wire blocks shared with the pages: fixed sizes and offsets,
// little-endian integers, texts UTF-8 padded with zero bytes to their width (a text that fills
// its width has no zero byte; readers read it by width).

#include <KelNetCGI/KelNetCGI.h>

#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
// What to search. The caller zero-fills the block (the channel text constructed empty) first.
struct PlateSearchRequest
{
    int32_t maxCount;     // @0   records to return at most (the pages ask 1..500)
    uint8_t reserved[4];  // @4
    std::string channels; // @8   1-based channel numbers in decimal joined by ",", e.g. "3,1"
    char start[20];       // @40  "yyyyMMddThhmmssZ": the device's local time, whatever the Z says
    char end[20];         // @60
    char plate[32];       // @80  plate number or a part of it; empty: every plate
    char list[32];        // @112 list selector: "All", "Allowlist", "Blocklist",
                          //      "Successful Recognition", "Strange Plate"
    char kind[16];        // @144 record kind: "all", "success_rec", "strange", "detect"
};

// One record found. The first 72 bytes are this library's: the picture query sends them back.
struct PlateSearchEntry
{
    uint32_t recordId;    // @0   the device's number of the record
    uint32_t channel;     // @4   the 1-based channel that captured it
    int64_t captureSecs;  // @8   its capture time, seconds since the epoch
    uint8_t reserved[56]; // @16
    char time[20];        // @72  capture time "yyyyMMddThhmmssZ" (the device's local time)
    char plate[32];       // @92  plate number
    char extra[16];       // @124 the text after the plate (colour of the plate)
    char list[16];        // @140 the device's list verdict ("success", "strange", "allowlist", ...)
};

struct PlateSearchResult
{
    enum : int { MaxEntries = 1040 };
    int32_t count;        // @0   entries filled, 0..MaxEntries
    uint8_t reserved[24]; // @4
    PlateSearchEntry entries[MaxEntries]; // @28
};

// The pictures of a run of entries of a result. The caller sets number and first; the library
// fills the slots of entries first .. first + number - 1 with zero-terminated Base64 texts of
// JPEGs allocated with malloc (plate crop, vehicle, scene); slots it does not fill stay null.
// Whoever takes a pointer out of a slot owns it and frees it with free.
struct PlatePictureSet
{
    int32_t number;       // @0
    int32_t first;        // @4   0-based index into the result
    char* pictures[3][PlateSearchResult::MaxEntries]; // @8, @8328, @16648
};
#pragma pack(pop)

static_assert(sizeof(std::string) == 32, "the channel text of a plate search is a 32-byte string object");
static_assert(sizeof(PlateSearchRequest) == 160, "a plate search request is 160 bytes");
static_assert(offsetof(PlateSearchRequest, channels) == 8 && offsetof(PlateSearchRequest, start) == 40 &&
                  offsetof(PlateSearchRequest, end) == 60 && offsetof(PlateSearchRequest, plate) == 80 &&
                  offsetof(PlateSearchRequest, list) == 112 && offsetof(PlateSearchRequest, kind) == 144,
              "plate search request offsets");
static_assert(sizeof(PlateSearchEntry) == 156, "a plate search entry is 156 bytes");
static_assert(offsetof(PlateSearchEntry, time) == 72 && offsetof(PlateSearchEntry, plate) == 92 &&
                  offsetof(PlateSearchEntry, extra) == 124 && offsetof(PlateSearchEntry, list) == 140,
              "plate search entry offsets");
static_assert(sizeof(PlateSearchResult) == 162268, "a plate search result is 28 + 1040 x 156 bytes");
static_assert(offsetof(PlateSearchResult, entries) == 28, "plate search entries start at 28");
static_assert(sizeof(PlatePictureSet) == 24968, "a plate picture set is 24968 bytes");
static_assert(offsetof(PlatePictureSet, pictures) == 8, "plate picture slots start at 8");

// Searches the records. timeoutMs: how long the caller is prepared to wait; each read of the
// answer is bounded by the connection's own time-outs. On success result is zeroed and filled
// (count clamped to MaxEntries, texts cut to their widths); on failure it is left as it was.
// -6 a bad request (no channel, a time that is not one), -10 a device without plate records.
int KelCGIGetPlateInfo(KEL_CGI cgi, const PlateSearchRequest* request, PlateSearchResult* result, int timeoutMs);
// Fetches the pictures of entries first .. first + number - 1 of result (a run outside the
// result's entries is cut to them). Slots already holding a picture are freed before they are
// filled again. On failure the slots asked for are freed and null.
int KelCGIGetPlatePic(KEL_CGI cgi, const PlateSearchResult* result, PlatePictureSet* pictures);
