#pragma once

// The machine-readable stamp that the device simulator draws into every video frame, and its
// reader for tests that decode the stream (header only: the simulator draws with Encode, the
// tests of the engine read with Decode).
//
// Layout: a grid of 20 x 8 square cells, cell size Cell(width) pixels, its top-left corner one
// cell in from the top-left corner of the picture. Bit i is the cell in row i / 20, column i % 20;
// a set bit is white (255), a clear bit black (0). Bits are taken most significant first from the
// bytes below (19 bytes = 152 bits; the last 8 cells are black):
//   0       magic 0xA5
//   1-2     device port (the service port of the simulated device), big-endian
//   3       channel number, 1-based
//   4       flags: bit 0 sub stream, bit 1 recorded (playback) rather than live
//   5-10    the frame's time, milliseconds since the epoch (UTC), 48 bits big-endian
//   11-12   PTZ pan in tenths of a degree, 0..3599
//   13-14   PTZ tilt in tenths of a degree, signed (-900..900)
//   15-16   PTZ zoom in tenths (10 = 1x)
//   17-18   CRC-16/CCITT-FALSE of bytes 0-16
// The reader takes the mean of the inner half of each cell of one plane (luma, or one colour of
// an RGB picture) and splits at 128, so it survives the encoder's losses at the cell sizes used.

#include <cstdint>
#include <cstring>

namespace FrameStamp {

constexpr int Columns = 20;
constexpr int Rows = 8;
constexpr int Bytes = 19;
constexpr uint8_t Magic = 0xA5;

struct Stamp
{
    int devicePort = 0;
    int channel = 0; // 1-based
    bool sub = false;
    bool recorded = false;
    int64_t timeMs = 0;
    int pan = 0;  // tenths of a degree
    int tilt = 0; // tenths of a degree
    int zoom = 10; // tenths
};

// Cell size in pixels for a picture of that width (the same rule for drawing and reading).
inline int Cell(int width)
{
    const int c = (width / 120) & ~1;
    return c < 4 ? 4 : c;
}

inline uint16_t Crc16(const uint8_t* data, int size)
{
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < size; ++i) {
        crc ^= uint16_t(data[i] << 8);
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    }
    return crc;
}

inline void Pack(const Stamp& s, uint8_t out[Bytes])
{
    out[0] = Magic;
    out[1] = uint8_t(s.devicePort >> 8);
    out[2] = uint8_t(s.devicePort);
    out[3] = uint8_t(s.channel);
    out[4] = uint8_t((s.sub ? 1 : 0) | (s.recorded ? 2 : 0));
    for (int i = 0; i < 6; ++i)
        out[5 + i] = uint8_t(uint64_t(s.timeMs) >> (8 * (5 - i)));
    const uint16_t pan = uint16_t(s.pan), tilt = uint16_t(int16_t(s.tilt)), zoom = uint16_t(s.zoom);
    out[11] = uint8_t(pan >> 8);
    out[12] = uint8_t(pan);
    out[13] = uint8_t(tilt >> 8);
    out[14] = uint8_t(tilt);
    out[15] = uint8_t(zoom >> 8);
    out[16] = uint8_t(zoom);
    const uint16_t crc = Crc16(out, 17);
    out[17] = uint8_t(crc >> 8);
    out[18] = uint8_t(crc);
}

inline bool Unpack(const uint8_t in[Bytes], Stamp* s)
{
    if (in[0] != Magic || Crc16(in, 17) != uint16_t((in[17] << 8) | in[18]))
        return false;
    s->devicePort = (in[1] << 8) | in[2];
    s->channel = in[3];
    s->sub = (in[4] & 1) != 0;
    s->recorded = (in[4] & 2) != 0;
    uint64_t t = 0;
    for (int i = 0; i < 6; ++i)
        t = (t << 8) | in[5 + i];
    s->timeMs = int64_t(t);
    s->pan = (in[11] << 8) | in[12];
    s->tilt = int16_t(uint16_t((in[13] << 8) | in[14]));
    s->zoom = (in[15] << 8) | in[16];
    return true;
}

// Draws the stamp into one plane of a picture: pixel (x, y) is data[y * stride + x * step] (step
// 1 for a luma plane, 3 or 4 for packed RGB; call once per colour byte of RGB to draw white and
// black rather than a colour). The picture must be at least (Columns + 2) and (Rows + 2) cells.
inline void Encode(const Stamp& s, uint8_t* data, int width, int height, int stride, int step)
{
    const int cell = Cell(width);
    if (width < (Columns + 2) * cell || height < (Rows + 2) * cell)
        return;
    uint8_t bytes[Bytes];
    Pack(s, bytes);
    for (int i = 0; i < Columns * Rows; ++i) {
        const bool on = i < Bytes * 8 && (bytes[i / 8] >> (7 - i % 8)) & 1;
        const int x0 = (1 + i % Columns) * cell, y0 = (1 + i / Columns) * cell;
        for (int y = y0; y < y0 + cell; ++y) {
            uint8_t* row = data + y * stride;
            for (int x = x0; x < x0 + cell; ++x)
                row[x * step] = on ? 255 : 0;
        }
    }
}

// Reads the stamp from one plane (as Encode); false when there is none or it is damaged. For a
// decoded picture pass its luma plane (step 1), or one colour byte of packed RGB / RGBx (data + 1
// and step 3 or 4: the stamp is white and black, so any colour reads the same). The picture must
// be at the stream's own size (the cell size follows the width).
inline bool Decode(const uint8_t* data, int width, int height, int stride, int step, Stamp* s)
{
    const int cell = Cell(width);
    if (width < (Columns + 2) * cell || height < (Rows + 2) * cell)
        return false;
    uint8_t bytes[Bytes];
    std::memset(bytes, 0, sizeof(bytes));
    const int inset = cell / 4;
    for (int i = 0; i < Bytes * 8; ++i) {
        const int x0 = (1 + i % Columns) * cell + inset, y0 = (1 + i / Columns) * cell + inset;
        int sum = 0, n = 0;
        for (int y = y0; y < y0 + cell - 2 * inset; ++y) {
            for (int x = x0; x < x0 + cell - 2 * inset; ++x) {
                sum += data[y * stride + x * step];
                ++n;
            }
        }
        if (n > 0 && sum / n >= 128)
            bytes[i / 8] = uint8_t(bytes[i / 8] | (1 << (7 - i % 8)));
    }
    return Unpack(bytes, s);
}

} // namespace FrameStamp
