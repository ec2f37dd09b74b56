#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

// Cryptography of the base library, on OpenSSL's libcrypto. Every call reports failure instead of
// returning partial output: the out-parameters are cleared when a call fails.

constexpr int KEL_SHA256_LENGTH = 32;
constexpr int KEL_AES256_KEY_LENGTH = 32;
constexpr int KEL_AES_IV_LENGTH = 16;
constexpr int KEL_ENCRYPT_HEADER_LENGTH = 256;
// Where KelInitEncryptFileHeader puts the random initialisation vector inside the header.
constexpr int KEL_ENCRYPT_HEADER_IV_OFFSET = 36;

// SHA-256 of len bytes into out (32 bytes). False for a null out or data with len > 0.
bool KelSHA256(const void* data, size_t len, unsigned char out[KEL_SHA256_LENGTH]);
QByteArray KelSHA256(const QByteArray& data);
// Lower-case hex text of the hash (64 characters).
QByteArray KelSHA256Hex(const QByteArray& data);

// SHA-256 over a stream of pieces (a file read in large blocks), on OpenSSL's EVP digest.
// Update adds bytes; Final gives the 32-byte hash and leaves the object ready for a new stream.
// After a failed Update the stream is lost: Final reports false / empty and starts anew.
class CKelSHA256
{
public:
    CKelSHA256();
    ~CKelSHA256();
    CKelSHA256(const CKelSHA256&) = delete;
    CKelSHA256& operator=(const CKelSHA256&) = delete;

    // Starts a new stream; false when OpenSSL cannot set one up.
    bool Reset();
    // False for null data with len > 0 or a failed object.
    bool Update(const void* data, size_t len);
    bool Update(const QByteArray& data) { return Update(data.constData(), size_t(data.size())); }
    bool Final(unsigned char out[KEL_SHA256_LENGTH]);
    QByteArray Final();

private:
    struct Ctx;
    Ctx* m_ctx;
    bool m_ok = false;
};

// AES-256-CBC with PKCS#7 padding. key = 32 bytes, iv = 16 bytes; any other size fails.
// Decryption fails (false, empty out) on a wrong key, a damaged text or a bad padding.
bool KelAES256Encrypt(const QByteArray& plain, const QByteArray& key, const QByteArray& iv, QByteArray& out);
bool KelAES256Decrypt(const QByteArray& cipher, const QByteArray& key, const QByteArray& iv, QByteArray& out);

// The same cipher in the raw-pointer call form; non-zero on success.
int KelAES256CBCEncrypt(const void* data, int len, QByteArray& out,
                        const unsigned char key[KEL_AES256_KEY_LENGTH], const unsigned char iv[KEL_AES_IV_LENGTH]);
int KelAES256CBCDecrypt(const void* data, int len, QByteArray& out,
                        const unsigned char key[KEL_AES256_KEY_LENGTH], const unsigned char iv[KEL_AES_IV_LENGTH]);

// AES-CBC with a fresh random IV that travels in front of the cipher text (out = iv || cipher).
// keyBits is 128, 192 or 256 and key holds keyBits / 8 bytes. KelAESDecrypt reads the IV back from
// the first 16 bytes. Both return true on success.
bool KelAESCBCEncrypt(const void* data, int len, const unsigned char* key, int keyBits, QByteArray& out);
bool KelAESDecrypt(const void* data, int len, const unsigned char* key, int keyBits, QByteArray& out);

// Fills a 256-byte header of an encrypted file: magic "KEF1" at 0-3, zero at 4-35 (left for the
// caller's hash), 16 random bytes at 36-51 used as the IV, the rest zero. False when the random
// source fails.
bool KelInitEncryptFileHeader(unsigned char header[KEL_ENCRYPT_HEADER_LENGTH]);

// Standard Base64 (RFC 4648, with padding, no line breaks).
QByteArray KelBase64Encode(const QByteArray& data);
// Strict decode: surrounding white space is ignored; any other character outside the alphabet, a
// length that is not a multiple of four or misplaced padding fails.
bool KelBase64Decode(const QByteArray& text, QByteArray& out);
// Decode of a NUL-terminated text (null = failure).
bool KelBASE64DecodeSTR(const char* text, QByteArray& out);

// PBKDF2-HMAC-SHA256; empty on failure (iterations < 1, length < 1).
QByteArray KelPBKDF2(const QByteArray& password, const QByteArray& salt, int iterations, int length);

// Bytes from the cryptographic random source; false / empty on failure.
bool KelRandomBytes(void* buffer, int length);
QByteArray KelRandomBytes(int length);

// AES-256-GCM with a 32-byte key: sealed = 12-byte random nonce | cipher text | 16-byte tag.
// Seal gives empty for a key of another size; Unseal is false for a wrong key, a sealed text
// changed in any byte or one too short, and then leaves plain untouched.
QByteArray KelAES256GCMSeal(const QByteArray& key, const QByteArray& plain);
bool KelAES256GCMUnseal(const QByteArray& key, const QByteArray& sealed, QByteArray* plain);

// A key of size random bytes kept in its own file, readable and writable by its owner only: read
// when the file holds exactly size bytes, else (with create, when there is no file) made at
// random, written whole through a temporary file, and returned. Empty when it can be neither
// read nor made; a file of another size is never replaced.
QByteArray KelOwnerKeyFile(const QString& path, int size, bool create);

// True when a and b hold the same bytes. The time taken depends on the length only, never on
// where two digests or MACs differ (OpenSSL's CRYPTO_memcmp).
bool KelConstantTimeEqual(const QByteArray& a, const QByteArray& b);
