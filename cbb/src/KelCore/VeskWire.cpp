// Frames and login cryptography of the vesk protocol, shared by the client and the simulator.
#include <KelCore/VeskProtocol.h>

#include <QJsonDocument>
#include <QtEndian>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace Vesk {

// The length field counts kind, tag and body but not its own four bytes: a body of {"a":1} takes 7
// bytes and gives length 11. An empty object is sent as no body bytes at all.
QByteArray EncodeFrame(quint16 kind, quint16 tag, const QJsonObject& body)
{
    const QByteArray json = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    QByteArray frame(HeaderSize, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(json.size() + 4), frame.data());
    qToBigEndian<quint16>(kind, frame.data() + 4);
    qToBigEndian<quint16>(tag, frame.data() + 6);
    frame += json;
    return frame;
}

// Needs 8 readable bytes. The three outputs are set even when the length is out of range, so the
// result has to be checked before the length is used to size a read.
bool DecodeHeader(const char* header, quint32* length, quint16* kind, quint16* tag)
{
    *length = qFromBigEndian<quint32>(header);
    *kind = qFromBigEndian<quint16>(header + 4);
    *tag = qFromBigEndian<quint16>(header + 6);
    return *length >= MinFrame && *length <= MaxFrame;
}

// Mirrors EncodeFrame: no bytes mean an empty object. Valid JSON that is not an object, such as an
// array, is refused and out stays as it was.
bool DecodeBody(const QByteArray& body, QJsonObject* out)
{
    if (body.isEmpty()) {
        *out = QJsonObject();
        return true;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    *out = doc.object();
    return true;
}

QByteArray Hmac(const QByteArray& secret, const QByteArray& message)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!HMAC(EVP_sha256(), secret.constData(), secret.size(), reinterpret_cast<const unsigned char*>(message.constData()),
              size_t(message.size()), out, &size))
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(out), int(size));
}

QByteArray RandomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), bytes) != 1)
        return QByteArray();
    return raw.toHex();
}

// Two empty arrays do not match, so the empty result of a failed Hmac equals nothing.
bool ConstantTimeEqual(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() && !a.isEmpty() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

QByteArray LoginProof(const QByteArray& secret, const QByteArray& nonce, const QByteArray& cnonce, const QByteArray& user)
{
    return Hmac(secret, "vesk-login|" + nonce + '|' + cnonce + '|' + user).toHex();
}

// The prefix differs from that of LoginProof, so one proof cannot stand in for the other.
QByteArray DeviceProof(const QByteArray& secret, const QByteArray& nonce, const QByteArray& cnonce)
{
    return Hmac(secret, "vesk-device|" + nonce + '|' + cnonce).toHex();
}

// XOR undoes itself, so the same call with the sealed bytes as key gives the key back. The pad is
// 32 bytes long; a longer key yields an empty array.
QByteArray SealKey(const QByteArray& secret, const QByteArray& nonce, const QByteArray& cnonce, const QByteArray& key)
{
    const QByteArray pad = Hmac(secret, "vesk-seal|" + nonce + '|' + cnonce);
    if (key.size() > pad.size())
        return QByteArray();
    QByteArray out = key;
    for (int i = 0; i < out.size(); ++i)
        out[i] = char(out[i] ^ pad[i]);
    return out;
}

} // namespace Vesk
