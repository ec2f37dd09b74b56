#include "UrlSecret.h"

#include <Platform/Platform.h>

namespace UrlSecret {

bool FindPassword(const QString& url, int* start, int* length)
{
    const int scheme = url.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return false;
    const int authority = scheme + 3;
    int end = url.indexOf(QLatin1Char('/'), authority);
    if (end < 0)
        end = url.size();
    const int at = url.lastIndexOf(QLatin1Char('@'), end - 1);
    if (at < authority)
        return false;
    const int colon = url.indexOf(QLatin1Char(':'), authority);
    if (colon < 0 || colon > at)
        return false;
    *start = colon + 1;
    *length = at - colon - 1;
    return true;
}

QString Protect(const QString& url, bool* ok)
{
    *ok = true;
    int s = 0, n = 0;
    if (!FindPassword(url, &s, &n) || n == 0)
        return url;
    const QString pwd = url.mid(s, n);
    if (Platform::IsProtectedUserData(pwd))
        return url;
    const QString sealed = Platform::ProtectUserData(pwd.toUtf8());
    if (sealed.isEmpty()) {
        *ok = false;
        return QString();
    }
    return url.left(s) + sealed + url.mid(s + n);
}

QString Open(const QString& url, bool* ok)
{
    *ok = true;
    int s = 0, n = 0;
    if (!FindPassword(url, &s, &n))
        return url;
    const QString pwd = url.mid(s, n);
    if (!Platform::IsProtectedUserData(pwd))
        return url;
    QByteArray clear;
    if (!Platform::UnprotectUserData(pwd, &clear)) {
        *ok = false;
        return QString();
    }
    return url.left(s) + QString::fromUtf8(clear) + url.mid(s + n);
}

QString Mask(const QString& url)
{
    int s = 0, n = 0;
    if (!FindPassword(url, &s, &n) || n == 0)
        return url;
    return url.left(s) + QStringLiteral("******") + url.mid(s + n);
}

} // namespace UrlSecret
