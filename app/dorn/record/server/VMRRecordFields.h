#pragma once

#include <cstdint>
#include <cstring>

// The fields of the service's fixed-layout records, read by their offsets so that the tables do
// not depend on how the records name their members.
namespace VMRRecordFields {

template <class T>
T Read(const void* record, int offset)
{
    T value{};
    std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof(T));
    return value;
}

// Stream state record.
struct Stream
{
    explicit Stream(const void* r)
        : kind(Read<uint16_t>(r, 0)), video(Read<uint8_t>(r, 2)), audio(Read<uint8_t>(r, 3)), width(Read<uint16_t>(r, 4)),
          height(Read<uint16_t>(r, 6)), fps(Read<uint16_t>(r, 10)), kbps(Read<uint32_t>(r, 12))
    {
    }
    uint16_t kind;
    uint8_t video;
    uint8_t audio;
    uint16_t width;
    uint16_t height;
    uint16_t fps;
    uint32_t kbps;
};

// The 72-byte file record.
struct File
{
    explicit File(const void* r)
        : word0(Read<uint16_t>(r, 0)), byte2(Read<uint8_t>(r, 2)), byte3(Read<uint8_t>(r, 3)), word4(Read<uint16_t>(r, 4)),
          byte7(Read<uint8_t>(r, 7)), video(Read<uint8_t>(r, 8)), audio(Read<uint8_t>(r, 9)), width(Read<uint16_t>(r, 10)),
          height(Read<uint16_t>(r, 12)), start(Read<uint32_t>(r, 16)), end(Read<uint32_t>(r, 20)),
          startMs(Read<uint16_t>(r, 24)), endMs(Read<uint16_t>(r, 26)), size(Read<uint32_t>(r, 28)),
          flags(Read<uint16_t>(r, 32))
    {
        std::memcpy(cuid, static_cast<const unsigned char*>(r) + 50, sizeof(cuid) - 1);
        cuid[sizeof(cuid) - 1] = 0;
    }
    uint16_t word0;
    uint8_t byte2;
    uint8_t byte3;
    uint16_t word4;
    uint8_t byte7;
    uint8_t video;
    uint8_t audio;
    uint16_t width;
    uint16_t height;
    uint32_t start;
    uint32_t end;
    uint16_t startMs;
    uint16_t endMs;
    uint32_t size;
    uint16_t flags;
    // The CUID text runs from 50 to the end of the record (22 bytes; this copy adds a terminator).
    char cuid[23];
};

} // namespace VMRRecordFields
