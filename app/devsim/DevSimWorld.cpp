/*
 * Turns world JSON into device records, and derives the recorded spans, camera image settings and
 * identity records taken from them. Parse drives the load: a device object becomes a
 * KelWorldDevice, Refusal judges it, FillDefaults completes it, and a duplicate check decides
 * whether it joins the result. That order matters, because Refusal reads 0 as "not given" while
 * FillDefaults replaces such zeros. Afterwards SetRecording changes a channel's recording state,
 * and Spans folds a running recording into the stored ones without changing them. The functions
 * keep no state between calls and take no lock; what they work on belongs to the caller.
 */
#include "DevSimWorld.h"
#include "DevSimSchedule.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QDateTime>

#include <algorithm>

namespace {

// A value that is not an array gives an empty list. An element that is not a string becomes an
// empty text instead of being dropped, so the positions of the others do not shift.
QStringList Texts(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& x : v.toArray())
        out.append(x.toString());
    return out;
}

// Reads without judging: a missing key or one of the wrong type falls back to the field's default,
// and numbers that would hurt later are clamped. Zero ports, empty names and missing streams are
// left for FillDefaults.
KelWorldDevice DeviceFromJson(const QJsonObject& o)
{
    KelWorldDevice d;
    d.name = o.value(QLatin1String("name")).toString();
    d.address = o.value(QLatin1String("address")).toString(d.address);
    d.port = o.value(QLatin1String("port")).toInt();
    d.httpPort = o.value(QLatin1String("httpPort")).toInt();
    d.onvifPort = o.value(QLatin1String("onvifPort")).toInt();
    d.rtspPort = o.value(QLatin1String("rtspPort")).toInt();
    // Accepts exactly "WxH" and rounds both sides down to even numbers: "1921x1080" gives 1920 and
    // 1080. Text without exactly one "x" leaves 0, which stands for the simulator's own size.
    auto size = [&](const char* key, int* w, int* h) {
        const QStringList parts = o.value(QLatin1String(key)).toString().split(QLatin1Char('x'));
        if (parts.size() == 2) {
            *w = qBound(0, parts[0].toInt(), 7680) & ~1;
            *h = qBound(0, parts[1].toInt(), 4320) & ~1;
        }
    };
    size("mainSize", &d.mainWidth, &d.mainHeight);
    size("subSize", &d.subWidth, &d.subHeight);
    // A missing rate stays 0, so the simulator's rate applies; 100 becomes 60.
    d.fps = qBound(0, o.value(QLatin1String("fps")).toInt(), 60);
    // Never below 60, so a search cannot be cut into files of zero or negative length; 10 becomes
    // 60 and a missing key gives 3600.
    d.fileSeconds = qBound(60, o.value(QLatin1String("fileSeconds")).toInt(3600), 3600);
    d.httpAuth = o.value(QLatin1String("httpAuth")).toString(d.httpAuth).toLower();
    d.rtspAuth = o.value(QLatin1String("rtspAuth")).toString().toLower();
    d.type = o.value(QLatin1String("type")).toInt();
    d.protocol = o.value(QLatin1String("protocol")).toString(d.protocol).toLower();
    d.user = o.value(QLatin1String("user")).toString(d.user);
    d.password = o.value(QLatin1String("password")).toString();
    d.mac = o.value(QLatin1String("mac")).toString();
    d.guid = o.value(QLatin1String("guid")).toString();
    d.cloudId = o.value(QLatin1String("cloudId")).toString();
    d.model = o.value(QLatin1String("model")).toString();
    d.version = o.value(QLatin1String("version")).toString();
    d.cloudVersion = o.value(QLatin1String("cloudVersion")).toString();
    d.rebootSeconds = qBound(0, o.value(QLatin1String("rebootSeconds")).toInt(3), 600);
    d.analogChannels = qBound(0, o.value(QLatin1String("analogChannels")).toInt(), 256);
    // JSON numbers are doubles, so the mask goes through one; whole numbers up to 2^53 pass
    // exactly. 5 (binary 101) marks channels 0 and 2.
    d.channelOrder = quint64(o.value(QLatin1String("channelOrder")).toDouble());
    const QJsonValue channels = o.value(QLatin1String("channels"));
    // A plain number asks for that many default channels. They keep recordDays at 3, so
    // FillDefaults generates recordings for them. The array loop below then has nothing to walk,
    // since toArray gives an empty array for a number.
    if (channels.isDouble()) {
        for (int i = 0; i < qBound(0, channels.toInt(), 256); ++i)
            d.channels.append(KelWorldChannel());
    }
    for (const QJsonValue& v : channels.toArray()) {
        const QJsonObject c = v.toObject();
        KelWorldChannel ch;
        ch.name = c.value(QLatin1String("name")).toString();
        ch.streams = Texts(c.value(QLatin1String("streams")));
        ch.recording = c.value(QLatin1String("recording")).toBool();
        ch.image = c.value(QLatin1String("image")).toObject();
        ch.warningLight = c.value(QLatin1String("warningLight")).toBool();
        ch.whistle = c.value(QLatin1String("whistle")).toBool();
        ch.warningLightOn = c.value(QLatin1String("warningLightOn")).toBool();
        ch.whistleOn = c.value(QLatin1String("whistleOn")).toBool();
        ch.stitching = c.value(QLatin1String("stitching")).toBool();
        ch.stitchingDistance = c.value(QLatin1String("stitchingDistance")).toInt();
        ch.alarmOutput = qMax(0, c.value(QLatin1String("alarmOutput")).toInt());
        ch.ptz3D = c.value(QLatin1String("ptz3D")).toBool();
        ch.ptz = c.value(QLatin1String("ptz")).toObject();
        ch.fisheye = c.value(QLatin1String("fisheye")).toBool();
        ch.fisheyeSize = qBound(0, c.value(QLatin1String("fisheyeSize")).toInt(), 4096);
        ch.cameraPasswordWrong = c.value(QLatin1String("cameraPasswordWrong")).toBool();
        ch.bodyDetection = c.value(QLatin1String("bodyDetection")).toBool();
        ch.faceSnapshots = c.value(QLatin1String("faceSnapshots")).toBool();
        // The order and repeats of the list are kept, as the results are played in turn. Unknown
        // kinds are dropped: "face", "cat", "face" gives 0, 0.
        for (const QJsonValue& k : c.value(QLatin1String("smartResults")).toArray()) {
            const QString kind = k.toString().toLower();
            const int type = kind == QLatin1String("face")      ? 0
                             : kind == QLatin1String("plate")   ? 1
                             : kind == QLatin1String("body")    ? 2
                             : kind == QLatin1String("vehicle") ? 3
                                                                : -1;
            if (type >= 0)
                ch.smartResults.append(type);
        }
        ch.smartPeriod = qBound(1, c.value(QLatin1String("smartPeriod")).toInt(3), 3600);
        ch.audio = c.value(QLatin1String("audio")).toString().toLower();
        ch.broadcastCode = c.value(QLatin1String("broadcastCode")).toInt(0);
        for (const QJsonValue& a : c.value(QLatin1String("abilities")).toArray()) {
            // toInt(-1) turns texts and fractions into -1, so they fail the test too. The codes
            // are bit numbers of an ability word, hence the range 0 to 63.
            if (a.toInt(-1) >= 0 && a.toInt() < 64)
                ch.abilities.append(a.toInt());
        }
        ch.counting = c.value(QLatin1String("counting")).toObject();
        // Only a key that is present sets the schedule; otherwise it stays undefined, which stands
        // for the default schedule.
        if (c.contains(QLatin1String("schedule")))
            ch.schedule = DevSimSchedule::FromWorld(c.value(QLatin1String("schedule")));
        const QJsonValue rec = c.value(QLatin1String("recordings"));
        // A number gives the days to generate, at most 366. Without the key the default of 3
        // stays.
        if (rec.isDouble())
            ch.recordDays = qBound(0, rec.toInt(), 366);
        for (const QJsonValue& r : rec.toArray()) {
            const QJsonObject o = r.toObject();
            KelWorldSpan span;
            // Epoch seconds are read as doubles because toInt is limited to 32 bits, which end in
            // January 2038.
            span.start = qint64(o.value(QLatin1String("start")).toDouble());
            span.end = qint64(o.value(QLatin1String("end")).toDouble());
            // A missing type counts as "schedule", but an unknown name gives 0 and the span is
            // dropped below.
            span.type = DevSimWorld::RecordTypeFromName(o.value(QLatin1String("type")).toString(QStringLiteral("schedule")));
            span.object = o.value(QLatin1String("object")).toInt(2);
            const int kind = o.value(QLatin1String("eventKind")).toInt(0);
            // Kinds outside 32 to 48 fall back to 0, a plain motion event, and the span itself is
            // kept.
            span.eventKind = kind >= 32 && kind <= 48 ? kind : 0;
            // Empty and reversed spans are dropped here, so later code may rely on end being after
            // start.
            if (span.end > span.start && span.type != 0)
                ch.recordings.append(span);
        }
        // An explicit list is final even when it is empty or all its spans were dropped. Without
        // this, FillDefaults would see no recordings and generate three days of them.
        if (rec.isArray())
            ch.recordDays = 0;
        d.channels.append(ch);
    }
    d.alarmInputs = Texts(o.value(QLatin1String("alarmInputs")));
    d.alarmOutputs = o.value(QLatin1String("alarmOutputs")).toInt();
    for (const QJsonValue& v : o.value(QLatin1String("alarmOutputsOn")).toArray())
        d.alarmOutputsOn.append(v.toInt());
    for (const QJsonValue& v : o.value(QLatin1String("abilities")).toArray()) {
        if (v.toInt(-1) >= 0 && v.toInt() < 64)
            d.abilities.append(v.toInt());
    }
    d.smartSearch = o.value(QLatin1String("smartSearch")).toInt();
    d.faces = o.value(QLatin1String("faces")).toObject();
    d.plates = o.value(QLatin1String("plates")).toObject();
    d.audioChannels = Texts(o.value(QLatin1String("audioChannels")));
    // The upper limit stays below 4000 Hz, half of G.711's 8 kHz sampling rate, above which a tone
    // could not be represented.
    d.toneHz = qBound(50, o.value(QLatin1String("toneHz")).toInt(d.toneHz), 3900);
    // Only this exact text switches the law; other values, including "G711U", keep g711a.
    if (o.value(QLatin1String("audioLaw")).toString() == QLatin1String("g711u"))
        d.audioLaw = QStringLiteral("g711u");
    d.audioOutputs = o.value(QLatin1String("audioOutputs")).toInt();
    for (const QJsonValue& v : o.value(QLatin1String("disks")).toArray()) {
        const QJsonObject k = v.toObject();
        KelWorldDisk disk;
        disk.name = k.value(QLatin1String("name")).toString();
        disk.capacityMB = unsigned(k.value(QLatin1String("capacityMB")).toDouble());
        disk.usedMB = unsigned(k.value(QLatin1String("usedMB")).toDouble());
        disk.backup = k.value(QLatin1String("backup")).toBool();
        disk.status = k.value(QLatin1String("status")).toInt();
        d.disks.append(disk);
    }
    for (const QJsonValue& v : o.value(QLatin1String("onlineUsers")).toArray()) {
        const QJsonObject u = v.toObject();
        KelWorldUser user;
        user.name = u.value(QLatin1String("name")).toString();
        user.ip = u.value(QLatin1String("ip")).toString();
        user.loginType = u.value(QLatin1String("loginType")).toString();
        user.loginTime = unsigned(u.value(QLatin1String("loginTime")).toDouble());
        d.onlineUsers.append(user);
    }
    for (const QJsonValue& v : o.value(QLatin1String("events")).toArray()) {
        const QJsonObject e = v.toObject();
        KelWorldEvent evt;
        evt.type = e.value(QLatin1String("type")).toString(QStringLiteral("alarm"));
        evt.channel = e.value(QLatin1String("channel")).toInt(1);
        evt.everySeconds = e.value(QLatin1String("everySeconds")).toInt();
        const QJsonValue code = e.value(QLatin1String("code"));
        // Base 0 lets the prefix choose the number system: "0x10" gives 16, "10" gives 10 and
        // "010" is octal 8. Text that is no number gives 0, so the code then follows from the
        // event type.
        evt.code = code.isString() ? code.toString().toUInt(nullptr, 0) : unsigned(code.toDouble());
        evt.firstSeconds = e.value(QLatin1String("firstSeconds")).toInt(-1);
        evt.durationSeconds = e.value(QLatin1String("durationSeconds")).toInt();
        evt.picture = e.value(QLatin1String("picture")).toBool();
        d.events.append(evt);
    }
    d.records = o.value(QLatin1String("records")).toObject();
    d.userRights = o.value(QLatin1String("userRights")).toObject();
    d.lockAfter = o.value(QLatin1String("lockAfter")).toInt(d.lockAfter);
    d.lockSeconds = o.value(QLatin1String("lockSeconds")).toInt(d.lockSeconds);
    d.online = o.value(QLatin1String("online")).toBool(true);
    d.isEmbed = o.value(QLatin1String("isEmbed")).toBool();
    d.armingNumber = o.value(QLatin1String("armingNumber")).toString(d.armingNumber);
    // Text without a zone is taken as local time. With the computer at 10:00:00 and a clock of
    // 10:05:00 the same day, the offset is 300; an earlier clock gives a negative one. Missing or
    // unreadable text leaves 0.
    const QDateTime clock = QDateTime::fromString(o.value(QLatin1String("clock")).toString(), Qt::ISODate);
    if (clock.isValid())
        d.clockOffset = QDateTime::currentDateTime().secsTo(clock);
    const QJsonObject arming = o.value(QLatin1String("arming")).toObject();
    d.armMode = arming.value(QLatin1String("mode")).toInt(-1);
    d.armNumber = arming.value(QLatin1String("number")).toString();
    d.armStart = arming.value(QLatin1String("start")).toString();
    d.armEnd = arming.value(QLatin1String("end")).toString();
    const QJsonObject iot = o.value(QLatin1String("iotStorage")).toObject();
    // Without this object, or with an empty one, iotTotalMB stays -1, meaning no IoT storage. Once
    // the object has a key, a missing total reads as 0, which is a storage of size zero and not
    // the same as none.
    if (!iot.isEmpty()) {
        d.iotTotalMB = qMax(0, iot.value(QLatin1String("totalMB")).toInt());
        d.iotFreeMB = qMax(0, iot.value(QLatin1String("freeMB")).toInt());
    }
    d.streamKey = o.value(QLatin1String("streamKey")).toString();
    d.cgiAbility = o.value(QLatin1String("cgiAbility")).toObject();
    return d;
}

// The reverse of Texts, for writing string lists back to JSON.
QJsonArray Array(const QStringList& texts)
{
    QJsonArray a;
    for (const QString& t : texts)
        a.append(t);
    return a;
}

} // namespace

namespace DevSimWorld {

bool IsLoopback(const QString& address)
{
    if (address.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress a(address);
    return !a.isNull() && a.isLoopback();
}

// Checks the values as given, so it belongs before FillDefaults, while 0 still means that a
// default is to be derived. The first reason found is returned and the rest are not looked at.
QString Refusal(const KelWorldDevice& d)
{
    if (d.port <= 0 || d.port > 65535)
        return QStringLiteral("port missing or out of range");
    if (!IsLoopback(d.address))
        return QStringLiteral("address %1 is not a loopback address").arg(d.address);
    // An httpPort of 0 passes, since the service port is already known to be at least 1.
    if (d.httpPort < 0 || d.httpPort > 65535 || d.httpPort == d.port)
        return QStringLiteral("HTTP port out of range or equal to the service port");
    // The comparisons are skipped for 0; otherwise a device that gives neither port would be
    // refused because 0 equals 0.
    if (d.rtspPort < 0 || d.rtspPort > 65535 || (d.rtspPort > 0 && (d.rtspPort == d.port || d.rtspPort == d.httpPort)))
        return QStringLiteral("RTSP port out of range or equal to another port of the device");
    return QString();
}

// Unknown types are also named "schedule", so only the four known types survive a round trip
// through RecordTypeFromName.
QString RecordTypeName(int type)
{
    switch (type) {
    case KelWorldRecordType::Motion:
        return QStringLiteral("motion");
    case KelWorldRecordType::Alarm:
        return QStringLiteral("alarm");
    case KelWorldRecordType::Manual:
        return QStringLiteral("manual");
    default:
        return QStringLiteral("schedule");
    }
}

// Ignores case and surrounding blanks. The 0 for an unknown name is not a bit of the type mask, so
// a caller can tell it from a real type.
int RecordTypeFromName(const QString& name)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("schedule"))
        return KelWorldRecordType::Schedule;
    if (n == QLatin1String("motion"))
        return KelWorldRecordType::Motion;
    if (n == QLatin1String("alarm"))
        return KelWorldRecordType::Alarm;
    if (n == QLatin1String("manual"))
        return KelWorldRecordType::Manual;
    return 0;
}

// Expects recordings sorted by start and returns a list sorted the same way. With since 1000 and
// now 2000, schedule spans 500-1000 and 1500-1800 and a motion span 1200-1300 become schedule
// 500-2000 followed by motion 1200-1300.
QList<KelWorldSpan> Spans(const QList<KelWorldSpan>& recordings, qint64 since, qint64 nowSecs)
{
    // No recording is running, or the clock has not passed its start. The second test keeps an
    // empty or reversed span out of the list.
    if (since <= 0 || nowSecs <= since)
        return recordings;
    // The running recording takes in every schedule span it meets or overlaps: one that ends
    // where it begins goes on in it, and one that begins while it runs (a day's schedule
    // generated after it started) is part of it. Spans of other types stay as they are.
    KelWorldSpan running{since, nowSecs, KelWorldRecordType::Schedule};
    QList<KelWorldSpan> out;
    for (const KelWorldSpan& s : recordings) {
        if (s.type == KelWorldRecordType::Schedule && s.end >= since && s.start <= nowSecs) {
            running.start = qMin(running.start, s.start);
            // An absorbed span may end after now; its later end is kept so that no recorded time
            // is lost.
            running.end = qMax(running.end, s.end);
        } else {
            out.append(s);
        }
    }
    // Inserts before the first span that starts later, or at the end when there is none. A span
    // with the same start stays ahead of the running one.
    auto at = std::find_if(out.begin(), out.end(), [&](const KelWorldSpan& s) { return s.start > running.start; });
    out.insert(at, running);
    return out;
}

// recordingSince counts only while the channel records; passing 0 otherwise gives the stored
// recordings unchanged.
QList<KelWorldSpan> Spans(const KelWorldChannel& c, qint64 nowSecs)
{
    return Spans(c.recordings, c.recording ? c.recordingSince : 0, nowSecs);
}

// Repeating the current state does nothing, so a second "on" does not move the start of the
// running span. On at 1000 and off at 1060 stores 1000-1060; on and off within the same second
// stores nothing.
void SetRecording(KelWorldChannel& c, bool on, qint64 nowSecs)
{
    if (on == c.recording)
        return;
    // Must run before the flag and the start are reset below, because Spans reads both to find the
    // running span.
    if (!on)
        c.recordings = Spans(c, nowSecs);
    c.recording = on;
    c.recordingSince = on ? nowSecs : 0;
}

// Starts from a full set of defaults and lays the channel's own settings over it, so an answer has
// every default key even when the world gives just one.
QJsonObject CameraImage(const KelWorldChannel& c, int channel)
{
    const QJsonObject profile{{QStringLiteral("funcs"), QJsonArray{22}}, {QStringLiteral("iris"), 0}};
    QJsonObject o{{QStringLiteral("channel"), channel},
                  {QStringLiteral("imageMode"), 1},
                  {QStringLiteral("dayNightMode"), 0},
                  {QStringLiteral("dayBegin"), 6 * 3600},
                  {QStringLiteral("dayEnd"), 18 * 3600},
                  {QStringLiteral("autoFocus"), 0},
                  {QStringLiteral("autoFocusMask"), 3},
                  {QStringLiteral("smartLight"), QJsonObject{{QStringLiteral("mode"), 0},
                                                             {QStringLiteral("modes"), QJsonArray{0, 1, 2}},
                                                             {QStringLiteral("abilities"), QJsonArray{0}}}},
                  {QStringLiteral("profiles"), QJsonArray{profile, profile, profile}}};
    for (auto it = c.image.constBegin(); it != c.image.constEnd(); ++it) {
        // smartLight is merged key by key, unlike the other settings, which are replaced whole: a
        // given {"mode": 1} keeps the default modes and abilities, while a given "profiles" list
        // replaces all three profiles.
        if (it.key() == QLatin1String("smartLight")) {
            QJsonObject light = o.value(it.key()).toObject();
            const QJsonObject given = it.value().toObject();
            for (auto l = given.constBegin(); l != given.constEnd(); ++l)
                light.insert(l.key(), l.value());
            // value() returned a copy, so the merged object has to be put back.
            o.insert(it.key(), light);
        } else if (it.key() != QLatin1String("channel")) {
            // A "channel" key in the world's settings is skipped; the number always comes from the
            // argument.
            o.insert(it.key(), it.value());
        }
    }
    return o;
}

// Runs from the oldest day to today, with the pieces in order of their start, so the result comes
// out sorted. Zero or fewer days give an empty list.
QList<KelWorldSpan> GeneratedSpans(int days, qint64 nowSecs)
{
    struct Piece { int from, to, type; };
    static const Piece pieces[] = {
        {0, 6 * 3600, KelWorldRecordType::Schedule},
        {6 * 3600 + 600, 6 * 3600 + 1200, KelWorldRecordType::Motion},
        {7 * 3600, 12 * 3600, KelWorldRecordType::Schedule},
        {12 * 3600, 12 * 3600 + 300, KelWorldRecordType::Alarm},
        {13 * 3600, 24 * 3600, KelWorldRecordType::Schedule},
    };
    QList<KelWorldSpan> out;
    const QDate today = QDateTime::fromSecsSinceEpoch(nowSecs).date();
    for (int back = days - 1; back >= 0; --back) {
        // Each midnight is taken from the local calendar instead of stepping back 86400 seconds,
        // because a day with a clock change is not that long.
        const qint64 midnight = QDateTime(today.addDays(-back), QTime(0, 0)).toSecsSinceEpoch();
        for (const Piece& p : pieces) {
            // Cuts at now: at 06:15 today the motion piece becomes 06:10-06:15, and the later
            // pieces would end before they start, so the test below drops them.
            KelWorldSpan s{midnight + p.from, qMin(midnight + p.to, nowSecs), p.type};
            if (s.end > s.start)
                out.append(s);
        }
    }
    return out;
}

// Changes the device in place and fills only what is still empty or zero. The order counts:
// address and RTSP port must be settled before the stream URLs are built from them, and the HTTP
// port before the ONVIF port copies it.
void FillDefaults(KelWorldDevice& d, qint64 nowSecs)
{
    // An output a channel drives is one of the device's.
    for (const KelWorldChannel& c : d.channels)
        d.alarmOutputs = qMax(d.alarmOutputs, c.alarmOutput);
    // A caller that gives no time, as Parse does, gets the current one for all channels alike.
    if (nowSecs <= 0)
        nowSecs = QDateTime::currentSecsSinceEpoch();
    if (d.address.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        d.address = QStringLiteral("127.0.0.1");
    // 37001 gives 38001. From port 64536 on the sum would leave the valid range, and the port
    // stays 0.
    if (d.httpPort <= 0)
        d.httpPort = d.port + 1000 < 65536 ? d.port + 1000 : 0;
    if (d.onvifPort <= 0 && d.protocol == QLatin1String("onvif"))
        d.onvifPort = d.httpPort;
    if (d.rtspPort <= 0)
        d.rtspPort = d.port + 2000 < 65536 ? d.port + 2000 : 0;
    for (int i = 0; i < d.channels.size(); ++i) {
        KelWorldChannel& c = d.channels[i];
        // Pads to two digits: CH01, CH12, and CH100 for the hundredth channel.
        if (c.name.isEmpty())
            c.name = QStringLiteral("CH%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        if (c.streams.isEmpty()) {
            const QString base = QStringLiteral("rtsp://%1:%2/ch%3/").arg(d.address).arg(d.rtspPort).arg(i + 1);
            c.streams = QStringList{base + QStringLiteral("main"), base + QStringLiteral("sub")};
        }
        // Relies on the reader having set recordDays to 0 for an explicit list, so an empty list
        // given on purpose stays empty.
        if (c.recordings.isEmpty() && c.recordDays > 0)
            c.recordings = GeneratedSpans(c.recordDays, nowSecs);
        // The world file says only that a channel records, so the running span begins at load
        // time; a start that is already set is kept.
        if (c.recording && c.recordingSince <= 0)
            c.recordingSince = nowSecs;
        // Recordings in the world may come in any order, but Spans finds its insertion point by
        // assuming they are sorted.
        std::sort(c.recordings.begin(), c.recordings.end(),
                  [](const KelWorldSpan& a, const KelWorldSpan& b) { return a.start < b.start; });
    }
}

bool SameDevice(const KelWorldDevice& a, const KelWorldDevice& b)
{
    return a.port == b.port && a.address.compare(b.address, Qt::CaseInsensitive) == 0;
}

// Appends to out without clearing it, and writes error only when it returns false. A bad device is
// noted and skipped while the rest still load, so false does not mean that out is empty. Text that
// is not JSON, or has no "devices" list, leaves out untouched.
bool Parse(const QByteArray& json, const QString& origin, QList<KelWorldDevice>* out, QString* error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError) {
        *error = QStringLiteral("%1: not valid JSON at offset %2 (%3)").arg(origin).arg(pe.offset).arg(pe.errorString());
        return false;
    }
    if (!doc.isObject() || !doc.object().value(QLatin1String("devices")).isArray()) {
        *error = QStringLiteral("%1: no \"devices\" list").arg(origin);
        return false;
    }
    QStringList problems;
    const QJsonArray devices = doc.object().value(QLatin1String("devices")).toArray();
    // The index in the problem texts counts from 0.
    for (int i = 0; i < devices.size(); ++i) {
        if (!devices[i].isObject()) {
            problems << QStringLiteral("device %1: not an object").arg(i);
            continue;
        }
        KelWorldDevice d = DeviceFromJson(devices[i].toObject());
        const QString why = Refusal(d);
        if (!why.isEmpty()) {
            problems << QStringLiteral("device %1: %2").arg(i).arg(why);
            continue;
        }
        FillDefaults(d);
        // Compared after FillDefaults, once the address has its final spelling, and against
        // everything in out, including devices that were there before the call. The first of two
        // equal devices stays.
        bool duplicate = false;
        for (const KelWorldDevice& x : *out)
            duplicate = duplicate || SameDevice(x, d);
        if (duplicate) {
            problems << QStringLiteral("device %1: %2:%3 given twice").arg(i).arg(d.address).arg(d.port);
            continue;
        }
        out->append(d);
    }
    if (!problems.isEmpty()) {
        *error = origin + QStringLiteral(": ") + problems.join(QStringLiteral("; "));
        return false;
    }
    return true;
}

// Settings such as smartSearch, toneHz and audioLaw are written only when they differ from their
// defaults, so a reader must take a missing key as the default. The ability list is present even
// when it is empty.
QJsonObject Identity(const KelWorldDevice& d, bool withChannels)
{
    QJsonObject o{{QStringLiteral("name"), d.name},       {QStringLiteral("address"), d.address},
                  {QStringLiteral("port"), d.port},       {QStringLiteral("httpPort"), d.httpPort},
                  {QStringLiteral("onvifPort"), d.onvifPort}, {QStringLiteral("rtspPort"), d.rtspPort},
                  {QStringLiteral("type"), d.type},
                  {QStringLiteral("protocol"), d.protocol}, {QStringLiteral("mac"), d.mac},
                  {QStringLiteral("guid"), d.guid},       {QStringLiteral("cloudId"), d.cloudId},
                  {QStringLiteral("model"), d.model},     {QStringLiteral("version"), d.version},
                  {QStringLiteral("alarmOutputs"), d.alarmOutputs}, {QStringLiteral("audioOutputs"), d.audioOutputs}};
    QJsonArray abilities;
    for (int a : d.abilities)
        abilities.append(a);
    o.insert(QStringLiteral("abilities"), abilities);
    if (d.smartSearch)
        o.insert(QStringLiteral("smartSearch"), d.smartSearch);
    if (d.toneHz != 1000)
        o.insert(QStringLiteral("toneHz"), d.toneHz);
    if (d.audioLaw != QLatin1String("g711a"))
        o.insert(QStringLiteral("audioLaw"), d.audioLaw);
    if (d.analogChannels > 0)
        o.insert(QStringLiteral("analogChannels"), d.analogChannels);
    // Goes out as a double, the same way DeviceFromJson reads it in.
    if (d.channelOrder)
        o.insert(QStringLiteral("channelOrder"), double(d.channelOrder));
    // The longer form adds the names of alarm inputs and audio channels as well as the channels,
    // while the counts of alarm and audio outputs are in both forms.
    if (withChannels) {
        QJsonArray channels;
        for (const KelWorldChannel& c : d.channels) {
            QJsonObject channel{{QStringLiteral("name"), c.name}, {QStringLiteral("streams"), Array(c.streams)}};
            // A channel without codes of its own gets no "abilities" key, unlike the device
            // itself.
            if (!c.abilities.isEmpty()) {
                QJsonArray own;
                for (int a : c.abilities)
                    own.append(a);
                channel.insert(QStringLiteral("abilities"), own);
            }
            if (c.broadcastCode)
                channel.insert(QStringLiteral("broadcastCode"), c.broadcastCode);
            channels.append(channel);
        }
        o.insert(QStringLiteral("channels"), channels);
        o.insert(QStringLiteral("alarmInputs"), Array(d.alarmInputs));
        o.insert(QStringLiteral("audioChannels"), Array(d.audioChannels));
    }
    return o;
}

} // namespace DevSimWorld
