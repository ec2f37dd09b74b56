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
// JPEGs allocated with malloc (scene, vehicle, plate crop); slots it does not fill stay null.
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

// The pass-record search sends and reads the same blocks under these names.
using LprPassQuery = PlateSearchRequest;
using LprPassItem = PlateSearchEntry;
using LprPassList = PlateSearchResult;
using LprPassPics = PlatePictureSet;

// Searches the records. timeoutMs: how long the caller waits for the answer at most (0: the
// layer's IO time-out, KelDeviceNetSettings::ioTimeoutMs). On success result is zeroed and filled
// (count clamped to MaxEntries, texts cut to their widths); on failure it is left as it was.
// -6 a bad request (no channel, a time that is not one), -10 a device without plate records.
int KelCGIGetPlateInfo(KEL_CGI cgi, const PlateSearchRequest* request, PlateSearchResult* result, int timeoutMs);
// Fetches the pictures of entries first .. first + number - 1 of result (a run outside the
// result's entries is cut to them). Slots already holding a picture are freed before they are
// filled again. On failure the slots asked for are freed and null.
int KelCGIGetPlatePic(KEL_CGI cgi, const PlateSearchResult* result, PlatePictureSet* pictures);

// --- Plate libraries and quick add.
#pragma pack(push, 1)
// What to do with the libraries: operation 0 lists them, 1 adds one named name, 2 deletes
// library, 3 renames library to name (when name is not empty) and sets its enable flag (when
// enabled is not empty). Operations write only the fields they use; the caller zeroes the rest.
struct PlateLibraryQuery
{
    enum Operation : int32_t { List = 0, Add = 1, Delete = 2, Update = 3 };
    int32_t operation;    // @0
    int32_t library;      // @4  the library's number (delete and update)
    uint8_t reserved[4];  // @8
    char enabled[8];      // @12 "true" / "false", or empty to leave the flag as it is
    char name[32];        // @20 UTF-8 (add and update)
};
struct PlateLibraryEntry
{
    uint8_t reserved[4];  // @0
    int32_t number;       // @4  the library's number on the device
    int32_t count;        // @8  plates in the library
    char enabled[8];      // @12 "true" / "false": whether a camera compares plates with it
    char name[32];        // @20 UTF-8
};
struct PlateLibraryList
{
    enum : int { MaxLibraries = 16 };
    int32_t count;        // @0  0..MaxLibraries
    PlateLibraryEntry entries[MaxLibraries]; // @4
};
// One plate to add.
struct PlateAddEntry
{
    int32_t plateKey;     // @0   0 a new plate
    int32_t inUse;        // @4   1 the entry is sent
    char validity[24];    // @8   "true" with a validity period, "false" valid without limit
    char start[24];       // @32  start of validity "yyyy-MM-dd HH:mm:ss", empty without one
    char end[24];         // @56
    char plate[24];       // @80  plate number, UTF-8
    char owner[176];      // @104 owner name, UTF-8
};
struct PlateAddRecord
{
    enum : int { MaxEntries = 10000 };
    uint32_t library;     // @0  the library the plates go into
    int32_t count;        // @4  entries sent, 1..MaxEntries
    uint8_t reserved[4];  // @8
    PlateAddEntry entries[MaxEntries]; // @12
};
// A plate the device refused.
struct PlateAddRefusal
{
    int32_t position;     // @0  1-based entry of the request
    int32_t code;         // @4  -1 no plate, -10 already there, -11 not letters and digits,
                          //     -14 the library is full, -2 / -13 validity period
    uint8_t reserved[36]; // @8
};
struct PlateAddResult
{
    enum : int { MaxRefusals = 20000 };
    uint8_t reserved[4];  // @0
    int32_t refused;      // @4  refusals filled, 0..MaxRefusals
    PlateAddRefusal refusals[MaxRefusals]; // @8
};
#pragma pack(pop)

static_assert(sizeof(PlateLibraryQuery) == 52 && offsetof(PlateLibraryQuery, library) == 4 &&
                  offsetof(PlateLibraryQuery, enabled) == 12 && offsetof(PlateLibraryQuery, name) == 20,
              "a plate library query is 52 bytes");
static_assert(sizeof(PlateLibraryEntry) == 52 && offsetof(PlateLibraryEntry, number) == 4 &&
                  offsetof(PlateLibraryEntry, count) == 8 && offsetof(PlateLibraryEntry, enabled) == 12 &&
                  offsetof(PlateLibraryEntry, name) == 20,
              "plate library entries");
static_assert(sizeof(PlateLibraryList) == 836, "a plate library list is 4 + 16 x 52 bytes");
static_assert(sizeof(PlateAddEntry) == 280 && offsetof(PlateAddEntry, validity) == 8 && offsetof(PlateAddEntry, start) == 32 &&
                  offsetof(PlateAddEntry, end) == 56 && offsetof(PlateAddEntry, plate) == 80 &&
                  offsetof(PlateAddEntry, owner) == 104,
              "plate add entries");
static_assert(sizeof(PlateAddRecord) == 2800012 && offsetof(PlateAddRecord, entries) == 12, "a plate add record");
static_assert(sizeof(PlateAddRefusal) == 44, "plate refusals are 44 bytes");
static_assert(sizeof(PlateAddResult) == 880008 && offsetof(PlateAddResult, refused) == 4 &&
                  offsetof(PlateAddResult, refusals) == 8,
              "a plate add result");

// Operation 0 of query: the device's libraries into list (zeroed first; count clamped to
// MaxLibraries, names cut to their field). Operations 1-3 change the libraries and leave list as
// it was; the device refuses a name over 31 bytes with -1000, a name another library bears with
// -2000, a seventeenth library with -14, an unknown library with -7. Other operations: -6. On
// failure list is left as it was. The call has no time-out of its own: the connection's apply.
int KelCGIOptPlateLib(KEL_CGI cgi, const PlateLibraryQuery* query, PlateLibraryList* list);
// Adds the entries in use of record to its library; result is zeroed, then holds the refused
// entries (count clamped to MaxRefusals). Plates the device took stay in the library. -6 a bad
// record (count outside 1..MaxEntries), -10 a device without plate libraries, -7 no such library.
// timeoutMs as for KelCGIGetPlateInfo.
int KelCGIAddPlate(KEL_CGI cgi, const PlateAddRecord* record, PlateAddResult* result, int timeoutMs);

// --- Plate library management: the plates of a library, listed, added, changed and deleted.
// The records of the library page. A library is a PlateLibraryEntry, its list a
// PlateLibraryList and a library request a PlateLibraryQuery (the Lpr names below); the add
// result is the quick add's.
#pragma pack(push, 1)
// One plate. Texts: validity, status, start, end and plate ASCII; owner UTF-8.
struct LprPlateItem
{
    int32_t plateId;      // @0   the device's id of the plate; 0 in a request adding a new plate
    int32_t itemNo;       // @4   numbers the items of a request from 1; lists: the device's numbering
    char validity[8];     // @8   "true" with a validity period, "false" without
    char status[16];      // @16  lists only: "active", "expired", else not yet active
    char start[24];       // @32  "yyyy-MM-dd HH:mm:ss" in lists; zero without a validity period
    char end[24];         // @56
    char plate[24];       // @80
    char owner[36];       // @104
};
// A plate list request.
struct LprPlateQuery
{
    int32_t libraryId;    // @0
    uint8_t reserved[24]; // @4
};
// Every plate of a library (there is no paging).
struct LprPlateList
{
    enum : int { MaxPlates = 20000 };
    int32_t count;        // @0   0..MaxPlates
    LprPlateItem items[MaxPlates]; // @4
};
struct LprPlateAddReq
{
    enum : int { MaxPlates = 20000 };
    int32_t libraryId;    // @0
    int32_t count;        // @4   items sent, 1..MaxPlates
    uint8_t reserved[4];  // @8
    LprPlateItem items[MaxPlates]; // @12
};
struct LprPlateDelItem
{
    int32_t plateId;      // @0
    int32_t sequence;     // @4   from 1
    char plate[24];       // @8
};
// Deletes the listed plates, or (expired "true", count 0) every expired plate of the library.
struct LprPlateDelReq
{
    enum : int { MaxPlates = 20000 };
    int32_t libraryId;    // @0
    int32_t count;        // @4   entries, 0..MaxPlates
    uint8_t reserved[4];  // @8
    int32_t rowPlateId;   // @12  the plate when one plate is deleted from its own row, else 0
    char expired[8];      // @16  "true": every expired plate
    LprPlateDelItem items[MaxPlates]; // @24
};
// Changes one plate to item's values.
struct LprPlateUptReq
{
    int32_t plateId;      // @0
    int32_t libraryId;    // @4
    uint8_t reserved[4];  // @8
    char empty[24];       // @12  an empty text
    LprPlateItem item;    // @36
};
#pragma pack(pop)

using LprPlateAddStatus = PlateAddRefusal;
using LprPlateAddResult = PlateAddResult;
using LprLibItem = PlateLibraryEntry;
using LprLibList = PlateLibraryList;
using LprLibReq = PlateLibraryQuery;

static_assert(sizeof(LprPlateItem) == 140 && offsetof(LprPlateItem, validity) == 8 && offsetof(LprPlateItem, status) == 16 &&
                  offsetof(LprPlateItem, start) == 32 && offsetof(LprPlateItem, end) == 56 &&
                  offsetof(LprPlateItem, plate) == 80 && offsetof(LprPlateItem, owner) == 104,
              "a plate item is 140 bytes");
static_assert(sizeof(LprPlateQuery) == 28, "a plate list request is 28 bytes");
static_assert(sizeof(LprPlateList) == 2800004 && offsetof(LprPlateList, items) == 4, "a plate list is 4 + 20000 x 140 bytes");
static_assert(sizeof(LprPlateAddReq) == 2800012 && offsetof(LprPlateAddReq, items) == 12, "a plate add request");
static_assert(sizeof(LprPlateDelItem) == 32 && offsetof(LprPlateDelItem, plate) == 8, "plate delete entries are 32 bytes");
static_assert(sizeof(LprPlateDelReq) == 640024 && offsetof(LprPlateDelReq, rowPlateId) == 12 &&
                  offsetof(LprPlateDelReq, expired) == 16 && offsetof(LprPlateDelReq, items) == 24,
              "a plate delete request");
static_assert(sizeof(LprPlateUptReq) == 176 && offsetof(LprPlateUptReq, empty) == 12 && offsetof(LprPlateUptReq, item) == 36,
              "a plate change request");
static_assert(sizeof(LprPlateAddResult) == 880008, "a plate add result");

// Texts of the requests are read within their widths. timeoutMs: how long the caller waits for
// the answer at most (0: the layer's IO time-out, KelDeviceNetSettings::ioTimeoutMs).
// Every plate of query's library into list (zeroed first; count clamped to MaxPlates, texts cut
// to their widths). -7 no such library, -10 a device without plate libraries.
int KelCGIGetPlate(KEL_CGI cgi, const LprPlateQuery* query, LprPlateList* list, int timeoutMs);
// Adds the items of request to its library; result is zeroed, then holds an entry for each
// refused item (its item number and code): -1 an empty plate, -2 a time that is not one, -13
// a period that ends before it starts, -10 already in the library, -11 not letters and digits,
// -14 the library full. Plates taken stay. -6 a count outside 1..MaxPlates, -7 no such library.
int KelCGIAddPlate(KEL_CGI cgi, const LprPlateAddReq* request, LprPlateAddResult* result, int timeoutMs);
// Deletes the listed plates of the library (unknown ids are skipped), or every expired one.
// -6 a count outside 0..MaxPlates, -7 no such library.
int KelCGIDelPlate(KEL_CGI cgi, const LprPlateDelReq* request, int timeoutMs);
// Changes one plate; the device answers the per-plate codes of an add, and -7 for an unknown
// library or plate.
int KelCGIUptPlate(KEL_CGI cgi, const LprPlateUptReq* request, int timeoutMs);
