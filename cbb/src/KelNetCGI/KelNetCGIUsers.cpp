// What a device tells of its users over the CGI.
#include "KelNetCGIRequest.h"

#include <KelCore/KelDevice.h>

#include <QUrl>

int KelCGIGetUserInfo(KEL_CGI cgi, const char* userName, std::map<std::string, bool>& rights)
{
    rights.clear();
    if (!cgi)
        return KelDeviceError::NoHandle;
    const QByteArray user = QUrl::toPercentEncoding(QString::fromUtf8(userName ? userName : ""));
    QJsonObject body;
    const int rc = KelCGIRequest(cgi, "/cgi-bin/userinfo?user=" + user, &body);
    if (rc != 0)
        return rc;
    const QJsonObject given = body.value(QLatin1String("rights")).toObject();
    for (auto it = given.begin(); it != given.end(); ++it)
        rights[it.key().toStdString()] = it.value().toBool();
    return 0;
}
