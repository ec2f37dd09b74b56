// CGI connections to devices: HTTP on the device's HTTP port with its digest or basic
// authentication. Calls block on the caller's thread (a socket of the call, no event loop).
#include <KelBase/KelHttpAuth.h>
#include <KelBase/CKelUrl.h>
#include <KelCore/KelDevice.h>
#include <KelNetCGI/KelNetCGI.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTcpSocket>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int MaxAnswer = 4 * 1024 * 1024;

struct CgiConnection
{
    QString host;
    int port = 0;
    QByteArray user;
    QByteArray password;
    // Answers that the caller reads through pointers (media search records) live here.
    QByteArray owned;
};

struct HttpAnswer
{
    int status = 0;
    QByteArray challenge; // WWW-Authenticate
    QByteArray body;
};


// One GET on a connection of its own; 0 or Unreachable / TimedOut.
int Get(const CgiConnection& c, const QByteArray& path, const QByteArray& authorization, HttpAnswer* answer)
{
    const KelDeviceNetSettings s = KelDeviceGetNetSettings();
    QTcpSocket socket;
    socket.connectToHost(c.host, quint16(c.port));
    if (!socket.waitForConnected(s.connectTimeoutMs))
        return socket.error() == QAbstractSocket::SocketTimeoutError ? KelDeviceError::TimedOut : KelDeviceError::Unreachable;
    QByteArray request = "GET " + path + " HTTP/1.1\r\nHost: " + c.host.toUtf8() + ':' + QByteArray::number(c.port) +
                         "\r\nConnection: close\r\n";
    if (!authorization.isEmpty())
        request += "Authorization: " + authorization + "\r\n";
    socket.write(request + "\r\n");
    QByteArray data;
    QElapsedTimer clock;
    clock.start();
    while (socket.state() == QAbstractSocket::ConnectedState || socket.bytesAvailable() > 0) {
        if (socket.bytesAvailable() == 0) {
            const qint64 left = s.ioTimeoutMs - clock.elapsed();
            if (left <= 0)
                return KelDeviceError::TimedOut;
            if (!socket.waitForReadyRead(int(left)) && socket.state() == QAbstractSocket::ConnectedState)
                return KelDeviceError::TimedOut;
        }
        data += socket.readAll();
        if (data.size() > MaxAnswer)
            return KelDeviceError::Unreachable;
    }
    const int end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return KelDeviceError::Unreachable;
    const QList<QByteArray> lines = data.left(end).split('\n');
    const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
    answer->status = status.value(1).toInt();
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.toLower().startsWith("www-authenticate:"))
            answer->challenge = line.mid(17).trimmed();
    }
    answer->body = data.mid(end + 4);
    return answer->status > 0 ? 0 : KelDeviceError::Unreachable;
}

QByteArray Authorization(const CgiConnection& c, const QByteArray& path, const QByteArray& challenge)
{
    if (challenge.startsWith("Digest ")) {
        const QHash<QByteArray, QByteArray> p = KelHttpAuthParams(challenge.mid(7));
        const QByteArray realm = p.value("realm");
        const QByteArray nonce = p.value("nonce");
        const QByteArray cnonce = QByteArray::number(QRandomGenerator::system()->generate64(), 16);
        const QByteArray nc = "00000001";
        const QByteArray ha1 = KelHttpMd5Hex(c.user + ':' + realm + ':' + c.password);
        const QByteArray ha2 = KelHttpMd5Hex("GET:" + path);
        const QByteArray response = KelHttpMd5Hex(ha1 + ':' + nonce + ':' + nc + ':' + cnonce + ":auth:" + ha2);
        return "Digest username=\"" + c.user + "\", realm=\"" + realm + "\", nonce=\"" + nonce + "\", uri=\"" + path +
               "\", qop=auth, nc=" + nc + ", cnonce=\"" + cnonce + "\", response=\"" + response + "\", algorithm=MD5";
    }
    return "Basic " + (c.user + ':' + c.password).toBase64();
}

// An authenticated GET; the answer's JSON body, or a KelDeviceError code.
int Call(const CgiConnection& c, const QByteArray& path, QJsonObject* body)
{
    HttpAnswer first;
    int rc = Get(c, path, QByteArray(), &first);
    if (rc != 0)
        return rc;
    HttpAnswer answer = first;
    if (first.status == 401) {
        answer = HttpAnswer();
        rc = Get(c, path, Authorization(c, path, first.challenge), &answer);
        if (rc != 0)
            return rc;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(answer.body);
    *body = doc.object();
    if (answer.status != 200)
        return body->value(QLatin1String("code")).toInt(KelDeviceError::Unreachable);
    return body->value(QLatin1String("code")).toInt(0);
}

} // namespace

int KelCGIConfigCreate(KEL_CGI* cgi, const char* url)
{
    if (!cgi)
        return KelDeviceError::BadArgument;
    *cgi = nullptr;
    const CKelUrl parsed(url ? url : "");
    if (!parsed.IsValid())
        return KelDeviceError::BadArgument;
    auto* c = new CgiConnection;
    c->host = parsed.GetHost().ToQString();
    c->port = parsed.GetPort();
    c->user = QByteArray(parsed.GetUser().GetBuffer());
    c->password = QByteArray(parsed.GetPassword().GetBuffer());
    QJsonObject body;
    const int rc = Call(*c, "/cgi-bin/session", &body);
    if (rc != 0) {
        delete c;
        return rc;
    }
    *cgi = c;
    return 0;
}

int KelCGIConfigDelete(KEL_CGI cgi)
{
    delete static_cast<CgiConnection*>(cgi);
    return 0;
}

int KelCGIGetRecordStatus(KEL_CGI cgi, KelCGIRecordStatus* status)
{
    if (!status)
        return KelDeviceError::BadArgument;
    KelCGIFreeRecordStatus(status);
    auto* c = static_cast<CgiConnection*>(cgi);
    if (!c)
        return KelDeviceError::NoHandle;
    QJsonObject body;
    const int rc = Call(*c, "/cgi-bin/recordstatus", &body);
    if (rc != 0)
        return rc;
    const QJsonArray channels = body.value(QLatin1String("channels")).toArray();
    if (channels.isEmpty())
        return 0;
    auto* entries = static_cast<KelCGIRecordStatusEntry*>(calloc(size_t(channels.size()), sizeof(KelCGIRecordStatusEntry)));
    if (!entries)
        return KelDeviceError::Unreachable;
    for (int i = 0; i < channels.size(); ++i) {
        const QJsonObject ch = channels[i].toObject();
        entries[i].channel = uint32_t(ch.value(QLatin1String("channel")).toInt(i + 1));
        entries[i].recording = ch.value(QLatin1String("recording")).toInt() ? 1 : 0;
        const QByteArray name = ch.value(QLatin1String("name")).toString().toUtf8().left(int(sizeof(entries[i].name)) - 1);
        memcpy(entries[i].name, name.constData(), size_t(name.size()));
    }
    status->count = channels.size();
    status->entries = entries;
    return 0;
}

void KelCGIFreeRecordStatus(KelCGIRecordStatus* status)
{
    if (!status)
        return;
    free(status->entries);
    status->entries = nullptr;
    status->count = 0;
}

namespace {

CgiConnection* Of(KEL_CGI cgi)
{
    return static_cast<CgiConnection*>(cgi);
}

QByteArray ChannelPath(const char* path, int ch)
{
    return QByteArray(path) + "?channel=" + QByteArray::number(ch);
}

int32_t IntOf(const QJsonObject& o, const char* key)
{
    return int32_t(o.value(QLatin1String(key)).toInt());
}

} // namespace

int KelCGIConfigGetChannelAbility(KEL_CGI cgi, KelCGIChannelAbility* ability)
{
    if (!ability)
        return KelDeviceError::BadArgument;
    if (!cgi)
        return KelDeviceError::NoHandle;
    QJsonObject body;
    const int rc = Call(*Of(cgi), ChannelPath("/cgi-bin/channelability", int(ability->words[0])), &body);
    if (rc != 0)
        return rc;
    const QJsonArray words = body.value(QLatin1String("words")).toArray();
    for (int i = 1; i < 9; ++i)
        ability->words[i] = uint32_t(words.at(i - 1).toInt());
    return 0;
}

int KelCGIConfigGetWarnningLightWhistle(KEL_CGI cgi, int ch, KelCGILightWhistle* reply)
{
    if (!reply)
        return KelDeviceError::BadArgument;
    if (!cgi)
        return KelDeviceError::NoHandle;
    QJsonObject body;
    const int rc = Call(*Of(cgi), ChannelPath("/cgi-bin/lightwhistle", ch), &body);
    if (rc != 0)
        return rc;
    reply->light = IntOf(body, "light");
    reply->whistle = IntOf(body, "whistle");
    reply->lightPresent = IntOf(body, "lightPresent") ? 1 : 0;
    reply->whistlePresent = IntOf(body, "whistlePresent") ? 1 : 0;
    return 0;
}

int KelCGIConfigSetWarnningLight(KEL_CGI cgi, int ch)
{
    if (!cgi)
        return KelDeviceError::NoHandle;
    QJsonObject body;
    return Call(*Of(cgi), ChannelPath("/cgi-bin/lightwhistle", ch) + "&toggle=light", &body);
}

int KelCGIConfigSetWhistle(KEL_CGI cgi, int ch)
{
    if (!cgi)
        return KelDeviceError::NoHandle;
    QJsonObject body;
    return Call(*Of(cgi), ChannelPath("/cgi-bin/lightwhistle", ch) + "&toggle=whistle", &body);
}

int KelCGIConfigGetImageStitchingConfig(KEL_CGI cgi, int ch, int32_t config[4])
{
    if (!config)
        return KelDeviceError::BadArgument;
    if (!cgi)
        return KelDeviceError::NoHandle;
    QJsonObject body;
    const int rc = Call(*Of(cgi), ChannelPath("/cgi-bin/stitching", ch), &body);
    if (rc != 0)
        return rc;
    config[0] = IntOf(body, "switch");
    config[1] = IntOf(body, "distance");
    config[2] = config[3] = 0;
    return 0;
}

int KelCGIConfigSetImageStitchingConfig(KEL_CGI cgi, int ch, const int32_t config[4])
{
    if (!config)
        return KelDeviceError::BadArgument;
    if (!cgi)
        return KelDeviceError::NoHandle;
    QJsonObject body;
    return Call(*Of(cgi), ChannelPath("/cgi-bin/stitching", ch) + "&distance=" + QByteArray::number(config[1]), &body);
}

int KelCGIGetAlarmStatus(KEL_CGI cgi, int ch, KelCGIAlarmStatus* status)
{
    if (!status)
        return KelDeviceError::BadArgument;
    if (!cgi)
        return KelDeviceError::NoHandle;
    QJsonObject body;
    const int rc = Call(*Of(cgi), ChannelPath("/cgi-bin/alarmout", ch), &body);
    if (rc != 0)
        return rc;
    status->output = IntOf(body, "output");
    const QByteArray state = body.value(QLatin1String("state")).toString().toLatin1().left(int(sizeof(status->state)) - 1);
    memset(status->state, 0, sizeof(status->state));
    memcpy(status->state, state.constData(), size_t(state.size()));
    return 0;
}

int KelCGISetAlarmOutSwitch(KEL_CGI cgi, int ch, int output, int state)
{
    if (!cgi)
        return KelDeviceError::NoHandle;
    QJsonObject body;
    return Call(*Of(cgi), ChannelPath("/cgi-bin/alarmout", ch) + "&output=" + QByteArray::number(output) +
                              "&state=" + QByteArray::number(state ? 1 : 0),
                &body);
}

int KelCGISetPTZ3DLocate(KEL_CGI cgi, int ch, int fromX, int fromY, int toX, int toY, int op)
{
    if (!cgi)
        return KelDeviceError::NoHandle;
    QJsonObject body;
    return Call(*Of(cgi), ChannelPath("/cgi-bin/ptz3d", ch) + "&fromX=" + QByteArray::number(fromX) +
                              "&fromY=" + QByteArray::number(fromY) + "&toX=" + QByteArray::number(toX) +
                              "&toY=" + QByteArray::number(toY) + "&op=" + QByteArray::number(op),
                &body);
}

// For the library's other files: one authenticated call on an open connection.
int KelCGIRequest(KEL_CGI cgi, const QByteArray& path, QJsonObject* body)
{
    if (!cgi)
        return KelDeviceError::NoHandle;
    return Call(*Of(cgi), path, body);
}

QByteArray* KelCGIOwnedBuffer(KEL_CGI cgi)
{
    return cgi ? &Of(cgi)->owned : nullptr;
}

int KelCGIConfigSmartSearch(KEL_CGI cgi, int channel, const KelCGISmartSearchRequest* request, unsigned char marks[86400])
{
    if (!request || !marks || channel < 0)
        return KelDeviceError::BadArgument;
    if (!cgi)
        return KelDeviceError::NoHandle;
    auto at = [](const int32_t f[7]) {
        return QDateTime(QDate(f[0], f[1], f[2]), QTime(f[4], f[5], f[6]));
    };
    const QDateTime from = at(request->start), to = at(request->end);
    if (!from.isValid() || !to.isValid())
        return KelDeviceError::BadArgument;
    QByteArray path = "/cgi-bin/smartsearch?channel=" + QByteArray::number(channel + 1) +
                      "&type=" + QByteArray::number(request->type) +
                      "&start=" + QByteArray::number(from.toSecsSinceEpoch()) +
                      "&end=" + QByteArray::number(to.toSecsSinceEpoch());
    if (request->area && request->areaSize > 0)
        path += "&area=" + QByteArray(reinterpret_cast<const char*>(request->area), qMin(request->areaSize, 16)).toHex();
    QJsonObject body;
    const int rc = Call(*Of(cgi), path, &body);
    if (rc != 0)
        return rc;
    std::memset(marks, 0, 86400);
    // Runs count from the start; the buffer from the start's midnight.
    const qint64 offset = QDateTime(from.date(), QTime(0, 0)).secsTo(from);
    for (const QJsonValue& v : body.value(QLatin1String("runs")).toArray()) {
        const QJsonArray run = v.toArray();
        const qint64 first = qMax<qint64>(0, offset + run.at(0).toVariant().toLongLong());
        const qint64 last = qMin<qint64>(86399, offset + run.at(1).toVariant().toLongLong());
        const int mark = run.at(2).toInt();
        for (qint64 s = first; s <= last; ++s)
            marks[s] = static_cast<unsigned char>(mark);
    }
    return 0;
}

// --- Record days of a month --------------------------------------------------------------

int KelCGIConfigGetRecordMonth(KEL_CGI cgi, int channel, int stream, int year, int month, uint32_t* days)
{
    if (!days || channel < 0 || month < 1 || month > 12 || year < 1970)
        return KelDeviceError::BadArgument;
    if (!cgi)
        return KelDeviceError::NoHandle;
    const QByteArray path = "/cgi-bin/recordmonth?channel=" + QByteArray::number(channel + 1) + "&stream="
                          + QByteArray::number(stream) + "&year=" + QByteArray::number(year) + "&month="
                          + QByteArray::number(month);
    QJsonObject body;
    const int rc = Call(*Of(cgi), path, &body);
    if (rc != 0)
        return rc;
    *days = uint32_t(body.value(QLatin1String("days")).toVariant().toLongLong());
    return 0;
}
