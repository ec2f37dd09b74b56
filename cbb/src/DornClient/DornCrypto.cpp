/*
 * Wraps OpenSSL and the KelCrypto AES-GCM calls as functions on QByteArray that keep no state
 * between calls. A password check derives the hash again from the given salt and iteration count,
 * so both must be kept with the hash. Random bytes and password hashes must be tested for empty
 * before use.
 */
#include "DornCrypto.h"

#include <KelBase/KelCrypto.h>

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
    // Without the empty test, a failed derivation would match an empty stored hash, since Equal
    // holds for two empty arrays.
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
    // The size test comes first because CRYPTO_memcmp reads a.size() bytes from both buffers.
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}


QByteArray Seal(const QByteArray& key, const QByteArray& plain)
{
    return KelAES256GCMSeal(key, plain);
}

bool Unseal(const QByteArray& key, const QByteArray& sealed, QByteArray* plain)
{
    return KelAES256GCMUnseal(key, sealed, plain);
}

void Wipe(QByteArray& data)
{
    // data() detaches a shared QByteArray, so only this holder's bytes are overwritten; other
    // copies keep theirs.
    if (!data.isEmpty())
        OPENSSL_cleanse(data.data(), static_cast<size_t>(data.size()));
    data.clear();
}

} // namespace DornCrypto
