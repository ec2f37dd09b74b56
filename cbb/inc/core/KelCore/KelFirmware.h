#pragma once

// Firmware files of the suite's devices. A file is a 128-byte header followed by the image:
//
//   offset  size  content
//   0       8     magic "DORNFW01"
//   8       32    model the image is for (UTF-8, NUL-padded; the device's model must equal it)
//   40      48    version the device reports after the upgrade (UTF-8, NUL-padded)
//   88      8     image length in bytes, unsigned 64-bit little-endian
//   96      32    SHA-256 of the image
//
// The file is exactly header + image long. dorn-mkfirmware writes one.

#include <QByteArray>
#include <QString>

namespace KelFirmware {

constexpr int HeaderSize = 128;
constexpr qint64 MaxImageSize = 256LL * 1024 * 1024;

enum Error : int {
    Ok = 0,
    NotOpened = -1,   // missing, unreadable or empty file, or no regular file (a FIFO, a device)
    TooLarge = -2,    // over MaxImageSize + HeaderSize
    BadHeader = -3,   // short file, wrong magic, no model or version
    BadLength = -4,   // the header's length does not match the file
    BadChecksum = -5, // the image is not what the header's checksum says
    WrongModel = -6,  // made for another model
    EmptyImage = -7,  // a header without an image
};

struct Header
{
    QByteArray model;
    QByteArray version;
    quint64 length = 0;
    QByteArray sha256;
};

QByteArray MakeFile(const QByteArray& model, const QByteArray& version, const QByteArray& image);
// Reads the header and checks size and length; withChecksum also reads the image and checks it.
// Only a regular file is opened, and the open never waits (a FIFO would block it for good).
int Check(const QString& path, Header* header, bool withChecksum);
QString ErrorText(int error);

} // namespace KelFirmware
