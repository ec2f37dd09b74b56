#pragma once

// Face lists, face pictures and face monitoring tasks of a device over its CGI
// (KelNetCGIFace.cpp). Records are little-endian and laid out as below; the std::string (32
// bytes) and std::vector (24 bytes) members are those of the x86-64 standard library, whose
// sizes the offsets assume. Calls answer 0 or a failure code: the device's own codes are
//   -6 a bad request (no such list, picture or task; an empty name; a stale query handle),
//   -7 the list is full and refuses new pictures (full policy 1), or no free list id is left,
//   -8 the channel holds its maximum of tasks, -9 a second dynamic list,
//   -11 the picture is no JPEG, -12 the picture is 4194304 bytes or more,
//   -10 the device keeps no face lists or tasks,
// and the transport codes of KelNetCGI.h.

#include <KelNetCGI/KelNetCGI.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One face list of a device.
struct FACE_LIST_INFO
{
    std::string name;        // @0  UTF-8
    uint32_t id = 0;         // @32 given by the device (0-15)
    bool dynamic = false;    // @36 the device's dynamic list (one at most)
    int32_t fullPolicy = 0;  // @40 when full: 0 the oldest picture makes room, 1 new pictures are refused
    bool autoImport = false; // @44 the dynamic list takes faces that match no list
    int32_t maximum = 0;     // @48 pictures the list holds at most
    uint32_t count = 0;      // @52 pictures in the list
};
static_assert(sizeof(std::string) == 32 && sizeof(std::vector<int>) == 24, "the records assume 32-byte strings and 24-byte vectors");
static_assert(sizeof(FACE_LIST_INFO) == 56, "FACE_LIST_INFO is 56 bytes");

// One face picture with its person. Texts are UTF-8, NUL-terminated, at most their width less
// one byte (KelCGIFaceText cuts them so).
struct PIC_INFO
{
    uint32_t id;                  // @0   0 when adding
    uint32_t state;               // @4   modelling: 0 or 7 not modelled, 1 modelled, 2 failed
    uint8_t reserved[4];          // @8
    char birthday[32];            // @12  "yyyy-MM-dd"
    char name[64];                // @44
    char gender[4];               // @108 "U", "M", "F" (answers may say "UN")
    char certificateType[32];     // @112 "IDENT", "DRIVE", "PAST", "OTHER"
    char nationality[64];         // @144
    char province[64];            // @208
    char city[32];                // @272
    char certificateNumber[128];  // @304
    const unsigned char* picture; // @432 JPEG bytes; null when none is sent
    uint32_t pictureSize;         // @440
    char resolution[32];          // @444 "WxH", "0x0" without a picture
    uint8_t padding[4];           // @476
};
static_assert(sizeof(PIC_INFO) == 480, "PIC_INFO is 480 bytes");
static_assert(offsetof(PIC_INFO, name) == 44 && offsetof(PIC_INFO, gender) == 108 &&
                  offsetof(PIC_INFO, certificateNumber) == 304 && offsetof(PIC_INFO, picture) == 432 &&
                  offsetof(PIC_INFO, pictureSize) == 440 && offsetof(PIC_INFO, resolution) == 444,
              "PIC_INFO layout");

// Writes text into a field of width bytes: at most width - 1 bytes, cut so that no UTF-8
// character is split, then zero bytes to the end of the field.
void KelCGIFaceText(char* field, size_t width, const std::string& text);
template <size_t N>
inline void KelCGIFaceText(char (&field)[N], const std::string& text)
{
    KelCGIFaceText(field, N, text);
}

// What a picture query selects.
struct PIC_QUERY_COND
{
    uint32_t listId = 0;           // @0
    std::string name;              // @8   part of the person's name; empty: any
    int32_t state = -1;            // @40  modelling state; -1 any
    std::string certificateNumber; // @48  part of the number; empty: any
    std::string handle;            // @80  set by KelCGIGetHandleForPictureQuery
    uint8_t reserved[8] = {};      // @112
};
static_assert(sizeof(PIC_QUERY_COND) == 120, "PIC_QUERY_COND is 120 bytes");

// One page of a query.
struct PIC_QUERY_PAGE
{
    std::string handle;      // @0
    int32_t offset = 0;      // @32 (page - 1) x count
    int32_t count = 20;      // @36 at most 20
    int32_t flag = 1;        // @40
    int32_t reserved = 0;    // @44
};
static_assert(sizeof(PIC_QUERY_PAGE) == 48, "PIC_QUERY_PAGE is 48 bytes");

struct PIC_QUERY_RESULT
{
    int32_t total = 0;              // @0 pictures the query selects
    int32_t padding = 0;            // @4
    std::vector<PIC_INFO> pictures; // @8 the page's pictures
};
static_assert(sizeof(PIC_QUERY_RESULT) == 32, "PIC_QUERY_RESULT is 32 bytes");

// The lists of the device by id; lists is emptied first.
int KelCGIGetFaceList(KEL_CGI cgi, std::vector<FACE_LIST_INFO>* lists);
// Creates a list from name, dynamic, full policy, auto import and maximum; its id is written
// back into list on success.
int KelCGIAddFaceList(KEL_CGI cgi, FACE_LIST_INFO* list);
// Changes the list with list->id to the record (its count is not taken).
int KelCGIModifyFaceList(KEL_CGI cgi, FACE_LIST_INFO* list);
// Deletes the lists (and their pictures); an empty vector changes nothing.
int KelCGIDelFaceList(KEL_CGI cgi, std::vector<int> ids);

// Opens a query over the pictures of one list; its handle goes to cond->handle. A device keeps
// a bounded number of handles and lets the oldest expire; a stale handle answers -6. There is
// no call that closes a handle.
int KelCGIGetHandleForPictureQuery(KEL_CGI cgi, PIC_QUERY_COND* cond);
// One page of a query. result is emptied first. Its pictures' picture pointers point at bytes
// that the result holds: they stay valid (also after KelCGIConfigDelete, and whatever the
// device does meanwhile) until the same result goes to the next query or to
// KelCGIReleasePictureQuery. Release a result before it is destroyed.
int KelCGIQueryPictureByHandle(KEL_CGI cgi, PIC_QUERY_PAGE* page, PIC_QUERY_RESULT* result);
// Empties the result and frees the picture bytes it holds; one never queried is accepted.
void KelCGIReleasePictureQuery(PIC_QUERY_RESULT* result);

// Deletes pictures by id; an empty vector changes nothing.
int KelCGIDelFacePicture(KEL_CGI cgi, std::vector<int> ids);
// Models the pictures again: each ends modelled (1), or failed (2) when its face cannot be used.
int KelCGIManualModel(KEL_CGI cgi, std::vector<int> ids);
// Copies pictures of the source list (chosen through a query of it) into the target lists; an
// empty picture vector copies nothing.
int KelCGICopytToForPicture(KEL_CGI cgi, std::string queryHandle, uint32_t sourceList, std::vector<int> targets,
                            std::vector<int> pictures);
// Adds a picture with its person to a list; picture->picture and pictureSize must hold a JPEG.
// The new picture's id is written into picture->id; its modelling state is 0.
int KelCGIAddFacePicture(KEL_CGI cgi, uint32_t listId, PIC_INFO* picture);
// Changes the person of picture->id in the list; the picture bytes are not sent.
int ModifyFacePictureInfo(KEL_CGI cgi, uint32_t listId, PIC_INFO* picture);

// --- Face monitoring tasks of a channel (1-based). The parts of a task the client does not
// read are kept by the device as they are sent and given back unchanged.
struct FaceTaskBlockEntry
{
    uint32_t a = 0;   // @0
    std::string text; // @8
    uint32_t b = 0;   // @40
};
static_assert(sizeof(FaceTaskBlockEntry) == 48, "task block entries are 48 bytes");

struct FaceTaskBlock
{
    uint32_t w0 = 0, w4 = 0, w8 = 0;           // @0
    uint8_t b12 = 0;                           // @12
    uint32_t w16 = 0, w20 = 0;                 // @16
    uint8_t b24 = 0, b25 = 0, b26 = 0;         // @24
    uint32_t w28 = 0, w32 = 0, w36 = 0;        // @28
    uint8_t b40 = 0;                           // @40
    uint32_t w44 = 0, w48 = 0, w52 = 0, w56 = 0; // @44
    uint8_t b60 = 0;                           // @60
    FaceTaskBlockEntry entries[16];            // @64
    uint8_t b832 = 0;                          // @832
    uint32_t w836 = 0;                         // @836
    uint8_t b840 = 0;                          // @840
    uint32_t w844 = 0, w848 = 0, w852 = 0, w856 = 0; // @844
};
static_assert(sizeof(FaceTaskBlock) == 864, "the task block is 864 bytes");

struct FaceTaskExtra
{
    uint32_t a = 0;    // @0
    std::string s1;    // @8
    std::string s2;    // @40
    uint32_t b = 0;    // @72
    uint32_t c = 0;    // @76
};
static_assert(sizeof(FaceTaskExtra) == 80, "task extra entries are 80 bytes");

struct FaceTaskRecord
{
    uint32_t id = 0;                  // @0    given by the device, from 1
    std::string name;                 // @8    at most 20 characters
    int32_t threshold = 0;            // @40   0-100
    int32_t type = 0;                 // @44   0 match, 1 not match, 2 all
    std::string memo;                 // @48
    bool enable = false;              // @80
    uint32_t listMask = 0;            // @84   bit i: the list with id i
    uint8_t entries[1176] = {};       // @88   42 x 28 bytes
    FaceTaskBlock block;              // @1264
    std::vector<FaceTaskExtra> extra; // @2128
};
static_assert(sizeof(FaceTaskRecord) == 2152, "FaceTaskRecord is 2152 bytes");

struct FaceTaskList
{
    uint8_t reserved[8] = {};          // @0
    std::vector<FaceTaskRecord> tasks; // @8
};
static_assert(sizeof(FaceTaskList) == 32, "FaceTaskList is 32 bytes");

// The channel's tasks in the device's order; list->tasks is emptied first. A channel without
// tasks answers 0 with an empty list.
int KelCGIGetFaceTask(KEL_CGI cgi, uint32_t channel, FaceTaskList* list);
// Adds the task (its id is ignored and the new id written back); -8 the channel is full.
int KelCGIAddFaceTask(KEL_CGI cgi, uint32_t channel, FaceTaskRecord* task);
// Replaces the task with task->id by the whole record.
int KelCGIModifyFaceTask(KEL_CGI cgi, uint32_t channel, FaceTaskRecord* task);
// An empty vector changes nothing.
int KelCGIDeleteFaceTask(KEL_CGI cgi, uint32_t channel, std::vector<uint32_t> ids);
// Copies tasks of the channel to the target channels (1-based), each with a new id there.
int KelCGICopyToForTask(KEL_CGI cgi, uint32_t channel, std::vector<int> targets, std::vector<uint32_t> ids);
