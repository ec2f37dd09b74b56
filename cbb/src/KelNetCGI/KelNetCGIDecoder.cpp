// Decoder walls over the CGI: requests go out as queries, answers come back as JSON and are laid
// into the fixed records of the header.
#include "KelNetCGIRequest.h"

#include <KelCore/KelDevice.h>
#include <KelNetCGI/KelNetCGIDecoder.h>

#include <QJsonArray>
#include <QUrl>

#include <cstring>

namespace {

constexpr int MaxWindows = 100;
constexpr int MaxStates = 16;

QByteArray Num(qint64 v)
{
    return QByteArray::number(v);
}

QByteArray Text(const char* field, size_t size)
{
    return QUrl::toPercentEncoding(QString::fromUtf8(field, int(strnlen(field, size))));
}

// A JSON text into a fixed field, cut to size - 1 bytes on a character boundary.
void Put(char* field, size_t size, const QString& text)
{
    std::memset(field, 0, size);
    const QByteArray utf8 = text.toUtf8();
    int n = std::min(utf8.size(), int(size) - 1);
    if (n < utf8.size())
        while (n > 0 && (uchar(utf8[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(field, utf8.constData(), size_t(n));
}

int Simple(KEL_CGI cgi, const QByteArray& path)
{
    if (!cgi)
        return KelDeviceError::NoHandle;
    QJsonObject body;
    return KelCGIRequest(cgi, path, &body);
}

} // namespace

int KelCGIBindDeviceWall(KEL_CGI cgi, int windowId, int index, const WallBindInfo* info)
{
    if (!info)
        return KelDeviceError::BadArgument;
    return Simple(cgi, "/cgi-bin/wallbind?window=" + Num(windowId) + "&index=" + Num(index)
                           + "&address=" + Text(info->address, sizeof info->address) + "&port=" + Num(info->port)
                           + "&protocol=" + Num(info->protocol) + "&user=" + Text(info->user, sizeof info->user)
                           + "&password=" + Text(info->password, sizeof info->password)
                           + "&main=" + Text(info->mainPath, sizeof info->mainPath)
                           + "&sub=" + Text(info->subPath, sizeof info->subPath)
                           + "&channel=" + Num(info->channelIndex));
}

int KelCGIGetSystemDisplay(KEL_CGI cgi, char buffer[1056])
{
    if (!buffer)
        return KelDeviceError::BadArgument;
    if (!cgi)
        return KelDeviceError::NoHandle;
    QJsonObject body;
    const int rc = KelCGIRequest(cgi, "/cgi-bin/walldisplay", &body);
    if (rc != 0)
        return rc;
    std::memset(buffer, 0, 1056);
    Put(buffer, 16, body.value(QLatin1String("display")).toString());
    return 0;
}

int KelCGIGetWallWindowConfig(KEL_CGI cgi, KelCGIWallWindowAnswer* answer)
{
    if (!answer)
        return KelDeviceError::BadArgument;
    QByteArray* owned = KelCGIOwnedBuffer(cgi);
    if (!owned)
        return KelDeviceError::NoHandle;
    QJsonObject body;
    const int rc = KelCGIRequest(cgi, "/cgi-bin/wallwindows", &body);
    if (rc != 0)
        return rc;
    const QJsonArray windows = body.value(QLatin1String("windows")).toArray();
    const int count = std::min(int(windows.size()), MaxWindows);
    owned->fill('\0', int(count * sizeof(KelCGIWallWindowEntry)));
    auto* out = reinterpret_cast<KelCGIWallWindowEntry*>(owned->data());
    for (int i = 0; i < count; ++i) {
        const QJsonObject w = windows.at(i).toObject();
        out[i].windowId = w.value(QLatin1String("windowId")).toInt();
        out[i].splitMode = w.value(QLatin1String("splitMode")).toInt();
        const QJsonArray states = w.value(QLatin1String("states")).toArray();
        for (int k = 0; k < states.size() && k < MaxStates; ++k) {
            const QJsonObject s = states.at(k).toObject();
            Put(out[i].states[k].sourceName, sizeof out[i].states[k].sourceName, s.value(QLatin1String("source")).toString());
            out[i].states[k].decoding = s.value(QLatin1String("decoding")).toBool() ? 1 : 0;
            out[i].states[k].state = s.value(QLatin1String("state")).toInt();
        }
    }
    answer->count = count;
    answer->entries = count ? out : nullptr;
    return 0;
}

int KelCGISetPreviewMode(KEL_CGI cgi, int windowId, int mode)
{
    return Simple(cgi, "/cgi-bin/wallsplit?window=" + Num(windowId) + "&mode=" + Num(mode));
}

int KelCGISetClearWindow(KEL_CGI cgi, int wall, int windowId, int index)
{
    return Simple(cgi, "/cgi-bin/wallclear?wall=" + Num(wall) + "&window=" + Num(windowId) + "&index=" + Num(index));
}

int KelCGISetChannelDecoding(KEL_CGI cgi, int windowId, int index, bool on)
{
    return Simple(cgi, "/cgi-bin/walldecoding?window=" + Num(windowId) + "&index=" + Num(index) + "&on=" + Num(on ? 1 : 0));
}

int KelCGIBindOutputToWall(KEL_CGI cgi, int outputId, int windowId)
{
    return Simple(cgi, "/cgi-bin/walloutput?output=" + Num(outputId) + "&window=" + Num(windowId));
}

int KelCGIGetWallConfig(KEL_CGI cgi, void* buffer)
{
    if (!buffer)
        return KelDeviceError::BadArgument;
    if (!cgi)
        return KelDeviceError::NoHandle;
    QJsonObject body;
    const int rc = KelCGIRequest(cgi, "/cgi-bin/wallconfig", &body);
    if (rc != 0)
        return rc;
    KelCGIWallConfig config{};
    config.count0 = body.value(QLatin1String("rows")).toInt();
    config.count1 = body.value(QLatin1String("columns")).toInt();
    const QJsonArray windows = body.value(QLatin1String("windows")).toArray();
    for (int i = 0; i < MaxWindows; ++i) {
        config.records[i].source = -1;
        if (i < windows.size()) {
            const QJsonObject w = windows.at(i).toObject();
            config.records[i].windowId = w.value(QLatin1String("windowId")).toInt();
            config.records[i].source = w.value(QLatin1String("source")).toInt(-1);
        }
    }
    std::memcpy(buffer, &config, sizeof config);
    return 0;
}

int KelCGIModifyWallConfig(KEL_CGI cgi, int rows, int columns)
{
    return Simple(cgi, "/cgi-bin/wallmodify?rows=" + Num(rows) + "&columns=" + Num(columns));
}

int KelCGIUnbindWall(KEL_CGI cgi, int windowId)
{
    return Simple(cgi, "/cgi-bin/wallunbind?window=" + Num(windowId));
}
