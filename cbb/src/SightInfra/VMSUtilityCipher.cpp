#include <SightInfra/VMSUtility.h>

#include <Platform/Platform.h>

#include <KelBase/KelCrypto.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>

namespace {

const char Marker[] = "{kse1}";
constexpr int KeySize = 32;

bool ReadKey(QByteArray* key)
{
    *key = KelOwnerKeyFile(VMSUtility::CipherKeyFile(), KeySize, false);
    return !key->isEmpty();
}

bool MakeKey(QByteArray* key)
{
    *key = KelOwnerKeyFile(VMSUtility::CipherKeyFile(), KeySize, true);
    return !key->isEmpty();
}

} // namespace

int VMSUtility::getLocalChar(const QString& text, char* buffer, int limit)
{
    if (!buffer || limit < 0)
        return 0;
    const QByteArray local = getLocalChar(text);
    const int n = std::min(limit, static_cast<int>(local.size()));
    std::memcpy(buffer, local.constData(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

QString VMSUtility::CipherKeyFile()
{
    return Platform::SuiteConfigFolder() + QStringLiteral("/install.key");
}

bool VMSUtility::EncryptStringEx(const QString& plain, QString& sealed)
{
    sealed.clear();
    QByteArray key;
    if (!MakeKey(&key))
        return false;
    const QByteArray out = KelAES256GCMSeal(key, plain.toUtf8());
    if (out.isEmpty())
        return false;
    sealed = QLatin1String(Marker) + QString::fromLatin1(out.toBase64());
    return true;
}

bool VMSUtility::DecryptStringEx(const QString& sealed, QString& plain)
{
    plain.clear();
    if (sealed.isEmpty())
        return true;
    if (!sealed.startsWith(QLatin1String(Marker)))
        return false;
    const QByteArray raw = QByteArray::fromBase64(sealed.mid(int(std::strlen(Marker))).toLatin1());
    QByteArray key;
    QByteArray out;
    if (!ReadKey(&key) || !KelAES256GCMUnseal(key, raw, &out))
        return false;
    plain = QString::fromUtf8(out);
    return true;
}
