// People counting over the device's CGI.
#include "KelNetCGIRequest.h"

#include <KelCore/KelDevice.h>
#include <KelNetCGI/KelNetCGI.h>

#include <QJsonArray>
#include <QUrl>
#include <QtEndian>

#include <cstring>

namespace {

// A text field up to its first zero byte, never beyond its width.
QByteArray FieldText(const char* field, size_t width)
{
    const void* end = std::memchr(field, 0, width);
    return QByteArray(field, end ? int(static_cast<const char*>(end) - field) : int(width));
}

} // namespace

int KelCGIGetPeopleFlowCounting(KEL_CGI cgi, const PeopleFlowRequest* request, PeopleFlowResult* result)
{
    if (!request || !result)
        return KelDeviceError::BadArgument;
    QByteArray path = "/cgi-bin/peopleflow?type=" + QUrl::toPercentEncoding(QString::fromLatin1(FieldText(request->type, sizeof request->type)));
    path += "&channel=" + QByteArray::number(qFromLittleEndian(request->channel));
    path += "&time=" + QUrl::toPercentEncoding(QString::fromLatin1(FieldText(request->time, sizeof request->time)));
    const QByteArray start = FieldText(request->start, sizeof request->start);
    if (!start.isEmpty())
        path += "&start=" + QUrl::toPercentEncoding(QString::fromLatin1(start));
    QJsonObject body;
    const int rc = KelCGIRequest(cgi, path, &body);
    if (rc != 0)
        return rc;
    std::memset(result, 0, sizeof *result);
    result->count = qToLittleEndian(qint32(body.value(QLatin1String("count")).toInt()));
    const QJsonArray entries = body.value(QLatin1String("entries")).toArray();
    for (int i = 0; i < entries.size() && i < 32; ++i) {
        const QJsonArray e = entries[i].toArray();
        result->entries[i].slot = qToLittleEndian(quint32(e.at(0).toDouble()));
        result->entries[i].entered = qToLittleEndian(qint32(e.at(1).toInt()));
        result->entries[i].exited = qToLittleEndian(qint32(e.at(2).toInt()));
    }
    return 0;
}
