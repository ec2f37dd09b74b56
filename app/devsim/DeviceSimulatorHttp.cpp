// The simulated devices' HTTP side: requests and their digest login, the CGI answers, the smart
// search by drawn area, and the device features over CGI.
#include "DeviceSimulatorCore.h"

#include "DevSimPorts.h"

#include "DevSimEvents.h"
#include "DevSimFaceStore.h"
#include "DevSimFaces.h"
#include "DevSimSmart.h"
#include "DevSimPlateSmart.h"
#include "DevSimServices.h"
#include "DevSimLive.h"
#include "DevSimMaintain.h"
#include "DevSimPtz.h"
#include "DevSimDecoder.h"
#include "DevSimCounting.h"
#include "DevSimPlates.h"
#include "DevSimPlateLibs.h"
#include "DevSimRecorders.h"

#include "DevSimAudio.h"
#include "DevSimPlateTasks.h"
#include "DevSimPicture.h"
#include "DevSimSchedule.h"

#include <KelBase/KelHttpAuth.h>
#include <KelCore/KelDevice.h>
#include <KelCore/VeskProtocol.h>

#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <QHostAddress>
#include <QJsonArray>
#include <QRegularExpression>
#include <QPolygonF>
#include <QJsonDocument>
#include <QNetworkDatagram>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <QUrlQuery>
#include <memory>
#include <mutex>

#include <algorithm>
#include <atomic>
#include <functional>

#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int MaxHttpHeader = 16 * 1024;
// Five sample pictures of 128 KiB in Base64, or a face picture as large as a device refuses
// (4 MiB) with its person, so that the device answers it with its code.
constexpr int MaxFaceBody = 5 * 1024 * 1024;
constexpr qint64 DigestNonceMs = 120000;

} // namespace


// Content-Length of a request head; 0 without one.
static int HttpContentLength(const QByteArray& head)
{
    for (const QByteArray& line : head.split('\n')) {
        const QByteArray l = line.trimmed();
        if (l.toLower().startsWith("content-length:"))
            return l.mid(15).trimmed().toInt();
    }
    return 0;
}

void DeviceSimulator::Core::AcceptHttp(SimDevice* e, QTcpSocket* socket)
{
    socket->setParent(ctx);
    socket->setReadBufferSize(MaxHttpHeader + 1);
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, socket, &QTcpSocket::abort);
    timer->start(qMax(1, options.frameTimeoutMs));
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QPointer<QTcpServer> server = e->http;
    // The request as it comes, appended to in place: a body of megabytes (a face picture) arrives
    // in as many reads as it takes, each costing the time of its own bytes, within the frame time.
    struct Request
    {
        QByteArray bytes;
        int headEnd = -1; // where the head's blank line starts, once it came
        int length = 0;   // of the body the head announced
        bool answered = false;
    };
    auto request = std::make_shared<Request>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, e, socket, server, request, timer] {
        if (request->answered) {
            socket->readAll();
            return;
        }
        request->bytes += socket->readAll();
        const QByteArray& buffer = request->bytes;
        if (request->headEnd < 0) {
            const int end = buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                if (buffer.size() > MaxHttpHeader)
                    socket->abort();
                return;
            }
            // A request with a body (the XML gateway, face samples) waits for all of it.
            const int length = qMax(0, HttpContentLength(buffer.left(end)));
            const bool face = buffer.startsWith("POST /cgi-bin/face") || buffer.startsWith("POST /cgi-bin/platelib");
            if (length > (face ? MaxFaceBody : MaxHttpHeader)) {
                socket->abort();
                return;
            }
            request->headEnd = end;
            request->length = length;
            // The announced body may come in reads of up to a MiB.
            if (length > MaxHttpHeader)
                socket->setReadBufferSize(qMin(length, 1024 * 1024));
        }
        const int end = request->headEnd;
        const int length = request->length;
        if (buffer.size() < end + 4 + length)
            return;
        request->answered = true;
        // The device may have left the world since the connection came in.
        if (!server || !devices.contains(e)) {
            socket->abort();
            return;
        }
        const QByteArray head = buffer.left(end), body = buffer.mid(end + 4, length);
        request->bytes.clear();
        HandleHttp(e, socket, head, body);
        // The answer has a frame time of its own to go out: the time the request took to come
        // and to be answered is not taken from it. A held answer keeps its timer stopped.
        if (timer->isActive())
            timer->start();
    });
}

void DeviceSimulator::Core::HandleHttp(SimDevice* e, QTcpSocket* socket, const QByteArray& head, const QByteArray& requestBody)
{
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
    const QByteArray method = request.value(0);
    const QByteArray uri = request.value(1);
    QByteArray authorization;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.toLower().startsWith("authorization:"))
            authorization = line.mid(14).trimmed();
    }
    const QByteArray realm = "device-" + QByteArray::number(e->d.port);
    const bool digest = e->d.httpAuth != QLatin1String("basic");

    auto reply = [=](int status, const QJsonObject& body, bool challenge) {
        QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Compact);
        QByteArray out = "HTTP/1.1 " + QByteArray::number(status) +
                         (status == 200 ? " OK" : status == 401 ? " Unauthorized" : status == 404 ? " Not Found" : " Bad Request") +
                         "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                         QByteArray::number(text.size()) + "\r\n";
        if (challenge) {
            if (digest) {
                const QByteArray nonce = Vesk::RandomHex(16);
                if (e->digestNonces.size() > 1000)
                    e->digestNonces.clear();
                e->digestNonces.insert(nonce, NowMs() + DigestNonceMs);
                out += "WWW-Authenticate: Digest realm=\"" + realm + "\", qop=\"auth\", nonce=\"" + nonce +
                       "\", algorithm=MD5\r\n";
            } else {
                out += "WWW-Authenticate: Basic realm=\"" + realm + "\"\r\n";
            }
        }
        socket->write(out + "\r\n" + text);
        socket->disconnectFromHost();
    };

    {
        // The web page's script and the XML gateway answer without the CGI login.
        const QByteArray bare = uri.left(uri.indexOf('?') >= 0 ? uri.indexOf('?') : uri.size());
        int status = 0;
        QByteArray answer, type;
        if (DevSimServices::Open(e->d, method, bare, requestBody, &status, &answer, &type)) {
            socket->write("HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") +
                          "\r\nContent-Type: " + type + "\r\nConnection: close\r\nContent-Length: " +
                          QByteArray::number(answer.size()) + "\r\n\r\n" + answer);
            socket->disconnectFromHost();
            return;
        }
    }
    const bool facePost = method == "POST" && (uri.startsWith("/cgi-bin/face") || uri.startsWith("/cgi-bin/platelib"));
    if ((method != "GET" && !facePost) || !uri.startsWith('/')) {
        reply(400, QJsonObject{{QStringLiteral("code"), -6}}, false);
        return;
    }
    if (authorization.isEmpty()) {
        reply(401, QJsonObject{{QStringLiteral("code"), -30}}, true);
        return;
    }
    QByteArray user;
    std::function<bool(const QByteArray&)> matches;
    if (!digest && authorization.startsWith("Basic ")) {
        const QByteArray pair = QByteArray::fromBase64(authorization.mid(6).trimmed());
        const int colon = pair.indexOf(':');
        user = pair.left(colon);
        const QByteArray password = colon >= 0 ? pair.mid(colon + 1) : QByteArray();
        matches = [password](const QByteArray& secret) { return Vesk::ConstantTimeEqual(password, secret); };
    } else if (digest && authorization.startsWith("Digest ")) {
        const QHash<QByteArray, QByteArray> p = KelHttpAuthParams(authorization.mid(7));
        const QByteArray nonce = p.value("nonce");
        const auto issued = e->digestNonces.constFind(nonce);
        if (issued == e->digestNonces.constEnd() || *issued < NowMs() || p.value("uri") != uri ||
            p.value("realm") != realm) {
            reply(401, QJsonObject{{QStringLiteral("code"), -30}}, true); // stale: a fresh challenge
            return;
        }
        e->digestNonces.remove(nonce); // one request per challenge
        user = p.value("username");
        const QByteArray ha2 = KelHttpMd5Hex(method + ':' + uri);
        const QByteArray tail = ':' + nonce + ':' + p.value("nc") + ':' + p.value("cnonce") + ':' + p.value("qop") + ':' + ha2;
        const QByteArray response = p.value("response");
        matches = [=](const QByteArray& secret) {
            const QByteArray ha1 = KelHttpMd5Hex(user + ':' + realm + ':' + secret);
            return Vesk::ConstantTimeEqual(response, KelHttpMd5Hex(ha1 + tail));
        };
    } else {
        reply(401, QJsonObject{{QStringLiteral("code"), -30}}, true);
        return;
    }
    // The access key of a login stands for the account, as user and password.
    const bool key = !e->accessKey.isEmpty() && user == e->accessKey;
    int triesLeft = 0, lockSeconds = 0;
    QByteArray secret;
    const int code = CheckAccount(e, user, key, matches, &triesLeft, &lockSeconds, &secret,
                                  // The path alone: a query may carry a camera's credentials.
                                  (digest ? "http digest " : "http basic ") + uri.left(uri.indexOf('?')));
    if (code != 0) {
        QJsonObject body{{QStringLiteral("code"), code}};
        if (code == -29)
            body.insert(QStringLiteral("triesLeft"), triesLeft);
        if (code == -32)
            body.insert(QStringLiteral("lockSeconds"), lockSeconds);
        reply(401, body, false);
        return;
    }
    const QByteArray path = uri.left(uri.indexOf('?') >= 0 ? uri.indexOf('?') : uri.size());
    auto answer = [=] {
        // Plate monitoring tasks of the plate channels (DevSimPlateTasks.cpp).
        QByteArray taskAnswer;
        if (devices.contains(e) &&
            DevSimPlateTasks::Answer(e->d, path, QUrlQuery(QString::fromUtf8(uri.mid(path.size() + 1))), &taskAnswer)) {
            if (socket)
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                              QByteArray::number(taskAnswer.size()) + "\r\nConnection: close\r\n\r\n" + taskAnswer);
            if (socket)
                socket->disconnectFromHost();
            return;
        }
        // Plate records and their pictures (DevSimPlates.cpp).
        QByteArray plateAnswer;
        if (devices.contains(e) &&
            DevSimPlates::Answer(e->d, path, QUrlQuery(QString::fromUtf8(uri.mid(path.size() + 1))), NowMs() / 1000, &plateAnswer)) {
            if (socket)
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                              QByteArray::number(plateAnswer.size()) + "\r\nConnection: close\r\n\r\n" + plateAnswer);
            if (socket)
                socket->disconnectFromHost();
            return;
        }
        // Plate libraries and their plates (DevSimPlateLibs.cpp).
        if (devices.contains(e) && DevSimPlateLibs::Answer(e->d, path, QUrlQuery(QString::fromUtf8(uri.mid(path.size() + 1))),
                                                           requestBody, &plateAnswer)) {
            if (socket)
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                              QByteArray::number(plateAnswer.size()) + "\r\nConnection: close\r\n\r\n" + plateAnswer);
            if (socket)
                socket->disconnectFromHost();
            return;
        }
        // Face search and face databases (DevSimFaces.cpp): a search answers a stream of frames.
        QByteArray faceAnswer, faceType;
        if (devices.contains(e) &&
            DevSimFaces::Answer(e->d, method, path, QUrlQuery(QString::fromUtf8(uri.mid(path.size() + 1))), requestBody,
                                NowMs() / 1000, &faceAnswer, &faceType)) {
            if (socket)
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + faceType + "\r\nConnection: close\r\n\r\n" + faceAnswer);
            if (socket)
                socket->disconnectFromHost();
            return;
        }
        AnswerCgi(e, uri, path, reply);
    };
    if (e->heldCgi.contains(path)) {
        // Held: the connection stays open, unanswered and without its time limit, until released.
        for (QTimer* timer : socket->findChildren<QTimer*>())
            timer->stop();
        e->heldAnswers.append({QPointer<QTcpSocket>(socket), answer});
        return;
    }
    answer();
}

void DeviceSimulator::Core::AnswerCgi(SimDevice* e, const QByteArray& uri, const QByteArray& path,
                                      const std::function<void(int, const QJsonObject&, bool)>& reply)
{
    if (path == "/cgi-bin/session") {
        ++e->cgiSessions;
        reply(200, QJsonObject{{QStringLiteral("code"), 0}}, false);
    } else if (const QJsonObject flow = DevSimCounting::Cgi(e->d, path, QUrlQuery(QString::fromUtf8(uri.mid(path.size() + 1))));
               !flow.isEmpty()) {
        // People counting (DevSimCounting.cpp).
        ++e->peopleFlowRequests;
        reply(200, flow, false);
    } else if (path == "/cgi-bin/recordstatus") {
        QJsonArray channels;
        for (int i = 0; i < e->d.channels.size(); ++i)
            channels.append(QJsonObject{{QStringLiteral("channel"), i + 1},
                                        {QStringLiteral("recording"), e->d.channels[i].recording ? 1 : 0},
                                        {QStringLiteral("name"), e->d.channels[i].name}});
        reply(200, QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("channels"), channels}}, false);
    } else if (const QJsonObject ptzCgi = ptzConfig.Cgi(e->d, streams, path, QUrlQuery(QString::fromUtf8(uri.mid(path.size() + 1))));
               !ptzCgi.isEmpty()) {
        // IoT presets and the wiper (DevSimPtz.cpp).
        reply(200, ptzCgi, false);
    } else if (const QJsonObject service = DevSimServices::Cgi(e->d, path, QUrlQuery(QString::fromUtf8(uri.mid(path.size() + 1))));
               !service.isEmpty()) {
        reply(200, service, false);
    } else if (const QJsonObject live = DevSimLive::Cgi(e->d, path, QUrlQuery(QString::fromUtf8(uri.mid(path.size() + 1))));
               !live.isEmpty()) {
        reply(200, live, false);
    } else if (const QJsonObject wall = decoders.Cgi(e->d, path, QUrlQuery(QString::fromUtf8(uri.mid(path.size() + 1))),
                                                     [this](const QString& address, int port) -> const KelWorldDevice* {
                                                         SimDevice* s = Find(address, port);
                                                         return s ? &s->d : nullptr;
                                                     },
                                                     NowMs());
               !wall.isEmpty()) {
        // Decoder walls (DevSimDecoder.cpp).
        reply(200, wall, false);
    } else if (const QJsonObject heard = audio.Cgi(e->d, path, QUrlQuery(QString::fromUtf8(uri.mid(path.size() + 1))));
               !heard.isEmpty()) {
        // What each channel heard of talks and broadcasts (DevSimAudio.cpp).
        reply(200, heard, false);
    } else if (path == "/cgi-bin/mediasearch") {
        reply(200, MediaSearchCgi(e, QUrlQuery(QString::fromUtf8(uri.mid(path.size() + 1)))), false);
    } else if (path == "/cgi-bin/specialinfo") {
        reply(200, QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("model"), e->d.model}, {QStringLiteral("type"), e->d.type}}, false);
    } else if (path == "/cgi-bin/smartsearch") {
        reply(200, SmartSearch(e, QUrlQuery(QString::fromUtf8(uri.mid(path.size() + 1)))), false);
    } else {
        const QJsonObject answer = CgiFeature(e, path, QUrlQuery(QString::fromUtf8(uri.mid(path.size() + 1))));
        reply(answer.isEmpty() ? 404 : 200, answer.isEmpty() ? QJsonObject{{QStringLiteral("code"), -10}} : answer, false);
    }
}

// A search by drawn area over the channel's motion spans: runs [from, to, mark] of the seconds
// (since the request's start) where the span's object meets the figure; the mark is the object
// (2 human, 4 vehicle, 8 bicycle). Types: 2 the object crosses the line, 3 it is inside the
// rectangle, 1 any object anywhere, 10 / 11 / 12 a human / vehicle / bicycle anywhere. The area
// is x1, y1, x2, y2 in thousandths of the picture (hex of four little-endian 32-bit values).
QJsonObject DeviceSimulator::Core::SmartSearch(SimDevice* e, const QUrlQuery& q)
{
    auto number = [&](const char* key) { return q.queryItemValue(QLatin1String(key)).toLongLong(); };
    const int channel = int(number("channel")); // 1-based
    if (channel < 1 || channel > e->d.channels.size())
        return QJsonObject{{QStringLiteral("code"), -6}};
    const int type = int(number("type"));
    const qint64 from = number("start"), to = number("end");
    const QByteArray area = QByteArray::fromHex(q.queryItemValue(QLatin1String("area")).toLatin1());
    auto word = [&area](int i) {
        return int(uchar(area[4 * i]) | uchar(area[4 * i + 1]) << 8 | uchar(area[4 * i + 2]) << 16 | uchar(area[4 * i + 3]) << 24);
    };
    int a[4] = {0, 0, 1000, 1000};
    for (int i = 0; i < 4 && 4 * i + 3 < area.size(); ++i)
        a[i] = word(i);
    // A drawn area of four corners (32 bytes) and motion cells (1024 bytes, 32 x 32).
    QPolygonF corners;
    if (area.size() == 32)
        for (int i = 0; i < 4; ++i)
            corners << QPointF(word(2 * i), word(2 * i + 1));
    const bool cells = area.size() == 1024;
    auto inCell = [&area](double x, double y) {
        const int col = qBound(0, int(x * 32 / 1000), 31), row = qBound(0, int(y * 32 / 1000), 31);
        return area[row * 32 + col] != 0;
    };
    const int wanted = type == 10 ? 2 : type == 11 ? 4 : type == 12 ? 8 : 0;
    if (type != 1 && type != 2 && type != 3 && wanted == 0)
        return QJsonObject{{QStringLiteral("code"), -10}};
    QJsonArray runs;
    for (const KelWorldSpan& span : DevSimWorld::Spans(e->d.channels[channel - 1], NowMs() / 1000)) {
        if (span.type != KelWorldRecordType::Motion || span.end <= from || span.start >= to)
            continue;
        if (wanted && span.object != wanted)
            continue;
        const double length = double(span.end - span.start);
        qint64 runStart = -1;
        auto close = [&](qint64 at) {
            if (runStart >= 0)
                runs.append(QJsonArray{runStart - from, at - 1 - from, span.object});
            runStart = -1;
        };
        for (qint64 s = qMax(span.start, from); s < qMin(span.end, to + 1); ++s) {
            // The object's place over that second, across the picture at half height.
            const double x0 = (double(s - span.start)) / length * 1000.0, x1 = (double(s + 1 - span.start)) / length * 1000.0;
            bool hit = true;
            if (type == 2) {
                hit = false;
                if (a[1] != a[3] && qMin(a[1], a[3]) <= 500 && qMax(a[1], a[3]) >= 500) {
                    const double xl = a[0] + (500.0 - a[1]) * (a[2] - a[0]) / double(a[3] - a[1]);
                    hit = x0 <= xl && xl < x1;
                }
            } else if (type == 3) {
                const double mid = (x0 + x1) / 2;
                if (!corners.isEmpty())
                    hit = corners.containsPoint(QPointF(mid, 500), Qt::OddEvenFill);
                else
                    hit = mid >= qMin(a[0], a[2]) && mid <= qMax(a[0], a[2]) && 500 >= qMin(a[1], a[3]) && 500 <= qMax(a[1], a[3]);
            } else if (type == 1 && cells) {
                hit = inCell((x0 + x1) / 2, 500);
            }
            if (hit && runStart < 0)
                runStart = s;
            if (!hit)
                close(s);
        }
        close(qMin(span.end, to + 1));
    }
    return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("runs"), runs}};
}

// The device features of a channel over CGI; empty for a path that is none of them.
QJsonObject DeviceSimulator::Core::CgiFeature(SimDevice* e, const QByteArray& path, const QUrlQuery& q)
{
    auto value = [&](const char* key, int fallback) {
        bool ok = false;
        const int v = q.queryItemValue(QLatin1String(key)).toInt(&ok);
        return ok ? v : fallback;
    };
    auto code = [](int c) { return QJsonObject{{QStringLiteral("code"), c}}; };
    const QList<QByteArray> known{"/cgi-bin/channelability", "/cgi-bin/lightwhistle", "/cgi-bin/stitching",
                                  "/cgi-bin/alarmout", "/cgi-bin/ptz3d"};
    if (!known.contains(path))
        return QJsonObject();
    const int channel = value("channel", 0); // 1-based
    if (channel < 1 || channel > e->d.channels.size())
        return code(-6);
    KelWorldChannel& ch = e->d.channels[channel - 1];
    if (path == "/cgi-bin/channelability") {
        // Words 1..8 of the channel ability record: 5 alarm output, 7 3D positioning, 8 wiper.
        QJsonArray words;
        for (int i = 1; i <= 8; ++i)
            words.append(i == 5 ? (ch.alarmOutput > 0 ? 1 : 0) : i == 7 ? (ch.ptz3D ? 1 : 0)
                         : i == 8 ? (ch.ptz.value(QLatin1String("wiper")).toBool() ? 1 : 0) : 0);
        return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("words"), words}};
    }
    if (path == "/cgi-bin/lightwhistle") {
        const QString toggle = q.queryItemValue(QStringLiteral("toggle"));
        if (toggle == QLatin1String("light") || toggle == QLatin1String("whistle")) {
            const bool light = toggle == QLatin1String("light");
            if (!(light ? ch.warningLight : ch.whistle))
                return code(-10);
            bool& on = light ? ch.warningLightOn : ch.whistleOn;
            on = !on;
            return code(0);
        }
        return QJsonObject{{QStringLiteral("code"), 0},
                           {QStringLiteral("light"), ch.warningLightOn ? 1 : 0},
                           {QStringLiteral("whistle"), ch.whistleOn ? 1 : 0},
                           {QStringLiteral("lightPresent"), ch.warningLight ? 1 : 0},
                           {QStringLiteral("whistlePresent"), ch.whistle ? 1 : 0}};
    }
    if (path == "/cgi-bin/stitching") {
        if (q.hasQueryItem(QStringLiteral("distance"))) {
            if (!ch.stitching)
                return code(-10);
            // The camera stitches scenes from 1 to 200 metres away; it keeps its distance
            // otherwise.
            const int distance = value("distance", 0);
            if (distance < 1 || distance > 200)
                return code(-6);
            ch.stitchingDistance = distance;
            return code(0);
        }
        return QJsonObject{{QStringLiteral("code"), 0},
                           {QStringLiteral("switch"), ch.stitching ? 1 : 0},
                           {QStringLiteral("distance"), ch.stitching ? ch.stitchingDistance : 0}};
    }
    if (path == "/cgi-bin/alarmout") {
        if (ch.alarmOutput <= 0)
            return code(-10);
        if (q.hasQueryItem(QStringLiteral("state"))) {
            const int output = value("output", -1);
            if (output < 1 || output > e->d.alarmOutputs)
                return code(-6);
            e->d.alarmOutputsOn.removeAll(output);
            if (value("state", 0) != 0)
                e->d.alarmOutputsOn.append(output);
            return code(0);
        }
        return QJsonObject{{QStringLiteral("code"), 0},
                           {QStringLiteral("output"), ch.alarmOutput},
                           {QStringLiteral("state"), e->d.alarmOutputsOn.contains(ch.alarmOutput) ? "on" : "off"}};
    }
    // ptz3d
    if (!ch.ptz3D)
        return code(-10);
    const bool moved = streams.Locate3D(e->d.address, e->d.port, channel - 1, value("fromX", 0), value("fromY", 0),
                                        value("toX", 0), value("toY", 0));
    return code(moved ? 0 : -6);
}
