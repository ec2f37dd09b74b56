#include <SightInfra/VideoIntegrity.h>

#include <QCryptographicHash>
#include <QFile>
#include <QtEndian>

namespace {

// Shared by sealing and checking; never written to a file or a log.
const QByteArray& IntegrityConstant()
{
    static const QByteArray c("SightSeal:Integrity#01", 22);
    return c;
}

constexpr qint64 ReadPiece = 1024 * 1024;

void Fill(QString* error, const QString& why)
{
    if (error)
        *error = why;
}

} // namespace

QByteArray VideoIntegrity::Digest(const QByteArray& payload)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(payload);
    h.addData(IntegrityConstant());
    return h.result();
}

QByteArray VideoIntegrity::DigestOfFile(const QString& path, qint64 length)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < length)
        return QByteArray();
    QCryptographicHash h(QCryptographicHash::Sha256);
    qint64 left = length;
    while (left > 0) {
        const QByteArray piece = f.read(qMin(left, ReadPiece));
        if (piece.isEmpty())
            return QByteArray();
        h.addData(piece);
        left -= piece.size();
    }
    h.addData(IntegrityConstant());
    return h.result();
}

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
    if (!f.open(QIODevice::ReadWrite)) {
        Fill(error, QStringLiteral("cannot open %1").arg(path));
        return OpenFailed;
    }
    const qint64 length = f.size();
    if (length <= 0) {
        Fill(error, QStringLiteral("empty file %1").arg(path));
        return EmptyFile;
    }
    const QByteArray digest = DigestOfFile(path, length);
    if (digest.size() != DigestSize) {
        Fill(error, QStringLiteral("cannot read %1").arg(path));
        return ReadFailed;
    }
    uchar trailer[TrailerSize] = {};
    memcpy(trailer, "VMSWM001", 8);
    qToLittleEndian<quint16>(1, trailer + 8);
    qToLittleEndian<quint16>(1, trailer + 10);
    qToLittleEndian<quint32>(DigestSize, trailer + 12);
    qToLittleEndian<quint64>(0, trailer + 16);
    qToLittleEndian<qint64>(length, trailer + 24);
    const bool written = f.seek(length) && f.write(digest) == DigestSize
        && f.write(reinterpret_cast<const char*>(trailer), TrailerSize) == TrailerSize && f.flush();
    if (!written) {
        f.resize(length);
        Fill(error, QStringLiteral("cannot write the seal of %1").arg(path));
        return WriteFailed;
    }
    return Ok;
}
