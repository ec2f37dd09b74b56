#pragma once

// How both ends of an event-service connection prove that they hold the same key before anything
// but a ping is served (PellEClient.h describes the exchange). The key is the pairing key once the
// service is paired, until then the installation key that only the owner of the installation can
// read; neither is used as it is, but through a link key made from it.

#include <QByteArray>

namespace PellELink {

constexpr int NonceSize = 32;

// The installation key (owner-only file in the suite's configuration folder); empty when it can be
// neither read nor (with create) made.
QByteArray InstallationKey(bool create);

// The link key of a pairing or installation key; empty for an empty key.
QByteArray LinkKey(const QByteArray& base);

// HMAC-SHA256 of label | first | second under key.
QByteArray Mac(const QByteArray& key, const char* label, const QByteArray& first, const QByteArray& second);

// The proofs of each side and the key that seals what travels on this connection, over the
// client's nonce and the service's.
inline QByteArray ServiceProof(const QByteArray& link, const QByteArray& clientNonce, const QByteArray& serviceNonce)
{
    return Mac(link, "service", clientNonce, serviceNonce);
}
inline QByteArray ClientProof(const QByteArray& link, const QByteArray& clientNonce, const QByteArray& serviceNonce)
{
    return Mac(link, "client", serviceNonce, clientNonce);
}
inline QByteArray SealKey(const QByteArray& link, const QByteArray& clientNonce, const QByteArray& serviceNonce)
{
    return Mac(link, "seal", clientNonce, serviceNonce);
}

// Compares in a time that does not depend on where they differ; false for empty or unequal sizes.
bool Same(const QByteArray& a, const QByteArray& b);

QByteArray Nonce();

} // namespace PellELink
