#include "DornCrypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

namespace DornCrypto {

QByteArray RandomBytes(int count)
{
    QByteArray out(count, '\0');
    if (count <= 0 || RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), count) != 1)
        return QByteArray();
    return out;
}

QByteArray HashPassword(const QByteArray& password, const QByteArray& salt, int iterations)
{
    if (iterations <= 0 || salt.isEmpty())
        return QByteArray();
    QByteArray out(HashSize, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(password.constData(), password.size(),
                                     reinterpret_cast<const unsigned char*>(salt.constData()), salt.size(),
                                     iterations, EVP_sha256(), out.size(),
                                     reinterpret_cast<unsigned char*>(out.data()));
    return ok == 1 ? out : QByteArray();
}

bool VerifyPassword(const QByteArray& password, const QByteArray& salt, int iterations, const QByteArray& hash)
{
    QByteArray computed = HashPassword(password, salt, iterations);
    const bool same = !computed.isEmpty() && Equal(computed, hash);
    Wipe(computed);
    return same;
}

QByteArray Sha256(const QByteArray& data)
{
    QByteArray out(SHA256_DIGEST_LENGTH, '\0');
    SHA256(reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size()),
           reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

bool Equal(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

namespace {
constexpr int NonceSize = 12;
constexpr int TagSize = 16;

struct CipherCtx
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};

unsigned char* U(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }
const unsigned char* U(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }
} // namespace

QByteArray Seal(const QByteArray& key, const QByteArray& plain)
{
    if (key.size() != 32)
        return QByteArray();
    const QByteArray nonce = RandomBytes(NonceSize);
    CipherCtx c;
    QByteArray out(plain.size() + 16, '\0');
    int len = 0;
    int total = 0;
    if (nonce.isEmpty() || !c.ctx || EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, U(key), U(nonce)) != 1 ||
        EVP_EncryptUpdate(c.ctx, U(out), &len, U(plain), plain.size()) != 1)
        return QByteArray();
    total = len;
    if (EVP_EncryptFinal_ex(c.ctx, U(out) + total, &len) != 1)
        return QByteArray();
    total += len;
    out.resize(total);
    QByteArray tag(TagSize, '\0');
    if (EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, TagSize, U(tag)) != 1)
        return QByteArray();
    return nonce + out + tag;
}

bool Unseal(const QByteArray& key, const QByteArray& sealed, QByteArray* plain)
{
    if (key.size() != 32 || sealed.size() < NonceSize + TagSize)
        return false;
    const QByteArray nonce = sealed.left(NonceSize);
    QByteArray tag = sealed.right(TagSize);
    const QByteArray body = sealed.mid(NonceSize, sealed.size() - NonceSize - TagSize);
    CipherCtx c;
    QByteArray out(body.size() + 16, '\0');
    int len = 0;
    int total = 0;
    if (!c.ctx || EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, U(key), U(nonce)) != 1 ||
        EVP_DecryptUpdate(c.ctx, U(out), &len, U(body), body.size()) != 1)
        return false;
    total = len;
    if (EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, TagSize, U(tag)) != 1 ||
        EVP_DecryptFinal_ex(c.ctx, U(out) + total, &len) != 1)
        return false;
    total += len;
    out.resize(total);
    *plain = out;
    return true;
}

void Wipe(QByteArray& data)
{
    if (!data.isEmpty())
        OPENSSL_cleanse(data.data(), static_cast<size_t>(data.size()));
    data.clear();
}

} // namespace DornCrypto
