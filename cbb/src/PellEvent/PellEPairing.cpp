// The event service's folders and its pairing: the pairing file's import, the pairing kept.

#include "PellEPairing.h"

#include "PellEStore.h"

#include <PellEvent/PellEService.h>

#include <KelBase/KelCrypto.h>
#include <Platform/Platform.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace {

constexpr QFileDevice::Permissions kOwnerFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

} // namespace

namespace PellEPairing {

QString DataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/SightEvents");
}

QString WorkFolder()
{
    return DataFolder() + QStringLiteral("/work");
}

// The service's folders hold its store and keys: its owner's only.
bool MakeOwnFolders()
{
    // The work folder lies under the data folder, so this one call makes both; it also succeeds
    // when they exist already.
    const bool made = QDir().mkpath(WorkFolder());
    QFile::setPermissions(DataFolder(), kOwnerFolder);
    QFile::setPermissions(WorkFolder(), kOwnerFolder);
    return made;
}

bool IsServerId(const QString& id)
{
    // Anchored at both ends, so a brace, a blank or an upper-case digit makes the id fail. Login
    // compares ids as plain text and relies on this one form.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
    return form.match(id).hasMatch();
}

// Reads the file anew on each call, so an import counts from the next hello or login without a
// restart. The id and the key are set together or not at all, which lets callers test serverId
// alone.
Pairing Load()
{
    Pairing p;
    QSettings ini(DataFolder() + QStringLiteral("/pairing.ini"), QSettings::IniFormat);
    const QString id = ini.value(QStringLiteral("Pairing/ServerId")).toString();
    const QByteArray sealed = QByteArray::fromBase64(ini.value(QStringLiteral("Pairing/Key")).toByteArray());
    // Not created here: a key made now could not unseal what an earlier one sealed.
    const QByteArray key = PellEInstallationKey(false);
    QByteArray plain;
    if (IsServerId(id) && !key.isEmpty() && KelAES256GCMUnseal(key, sealed, &plain) && plain.size() == 32) {
        p.serverId = id;
        p.key = plain;
    }
    return p;
}

} // namespace PellEPairing

// Returns 0 when the pairing is kept, -1 when the file is refused and -2 when the key cannot be
// sealed or the result not written. A refused file leaves the earlier pairing as it was.
int PellEImportSecurityFile(const char* path)
{
    // Only a regular file of a pairing file's size: a FIFO or a device is refused without waiting.
    QFile file;
    if (!Platform::OpenRegularFile((path ? QString::fromLocal8Bit(path) : QString()), file, 64 * 1024))
        return -1;
    QXmlStreamReader xml(&file);
    QString id;
    QByteArray key;
    bool root = false;
    int ids = 0;
    int keys = 0;
    while (!xml.atEnd()) {
        if (!xml.readNext() || !xml.isStartElement())
            continue;
        if (!root) {
            if (xml.name() != QLatin1String("ServerPairing"))
                return -1;
            root = true;
        } else if (xml.name() == QLatin1String("ServerId")) {
            // One id, exactly as SightServer writes it: nothing around it, no second one.
            if (ids++)
                return -1;
            id = xml.readElementText();
        } else if (xml.name() == QLatin1String("PairingKey")) {
            if (keys++)
                return -1;
            // A character that is not Base64 gives an empty array, which the size test below
            // refuses.
            key = QByteArray::fromBase64(xml.readElementText().trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        }
    }
    // Judged only after the whole document was read, since an XML error can still follow a good id
    // and key.
    if (xml.hasError() || !root || !PellEPairing::IsServerId(id) || key.size() != 32)
        return -1;
    PellEPairing::MakeOwnFolders();
    const QByteArray installation = PellEInstallationKey(true);
    const QByteArray sealed = KelAES256GCMSeal(installation, key);
    key.fill('\0');
    if (sealed.isEmpty())
        return -2;
    const QString iniPath = PellEPairing::DataFolder() + QStringLiteral("/pairing.ini");
    {
        QSettings ini(iniPath, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Pairing/ServerId"), id);
        ini.setValue(QStringLiteral("Pairing/Key"), QString::fromLatin1(sealed.toBase64()));
        // Writes now, so that status() tells of a failed write while it can still be returned.
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return -2;
    }
    // Set after the write, because QSettings may have just made the file.
    QFile::setPermissions(iniPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return 0;
}

std::string PellEPairedServerId()
{
    return PellEPairing::Load().serverId.toStdString();
}
