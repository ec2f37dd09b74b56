#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

// Seals exported recordings so that the player can tell a changed file from the one exported:
// appended to the payload of L bytes are the SHA-256 of (payload, integrity constant) and a
// 32-byte trailer, little-endian: "VMSWM001", version 1 (u16), scheme 1 (u16), digest size 32
// (u32), reserved 0 (u64), payload length L (i64). A sealed file is L + 64 bytes long.
//
// The seal shows that a file changed after export; it does not stop someone who holds the
// program (and so the constant) from sealing a changed file anew.
class VideoIntegrity
{
public:
    enum Result { Ok = 0, BadArgument = 1, OpenFailed = 2, EmptyFile = 3, ReadFailed = 4, WriteFailed = 5 };
    enum CheckResult { Passed = 0, Failed = 1, Interrupted = 2 };

    static constexpr int DigestSize = 32;
    static constexpr int TrailerSize = 32;
    // Files are hashed in reads of this size, so memory use does not grow with the file.
    static constexpr qint64 ReadPiece = 1024 * 1024;

    // utf8Path: the finished recording. On failure the file keeps its length (a partly written
    // seal is cut off again) and *error (when given) says why.
    static Result AppendTrailer(const QByteArray& utf8Path, QString* error);

    // Checks a sealed file: the trailer's fields, the size against the payload length and the
    // stored digest against the payload's. interrupted (when given) is asked before each read;
    // once it says true the check ends with Interrupted.
    static CheckResult Check(const QString& path, const std::function<bool()>& interrupted = {});

    // The digest of a payload as the seal computes it: SHA-256 over the payload bytes followed by
    // the integrity constant. Exposed for the checking side; the constant itself stays inside.
    static QByteArray Digest(const QByteArray& payload);
    // The same over the first length bytes of a file (read in ReadPiece reads); empty when the
    // file is shorter or a read fails.
    static QByteArray DigestOfFile(const QString& path, qint64 length);
};
