#include <Platform/Platform.h>

#include <KelBase/KelCrypto.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace Platform {

const char ProtectedDataMarker[] = "{kpd1}";

namespace {

constexpr int KeySize = 32, IvSize = 12, TagSize = 16;

// The user's key: made once at random, stored owner-only. Empty when it cannot be read or made.
QByteArray UserKey(bool create)
{
    return KelOwnerKeyFile(UserDataKeyFile(), KeySize, create);
}

} // namespace

QString UserDataKeyFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/SightSuite/userdata.key");
}

bool IsProtectedUserData(const QString& text)
{
    return text.startsWith(QLatin1String(ProtectedDataMarker));
}

QString ProtectUserData(const QByteArray& data)
{
    const QByteArray key = UserKey(true);
    if (key.isEmpty())
        return QString();
    QByteArray iv(IvSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), IvSize) != 1)
        return QString();
    QByteArray cipher(data.size() + 16, '\0');
    QByteArray tag(TagSize, '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0, total = 0;
    bool ok = ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr,
                                        reinterpret_cast<const unsigned char*>(key.constData()),
                                        reinterpret_cast<const unsigned char*>(iv.constData())) == 1;
    ok = ok && EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(cipher.data()), &n,
                                 reinterpret_cast<const unsigned char*>(data.constData()), data.size()) == 1;
    total = n;
    ok = ok && EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(cipher.data()) + total, &n) == 1;
    total += n;
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, TagSize, tag.data()) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return QString();
    cipher.truncate(total);
    return QLatin1String(ProtectedDataMarker)
        + QString::fromLatin1((iv + cipher + tag).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool UnprotectUserData(const QString& text, QByteArray* out)
{
    if (out)
        out->clear();
    if (!out || !IsProtectedUserData(text))
        return false;
    const QByteArray raw = QByteArray::fromBase64(text.mid(int(strlen(ProtectedDataMarker))).toLatin1(),
                                                  QByteArray::Base64UrlEncoding);
    if (raw.size() < IvSize + TagSize)
        return false;
    const QByteArray key = UserKey(false);
    if (key.isEmpty())
        return false;
    const QByteArray iv = raw.left(IvSize);
    QByteArray tag = raw.right(TagSize);
    const QByteArray cipher = raw.mid(IvSize, raw.size() - IvSize - TagSize);
    QByteArray plain(cipher.size() + 16, '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0, total = 0;
    bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr,
                                        reinterpret_cast<const unsigned char*>(key.constData()),
                                        reinterpret_cast<const unsigned char*>(iv.constData())) == 1;
    ok = ok && EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &n,
                                 reinterpret_cast<const unsigned char*>(cipher.constData()), cipher.size()) == 1;
    total = n;
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) == 1;
    ok = ok && EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + total, &n) == 1;
    total += n;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return false;
    plain.truncate(total);
    *out = plain;
    return true;
}

} // namespace Platform
