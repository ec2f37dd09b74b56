#pragma once

// The 136-byte preset record of IoT cameras' CGI (little-endian): u32 0, u32 preset number
// (0 an empty slot in a list), char[128] zero-terminated name (UTF-8 in a list, the Base64 text
// of the UTF-8 name when a preset is added). A list is 32 records back to back.

#include <KelBase/CKelString.h>

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cstdint>
#include <cstring>

struct IotPresetRecord
{
    static constexpr int Size = 136, NameSize = 128;
    unsigned char bytes[Size] = {};

    uint32_t Number() const { return qFromLittleEndian<quint32>(bytes + 4); }
    void SetNumber(uint32_t n) { qToLittleEndian<quint32>(n, bytes + 4); }
    // The name, read within its 128 bytes whether or not a terminating zero is there.
    QString NameText() const
    {
        const char* name = reinterpret_cast<const char*>(bytes + 8);
        const void* end = std::memchr(name, 0, NameSize);
        const int length = end ? int(static_cast<const char*>(end) - name) : NameSize;
        return QString::fromUtf8(name, length);
    }
    // Stores the Base64 text of utf8 with its terminating zero; false (the record unchanged)
    // when it does not fit.
    bool SetBase64Name(const QByteArray& utf8)
    {
        CKelString text;
        text.BASE64Encode(utf8);
        if (text.GetLength() + 1 > NameSize)
            return false;
        std::memset(bytes + 8, 0, NameSize);
        std::memcpy(bytes + 8, text.GetBuffer(), size_t(text.GetLength()));
        return true;
    }
};
static_assert(sizeof(IotPresetRecord) == IotPresetRecord::Size, "IoT preset record is 136 bytes");

struct IotPresetList
{
    static constexpr int Slots = 32;
    unsigned char bytes[Slots * IotPresetRecord::Size] = {};

    IotPresetRecord At(int i) const
    {
        IotPresetRecord r;
        if (i >= 0 && i < Slots)
            std::memcpy(r.bytes, bytes + i * IotPresetRecord::Size, IotPresetRecord::Size);
        return r;
    }
};
