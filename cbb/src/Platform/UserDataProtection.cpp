#include <Platform/Platform.h>

#include <KelBase/KelCrypto.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace Platform {

const char ProtectedDataMarker[] = "{kpd1}";

namespace {

constexpr int KeySize = 32;

// The user's key: made once at random, stored owner-only. Empty when it cannot be read or made.
QByteArray UserKey(bool create)
{
    return KelOwnerKeyFile(UserDataKeyFile(), KeySize, create);
}

} // namespace

QString UserDataKeyFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/SightSuite/userdata.key");
}

bool IsProtectedUserData(const QString& text)
{
    return text.startsWith(QLatin1String(ProtectedDataMarker));
}

QString ProtectUserData(const QByteArray& data)
{
    const QByteArray sealed = KelAES256GCMSeal(UserKey(true), data);
    if (sealed.isEmpty())
        return QString();
    return QLatin1String(ProtectedDataMarker)
        + QString::fromLatin1(sealed.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool UnprotectUserData(const QString& text, QByteArray* out)
{
    if (out)
        out->clear();
    if (!out || !IsProtectedUserData(text))
        return false;
    const QByteArray raw = QByteArray::fromBase64(text.mid(int(strlen(ProtectedDataMarker))).toLatin1(),
                                                  QByteArray::Base64UrlEncoding);
    return KelAES256GCMUnseal(UserKey(false), raw, out);
}

} // namespace Platform
