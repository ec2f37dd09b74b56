// What the sources of the store's server core share (DornServer.cpp, DornServerAccounts.cpp,
// DornServerCache.cpp): the categories a synchronisation loads, the stored form of the objects
// with their credentials sealed, and the keys of the cache's device lookups. Only those
// sources include it.
#pragma once

#include "DornServer.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace DornServerParts {

// Categories that DornSyncronizeData(h, -1, true) loads, in the order it announces them.
inline constexpr int SyncCategories[] = {1, 2, 3, 4, 5, 7, 10, 11, 12, 13, 14};

inline qint64 NowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// An object as its row stores it, and back: the secrets sealed with the store's key.
QByteArray ToJsonBytes(const IVMSData* obj, const QByteArray& key);
KelRefPtr<IVMSData> FromJsonBytes(int type, unsigned id, const QByteArray& json, const QByteArray& key);

// The keys of the endpoint check's lookups (DornServer::EndpointTaken gives the rules).
inline QString AddressKey(const QString& address, int port)
{
    return address.trimmed().toCaseFolded() + QLatin1Char('|') + QString::number(port);
}

inline QString CloudKey(const QString& cloudId)
{
    return cloudId.trimmed().toCaseFolded();
}

} // namespace DornServerParts
