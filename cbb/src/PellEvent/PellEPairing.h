#pragma once

// The event service's own folders and its pairing with the one management server that may log
// in: the pairing file's import and the pairing kept, its key sealed with the installation's key.

#include <QByteArray>
#include <QString>

namespace PellEPairing {

// The service's data folder and the work folder under it that holds its store.
QString DataFolder();
QString WorkFolder();
// Makes both folders, its owner's only.
bool MakeOwnFolders();

// The server ids SightServer writes: a UUID in its lower-case text form without braces.
bool IsServerId(const QString& id);

struct Pairing
{
    QString serverId;
    QByteArray key;
};

// The pairing kept; empty when there is none or it cannot be unsealed.
Pairing Load();

} // namespace PellEPairing
