#pragma once
// The server's start switches, data folder, former-store takeover and pairing data.

#include <QByteArray>
#include <QString>

struct PellSwitches
{
    QByteArray defaultPassword; // plain text, wiped when replaced; never logged
    bool manyDevices = false;
    bool autoCreate = true;
    int awsEnable = 0;
    int showPlate = 1;
    QString listenAddress;      // empty: 127.0.0.1
    QString dataFolder;         // empty: PellDefaultDataFolder()
    QString storeSettings;      // ini file with a [Store] group; empty: SQLite
};

// The switches as they are now (a copy; each server keeps the ones it was created with).
PellSwitches PellCurrentSwitches();

// Devices a store holds at most with PellSetSupportManyDevices(true).
constexpr int PellManyDevicesLimit = 65536;

// The server's data folder: "SightServer" in the user's data folder.
QString PellDefaultDataFolder();
// The client's store of before the server program ("SightClient/server/dorn.db").
QString PellFormerStorePath();
// When the server has no store yet at storePath, moves the former store files (the store, its
// key, its event file and SQLite's journal files) there. The former path when it did.
QString PellTakeOverFormerStore(const QString& storePath, const QString& formerPath = PellFormerStorePath());

struct PellPairing
{
    QString serverId;
    QByteArray key; // the pairing key (plain in memory only)
};
// Reads the pairing data of the folder, making it at the first start: the key is kept sealed
// with the installation's key file (owner-only). False when it cannot be read or written.
bool PellLoadPairing(const QString& folder, PellPairing* out);
// The pairing file the recording and event services import.
bool PellWritePairingFile(const QString& path, const PellPairing& pairing, const QString& address, quint16 port);

void PellWipe(QByteArray& bytes);
