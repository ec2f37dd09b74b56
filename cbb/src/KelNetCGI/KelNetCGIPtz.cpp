// PTZ presets of IoT cameras and the wiper, over the device's CGI.
#include "KelNetCGIRequest.h"

#include <KelCore/KelDevice.h>
#include <KelNetCGI/KelNetCGI.h>

#include <QJsonArray>
#include <QUrl>
#include <QtEndian>

#include <cstring>

namespace {

constexpr int RecordSize = 136, NameSize = 128, Slots = 32;

uint32_t NumberOf(const unsigned char* record)
{
    return qFromLittleEndian<quint32>(record + 4);
}

// The name field within its 128 bytes.
QByteArray NameOf(const unsigned char* record)
{
    const char* name = reinterpret_cast<const char*>(record + 8);
    const void* end = std::memchr(name, 0, NameSize);
    return QByteArray(name, end ? int(static_cast<const char*>(end) - name) : NameSize);
}

} // namespace

int KelCGIConfigGetIOTPresetList(KEL_CGI cgi, unsigned char list[4352])
{
    if (!list)
        return KelDeviceError::BadArgument;
    QJsonObject body;
    const int rc = KelCGIRequest(cgi, "/cgi-bin/iotpresets", &body);
    if (rc != 0)
        return rc;
    std::memset(list, 0, RecordSize * Slots);
    const QJsonArray presets = body.value(QLatin1String("presets")).toArray();
    for (int i = 0; i < presets.size() && i < Slots; ++i) {
        const QJsonObject p = presets[i].toObject();
        unsigned char* record = list + i * RecordSize;
        qToLittleEndian<quint32>(quint32(p.value(QLatin1String("number")).toInt()), record + 4);
        // Names are cut to fit with their terminating zero.
        const QByteArray name = p.value(QLatin1String("name")).toString().toUtf8().left(NameSize - 1);
        std::memcpy(record + 8, name.constData(), size_t(name.size()));
    }
    return 0;
}

int KelCGIConfigIOTPresetGoto(KEL_CGI cgi, const unsigned char record[136])
{
    if (!record)
        return KelDeviceError::BadArgument;
    QJsonObject body;
    return KelCGIRequest(cgi, "/cgi-bin/iotpresetgoto?number=" + QByteArray::number(NumberOf(record)), &body);
}

int KelCGIConfigAddPreset(KEL_CGI cgi, const unsigned char record[136])
{
    if (!record)
        return KelDeviceError::BadArgument;
    QJsonObject body;
    return KelCGIRequest(cgi, "/cgi-bin/iotpresetadd?name=" + QUrl::toPercentEncoding(QString::fromLatin1(NameOf(record))),
                         &body);
}

int KelCGIConfigDeletePreset(KEL_CGI cgi, const unsigned char record[136])
{
    if (!record)
        return KelDeviceError::BadArgument;
    QJsonObject body;
    return KelCGIRequest(cgi, "/cgi-bin/iotpresetdel?number=" + QByteArray::number(NumberOf(record)), &body);
}

int KelCGISetWiperSwitch(KEL_CGI cgi, int ch, int on)
{
    QJsonObject body;
    return KelCGIRequest(cgi, "/cgi-bin/wiper?channel=" + QByteArray::number(ch) + "&on=" + QByteArray::number(on ? 1 : 0),
                         &body);
}
