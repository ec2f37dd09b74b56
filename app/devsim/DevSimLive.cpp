#include "DevSimLive.h"

namespace DevSimLive {

QString AudioKey(int channel)
{
    return channel < 10 ? QStringLiteral("Audio_0%1").arg(channel) : QStringLiteral("Audio_%1").arg(channel);
}

QJsonObject RightsOf(const KelWorldDevice& d, const QString& user)
{
    if (d.userRights.contains(user))
        return d.userRights.value(user).toObject();
    QJsonObject rights;
    if (user == d.user) {
        for (int i = 1; i <= d.channels.size(); ++i)
            rights.insert(AudioKey(i), true);
    }
    return rights;
}

QJsonObject Cgi(const KelWorldDevice& d, const QByteArray& path, const QUrlQuery& query)
{
    if (path != "/cgi-bin/userinfo")
        return QJsonObject();
    const QString user = query.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded);
    if (user != d.user && !d.userRights.contains(user))
        return QJsonObject{{QStringLiteral("code"), -30}};
    return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("rights"), RightsOf(d, user)}};
}

} // namespace DevSimLive
