#pragma once

// Byte records of smart frames, as devices send them and as the smart results copy them whole.
// Little-endian, packed, fixed sizes. Offsets that the pages read are fixed; the rest is ours.
//
// Object records (face object, human, vehicle: 24 bytes each; the plate's 364) share the head:
//   @0  u32 object id            @4  u8 presence flags    @5 u8 value bits
//   @6  u8 confidence (0-100)    @7  u8 reserved
//   @8  u16 left, @10 top, @12 right, @14 bottom: the box in the scene picture's pixels, right
//       and bottom exclusive (width = right - left)
// Presence and value bits: a face object's gender is present with presence bit 0x02, female
// with value bit 0x02; a human's gender is present with presence bit 0x01, female with value
// bit 0x01.
//
// Texts are UTF-8 within their field, ending at the first NUL or the field's end.

#include <KelBase/CKelTime.h>

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstring>

#pragma pack(push, 1)

struct tag_KelSMART_OBJHEAD
{
    uint32_t id;
    uint8_t presence;
    uint8_t value;
    uint8_t confidence;
    uint8_t reserved;
    uint16_t left, top, right, bottom;
};

// A face as the device saw it: @8 the picture's device time and @12 its milliseconds (the
// layout of a frame head), @16 the matched library face id (0 none), @20 the similarity in
// tenths of a percent.
struct tag_KelSMART_FACE_HEAD
{
    uint32_t faceId;
    uint32_t quality;
    PackedDeviceTime time;
    uint16_t ms;
    uint16_t reserved;
    uint32_t libraryFaceId;
    uint32_t similarity;
};

// Face attributes: presence bits @0 (0x01 age, 0x02 glasses, 0x04 mask, 0x08 expression) and
// their values, then the device's feature vector.
struct tag_KelSMART_FACE_ATTR
{
    uint8_t presence;
    uint8_t age;
    uint8_t glasses;
    uint8_t mask;
    uint8_t expression;
    uint8_t reserved[11];
    uint32_t featureLength; // bytes used of feature
    uint8_t feature[2048];
    uint8_t tail[60];
};

struct tag_KelSMART_FRAME_FACEOBJ
{
    tag_KelSMART_OBJHEAD head;
    uint32_t reserved[2];
};

struct tag_KelSMART_FRAME_PEDSOBJ
{
    tag_KelSMART_OBJHEAD head;
    uint32_t reserved[2];
};

// Human attributes: presence bits @0 (0x01 age, 0x02 coat colour, 0x04 dress colour).
struct tag_KelSMART_FRAME_PEDS_ATTR
{
    uint8_t presence;
    uint8_t age;
    uint8_t coatColour;
    uint8_t dressColour;
    uint8_t reserved[28];
};

struct tag_KelSMART_FRAME_VEHCOBJ
{
    tag_KelSMART_OBJHEAD head;
    uint32_t reserved[2];
};

// Vehicle attributes: presence bits @0 (0x01 colour, 0x02 kind, 0x04 brand).
struct tag_KelSMART_FRAME_VEHC_ATTR
{
    uint8_t presence;
    uint8_t colour;
    uint8_t kind;
    uint8_t reserved0;
    uint16_t brand;
    uint8_t reserved[26];
};

// A plate: box @8, number @16, country @48, list kind reported by recorders @64 (1, 2),
// plate colour @65, the count of list names @67 (at most 8 are read) and the names @68.
struct tag_KelSMART_FRAME_LPROBJ
{
    tag_KelSMART_OBJHEAD head;
    char number[32];
    char country[16];
    uint8_t listKind;
    uint8_t colour;
    uint8_t reserved0;
    uint8_t listCount;
    char listNames[8][32];
    uint8_t unused[40];
};

// Picture information of a frame or an object: text A @0 (device label), text B @32 (channel
// label), text C @64.
struct tag_KelSMART_PICINFO
{
    char textA[32];
    char textB[32];
    char textC[64];
};

#pragma pack(pop)

static_assert(sizeof(tag_KelSMART_OBJHEAD) == 16, "object head");
static_assert(sizeof(tag_KelSMART_FACE_HEAD) == 24, "face head");
static_assert(sizeof(tag_KelSMART_FACE_ATTR) == 2128, "face attributes");
static_assert(sizeof(tag_KelSMART_FRAME_FACEOBJ) == 24, "face object");
static_assert(sizeof(tag_KelSMART_FRAME_PEDSOBJ) == 24, "human object");
static_assert(sizeof(tag_KelSMART_FRAME_PEDS_ATTR) == 32, "human attributes");
static_assert(sizeof(tag_KelSMART_FRAME_VEHCOBJ) == 24, "vehicle object");
static_assert(sizeof(tag_KelSMART_FRAME_VEHC_ATTR) == 32, "vehicle attributes");
static_assert(sizeof(tag_KelSMART_FRAME_LPROBJ) == 364, "plate");
static_assert(sizeof(tag_KelSMART_PICINFO) == 128, "picture info");

namespace KelSmartRecord {

// The text of a fixed field: up to its first NUL, never beyond width.
inline QString Text(const char* field, int width)
{
    const void* nul = std::memchr(field, 0, size_t(width));
    const int n = nul ? int(static_cast<const char*>(nul) - field) : width;
    return QString::fromUtf8(field, n);
}

// Writes text into a field of width bytes, cut at a character boundary so that a NUL always
// ends it.
inline void SetText(char* field, int width, const QString& text)
{
    std::memset(field, 0, size_t(width));
    QByteArray u = text.toUtf8();
    while (u.size() > width - 1) {
        u.chop(1);
        while (!u.isEmpty() && (uchar(u.back()) & 0xC0) == 0x80)
            u.chop(1);
        if (!u.isEmpty() && uchar(u.back()) >= 0xC0)
            u.chop(1);
    }
    std::memcpy(field, u.constData(), size_t(u.size()));
}

inline QRect Box(const tag_KelSMART_OBJHEAD& h)
{
    if (h.right <= h.left || h.bottom <= h.top)
        return QRect();
    return QRect(h.left, h.top, h.right - h.left, h.bottom - h.top);
}

inline void SetBox(tag_KelSMART_OBJHEAD* h, const QRect& r)
{
    auto clamp = [](int v) { return uint16_t(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v); };
    if (r.isEmpty()) {
        h->left = h->top = h->right = h->bottom = 0;
        return;
    }
    h->left = clamp(r.x());
    h->top = clamp(r.y());
    h->right = clamp(r.x() + r.width());
    h->bottom = clamp(r.y() + r.height());
}

// The list names of a plate joined by ",": the count byte, at most 8, empty names skipped.
inline QString ListNames(const tag_KelSMART_FRAME_LPROBJ& p)
{
    QStringList names;
    for (int i = 0; i < qMin<int>(p.listCount, 8); ++i) {
        const QString n = Text(p.listNames[i], 32);
        if (!n.isEmpty())
            names << n;
    }
    return names.join(QLatin1Char(','));
}

} // namespace KelSmartRecord
