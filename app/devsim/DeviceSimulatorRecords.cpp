// The simulated devices' recordings as the protocol and CGI ask for them: record file locks,
// the record, media, ONVIF, day and event searches, and the stream addresses.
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


namespace {

// The result lies in 1..Vesk::MaxPage, so the searches can multiply and compare with it without
// testing it again. A page size of 0 or below becomes 1, a larger one the maximum, and a missing
// or non-numeric value gives the maximum too.
int PageSize(const QJsonObject& body)
{
    return qBound(1, body.value(QLatin1String("pageSize")).toInt(Vesk::MaxPage), Vesk::MaxPage);
}

// The device's own name of a record file, carried in its address as "filename=" so that a file
// is known again by the tail of its address (the playback notices compare that tail).
QString RecordFileName(int channel, int stream, qint64 start, qint64 end)
{
    // Both times are written in the local time zone. The start carries the date, the end just its
    // time of day, so a file that runs up to midnight ends in "000000". Channel 0, stream 0, from
    // noon to one o'clock gives "ch1_main_", the date, "120000-130000.dav". RecordFileLock matches
    // this exact form, so a change here needs the same change in its pattern.
    const QString from = QDateTime::fromSecsSinceEpoch(start).toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString to = QDateTime::fromSecsSinceEpoch(end).toString(QStringLiteral("HHmmss"));
    return QStringLiteral("ch%1_%2_%3-%4.dav").arg(channel + 1).arg(stream ? "sub" : "main", from, to);
}

// A stored event picture's number on the device: its place among the day's pictures (one every
// five minutes from midnight, the first is 1).
int PictureNumber(qint64 time)
{
    // Integer division finds the five-minute slot of the local day: 00:00 gives 0 + 1 = 1, 01:00
    // gives 3600000 / 300000 + 1 = 13, and 23:55 gives 288.
    return QDateTime::fromSecsSinceEpoch(time).time().msecsSinceStartOfDay() / 300000 + 1;
}

// A stored event picture's name on the device.
QString PictureFileName(int channel, qint64 time)
{
    // The name holds the channel and the second but not the stream, so a picture has the same name
    // whichever stream the search asked for.
    return QStringLiteral("ch%1_%2.jpg").arg(channel + 1).arg(QDateTime::fromSecsSinceEpoch(time).toString(QStringLiteral("yyyyMMddHHmmss")));
}

} // namespace

// Code 171 sets or clears the lock and code 170 just reads it; both answer with the state that
// holds afterwards. A lock is the file's name kept in e->lockedFiles, and RecordSearch looks up
// the names it builds in the same set.
QJsonObject DeviceSimulator::Core::RecordFileLock(SimDevice* e, int code, const QJsonObject& in)
{
    // Only names of the device's own record files are known.
    static const QRegularExpression form(QStringLiteral("^ch(\\d+)_(main|sub)_\\d{14}-\\d{6}\\.dav$"));
    const QString file = in.value(QLatin1String("file")).toString();
    const QRegularExpressionMatch m = form.match(file);
    // The number in the name is 1-based, so a device with four channels accepts ch1 to ch4. A run
    // of digits too long for an int converts to 0 and is refused by the same test.
    if (!m.hasMatch() || m.captured(1).toInt() < 1 || m.captured(1).toInt() > e->d.channels.size())
        return QJsonObject{{QStringLiteral("code"), -6}};
    if (code == 171) {
        // A missing "lock" reads as false and so unlocks. Locking twice or unlocking a file that
        // is not locked changes nothing, because the names form a set.
        if (in.value(QLatin1String("lock")).toBool())
            e->lockedFiles.insert(file);
        else
            e->lockedFiles.remove(file);
    }
    return QJsonObject{{QStringLiteral("code"), 0},
                       {QStringLiteral("out"), QJsonObject{{QStringLiteral("lock"), e->lockedFiles.contains(file)}}}};
}

// Walks the channel's recorded spans in order, cuts each into files or pictures, and numbers the
// pieces with a running index from which one page is taken. Times are in seconds since the epoch.
// The answer is code -6 for bad arguments and -3 when the page holds nothing.
QJsonObject DeviceSimulator::Core::RecordSearch(SimDevice* e, const QJsonObject& body)
{
    const KelWorldDevice& d = e->d;
    // A missing channel becomes -1 and is refused by the range test below, so channel 0 is not
    // picked by accident.
    const int channel = body.value(QLatin1String("channel")).toInt(-1);
    const qint64 start = qint64(body.value(QLatin1String("start")).toDouble());
    const qint64 end = qint64(body.value(QLatin1String("end")).toDouble());
    const int types = body.value(QLatin1String("types")).toInt(0xFFFF);
    // Every value other than 1 means stream 0, so the index handed to PlaybackUrl and the file
    // names is 0 or 1.
    const int stream = body.value(QLatin1String("stream")).toInt() == 1 ? 1 : 0;
    const int page = body.value(QLatin1String("page")).toInt();
    const int pageSize = PageSize(body);
    // This test must come before channel is used as an index into d.channels. An empty window,
    // with end equal to start, is refused as well, which is why MediaSearchCgi widens such a
    // window first.
    if (channel < 0 || channel >= d.channels.size() || end <= start || page < 0)
        return QJsonObject{{QStringLiteral("code"), -6}};
    // Bytes per second of the stream, for the file sizes.
    const int w = stream ? (d.subWidth > 0 ? d.subWidth : options.video.subWidth) : (d.mainWidth > 0 ? d.mainWidth : options.video.mainWidth);
    const int h = stream ? (d.subHeight > 0 ? d.subHeight : options.video.subHeight) : (d.mainHeight > 0 ? d.mainHeight : options.video.mainHeight);
    // The rate is w * h / 500 kilobits per second, but at least 256, turned into bytes. For 1920 x
    // 1080 that is 2073600 / 500 = 4147 kbit/s, or 518375 bytes per second; a small picture of 320
    // x 240 would give 153 and is raised to 256, or 32000 bytes.
    const qint64 bytesPerSecond = qint64(qMax(256, w * h / 500)) * 1000 / 8;
    QJsonArray files;
    // The index counts the matching pieces over all spans, including those before the asked page,
    // and so must advance for each piece whether or not it is listed.
    int index = 0;
    bool more = false;
    // Media 2 asks for pictures; a missing value counts as 1 and gives recordings. MediaSearchCgi
    // depends on that default, since it sends no "media".
    const bool pictures = body.value(QLatin1String("media")).toInt(1) == 2;
    for (const KelWorldSpan& span : DevSimWorld::Spans(d.channels[channel], NowMs() / 1000)) {
        // Types are bits, so a span is taken as soon as it shares one bit with the asked mask.
        if (!(span.type & types))
            continue;
        if (pictures) {
            // The event pictures: one on every fifth minute of the clock that the span records.
            constexpr qint64 every = 300;
            // The first picture time is the window's start rounded up to a multiple of 300: from =
            // 1000 gives (1000 + 299) / 300 * 300 = 1200, while from = 1200 stays 1200. The end is
            // exclusive, so a picture that falls right on it is left out.
            const qint64 from = qMax(span.start, start);
            for (qint64 t = (from + every - 1) / every * every; t < qMin(span.end, end); t += every) {
                // With page 2 and a page size of 100, pieces 0 to 199 are counted but not listed
                // and pieces 200 to 299 fill the page.
                if (index >= page * pageSize && files.size() < pageSize) {
                    files.append(QJsonObject{{QStringLiteral("channel"), channel},
                                             {QStringLiteral("start"), double(t)},
                                             {QStringLiteral("end"), double(t + 1)},
                                             {QStringLiteral("type"), span.type},
                                             {QStringLiteral("size"), double(w * h / 10)},
                                             {QStringLiteral("url"), streams.PlaybackUrl(d.address, d.port, channel, stream, t, t + 1)
                                                                  + QStringLiteral("&filename=") + PictureFileName(channel, t)
                                                                  + QStringLiteral("&idx=%1").arg(PictureNumber(t))}});
                } else if (files.size() >= pageSize) {
                    // A further piece was met after the page was full, so another page exists. A
                    // page that is exactly filled by the last pieces leaves this false.
                    more = true;
                }
                ++index;
            }
            continue;
        }
        // A recording is cut into files of at most the device's file length (an hour unless the
        // world says otherwise), on its multiples.
        const qint64 cut = qBound(60, d.fileSeconds, 3600);
        // The loop has no step of its own: t moves to the end of each file at the bottom. It ends
        // because the file's end is greater than t each time round.
        for (qint64 t = qMax(span.start, start); t < qMin(span.end, end);) {
            // A file ends at the next multiple of cut or at the end of the span or window,
            // whichever is first. With cut = 3600 and t = 5000 the multiple is (1 + 1) * 3600 =
            // 7200, so the first file is short and the following ones start on the multiples.
            const qint64 to = qMin(qMin(span.end, end), (t / cut + 1) * cut);
            if (index >= page * pageSize && files.size() < pageSize) {
                // One string serves both the lock lookup and the address, so a client that takes
                // the name from the address can lock the file under the name that is looked up
                // here.
                const QString name = RecordFileName(channel, stream, t, to);
                files.append(QJsonObject{{QStringLiteral("channel"), channel},
                                         {QStringLiteral("start"), double(t)},
                                         {QStringLiteral("end"), double(to)},
                                         {QStringLiteral("type"), span.type},
                                         {QStringLiteral("size"), double((to - t) * bytesPerSecond)},
                                         {QStringLiteral("locked"), e->lockedFiles.contains(name)},
                                         {QStringLiteral("url"), streams.PlaybackUrl(d.address, d.port, channel, stream, t, to)
                                                              + QStringLiteral("&filename=") + name}});
            } else if (files.size() >= pageSize) {
                more = true;
            }
            ++index;
            t = to;
        }
    }
    // A page past the last piece answers -3 just as a search without matches does.
    if (files.isEmpty())
        return QJsonObject{{QStringLiteral("code"), -3}};
    return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("files"), files}, {QStringLiteral("more"), more}};
}

namespace {

// The record type code of the CGI search (255 every type) as a mask of span types; 0 unknown.
int CgiRecordTypes(int code)
{
    switch (code) {
    case 255: return 0xFFFF;
    case 0: return KelWorldRecordType::Schedule;
    case 1: return KelWorldRecordType::Motion;
    case 2: return KelWorldRecordType::Alarm;
    case 3: return KelWorldRecordType::Manual;
    default: return 0;
    }
}

// A span may carry several type bits but the CGI answer has room for one code, so the order of the
// tests decides: alarm before motion before manual. A span with both alarm and motion is given as
// 2; one with none of the three is given as 0.
int CgiRecordCode(int type)
{
    if (type & KelWorldRecordType::Alarm)
        return 2;
    if (type & KelWorldRecordType::Motion)
        return 1;
    if (type & KelWorldRecordType::Manual)
        return 3;
    return 0;
}

} // namespace

// Files of the channels of a mask (bit n - 1: channel n) within [start, end]: what the plain
// search lists, with the size in KiB and the device's file name.
QJsonObject DeviceSimulator::Core::MediaSearchCgi(SimDevice* e, const QUrlQuery& q)
{
    if (e->d.type != 3)
        return QJsonObject{{QStringLiteral("code"), -10}};
    // Each number has its own flag because a missing or malformed parameter converts to 0, which
    // is a valid type code and could not be told from a real 0.
    bool ok1 = false, ok2 = false, ok3 = false, ok4 = false;
    const quint64 mask = q.queryItemValue(QStringLiteral("channels")).toULongLong(&ok1);
    const qint64 start = q.queryItemValue(QStringLiteral("start")).toLongLong(&ok2);
    const qint64 end = q.queryItemValue(QStringLiteral("end")).toLongLong(&ok3);
    const int types = CgiRecordTypes(q.queryItemValue(QStringLiteral("type")).toInt(&ok4));
    // Unlike RecordSearch this accepts end equal to start.
    if (!ok1 || !ok2 || !ok3 || !ok4 || mask == 0 || types == 0 || end < start)
        return QJsonObject{{QStringLiteral("code"), -6}};
    QJsonArray out;
    // The mask has 64 bits, so channels past the 64th cannot be asked for, and the limit keeps the
    // shift below within the width of the type. Mask 5 selects the channels with index 0 and 2;
    // bits beyond the device's channels are ignored.
    for (int channel = 0; channel < qMin(64, e->d.channels.size()); ++channel) {
        if (!(mask & (quint64(1) << channel)))
            continue;
        // The CGI answer has no pages, so the pages of RecordSearch are read one after another
        // until it reports no more. An answer of -3 has neither "files" nor "more", so it adds
        // nothing and ends the loop.
        for (int page = 0;; ++page) {
            const QJsonObject answer = RecordSearch(
                e, QJsonObject{{QStringLiteral("channel"), channel}, {QStringLiteral("start"), double(start)},
                               {QStringLiteral("end"), double(qMax(end, start + 1))}, {QStringLiteral("types"), types},
                               {QStringLiteral("stream"), q.queryItemValue(QStringLiteral("stream")).toInt()},
                               {QStringLiteral("page"), page}, {QStringLiteral("pageSize"), Vesk::MaxPage}});
            for (const QJsonValue& v : answer.value(QLatin1String("files")).toArray()) {
                const QJsonObject f = v.toObject();
                const QString url = f.value(QLatin1String("url")).toString();
                // The size is cut down to whole KiB: 518375 bytes become 506. The name is what
                // follows "filename=", nine characters long; it runs to the end of the address
                // because RecordSearch puts it last for recordings.
                out.append(QJsonObject{{QStringLiteral("channel"), channel},
                                       {QStringLiteral("type"), CgiRecordCode(f.value(QLatin1String("type")).toInt())},
                                       {QStringLiteral("start"), f.value(QLatin1String("start"))},
                                       {QStringLiteral("end"), f.value(QLatin1String("end"))},
                                       {QStringLiteral("sizeKiB"), double(qint64(f.value(QLatin1String("size")).toDouble()) / 1024)},
                                       {QStringLiteral("name"), url.mid(url.lastIndexOf(QLatin1String("filename=")) + 9)}});
            }
            if (!answer.value(QLatin1String("more")).toBool())
                break;
        }
    }
    // Finding nothing is a success with an empty list here, where RecordSearch would answer -3.
    return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("files"), out}};
}

// An ONVIF device's recordings of a channel (1-based) within [begin, end] (UTC texts): the
// channel's replay address over the window and each recorded span in it, as UTC texts.
QJsonObject DeviceSimulator::Core::OnvifRecordSearch(SimDevice* e, const QJsonObject& in)
{
    const KelWorldDevice& d = e->d;
    if (d.protocol != QLatin1String("onvif"))
        return QJsonObject{{QStringLiteral("code"), -10}};
    // A missing channel converts to 0, which the 1-based range test refuses.
    const int channel = in.value(QLatin1String("channel")).toInt();
    const QDateTime begin = QDateTime::fromString(in.value(QLatin1String("begin")).toString(), Qt::ISODateWithMs);
    const QDateTime end = QDateTime::fromString(in.value(QLatin1String("end")).toString(), Qt::ISODateWithMs);
    if (channel < 1 || channel > d.channels.size() || !begin.isValid() || !end.isValid() || end < begin)
        return QJsonObject{{QStringLiteral("code"), -6}};
    // Fractions of a second are dropped, so two times within one second would give an empty
    // window; the end is kept at least one second after the start.
    const qint64 from = begin.toSecsSinceEpoch(), to = qMax(end.toSecsSinceEpoch(), from + 1);
    auto utc = [](qint64 secs) {
        return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
    };
    QJsonArray records;
    for (const KelWorldSpan& span : DevSimWorld::Spans(d.channels[channel - 1], NowMs() / 1000)) {
        // Both ranges are half-open, so a span that merely touches the window's edge is skipped.
        // The others are clipped to the window, and none can come out empty.
        if (span.end <= from || span.start >= to)
            continue;
        records.append(QJsonObject{{QStringLiteral("start"), utc(qMax(span.start, from))},
                                   {QStringLiteral("end"), utc(qMin(span.end, to))}});
    }
    // The address covers the whole window in stream 0, gaps between records included, and is given
    // even when the list of records is empty.
    const QJsonObject out{{QStringLiteral("url"), streams.PlaybackUrl(d.address, d.port, channel - 1, 0, from, to)},
                          {QStringLiteral("records"), records}};
    return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("out"), out}};
}

// Answers which days of a month have recordings of the asked types, as a mask with bit 0 for the
// 1st. Recordings on the 1st and 3rd give 1 + 4 = 5.
QJsonObject DeviceSimulator::Core::RecordDays(SimDevice* e, const QJsonObject& body)
{
    const KelWorldDevice& d = e->d;
    const int channel = body.value(QLatin1String("channel")).toInt(-1);
    const int types = body.value(QLatin1String("types")).toInt(0xFFFF);
    // A missing year or month reads as 0 and makes the date invalid, which is refused below.
    const QDate first(body.value(QLatin1String("year")).toInt(), body.value(QLatin1String("month")).toInt(), 1);
    if (channel < 0 || channel >= d.channels.size() || !first.isValid())
        return QJsonObject{{QStringLiteral("code"), -6}};
    quint32 mask = 0;
    // The spans are fetched once, so each day is tested against the same list.
    const QList<KelWorldSpan> spans = DevSimWorld::Spans(d.channels[channel], NowMs() / 1000);
    for (int day = 1; day <= first.daysInMonth(); ++day) {
        // Each day runs from one local midnight to the next, taken from the calendar and not by
        // adding 86400 seconds, so days of 23 or 25 hours come out right. The day after the
        // month's last is the 1st of the next month.
        const qint64 from = QDateTime(first.addDays(day - 1), QTime(0, 0)).toSecsSinceEpoch();
        const qint64 to = QDateTime(first.addDays(day), QTime(0, 0)).toSecsSinceEpoch();
        for (const KelWorldSpan& span : spans) {
            // The test is for overlap, so a span that crosses midnight marks both days.
            if ((span.type & types) && span.start < to && span.end > from) {
                // The highest shift is 30, for the 31st, which fits the 32 bits. One matching span
                // settles the day.
                mask |= 1u << (day - 1);
                break;
            }
        }
    }
    return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("mask"), double(mask)}};
}

// Collects the events of one channel, or of all with -1, sorts them by time and returns one page
// of those in the window. Times come in as seconds and are compared in milliseconds, since fired
// events keep their milliseconds.
QJsonObject DeviceSimulator::Core::EventSearch(SimDevice* e, const QJsonObject& body)
{
    const KelWorldDevice& d = e->d;
    const int channel = body.value(QLatin1String("channel")).toInt(-1);
    const qint64 startMs = qint64(body.value(QLatin1String("start")).toDouble()) * 1000;
    const qint64 endMs = qint64(body.value(QLatin1String("end")).toDouble()) * 1000;
    // Kinds 1 to 48 (bit kind - 1; a JSON number holds the 48 bits exactly).
    const quint64 kinds = quint64(body.value(QLatin1String("kinds")).toDouble(double(0xFFFFFFFFFFFFull)));
    const int page = body.value(QLatin1String("page")).toInt();
    const int pageSize = PageSize(body);
    if (channel < -1 || channel >= d.channels.size() || endMs <= startMs || page < 0)
        return QJsonObject{{QStringLiteral("code"), -6}};
    // Recorded motion and alarm spans began with their event; events fired since come after.
    QList<SimDevice::PastEvent> all;
    for (int c = 0; c < d.channels.size(); ++c) {
        if (channel >= 0 && c != channel)
            continue;
        for (const KelWorldSpan& span : d.channels[c].recordings) {
            if (span.type == KelWorldRecordType::Motion || span.type == KelWorldRecordType::Alarm) {
                // An alarm span is kind 1. A motion span gives its own eventKind if that is set,
                // otherwise 2.
                const int kind = span.type == KelWorldRecordType::Alarm ? 1 : span.eventKind ? span.eventKind : 2;
                all.append({kind, c, span.start * 1000, int(span.end - span.start)});
            }
        }
    }
    for (const SimDevice::PastEvent& p : e->fired) {
        if (channel < 0 || p.channel == channel)
            all.append(p);
    }
    // A stable sort keeps the order of collection for equal times, so recorded events stay before
    // fired ones and repeated searches page through the same sequence.
    std::stable_sort(all.begin(), all.end(), [](const SimDevice::PastEvent& a, const SimDevice::PastEvent& b) { return a.timeMs < b.timeMs; });
    QJsonArray events;
    int index = 0;
    bool more = false;
    for (const SimDevice::PastEvent& p : all) {
        // An event belongs to the window if it begins there; its duration plays no part. The kind
        // is checked to be in 1..48 before it is used as a shift: kind 1 tests bit 0, kind 48 bit
        // 47.
        if (p.timeMs < startMs || p.timeMs >= endMs || p.kind < 1 || p.kind > 48 || !(kinds & (quint64(1) << (p.kind - 1))))
            continue;
        // The index counts matching events only. The increment happens on skipped events too, so
        // page 1 of size 20 passes over matches 0 to 19.
        if (index++ < page * pageSize)
            continue;
        // The page is full and one more match has been found, so "more" is certain and the rest
        // need not be read.
        if (events.size() >= pageSize) {
            more = true;
            break;
        }
        // The time is split into whole seconds and the remaining milliseconds: 5250 ms becomes
        // time 5 and ms 250.
        events.append(QJsonObject{{QStringLiteral("kind"), p.kind},
                                  {QStringLiteral("channel"), p.channel},
                                  {QStringLiteral("time"), double(p.timeMs / 1000)},
                                  {QStringLiteral("ms"), int(p.timeMs % 1000)},
                                  {QStringLiteral("duration"), p.duration},
                                  {QStringLiteral("alarmInput"), p.kind == 1 ? p.channel + 1 : 0}});
    }
    if (events.isEmpty())
        return QJsonObject{{QStringLiteral("code"), -3}};
    return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("events"), events}, {QStringLiteral("more"), more}};
}

// The presence of "start" decides between a playback and a live address; its value is not looked
// at for that. An empty address from the streams is answered with -10.
QJsonObject DeviceSimulator::Core::StreamUrl(SimDevice* e, const QJsonObject& body)
{
    const int channel = body.value(QLatin1String("channel")).toInt(-1);
    const int stream = body.value(QLatin1String("stream")).toInt() == 1 ? 1 : 0;
    if (channel < 0 || channel >= e->d.channels.size())
        return QJsonObject{{QStringLiteral("code"), -6}};
    // A recorder whose camera refuses its password has the recordings, but no live picture.
    if (e->d.channels[channel].cameraPasswordWrong && !body.contains(QLatin1String("start")))
        return QJsonObject{{QStringLiteral("code"), -120}};
    QString url;
    if (body.contains(QLatin1String("start"))) {
        url = streams.PlaybackUrl(e->d.address, e->d.port, channel, stream, qint64(body.value(QLatin1String("start")).toDouble()),
                                  qint64(body.value(QLatin1String("end")).toDouble()));
    } else {
        url = streams.LiveUrl(e->d.address, e->d.port, channel, stream);
    }
    if (url.isEmpty())
        return QJsonObject{{QStringLiteral("code"), -10}};
    return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("url"), url}};
}
