#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Seals exported recordings so that the player can tell a changed file from the one exported:
// appended to the payload of L bytes are the SHA-256 of (payload, integrity constant) and a
// 32-byte trailer, little-endian: "VMSWM001", version 1 (u16), scheme 1 (u16), digest size 32
// (u32), reserved 0 (u64), payload length L (i64). A sealed file is L + 64 bytes long.
class VideoIntegrity
{
public:
    enum Result { Ok = 0, BadArgument = 1, OpenFailed = 2, EmptyFile = 3, ReadFailed = 4, WriteFailed = 5 };

    static constexpr int DigestSize = 32;
    static constexpr int TrailerSize = 32;

    // utf8Path: the finished recording. On failure the file keeps its length (a partly written
    // seal is cut off again) and *error (when given) says why.
    static Result AppendTrailer(const QByteArray& utf8Path, QString* error);

    // The digest of a payload as the seal computes it: SHA-256 over the payload bytes followed by
    // the integrity constant. Exposed for the checking side; the constant itself stays inside.
    static QByteArray Digest(const QByteArray& payload);
    // The same over the first length bytes of an open file (read in 1 MiB pieces); empty when a
    // read fails.
    static QByteArray DigestOfFile(const QString& path, qint64 length);
};
