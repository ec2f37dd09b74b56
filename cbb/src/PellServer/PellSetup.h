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

// The server's long-term key of the key exchange (DornProtocol.h), made at the first start and
// kept sealed beside the pairing data. False when it cannot be read or written.
bool PellLoadIdentity(const QString& folder, QByteArray* seed);
// "server.pin" of the folder (owner-only): the server's public key and the port it listens on,
// which clients of this user on this machine hold the server on that port to (DornRemote.cpp).
bool PellWritePin(const QString& folder, const QByteArray& publicKey, quint16 port);

void PellWipe(QByteArray& bytes);
