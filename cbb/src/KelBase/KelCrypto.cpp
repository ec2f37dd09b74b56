/*
 * Wraps OpenSSL for hashing, AES, Base64, key derivation and random bytes, and keeps a key in a
 * file. The CBC functions all go through runCipher and differ in where the IV comes from: the
 * caller passes it, or it travels in front of the cipher text. The GCM pair packs nonce, cipher
 * text and tag into one buffer and gives out plain text only once the tag has matched. Failures
 * are reported as false, 0 or an empty array, so callers must check before using a result.
 */
#include <KelBase/KelCrypto.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstring>
#include <memory>

namespace {

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// Another key size gives null, which runCipher turns into a failure, so callers needn't test
// keyBits themselves.
const EVP_CIPHER* aesCbc(int keyBits)
{
    switch (keyBits) {
    case 128: return EVP_aes_128_cbc();
    case 192: return EVP_aes_192_cbc();
    case 256: return EVP_aes_256_cbc();
    default: return nullptr;
    }
}

// One pass of EVP encryption or decryption with PKCS#7 padding (OpenSSL's default).
bool runCipher(const EVP_CIPHER* cipher, bool encrypt, const unsigned char* key, const unsigned char* iv,
               const unsigned char* in, int len, QByteArray& out)
{
    out.clear();
    if (!cipher || !key || !iv || len < 0 || (len > 0 && !in))
        return false;
    // Padding adds at least one byte, so even empty plain text makes a full block, and valid
    // cipher text is a non-zero multiple of the block size.
    if (!encrypt && (len == 0 || len % EVP_CIPHER_block_size(cipher) != 0))
        return false;
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key, iv, encrypt ? 1 : 0) != 1)
        return false;
    // Padding adds up to one whole block: 16 bytes of plain text become 32, and 20 also become 32,
    // so len plus one block is enough room.
    QByteArray buf(len + EVP_CIPHER_block_size(cipher), Qt::Uninitialized);
    auto* dst = reinterpret_cast<unsigned char*>(buf.data());
    int n = 0;
    int tail = 0;
    if (EVP_CipherUpdate(ctx.get(), dst, &n, in, len) != 1
        || EVP_CipherFinal_ex(ctx.get(), dst + n, &tail) != 1) {
        // A failed decryption may already have written plain text here, so it is wiped before the
        // buffer is freed.
        OPENSSL_cleanse(buf.data(), size_t(buf.size()));
        return false;
    }
    buf.resize(n + tail);
    out = buf;
    return true;
}

const unsigned char* bytes(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}

} // namespace

bool KelSHA256(const void* data, size_t len, unsigned char out[KEL_SHA256_LENGTH])
{
    if (!out || (len > 0 && !data))
        return false;
    unsigned int n = 0;
    // With len 0 the data pointer may be null, so an empty string stands in for it and the digest
    // of empty input comes out.
    return EVP_Digest(len ? data : "", len, out, &n, EVP_sha256(), nullptr) == 1 && n == KEL_SHA256_LENGTH;
}

QByteArray KelSHA256(const QByteArray& data)
{
    QByteArray out(KEL_SHA256_LENGTH, Qt::Uninitialized);
    if (!KelSHA256(data.constData(), size_t(data.size()), reinterpret_cast<unsigned char*>(out.data())))
        return QByteArray();
    return out;
}

// Gives 64 lower-case hex digits, or an empty array if hashing failed.
QByteArray KelSHA256Hex(const QByteArray& data)
{
    return KelSHA256(data).toHex();
}

struct CKelSHA256::Ctx {
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    ~Ctx() { EVP_MD_CTX_free(md); }
};

CKelSHA256::CKelSHA256() : m_ctx(new Ctx)
{
    Reset();
}

CKelSHA256::~CKelSHA256()
{
    delete m_ctx;
}

// Starts a new message and clears an earlier failure. It also fails when the context couldn't be
// allocated, so the other methods need only test m_ok.
bool CKelSHA256::Reset()
{
    m_ok = m_ctx->md && EVP_DigestInit_ex(m_ctx->md, EVP_sha256(), nullptr) == 1;
    return m_ok;
}

bool CKelSHA256::Update(const void* data, size_t len)
{
    if (!m_ok || (len > 0 && !data)) {
        // The failure sticks: later updates are refused too, and Final can't give a digest of a
        // message with a piece missing.
        m_ok = false;
        return false;
    }
    if (len == 0)
        return true;
    m_ok = EVP_DigestUpdate(m_ctx->md, data, len) == 1;
    return m_ok;
}

bool CKelSHA256::Final(unsigned char out[KEL_SHA256_LENGTH])
{
    if (!out)
        return false;
    unsigned int n = 0;
    const bool done = m_ok && EVP_DigestFinal_ex(m_ctx->md, out, &n) == 1 && n == KEL_SHA256_LENGTH;
    // After a failure the caller's buffer holds zeros instead of leftovers that could pass for a
    // digest.
    if (!done)
        memset(out, 0, KEL_SHA256_LENGTH);
    // Readies the object for the next message whether or not this one succeeded. A null out
    // returns earlier and leaves the running message as it was.
    Reset();
    return done;
}

QByteArray CKelSHA256::Final()
{
    QByteArray out(KEL_SHA256_LENGTH, Qt::Uninitialized);
    if (!Final(reinterpret_cast<unsigned char*>(out.data())))
        return QByteArray();
    return out;
}

bool KelAES256Encrypt(const QByteArray& plain, const QByteArray& key, const QByteArray& iv, QByteArray& out)
{
    // out is emptied before the input is read, so it must not be the same object as plain, key or
    // iv.
    out.clear();
    if (key.size() != KEL_AES256_KEY_LENGTH || iv.size() != KEL_AES_IV_LENGTH)
        return false;
    return runCipher(EVP_aes_256_cbc(), true, bytes(key), bytes(iv), bytes(plain), plain.size(), out);
}

bool KelAES256Decrypt(const QByteArray& cipher, const QByteArray& key, const QByteArray& iv, QByteArray& out)
{
    out.clear();
    if (key.size() != KEL_AES256_KEY_LENGTH || iv.size() != KEL_AES_IV_LENGTH)
        return false;
    return runCipher(EVP_aes_256_cbc(), false, bytes(key), bytes(iv), bytes(cipher), cipher.size(), out);
}

// The array sizes in the parameters aren't enforced by the language: key must point to a full
// AES-256 key and iv to a full block.
int KelAES256CBCEncrypt(const void* data, int len, QByteArray& out,
                        const unsigned char key[KEL_AES256_KEY_LENGTH], const unsigned char iv[KEL_AES_IV_LENGTH])
{
    return runCipher(EVP_aes_256_cbc(), true, key, iv, static_cast<const unsigned char*>(data), len, out) ? 1 : 0;
}

int KelAES256CBCDecrypt(const void* data, int len, QByteArray& out,
                        const unsigned char key[KEL_AES256_KEY_LENGTH], const unsigned char iv[KEL_AES_IV_LENGTH])
{
    return runCipher(EVP_aes_256_cbc(), false, key, iv, static_cast<const unsigned char*>(data), len, out) ? 1 : 0;
}

// Puts a fresh random IV in front of the cipher text, where KelAESDecrypt looks for it: 20 bytes
// of data give 16 + 32 = 48. key must hold keyBits / 8 bytes. Encrypting the same data twice gives
// different output.
bool KelAESCBCEncrypt(const void* data, int len, const unsigned char* key, int keyBits, QByteArray& out)
{
    out.clear();
    unsigned char iv[KEL_AES_IV_LENGTH];
    if (!KelRandomBytes(iv, sizeof iv))
        return false;
    QByteArray cipher;
    if (!runCipher(aesCbc(keyBits), true, key, iv, static_cast<const unsigned char*>(data), len, cipher))
        return false;
    out = QByteArray(reinterpret_cast<const char*>(iv), sizeof iv) + cipher;
    return true;
}

bool KelAESDecrypt(const void* data, int len, const unsigned char* key, int keyBits, QByteArray& out)
{
    out.clear();
    // There must be something behind the IV; whether it is made of whole blocks is tested in
    // runCipher.
    if (!data || len <= KEL_AES_IV_LENGTH)
        return false;
    const auto* in = static_cast<const unsigned char*>(data);
    return runCipher(aesCbc(keyBits), false, key, in, in + KEL_AES_IV_LENGTH, len - KEL_AES_IV_LENGTH, out);
}

// Bytes outside the mark and the IV stay zero. On false the header may be partly filled and must
// not be written out.
bool KelInitEncryptFileHeader(unsigned char header[KEL_ENCRYPT_HEADER_LENGTH])
{
    if (!header)
        return false;
    std::memset(header, 0, KEL_ENCRYPT_HEADER_LENGTH);
    std::memcpy(header, "KEF1", 4);
    return KelRandomBytes(header + KEL_ENCRYPT_HEADER_IV_OFFSET, KEL_AES_IV_LENGTH);
}

QByteArray KelBase64Encode(const QByteArray& data)
{
    if (data.isEmpty())
        return QByteArray();
    // Each started group of 3 bytes gives 4 characters: 4 bytes give 4 * (6 / 3) = 8.
    // EVP_EncodeBlock also writes a closing zero, which lands in the terminator byte that
    // QByteArray keeps past its size.
    QByteArray out(4 * ((data.size() + 2) / 3), Qt::Uninitialized);
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes(data), data.size());
    out.resize(n < 0 ? 0 : n);
    return out;
}

bool KelBase64Decode(const QByteArray& text, QByteArray& out)
{
    out.clear();
    const QByteArray t = text.trimmed();
    // Empty or blank text is valid and decodes to nothing, so an empty out alone doesn't mean
    // failure.
    if (t.isEmpty())
        return true;
    if (t.size() % 4 != 0)
        return false;
    // EVP_DecodeBlock accepts '=' in the middle of the text; padding is only valid at the very end.
    int pad = 0;
    if (t.endsWith("=="))
        pad = 2;
    else if (t.endsWith('='))
        pad = 1;
    // The first '=' must be where the padding starts: "TWE=" has it at 3 = 4 - 1, while "T===" has
    // it at 1 instead of 2 and is refused.
    if (t.indexOf('=') != t.size() - pad && pad > 0)
        return false;
    if (pad == 0 && t.contains('='))
        return false;
    QByteArray buf(t.size() / 4 * 3, Qt::Uninitialized);
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(buf.data()), bytes(t), t.size());
    if (n < 0)
        return false;
    // EVP_DecodeBlock counts padding as zero bytes: for "TWE=" it returns 3, and taking off pad
    // leaves the 2 bytes "Ma".
    buf.resize(n - pad);
    out = buf;
    return true;
}

bool KelBASE64DecodeSTR(const char* text, QByteArray& out)
{
    out.clear();
    if (!text)
        return false;
    return KelBase64Decode(QByteArray(text), out);
}

// Derives length bytes with HMAC-SHA256. The same key comes out again only with the same password,
// salt, iterations and length, so the last three must be kept or fixed wherever the result is
// needed later.
QByteArray KelPBKDF2(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    if (iterations < 1 || length < 1)
        return QByteArray();
    QByteArray out(length, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), password.size(), bytes(salt), salt.size(), iterations,
                          EVP_sha256(), length, reinterpret_cast<unsigned char*>(out.data())) != 1)
        return QByteArray();
    return out;
}

bool KelRandomBytes(void* buffer, int length)
{
    if (!buffer || length < 0)
        return false;
    return length == 0 || RAND_bytes(static_cast<unsigned char*>(buffer), length) == 1;
}

// A length of 0 gives the same empty array as a failure, so callers should compare the size of the
// result with what they asked for.
QByteArray KelRandomBytes(int length)
{
    if (length <= 0)
        return QByteArray();
    QByteArray out(length, Qt::Uninitialized);
    if (!KelRandomBytes(out.data(), length))
        return QByteArray();
    return out;
}

QByteArray KelOwnerKeyFile(const QString& path, int size, bool create)
{
    if (path.isEmpty() || size <= 0)
        return QByteArray();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        // Reads one byte more than needed to notice a file that is too long: for size 32 it asks
        // for 33, and only exactly 32 are accepted.
        const QByteArray key = file.read(size + 1);
        return key.size() == size ? key : QByteArray();
    }
    // A file that exists but can't be opened is left alone; a new key in its place would lose
    // whatever the old one protects.
    if (!create || file.exists() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return QByteArray();
    QByteArray key = KelRandomBytes(size);
    if (key.size() != size)
        return QByteArray();
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write doesn't
    // leave a short key under path. Access is narrowed to the owner before the key is written.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return QByteArray();
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (out.write(key) != size || !out.commit())
        return QByteArray();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return key;
}

namespace {

constexpr int GcmNonceSize = 12;
constexpr int GcmTagSize = 16;

struct GcmContext
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~GcmContext() { EVP_CIPHER_CTX_free(ctx); }
};

// Goes through data(), which detaches a shared array, so writing through the pointer doesn't
// change other copies.
unsigned char* Bytes(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }
const unsigned char* Bytes(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }

} // namespace

// Adds 28 bytes: 100 bytes of plain text give 12 + 100 + 16 = 128. Empty plain text still gives
// the nonce and tag, so an empty result means failure.
QByteArray KelAES256GCMSeal(const QByteArray& key, const QByteArray& plain)
{
    if (key.size() != KEL_AES256_KEY_LENGTH)
        return QByteArray();
    // The nonce, the cipher text and the tag, each written in its place of one buffer (a reply
    // of megabytes is passed over once).
    QByteArray out(GcmNonceSize + plain.size() + GcmTagSize, Qt::Uninitialized);
    unsigned char* const nonce = Bytes(out);
    unsigned char* const body = nonce + GcmNonceSize;
    GcmContext c;
    int len = 0;
    // The nonce must be new for each message, since GCM loses its protection when one repeats
    // under the same key. It isn't secret and is stored in front for KelAES256GCMUnseal.
    if (!KelRandomBytes(nonce, GcmNonceSize) || !c.ctx ||
        EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, Bytes(key), nonce) != 1 ||
        EVP_EncryptUpdate(c.ctx, body, &len, Bytes(plain), plain.size()) != 1 || len != plain.size())
        return QByteArray();
    // GCM holds nothing back: the final step writes no more text, only the tag is left.
    if (EVP_EncryptFinal_ex(c.ctx, body + len, &len) != 1 || len != 0 ||
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, GcmTagSize, body + plain.size()) != 1)
        return QByteArray();
    return out;
}

bool KelAES256GCMUnseal(const QByteArray& key, const QByteArray& sealed, QByteArray* plain)
{
    // 28 bytes is the least a sealed empty text takes; the test also keeps bodySize from going
    // negative.
    if (!plain || key.size() != KEL_AES256_KEY_LENGTH || sealed.size() < GcmNonceSize + GcmTagSize)
        return false;
    // Read where the sealed bytes lie: the nonce, the cipher text and the tag.
    const unsigned char* const nonce = Bytes(sealed);
    const unsigned char* const body = nonce + GcmNonceSize;
    const int bodySize = sealed.size() - GcmNonceSize - GcmTagSize;
    // A copy, because the ctrl call below takes a pointer to writable memory while sealed is
    // const.
    QByteArray tag = sealed.right(GcmTagSize);
    GcmContext c;
    QByteArray out(bodySize + 16, Qt::Uninitialized);
    int len = 0;
    if (!c.ctx || EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, Bytes(key), nonce) != 1 ||
        EVP_DecryptUpdate(c.ctx, Bytes(out), &len, body, bodySize) != 1)
        return false;
    int total = len;
    // The tag must be set before the final step, which compares it and fails if the key, nonce,
    // cipher text or tag differs. Until then the text stays in out, and *plain is untouched on
    // failure.
    if (EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, GcmTagSize, Bytes(tag)) != 1 ||
        EVP_DecryptFinal_ex(c.ctx, Bytes(out) + total, &len) != 1)
        return false;
    total += len;
    out.resize(total);
    *plain = out;
    return true;
}

// CRYPTO_memcmp goes through all the bytes wherever the first difference lies, so the time taken
// doesn't tell how much of a guess was right. Arrays of different size are unequal at once.
bool KelConstantTimeEqual(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}
