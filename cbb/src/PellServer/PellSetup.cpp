#include "PellSetup.h"

#include "DornCrypto.h"

#include <DornClient/DornProtocol.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QUuid>
#include <QXmlStreamWriter>

namespace {

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString DataRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// Moves a file, copying when a rename cannot (another file system); false when it stays.
bool MoveFile(const QString& from, const QString& to)
{
    if (QFile::rename(from, to))
        return true;
    if (!QFile::copy(from, to))
        return false;
    QFile::setPermissions(to, OwnerOnly);
    return QFile::remove(from);
}

// The installation's key (32 random bytes, owner-only file beside the pairing data).
QByteArray InstallationKey(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("pairing.key"));
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.readAll();
        if (key.size() == 32)
            return key;
        file.close();
    }
    const QByteArray key = DornCrypto::RandomBytes(32);
    QSaveFile out(path);
    if (key.isEmpty() || !out.open(QIODevice::WriteOnly))
        return QByteArray();
    out.setPermissions(OwnerOnly);
    out.write(key);
    return out.commit() ? key : QByteArray();
}

} // namespace

QString PellDefaultDataFolder()
{
    return QDir::cleanPath(DataRoot() + QStringLiteral("/SightServer"));
}

QString PellFormerStorePath()
{
    return QDir::cleanPath(DataRoot() + QStringLiteral("/SightClient/server/dorn.db"));
}

QString PellTakeOverFormerStore(const QString& storePath, const QString& formerPath)
{
    if (QFileInfo::exists(storePath) || !QFileInfo::exists(formerPath) ||
        QFileInfo(storePath).absoluteFilePath() == QFileInfo(formerPath).absoluteFilePath())
        return QString();
    // The store first: once it moved, the server opens it, whatever else follows.
    const QStringList suffixes{QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral(".key"),
                               QStringLiteral(".events"), QStringLiteral(".events-wal"),
                               QStringLiteral(".events-shm")};
    // The key goes before the store, so that an interruption never leaves a store without it.
    if (QFileInfo::exists(formerPath + QStringLiteral(".key")) &&
        !MoveFile(formerPath + QStringLiteral(".key"), storePath + QStringLiteral(".key")))
        return QString();
    for (const QString& s : suffixes) {
        if (s == QLatin1String(".key") || !QFileInfo::exists(formerPath + s))
            continue;
        if (!MoveFile(formerPath + s, storePath + s) && s.isEmpty())
            return QString();
    }
    return formerPath;
}

bool PellLoadPairing(const QString& folder, PellPairing* out)
{
    const QByteArray key = InstallationKey(folder);
    if (key.isEmpty())
        return false;
    const QString path = QDir(folder).filePath(QStringLiteral("pairing.ini"));
    QSettings ini(path, QSettings::IniFormat);
    out->serverId = ini.value(QStringLiteral("Pairing/ServerId")).toString();
    const QByteArray sealed = QByteArray::fromBase64(ini.value(QStringLiteral("Pairing/Key")).toByteArray());
    QByteArray plain;
    if (!out->serverId.isEmpty() && DornCrypto::Unseal(key, sealed, &plain) && plain.size() == 32) {
        out->key = plain;
        return true;
    }
    // The first start (or data that no longer opens): a new identity.
    out->serverId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    out->key = DornCrypto::RandomBytes(32);
    const QByteArray newSealed = DornCrypto::Seal(key, out->key);
    if (out->key.isEmpty() || newSealed.isEmpty())
        return false;
    ini.setValue(QStringLiteral("Pairing/ServerId"), out->serverId);
    ini.setValue(QStringLiteral("Pairing/Key"), QString::fromLatin1(newSealed.toBase64()));
    ini.sync();
    QFile::setPermissions(path, OwnerOnly);
    return ini.status() == QSettings::NoError;
}

bool PellWritePairingFile(const QString& path, const PellPairing& pairing, const QString& address, quint16 port)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // It carries the pairing key: for its owner only.
    file.setPermissions(OwnerOnly);
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("ServerPairing"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    xml.writeTextElement(QStringLiteral("ServerId"), pairing.serverId);
    xml.writeTextElement(QStringLiteral("Address"), address);
    xml.writeTextElement(QStringLiteral("Port"), QString::number(port));
    xml.writeTextElement(QStringLiteral("PairingKey"), QString::fromLatin1(pairing.key.toBase64()));
    xml.writeEndElement();
    xml.writeEndDocument();
    return !xml.hasError() && file.commit();
}

bool PellLoadIdentity(const QString& folder, QByteArray* seed)
{
    const QByteArray key = InstallationKey(folder);
    if (key.isEmpty())
        return false;
    const QString path = QDir(folder).filePath(QStringLiteral("pairing.ini"));
    QSettings ini(path, QSettings::IniFormat);
    const QByteArray sealed = QByteArray::fromBase64(ini.value(QStringLiteral("Identity/Key")).toByteArray());
    QByteArray plain;
    if (DornCrypto::Unseal(key, sealed, &plain) && !DornProtocol::IdentityPublicKey(plain).isEmpty()) {
        *seed = plain;
        return true;
    }
    DornCrypto::Wipe(plain);
    // The first start (or a key that no longer opens): clients that kept the old one refuse
    // this server until their pin follows the new one (the server rewrites it at each start).
    *seed = DornProtocol::NewIdentity();
    const QByteArray newSealed = DornCrypto::Seal(key, *seed);
    if (seed->isEmpty() || newSealed.isEmpty())
        return false;
    ini.setValue(QStringLiteral("Identity/Key"), QString::fromLatin1(newSealed.toBase64()));
    ini.sync();
    QFile::setPermissions(path, OwnerOnly);
    return ini.status() == QSettings::NoError;
}

bool PellWritePin(const QString& folder, const QByteArray& publicKey, quint16 port)
{
    QSaveFile file(QDir(folder).filePath(QStringLiteral("server.pin")));
    if (publicKey.isEmpty() || !file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(OwnerOnly);
    const QJsonObject pin{{QStringLiteral("key"), QString::fromLatin1(publicKey.toBase64())}, {QStringLiteral("port"), int(port)}};
    file.write(QJsonDocument(pin).toJson(QJsonDocument::Compact));
    return file.commit();
}

void PellWipe(QByteArray& bytes)
{
    DornCrypto::Wipe(bytes);
}
