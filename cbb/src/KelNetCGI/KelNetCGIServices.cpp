// Alarm arming, IoT status and identity, stream key and ability block over the CGI.
#include "KelNetCGIRequest.h"

#include <KelBase/CKelString.h>
#include <KelCore/KelDevice.h>

#include <QJsonArray>
#include <QUrl>

#include <cstring>

namespace {

QByteArray Encoded(const char* text)
{
    return QUrl::toPercentEncoding(QString::fromUtf8(text ? text : ""));
}

// Copies text into a buffer of size bytes, NUL-terminated and cut to fit.
void CopyText(const QByteArray& text, char* out, int size)
{
    const int n = qMin(text.size(), size - 1);
    memset(out, 0, size_t(size));
    memcpy(out, text.constData(), size_t(n));
}

} // namespace

int KelCGISetAlmDisarm(KEL_CGI cgi, int mode, const char* number, const char* start, const char* end)
{
    if (!start || !end)
        return KelDeviceError::BadArgument;
    QJsonObject body;
    return KelCGIRequest(cgi,
                         "/cgi-bin/almdisarm?mode=" + QByteArray::number(mode) + "&number=" + Encoded(number) +
                             "&start=" + Encoded(start) + "&end=" + Encoded(end),
                         &body);
}

int KelCGIGetAlmDisarmNumber(KEL_CGI cgi, CKelString& number)
{
    QJsonObject body;
    const int rc = KelCGIRequest(cgi, "/cgi-bin/almdisarmnumber", &body);
    if (rc == 0)
        number = body.value(QLatin1String("number")).toString();
    return rc;
}

int KelCGIIOTConfigGetDeviceStatus(KEL_CGI cgi, KelCGIIOTDeviceStatus* status)
{
    if (!status)
        return KelDeviceError::BadArgument;
    QJsonObject body;
    const int rc = KelCGIRequest(cgi, "/cgi-bin/iotstatus", &body);
    if (rc != 0)
        return rc;
    status->totalMB = int32_t(body.value(QLatin1String("totalMB")).toInt());
    status->freeMB = int32_t(body.value(QLatin1String("freeMB")).toInt());
    return 0;
}

int KelCGIConfigGetIOTQRCode(KEL_CGI cgi, char buffer[1024])
{
    if (!buffer)
        return KelDeviceError::BadArgument;
    QJsonObject body;
    const int rc = KelCGIRequest(cgi, "/cgi-bin/iotqrcode", &body);
    if (rc == 0)
        CopyText(body.value(QLatin1String("qr")).toString().toUtf8(), buffer, 1024);
    return rc;
}

int KelCGIConfigGetExistKey(KEL_CGI cgi, char key[256])
{
    if (!key)
        return KelDeviceError::BadArgument;
    QJsonObject body;
    const int rc = KelCGIRequest(cgi, "/cgi-bin/existkey", &body);
    if (rc == 0)
        CopyText(body.value(QLatin1String("key")).toString().toUtf8(), key, 256);
    return rc;
}

int KelCGIConfigGetABility(KEL_CGI cgi, char block[128])
{
    if (!block)
        return KelDeviceError::BadArgument;
    QJsonObject body;
    const int rc = KelCGIRequest(cgi, "/cgi-bin/ability", &body);
    if (rc != 0)
        return rc;
    const QJsonArray bytes = body.value(QLatin1String("bytes")).toArray();
    for (int i = 0; i < 128; ++i)
        block[i] = char(bytes.at(i).toInt());
    return 0;
}

namespace {

// Copies text into a field, cut on a UTF-8 character boundary, always NUL-terminated.
void CopyField(char* field, int size, const QByteArray& text)
{
    int n = qMin(text.size(), size - 1);
    while (n > 0 && n < text.size() && (uchar(text[n]) & 0xC0) == 0x80)
        --n;
    memcpy(field, text.constData(), size_t(n));
    field[n] = 0;
}

} // namespace

int KelCGIGetSystemGeneral(KEL_CGI cgi, KelCGISystemGeneral* record)
{
    if (!record)
        return KelDeviceError::BadArgument;
    memset(record, 0, sizeof(*record));
    QJsonObject body;
    const int rc = KelCGIRequest(cgi, "/cgi-bin/systemgeneral", &body);
    if (rc != 0)
        return rc;
    CopyField(record->name, int(sizeof(record->name)), body.value(QLatin1String("name")).toString().toUtf8());
    CopyField(record->time, int(sizeof(record->time)), body.value(QLatin1String("time")).toString().toUtf8());
    return 0;
}
