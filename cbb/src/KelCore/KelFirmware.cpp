/*
 * Packs a firmware image behind a fixed binary header and reads such files back. MakeFile writes
 * magic, model, version, image length and the image's SHA-256, then the image; Check reads the
 * same fields at literal offsets and returns at the first one that does not fit. A change to the
 * layout therefore has to be made in both.
 */
#include <KelCore/KelFirmware.h>

#include <Platform/Platform.h>

#include <QCryptographicHash>
#include <QFile>
#include <QtEndian>


namespace KelFirmware {
namespace {
const char Magic[8] = {'D', 'O', 'R', 'N', 'F', 'W', '0', '1'};

// Cuts the text to size - 1 bytes, so a zero always closes the field: a model of 40 bytes keeps
// its first 31.
QByteArray Padded(const QByteArray& text, int size)
{
    QByteArray out = text.left(size - 1);
    out.append(QByteArray(size - out.size(), '\0'));
    return out;
}

QByteArray Unpadded(const char* p, int size)
{
    return QByteArray(p, int(qstrnlen(p, uint(size))));
}

bool OpenRegular(const QString& path, QFile& f)
{
    return Platform::OpenRegularFile(path, f);
}
} // namespace

QByteArray MakeFile(const QByteArray& model, const QByteArray& version, const QByteArray& image)
{
    QByteArray out(Magic, 8);
    out += Padded(model, 32);
    out += Padded(version, 48);
    char length[8];
    // Fixed byte order, so the file reads the same on any host.
    qToLittleEndian<quint64>(quint64(image.size()), length);
    out.append(length, 8);
    out += QCryptographicHash::hash(image, QCryptographicHash::Sha256);
    out += image;
    return out;
}

int Check(const QString& path, Header* header, bool withChecksum)
{
    QFile f;
    if (path.isEmpty() || !OpenRegular(path, f) || f.size() < 1)
        return NotOpened;
    if (f.size() > MaxImageSize + HeaderSize)
        return TooLarge;
    const QByteArray head = f.read(HeaderSize);
    if (head.size() < HeaderSize || memcmp(head.constData(), Magic, 8) != 0)
        return BadHeader;
    // Offsets follow from the field sizes: 8 magic, 32 model (to 40), 48 version (to 88), 8 length
    // (to 96), 32 hash (to 128).
    Header h;
    h.model = Unpadded(head.constData() + 8, 32);
    h.version = Unpadded(head.constData() + 40, 48);
    h.length = qFromLittleEndian<quint64>(head.constData() + 88);
    h.sha256 = head.mid(96, 32);
    if (h.model.isEmpty() || h.version.isEmpty())
        return BadHeader;
    // Must match exactly, so a truncated image and extra bytes at the end both fail.
    if (h.length != quint64(f.size() - HeaderSize))
        return BadLength;
    if (h.length == 0)
        return EmptyImage;
    if (withChecksum) {
        // Hashing continues from the file position that the header read left, which is the first
        // byte of the image.
        QCryptographicHash sha(QCryptographicHash::Sha256);
        if (!sha.addData(&f) || sha.result() != h.sha256)
            return BadChecksum;
    }
    // Filled only on success; after an error the caller's header is unchanged.
    if (header)
        *header = h;
    return Ok;
}

QString ErrorText(int error)
{
    switch (error) {
    case Ok: return QStringLiteral("ok");
    case NotOpened: return QStringLiteral("file missing, unreadable or empty");
    case TooLarge: return QStringLiteral("file too large");
    case BadHeader: return QStringLiteral("not a firmware file");
    case BadLength: return QStringLiteral("length does not match the header");
    case BadChecksum: return QStringLiteral("checksum mismatch");
    case WrongModel: return QStringLiteral("made for another model");
    case EmptyImage: return QStringLiteral("the image is empty");
    default: return QStringLiteral("error %1").arg(error);
    }
}

} // namespace KelFirmware
