/*
 * Seals a file by appending a SHA-256 digest and a fixed trailer, and checks such a seal later.
 * The digest covers the payload followed by a constant shared by both sides. A sealed file is
 * payload, digest, trailer: a payload of 1000 bytes gives 1064 bytes, with the digest at 1000 and
 * the trailer at 1032. Check compares the length in the trailer with the file size before it
 * hashes, so a cut or extended file fails early.
 */
#include <SightInfra/VideoIntegrity.h>

#include <KelBase/KelCrypto.h>

#include <QFile>
#include <QLoggingCategory>
#include <QtEndian>

#include <cstring>
#include <memory>

Q_LOGGING_CATEGORY(lcIntegrity, "sight.infra.integrity")

namespace {

// Shared by sealing and checking; never written to a file or a log.
const QByteArray& IntegrityConstant()
{
    static const QByteArray c("SightSeal:Integrity#01", 22);
    return c;
}

const char Magic[8] = {'V', 'M', 'S', 'W', 'M', '0', '0', '1'};

void Fill(QString* error, const QString& why)
{
    if (error)
        *error = why;
}

// Hashes length bytes of f from its current position, then the constant. Empty on a read that
// returns nothing before length bytes or on an interruption (*stopped set).
QByteArray HashPayload(QFile& f, qint64 length, const std::function<bool()>& interrupted, bool* stopped)
{
    // On the heap, which keeps a whole piece off the stack of the calling thread.
    std::unique_ptr<char[]> buffer(new char[VideoIntegrity::ReadPiece]);
    CKelSHA256 h;
    qint64 left = length;
    while (left > 0) {
        // Asked before each piece, so the wait after a request to stop is at most one read and its
        // hashing.
        if (interrupted && interrupted()) {
            if (stopped)
                *stopped = true;
            return QByteArray();
        }
        const qint64 n = f.read(buffer.get(), qMin(left, VideoIntegrity::ReadPiece));
        if (n <= 0 || !h.Update(buffer.get(), size_t(n)))
            return QByteArray();
        left -= n; // a short read simply goes on
    }
    if (!h.Update(IntegrityConstant()))
        return QByteArray();
    return h.Final();
}

// The reason goes to the debug log alone; the caller sees the same Failed for each cause.
VideoIntegrity::CheckResult Fail(const QString& path, const char* why)
{
    qCDebug(lcIntegrity) << "integrity check failed:" << why << path;
    return VideoIntegrity::Failed;
}

} // namespace

// Has to feed the hash in the same order as HashPayload, or digests made in memory would not match
// those of files.
QByteArray VideoIntegrity::Digest(const QByteArray& payload)
{
    CKelSHA256 h;
    h.Update(payload);
    h.Update(IntegrityConstant());
    return h.Final();
}

QByteArray VideoIntegrity::DigestOfFile(const QString& path, qint64 length)
{
    QFile f(path);
    // The file may be longer than length: for a sealed file, passing its payload length leaves the
    // digest and trailer out of the hash.
    if (length < 0 || !f.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || f.size() < length)
        return QByteArray();
    return HashPayload(f, length, {}, nullptr);
}

VideoIntegrity::CheckResult VideoIntegrity::Check(const QString& path, const std::function<bool()>& interrupted)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return Fail(path, "cannot open");
    const qint64 size = f.size();
    if (size < DigestSize + TrailerSize)
        return Fail(path, "too short");
    uchar trailer[TrailerSize];
    if (!f.seek(size - TrailerSize) || f.read(reinterpret_cast<char*>(trailer), TrailerSize) != TrailerSize)
        return Fail(path, "trailer unreadable");
    // Each fixed field must hold exactly what AppendTrailer writes, so a change to one side needs
    // the same change here. The numbers are read byte by byte as little endian, which makes the
    // result independent of the machine and of alignment.
    if (memcmp(trailer, Magic, sizeof Magic) != 0 || qFromLittleEndian<quint16>(trailer + 8) != 1
        || qFromLittleEndian<quint16>(trailer + 10) != 1 || qFromLittleEndian<quint32>(trailer + 12) != DigestSize
        || qFromLittleEndian<quint64>(trailer + 16) != 0)
        return Fail(path, "not a trailer of this kind");
    const qint64 length = qFromLittleEndian<qint64>(trailer + 24);
    if (length <= 0)
        return Fail(path, "payload length out of range");
    // size >= 64 here, so size - 64 cannot overflow where length + 64 could.
    if (size - (DigestSize + TrailerSize) != length)
        return Fail(path, "size does not match the payload length");
    QByteArray stored(DigestSize, Qt::Uninitialized);
    if (!f.seek(length) || f.read(stored.data(), DigestSize) != DigestSize)
        return Fail(path, "digest unreadable");
    // HashPayload starts at the current position, which is behind the stored digest by now.
    if (!f.seek(0))
        return Fail(path, "cannot rewind");
    bool stopped = false;
    const QByteArray computed = HashPayload(f, length, interrupted, &stopped);
    // Comes before the test for an empty digest, because an interruption returns an empty one too
    // and must not be reported as a failure.
    if (stopped)
        return Interrupted;
    if (computed.isEmpty())
        return Fail(path, "payload unreadable");
    if (!KelConstantTimeEqual(stored, computed))
        return Fail(path, "digest mismatch");
    return Passed;
}

// Treats the whole present content as payload, so the file has to be complete: bytes appended
// afterwards make Check fail. The error text is cleared first and stays empty on Ok.
VideoIntegrity::Result VideoIntegrity::AppendTrailer(const QByteArray& utf8Path, QString* error)
{
    if (error)
        error->clear();
    if (utf8Path.isEmpty()) {
        Fill(error, QStringLiteral("no path"));
        return BadArgument;
    }
    const QString path = QString::fromUtf8(utf8Path);
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        Fill(error, QStringLiteral("cannot open %1").arg(path));
        return OpenFailed;
    }
    const qint64 length = f.size();
    if (length <= 0) {
        Fill(error, QStringLiteral("empty file %1").arg(path));
        return EmptyFile;
    }
    // The file has just been opened, so the hash starts at byte 0 without a seek.
    const QByteArray digest = HashPayload(f, length, {}, nullptr);
    if (digest.size() != DigestSize) {
        Fill(error, QStringLiteral("cannot read %1").arg(path));
        return ReadFailed;
    }
    uchar trailer[TrailerSize] = {};
    memcpy(trailer, Magic, sizeof Magic);
    qToLittleEndian<quint16>(1, trailer + 8);
    qToLittleEndian<quint16>(1, trailer + 10);
    qToLittleEndian<quint32>(DigestSize, trailer + 12);
    qToLittleEndian<quint64>(0, trailer + 16);
    // Check finds the digest through this length, and it must equal the file size before the seal.
    qToLittleEndian<qint64>(length, trailer + 24);
    const bool written = f.seek(length) && f.write(digest) == DigestSize
        && f.write(reinterpret_cast<const char*>(trailer), TrailerSize) == TrailerSize && f.flush();
    if (!written) {
        // Cuts back to the payload length to take off a partly written seal.
        f.resize(length);
        Fill(error, QStringLiteral("cannot write the seal of %1").arg(path));
        return WriteFailed;
    }
    return Ok;
}
