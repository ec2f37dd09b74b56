#pragma once

// The binary form of one smart frame, as a device sends it on its smart-metadata stream, and
// its reading into an IKelSmartFrame. Little-endian throughout.
//
// Frame head (32 bytes):
//   @0  "KSMF"                @4  u16 version (1)        @6  u16 head size (32)
//   @8  u32 frame length (the whole frame, head included; must match what was received)
//   @12 u8 result type (KelSmartType, 0..3)               @13 u8 channel (1-based)
//   @14 u16 object count (at most kMaxObjects)
//   @16 PackedDeviceTime of the picture, @20 u16 its milliseconds (a frame head's layout)
//   @22 u16 flags: 0x01 frame picture information follows, 0x02 the face information block
//   @24 u32 scene picture length, @28 u32 library (compare) picture length
// Then: [tag_KelSMART_PICINFO, 128] [face information, 512] [scene JPEG] [compare JPEG]
// Then each object:
//   u32 object length (this field included; must match its records and pictures)
//   u16 flags (0x01 the object's picture information follows), u16 reserved
//   the records of the result type:
//     face      tag_KelSMART_FACE_HEAD, tag_KelSMART_FACE_ATTR, tag_KelSMART_FRAME_FACEOBJ
//     plate     tag_KelSMART_FRAME_LPROBJ
//     human     tag_KelSMART_FRAME_PEDSOBJ, tag_KelSMART_FRAME_PEDS_ATTR
//     vehicle   tag_KelSMART_FRAME_VEHCOBJ, tag_KelSMART_FRAME_VEHC_ATTR
//   [tag_KelSMART_PICINFO, 128]
//   u32 picture length, the object's JPEG; u32 extra picture length, the extra JPEG
// Pictures are at most kMaxPicture bytes; a length of 0 means none. Every picture packet
// carries the frame's device time in its frame head.

#include <KelFSBase/IKelSmartFrame.h>

#include <QByteArray>
#include <QString>

namespace KelSmartFrameError {
enum : int {
    Ok = 0,
    BadMagic = -201,    // not a smart frame
    BadVersion = -202,  // a version or head size this reader does not know
    BadLength = -203,   // the length in the head is not what was received
    BadType = -204,     // result type outside 0..3
    TooMany = -205,     // more objects than kMaxObjects
    Truncated = -206,   // a record or picture runs past the end
    BadObject = -207,   // an object's length does not match its content
    TooLarge = -208,    // a picture over kMaxPicture
    Trailing = -209,    // bytes left after the last object
};
}

namespace KelSmartFrameCodec {
constexpr int kHeadSize = 32;
constexpr int kMaxObjects = 64;
constexpr int kMaxPicture = 8 * 1024 * 1024;

// Reads bytes into frame (which must be empty). 0, or a KelSmartFrameError code with a text
// that says what and where (error may be null); on an error the frame is left as it was.
int Parse(const QByteArray& bytes, IKelSmartFrame* frame, QString* error = nullptr);

// The binary form of a frame (the device side; the simulator and tests build frames with it).
QByteArray Build(const IKelSmartFrame& frame);
} // namespace KelSmartFrameCodec
