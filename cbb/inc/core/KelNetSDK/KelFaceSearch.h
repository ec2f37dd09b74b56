#pragma once

// Face search and the face databases of an intelligent device, over the device's HTTP port (its
// CGI base URL "http://<user>:<password>@<host>:<port>/", digest or basic authentication).
//
// A search runs on a thread of the library: each stored snapshot that matches comes to the
// attached callback as message 0 with the hit record (kind 0 sample layout, kind 1 feature
// layout), then the end as message 1 - also when the device drops the connection or stays silent
// longer than the read time-out of KelFaceSearchSettings. After KelFaceSearchDetach returns the
// callback is never called again. The record and its picture belong to the library and are valid
// only during the call.
//
// Lists and pictures handed out by pointer are allocated with malloc; the caller frees them.
// Every call returns 0 on success and a negative code otherwise (-6 a bad argument, -2 the device
// cannot be reached, -29 the device refused the account, -10 the device lacks the feature).

#include <cstddef>
#include <cstdint>

// Local time, whole seconds.
struct FaceSearchTime
{
    uint32_t year;
    uint32_t month;
    uint32_t day;
    uint32_t zero0;
    uint32_t hour;
    uint32_t minute;
    uint32_t second;
    uint32_t zero1;
};
static_assert(sizeof(FaceSearchTime) == 32, "FaceSearchTime is 32 bytes");

// Search by attributes (KelFaceSearchPictureAttr).
struct FaceAttrQuery
{
    uint64_t channelMask; // bit n-1: channel n
    FaceSearchTime start;
    FaceSearchTime end;
    int32_t gender;  // 0 any, 1 male, 2 female
    int32_t ageBand; // 0 any, 1-12
    int32_t glasses; // 0 any, 1 wearing, 2 not wearing
    int32_t maxResults[3];
    uint64_t zero;
};
static_assert(sizeof(FaceAttrQuery) == 104, "FaceAttrQuery is 104 bytes");
static_assert(offsetof(FaceAttrQuery, start) == 8 && offsetof(FaceAttrQuery, end) == 40, "FaceAttrQuery times");
static_assert(offsetof(FaceAttrQuery, gender) == 72 && offsetof(FaceAttrQuery, glasses) == 80, "FaceAttrQuery criteria");
static_assert(offsetof(FaceAttrQuery, maxResults) == 84 && offsetof(FaceAttrQuery, zero) == 96, "FaceAttrQuery tail");

struct FaceSampleSlot
{
    uint64_t picture; // address of the picture file's bytes, 0 for an empty slot
    uint32_t length;  // at most KelFaceSampleMaxBytes
    uint32_t zero;
};
static_assert(sizeof(FaceSampleSlot) == 16, "FaceSampleSlot is 16 bytes");

constexpr uint32_t KelFaceSampleMaxBytes = 131072;

// Search by sample faces, or by time span and channels only (KelFaceSearchPictureExt).
struct FaceSampleQuery
{
    FaceSampleSlot samples[5];
    uint64_t channelMask;
    FaceSearchTime start;
    FaceSearchTime end;
    int32_t sampleFlag; // 1 compare with the samples, 0 none
    float similarity;   // threshold in percent, 0-100
    int32_t source;     // 1 face database of the device, 2 local picture file
    uint32_t zero0;
    int32_t maxResults[2];
    uint8_t zero1[16];
};
static_assert(sizeof(FaceSampleQuery) == 192, "FaceSampleQuery is 192 bytes");
static_assert(offsetof(FaceSampleQuery, channelMask) == 80 && offsetof(FaceSampleQuery, start) == 88, "FaceSampleQuery mask");
static_assert(offsetof(FaceSampleQuery, end) == 120 && offsetof(FaceSampleQuery, sampleFlag) == 152, "FaceSampleQuery times");
static_assert(offsetof(FaceSampleQuery, similarity) == 156 && offsetof(FaceSampleQuery, source) == 160, "FaceSampleQuery criteria");
static_assert(offsetof(FaceSampleQuery, maxResults) == 168 && offsetof(FaceSampleQuery, zero1) == 176, "FaceSampleQuery tail");

// One hit. The layout after the first 16 bytes depends on the search: kind 1 (attribute search)
// the feature layout, kind 0 (sample search and a search without criteria) the sample layout.
struct FaceSearchHit
{
    uint64_t picture; // address of the snapshot JPEG
    uint32_t length;  // its bytes
    uint32_t unused;
    union {
        struct
        {
            uint32_t channel; // 0-based
            char name[32];    // UTF-8, NUL-terminated
            FaceSearchTime time;
            uint8_t hasAttributes; // 0 none
            uint8_t gender;        // 1 male, 2 female, else unknown
            uint8_t age;
            uint8_t glasses; // 1 yes, 2 no, else unknown
        } feature;
        struct
        {
            uint16_t similarity;  // hundredths of a percent
            uint16_t sampleIndex; // 0-4
            uint32_t channel;     // 0-based
            char name[32];
            FaceSearchTime time;
        } sample;
    };
};
static_assert(sizeof(FaceSearchHit) == 88, "FaceSearchHit is 88 bytes");
static_assert(offsetof(FaceSearchHit, feature.channel) == 16 && offsetof(FaceSearchHit, feature.name) == 20, "feature hit");
static_assert(offsetof(FaceSearchHit, feature.time) == 52 && offsetof(FaceSearchHit, feature.hasAttributes) == 84, "feature hit");
static_assert(offsetof(FaceSearchHit, feature.glasses) == 87, "feature hit");
static_assert(offsetof(FaceSearchHit, sample.sampleIndex) == 18 && offsetof(FaceSearchHit, sample.channel) == 20, "sample hit");
static_assert(offsetof(FaceSearchHit, sample.name) == 24 && offsetof(FaceSearchHit, sample.time) == 56, "sample hit");

// The face databases of a device; at most four fit (the library fills no more).
struct FaceDatabaseList
{
    uint32_t count;
    struct
    {
        uint32_t id;
        char name[36];
    } databases[4];
};
static_assert(sizeof(FaceDatabaseList) == 164, "FaceDatabaseList is 164 bytes");
static_assert(offsetof(FaceDatabaseList, databases[1].id) == 44 && offsetof(FaceDatabaseList, databases[0].name) == 8, "db list");

struct FacePictureFilter
{
    char name[63]; // at most 62 bytes and the terminator; all zero lists every picture
    uint8_t zero[197];
};
static_assert(sizeof(FacePictureFilter) == 260, "FacePictureFilter is 260 bytes");

// One face of a face database.
struct FaceDbPicture
{
    uint8_t zero0[4];
    uint32_t pictureId;
    uint8_t gender;          // 0 unknown, 1 male, 2 female
    uint8_t certificateType; // 0 unknown, 1 officer card, 2 identity card, 3 passport, 4 other
    uint8_t zero1;
    char name[64];
    char contact[32];
    char province[32];
    char city[32];
    char certificateNo[33];
    uint32_t birthYear;
    uint32_t birthMonth;
    uint32_t birthDay;
    uint8_t zero2[40];
};
static_assert(sizeof(FaceDbPicture) == 256, "FaceDbPicture is 256 bytes");
static_assert(offsetof(FaceDbPicture, pictureId) == 4 && offsetof(FaceDbPicture, gender) == 8, "FaceDbPicture head");
static_assert(offsetof(FaceDbPicture, name) == 11 && offsetof(FaceDbPicture, contact) == 75, "FaceDbPicture texts");
static_assert(offsetof(FaceDbPicture, province) == 107 && offsetof(FaceDbPicture, city) == 139, "FaceDbPicture texts");
static_assert(offsetof(FaceDbPicture, certificateNo) == 171 && offsetof(FaceDbPicture, birthYear) == 204, "FaceDbPicture tail");
static_assert(offsetof(FaceDbPicture, birthDay) == 212 && offsetof(FaceDbPicture, zero2) == 216, "FaceDbPicture tail");

struct FacePictureBuffer
{
    uint64_t data; // address of the JPEG bytes
    uint32_t length;
    uint32_t zero;
};
static_assert(sizeof(FacePictureBuffer) == 16, "FacePictureBuffer is 16 bytes");

typedef int (*KelFaceSearchCallback)(void* context, intptr_t unused, int message, int kind, const void* record);

struct KelFaceSearchSettings
{
    int readTimeoutMs = 15000;                    // a device silent this long ends the search
    uint32_t maxSnapshotBytes = 8u * 1024 * 1024; // a longer snapshot ends the search
};
void KelFaceSearchSetSettings(const KelFaceSearchSettings& settings);
KelFaceSearchSettings KelFaceSearchGetSettings();

// Opens a connection (the device checks the account). 0 and *handle, or a negative code.
int KelFaceSearchCreate(void** handle, const char* cgiBaseUrl);
// Ends a running search (its end message comes first, unless detached) and closes. Null is accepted.
int KelFaceSearchDelete(void* handle);
int KelFaceSearchAttach(void* handle, void* context, KelFaceSearchCallback callback);
int KelFaceSearchDetach(void* handle, void* context, KelFaceSearchCallback callback);
// Start a search; a running one is ended first. The sample pictures are copied before return.
int KelFaceSearchPictureAttr(void* handle, const FaceAttrQuery* query);
int KelFaceSearchPictureExt(void* handle, const FaceSampleQuery* query);

int KelFaceSearchDatabaseSearch(void* handle, FaceDatabaseList* list);
// mask: bit (id mod 32) of the database searched.
int KelFaceSearchDatabasePictureListSearch(void* handle, uint32_t databaseMask, const FacePictureFilter* filter,
                                           FaceDbPicture** list, uint32_t* count);
int KelFaceSearchDatabaseGetPicture(void* handle, uint32_t pictureId, uint8_t** data, uint32_t* length);
int KelFaceSearchDatabaseAdd(void* handle, const char* nameUtf8, int flags);
int KelFaceSearchFacePictureAdd(void* handle, const FacePictureBuffer* picture, uint32_t databaseId,
                                const FaceDbPicture* record, int flags);
