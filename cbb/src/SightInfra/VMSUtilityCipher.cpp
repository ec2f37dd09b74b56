#include <SightInfra/VMSUtility.h>

#include <Platform/Platform.h>

#include <KelBase/KelCrypto.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>

namespace {

const char Marker[] = "{kse1}";
constexpr int KeySize = 32;
constexpr int IvSize = 12;
constexpr int TagSize = 16;

bool ReadKey(QByteArray* key)
{
    *key = KelOwnerKeyFile(VMSUtility::CipherKeyFile(), KeySize, false);
    return !key->isEmpty();
}

bool MakeKey(QByteArray* key)
{
    *key = KelOwnerKeyFile(VMSUtility::CipherKeyFile(), KeySize, true);
    return !key->isEmpty();
}

} // namespace

int VMSUtility::getLocalChar(const QString& text, char* buffer, int limit)
{
    if (!buffer || limit < 0)
        return 0;
    const QByteArray local = getLocalChar(text);
    const int n = std::min(limit, static_cast<int>(local.size()));
    std::memcpy(buffer, local.constData(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

QString VMSUtility::CipherKeyFile()
{
    return Platform::SuiteConfigFolder() + QStringLiteral("/install.key");
}

bool VMSUtility::EncryptStringEx(const QString& plain, QString& sealed)
{
    sealed.clear();
    QByteArray key;
    if (!MakeKey(&key))
        return false;
    const QByteArray data = plain.toUtf8();
    QByteArray out(IvSize + TagSize + data.size(), '\0');
    auto* iv = reinterpret_cast<unsigned char*>(out.data());
    auto* tag = iv + IvSize;
    auto* cipher = tag + TagSize;
    if (RAND_bytes(iv, IvSize) != 1)
        return false;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    bool ok = ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr,
                                        reinterpret_cast<const unsigned char*>(key.constData()), iv) == 1 &&
              EVP_EncryptUpdate(ctx, cipher, &len, reinterpret_cast<const unsigned char*>(data.constData()),
                                data.size()) == 1 &&
              EVP_EncryptFinal_ex(ctx, cipher + len, &len) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, TagSize, tag) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return false;
    sealed = QLatin1String(Marker) + QString::fromLatin1(out.toBase64());
    return true;
}

bool VMSUtility::DecryptStringEx(const QString& sealed, QString& plain)
{
    plain.clear();
    if (sealed.isEmpty())
        return true;
    if (!sealed.startsWith(QLatin1String(Marker)))
        return false;
    const QByteArray raw = QByteArray::fromBase64(sealed.mid(int(std::strlen(Marker))).toLatin1());
    if (raw.size() < IvSize + TagSize)
        return false;
    QByteArray key;
    if (!ReadKey(&key))
        return false;
    const auto* iv = reinterpret_cast<const unsigned char*>(raw.constData());
    const auto* tag = iv + IvSize;
    const auto* cipher = tag + TagSize;
    const int cipherLen = raw.size() - IvSize - TagSize;
    QByteArray out(cipherLen + 16, '\0');
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0, tail = 0;
    bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr,
                                        reinterpret_cast<const unsigned char*>(key.constData()), iv) == 1 &&
              EVP_DecryptUpdate(ctx, dst, &len, cipher, cipherLen) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, TagSize, const_cast<unsigned char*>(tag)) == 1 &&
              EVP_DecryptFinal_ex(ctx, dst + len, &tail) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return false;
    out.resize(len + tail);
    plain = QString::fromUtf8(out);
    return true;
}
