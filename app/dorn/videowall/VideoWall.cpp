/*
 * Text enters a cell's fixed fields through one cutting copy and leaves through one bounded read,
 * so neither direction runs past a field.
 */
#include "videowall/VideoWall.h"

#include <cstring>

void CopyUtf8Field(char* field, int size, const QByteArray& text)
{
    if (!field || size <= 0)
        return;
    std::memset(field, 0, size_t(size));
    int n = std::min(int(std::strlen(text.constData())), size - 1);
    // Step back over continuation bytes so the cut falls before a lead byte.
    if (n < text.size() && n > 0) {
        // With size 32, a three-byte character at bytes 30 to 32 makes n go from 31 back to 30,
        // dropping it whole.
        while (n > 0 && (uchar(text[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(field, text.constData(), size_t(n));
}

QByteArray ReadField(const char* field, int size)
{
    return QByteArray(field, int(strnlen(field, size_t(size))));
}

void WallCell::SetName(const QByteArray& utf8)
{
    CopyUtf8Field(name, int(sizeof name), utf8);
}

void WallCell::SetDisplay(const QByteArray& bytes)
{
    CopyUtf8Field(display, int(sizeof display), bytes);
}

QByteArray WallCell::Name() const
{
    return ReadField(name, int(sizeof name));
}

QByteArray WallCell::Display() const
{
    return ReadField(display, int(sizeof display));
}
