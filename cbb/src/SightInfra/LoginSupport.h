#pragma once

#include <QByteArray>
#include <QString>

// Small helpers of the dialogs that handle a password.
namespace INFRA {
namespace LoginSupport {

// Overwrites a password copy before it is released.
inline void Wipe(QByteArray& bytes)
{
    bytes.fill('\0');
    bytes.clear();
}

// Empty or "local": this machine's management server at its default port.
inline bool IsEmbedded(const QString& address)
{
    return address.isEmpty() || address.compare(QLatin1String("local"), Qt::CaseInsensitive) == 0;
}

} // namespace LoginSupport
} // namespace INFRA
