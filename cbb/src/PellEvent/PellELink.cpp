/*
 * Makes the keys and proofs of the link exchange. Mac runs HMAC-SHA256 over a label and two
 * values; the link key, both proofs and the seal key all come from it. A failure gives an empty
 * array, which Mac refuses as a key and Same refuses as a proof, so a missing key never ends in a
 * match.
 */
#include "PellELink.h"

#include <KelBase/KelCrypto.h>
#include <Platform/Platform.h>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace PellELink {

QByteArray InstallationKey(bool create)
{
    return KelOwnerKeyFile(Platform::SuiteConfigFolder() + QStringLiteral("/install.key"), 32, create);
}

QByteArray Mac(const QByteArray& key, const char* label, const QByteArray& first, const QByteArray& second)
{
    if (key.isEmpty())
        return QByteArray();
    QByteArray data(label);
    // The zero byte ends the label, so that no label runs into the bytes after it.
    data.append('\0');
    data.append(first);
    data.append(second);
    QByteArray out(EVP_MAX_MD_SIZE, '\0');
    unsigned int size = 0;
    if (!HMAC(EVP_sha256(), key.constData(), key.size(), reinterpret_cast<const unsigned char*>(data.constData()),
              size_t(data.size()), reinterpret_cast<unsigned char*>(out.data()), &size))
        return QByteArray();
    out.resize(int(size));
    return out;
}

QByteArray LinkKey(const QByteArray& base)
{
    return Mac(base, "SightEvents link", QByteArray(), QByteArray());
}

bool Same(const QByteArray& a, const QByteArray& b)
{
    return !a.isEmpty() && KelConstantTimeEqual(a, b);
}

QByteArray Nonce()
{
    QByteArray nonce(NonceSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), NonceSize) != 1)
        return QByteArray();
    return nonce;
}

} // namespace PellELink
