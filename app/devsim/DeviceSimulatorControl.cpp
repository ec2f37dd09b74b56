// The simulator's probe and control ports: the answer to a device search, the control
// commands, and the event bursts they start.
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
#include <mutex>

#include <algorithm>
#include <atomic>
#include <functional>

#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>


// Answers each waiting search with packets of matching devices, then one closing packet that tells
// how many there were. The loop drains the socket because several queries can wait behind one
// notification, and one left unread would hold up later ones.
void DeviceSimulator::Core::OnProbe()
{
    while (probe->hasPendingDatagrams()) {
        const QNetworkDatagram query = probe->receiveDatagram(65536);
        QJsonObject body;
        // Packets that don't decode, or whose "probe" isn't 1, are dropped without an answer and
        // the next one is read.
        if (!Vesk::DecodeBody(query.data(), &body) || body.value(QLatin1String("probe")).toInt() != 1)
            continue;
        // The asked protocols are trimmed and lowercased, then compared with the device's protocol
        // as it stands. A query without the list matches no device and gets just the closing
        // packet with count 0.
        QStringList protocols;
        for (const QJsonValue& v : body.value(QLatin1String("protocols")).toArray())
            protocols << v.toString().trimmed().toLower();
        // Sent back unchanged in each packet, so a searcher can tell which of its queries an
        // answer belongs to.
        const QJsonValue id = body.value(QLatin1String("id"));
        QJsonArray batch;
        int count = 0;
        auto flush = [&] {
            // When the last match has just filled a batch, the flush after the loop finds it empty
            // and sends nothing, so no packet goes out with an empty device list.
            if (batch.isEmpty())
                return;
            const QJsonObject answer{{QStringLiteral("id"), id}, {QStringLiteral("devices"), batch}};
            probe->writeDatagram(QJsonDocument(answer).toJson(QJsonDocument::Compact), query.senderAddress(),
                                 quint16(query.senderPort()));
            batch = QJsonArray();
        };
        for (const SimDevice* e : devices) {
            // A device that is off does not answer a search either.
            if (!e->d.online || !protocols.contains(e->d.protocol))
                continue;
            batch.append(DevSimWorld::Identity(e->d, false));
            ++count;
            if (batch.size() >= Vesk::ProbeBatch)
                flush();
        }
        flush();
        // Sent even when nothing matched. UDP may lose or reorder packets, so the searcher can
        // compare count with the devices it received instead of trusting this packet to come last.
        const QJsonObject end{{QStringLiteral("id"), id}, {QStringLiteral("end"), true}, {QStringLiteral("count"), count}};
        probe->writeDatagram(QJsonDocument(end).toJson(QJsonDocument::Compact), query.senderAddress(),
                             quint16(query.senderPort()));
    }
}

// Splits the line into words and runs the first one that names a command. Bad input gives an
// "error: ..." text. Missing words read as empty strings and missing numbers as 0, which is what
// the checks in the branches rely on.
QString DeviceSimulator::Core::RunCommand(const QString& line)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = words.value(0).toLower();
    if (verb == QLatin1String("help") || verb.isEmpty())
        return QStringLiteral("ok commands: list | streams | offline <device> | online <device> | password <device> <new> | lock <device> | "
                              "unlock <device> | clock <device> yyyy-MM-ddThh:mm:ss | recording <device> <channel> on|off | camera <device> <channel> wrong|right | "
                              "event <device> alarm|motion|smart [channel] | stall <device> <channel> | "
                              "events <device> alarm|motion|smart <channel> <per second> [seconds] "
                              "(<device>: address:port, an address or a service port)");
    if (verb == QLatin1String("list")) {
        QStringList out;
        for (const SimDevice* e : devices)
            out << QStringLiteral("%1 %2:%3 %4").arg(e->d.name, e->d.address).arg(e->d.port).arg(e->d.online ? "online" : "offline");
        return QStringLiteral("ok %1 devices%2%3").arg(devices.size()).arg(out.isEmpty() ? "" : "\n").arg(out.join('\n'));
    }
    if (verb == QLatin1String("streams")) {
        const DevSimStreams::Totals t = streams.AllSessions();
        return QStringLiteral("ok %1 main %2 sub %3 recorded %4 pipelines")
            .arg(t.sessions[0])
            .arg(t.sessions[1])
            .arg(t.sessions[2])
            .arg(t.pipelines);
    }
    // The verbs below all need a device, so it is looked up once here. An unknown verb with an
    // unknown device is therefore answered with the missing device, not the verb.
    const QString target = words.value(1);
    SimDevice* e = FindTarget(target);
    if (!e)
        return QStringLiteral("error: no device %1").arg(target);
    // Built from the device found, so the answer gives its full address and port even if the
    // command used a shorter form.
    const QString where = QStringLiteral("%1:%2").arg(e->d.address).arg(e->d.port);
    if (verb == QLatin1String("offline") || verb == QLatin1String("online")) {
        const bool online = verb == QLatin1String("online");
        // A device already in the wanted state is left alone and still answered with ok, so its
        // ports are not opened twice.
        if (online != e->d.online) {
            if (online) {
                e->d.online = true;
                QString why;
                if (!Listen(e, &why)) {
                    // Taken back when the ports can't be opened, so the device isn't listed as
                    // online and a repeated "online" tries again.
                    e->d.online = false;
                    return QStringLiteral("error: %1").arg(why);
                }
            } else {
                e->d.online = false;
                Unlisten(e);
            }
        }
        return QStringLiteral("ok %1 %2").arg(where, verb);
    }
    if (verb == QLatin1String("password")) {
        if (words.size() < 3)
            return QStringLiteral("error: password <device> <new password>");
        // The rest of the line is the password, so it may hold spaces: "password 8000 my new one"
        // sets "my new one". A run of spaces counts as one.
        e->d.password = words.mid(2).join(QLatin1Char(' '));
        e->failures = 0;
        e->lockedUntilMs = 0;
        e->accessKey.clear(); // sessions of the old password end
        CloseSessions(e);
        streams.SetCredentials(e->d.address, e->d.port, e->d.user, e->d.password);
        return QStringLiteral("ok %1 password changed").arg(where); // the password itself is not repeated
    }
    if (verb == QLatin1String("clock")) {
        const QDateTime at = QDateTime::fromString(words.value(2), Qt::ISODate);
        if (!at.isValid())
            return QStringLiteral("error: clock <device> yyyy-MM-ddThh:mm:ss");
        // Kept as a distance from the real time, not as a fixed moment, so the device's clock goes
        // on running. Set to 12:05:00 at 12:00:00 it is 300; set to 11:59:00 it is -60.
        e->d.clockOffset = QDateTime::currentDateTime().secsTo(at);
        return QStringLiteral("ok %1 clock %2").arg(where, at.toString(Qt::ISODate));
    }
    if (verb == QLatin1String("lock") || verb == QLatin1String("unlock")) {
        e->failures = 0;
        // The lock lasts the device's own lockSeconds, but at least one second: 30 gives now +
        // 30000 ms, 0 gives now + 1000 ms. Unlocking stores 0.
        e->lockedUntilMs = verb == QLatin1String("lock") ? NowMs() + qint64(qMax(1, e->d.lockSeconds)) * 1000 : 0;
        return QStringLiteral("ok %1 %2ed").arg(where, verb);
    }
    if (verb == QLatin1String("camera")) {
        const int channel = words.value(2).toInt();
        const QString state = words.value(3).toLower();
        // Channels count from 1 here and from 0 in the list and in streams. A missing or
        // non-numeric word reads as 0 and is refused with the rest.
        if (channel < 1 || channel > e->d.channels.size() || (state != QLatin1String("wrong") && state != QLatin1String("right")))
            return QStringLiteral("error: camera <device> <channel> wrong|right");
        e->d.channels[channel - 1].cameraPasswordWrong = state == QLatin1String("wrong");
        streams.SetCameraRefused(e->d.address, e->d.port, channel - 1, state == QLatin1String("wrong"));
        return QStringLiteral("ok %1 channel %2 camera password %3").arg(where).arg(channel).arg(state);
    }
    if (verb == QLatin1String("stall")) {
        const int channel = words.value(2).toInt();
        if (channel < 1 || channel > e->d.channels.size())
            return QStringLiteral("error: stall <device> <channel>");
        streams.StallRecorded(e->d.address, e->d.port, channel - 1);
        return QStringLiteral("ok %1 channel %2 recorded streams stalled").arg(where).arg(channel);
    }
    if (verb == QLatin1String("recording")) {
        const int channel = words.value(2).toInt();
        if (channel < 1 || channel > e->d.channels.size())
            return QStringLiteral("error: no channel %1").arg(words.value(2));
        // Any word but "on", a missing one included, switches recording off. The time is passed in
        // seconds, not milliseconds.
        DevSimWorld::SetRecording(e->d.channels[channel - 1], words.value(3).toLower() == QLatin1String("on"), NowMs() / 1000);
        // Comes after the change above, since it passes on the channel's recordings and start time
        // as they then stand.
        streams.SetRecording(e->d.address, e->d.port, channel - 1, e->d.channels[channel - 1].recordings,
                             e->d.channels[channel - 1].recordingSince);
        return QStringLiteral("ok %1 channel %2 recording %3").arg(where).arg(channel).arg(e->d.channels[channel - 1].recording ? "on" : "off");
    }
    if (verb == QLatin1String("events")) {
        const QString type = words.value(2).toLower();
        bool ok = false;
        // A missing rate and a real 0 both read as 0; ok tells them apart, so only a written 0
        // stops a burst.
        const int rate = words.value(4).toInt(&ok);
        if ((type != QLatin1String("alarm") && type != QLatin1String("motion") && type != QLatin1String("smart")) || !ok
            || rate < 0 || rate > 10000)
            return QStringLiteral("error: events <device> alarm|motion|smart <channel> <per second> [seconds]");
        // A channel below 1 becomes 1; missing or negative seconds become 0, a burst without an
        // end.
        return StartBurst(e, where, type, qMax(1, words.value(3).toInt()), rate, qMax(0, words.value(5).toInt()));
    }
    if (verb == QLatin1String("event")) {
        const QString type = words.value(2).toLower();
        if (type != QLatin1String("alarm") && type != QLatin1String("motion") && type != QLatin1String("smart"))
            return QStringLiteral("error: event <device> alarm|motion|smart [channel]");
        // Channel 1 is used only when the word is absent. Words after the channel become the
        // event's data, joined by single spaces.
        const int channel = words.size() > 3 ? words.value(3).toInt() : 1;
        const int reached = Fire(e, type, channel, words.mid(4).join(QLatin1Char(' ')));
        return QStringLiteral("ok %1 %2 event sent to %3 subscribers").arg(where, type).arg(reached);
    }
    return QStringLiteral("error: unknown command %1").arg(verb);
}

// Keeps at most one burst per device: a new one replaces the running one, and a rate of 0 just
// ends it.
QString DeviceSimulator::Core::StartBurst(SimDevice* e, const QString& where, const QString& type, int channel,
                                          int rate, int seconds)
{
    auto it = bursts.find(e);
    if (it != bursts.end()) {
        // Deleting the timer also drops its connection, so the old burst sends nothing more.
        delete it->timer;
        bursts.erase(it);
    }
    if (rate == 0)
        return QStringLiteral("ok %1 events stopped").arg(where);
    Burst burst;
    burst.type = type;
    burst.channel = channel;
    burst.rate = rate;
    burst.startMs = NowMs();
    burst.endMs = seconds > 0 ? burst.startMs + qint64(seconds) * 1000 : 0;
    // A coarse timer that sends what is due by the clock, so the rate holds whatever the timer's
    // precision.
    burst.timer = new QTimer(ctx);
    // The interval sets only how finely events are spread: at 1000 a second a tick sends about 5,
    // at 10 a second most ticks send none.
    burst.timer->setInterval(5);
    QObject::connect(burst.timer, &QTimer::timeout, burst.timer, [this, e] {
        // Looked up again on each tick, because the map holds a copy of the local burst and the
        // entry may have gone.
        auto b = bursts.find(e);
        if (b == bursts.end())
            return;
        // The device may have left the world since the last tick, so the pointer is only compared
        // here, before anything reads through it. The timer is still emitting, hence deleteLater.
        if (!devices.contains(e)) {
            b->timer->deleteLater();
            bursts.erase(b);
            return;
        }
        const qint64 now = NowMs();
        // A late last tick must not send more than was asked: at 200 a second for 3 seconds, a
        // tick at 3007 ms counts up to 3000 ms and the total stays 600.
        const qint64 until = b->endMs > 0 ? qMin(now, b->endMs) : now;
        // The total due since the start, not since the last tick, so rounding down loses nothing
        // for good: at 200 a second, 7 ms gives 1 and 12 ms gives 2.
        const qint64 due = (until - b->startMs) * b->rate / 1000;
        // Copied because the last tick erases the entry before its events are sent, and b can't be
        // used after that.
        const QString type = b->type;
        const int channel = b->channel;
        const bool last = b->endMs > 0 && now >= b->endMs;
        qint64 n = due - b->sent;
        b->sent = due;
        if (last) {
            b->timer->deleteLater();
            bursts.erase(b);
        }
        // After a delay the missed events go out together: 50 ms late at 1000 a second sends about
        // 50 in this one tick.
        while (n-- > 0)
            Fire(e, type, channel, QString());
    });
    burst.timer->start();
    // Ticks come from the event loop, so none can run before the entry is in the map.
    bursts.insert(e, burst);
    return QStringLiteral("ok %1 %2 %3 events a second").arg(where).arg(rate).arg(type);
}
