#pragma once

#include <QByteArray>

// Password hashing and token helpers of the embedded store (OpenSSL).
namespace DornCrypto {

constexpr int SaltSize = 16;
constexpr int HashSize = 32;
constexpr int DefaultIterations = 150000;

// Cryptographically strong random bytes; empty on failure.
QByteArray RandomBytes(int count);
// PBKDF2-HMAC-SHA256 of the password; empty on failure.
QByteArray HashPassword(const QByteArray& password, const QByteArray& salt, int iterations);
// Recomputes the hash and compares it in constant time.
bool VerifyPassword(const QByteArray& password, const QByteArray& salt, int iterations, const QByteArray& hash);
QByteArray Sha256(const QByteArray& data);
// Constant-time comparison of two byte strings (false when the sizes differ).
bool Equal(const QByteArray& a, const QByteArray& b);
// AES-256-GCM with a random nonce: nonce | cipher text | tag. Empty on failure.
QByteArray Seal(const QByteArray& key, const QByteArray& plain);
// The plain text, or false when the data was not sealed with this key or was changed.
bool Unseal(const QByteArray& key, const QByteArray& sealed, QByteArray* plain);
// Overwrites the bytes before the buffer is freed.
void Wipe(QByteArray& data);

} // namespace DornCrypto
