/*
 * Plays the PTZ side of a device for three kinds of request: IoControl takes numbered calls with
 * JSON, Command the operator's moves and programs, and Cgi the web calls for presets and the
 * wiper. Presets, tours and limits live in the channel's "ptz" object and are edited there, while
 * DevSimStreams holds the camera's position and runs programs. Tours, line scans and patterns all
 * become a list of steps for RunPtz. Recorded patterns and scan ends are kept apart, in m_patterns
 * and m_scans under Key, until Forget drops them.
 */
#include "DevSimPtz.h"

#include "DevSimClock.h"

#include "DevSimStreams.h"

#include <QDateTime>
#include <QJsonArray>
#include <QUrl>

namespace {

// Fixed answers for a channel without a PTZ configuration or without the wiper asked for, Bad for
// values out of range and for ids not found.
constexpr int Fixed = -10, Bad = -6;

// An empty result leaves "out" away altogether, so plain confirmations carry just the code.
QJsonObject Reply(int code, const QJsonObject& out = QJsonObject())
{
    QJsonObject r{{QStringLiteral("code"), code}};
    if (!out.isEmpty())
        r.insert(QStringLiteral("out"), out);
    return r;
}

// Starts from the defaults and lets the world's "limits" replace them key by key: a world that
// gives maxTourNum alone keeps the other values. The checks and the configuration sent to clients
// both read from here, so they agree.
QJsonObject Limits(const QJsonObject& ptz)
{
    QJsonObject l{{QStringLiteral("maxTourNum"), 8},     {QStringLiteral("maxPresetNumPerTour"), 32},
                  {QStringLiteral("maxSelfStudyNum"), 4}, {QStringLiteral("minPresetSpeed"), 1},
                  {QStringLiteral("maxPresetSpeed"), 8},  {QStringLiteral("speedChangeable"), 1},
                  {QStringLiteral("minDwellTime"), 1},    {QStringLiteral("maxDwellTime"), 60},
                  {QStringLiteral("defaultTourSpeed"), 5}};
    const QJsonObject given = ptz.value(QLatin1String("limits")).toObject();
    for (auto it = given.begin(); it != given.end(); ++it)
        l.insert(it.key(), it.value());
    return l;
}

// A world that says nothing gets 255, and values outside 0 to 255 are brought back into it.
int PresetMax(const QJsonObject& ptz)
{
    return qBound(0, ptz.value(QLatin1String("presetMax")).toInt(255), 255);
}

// Returns the position in the list, not the id, and the first one if an id occurs twice. An entry
// without the key counts as id 0.
int FindById(const QJsonArray& list, const QString& key, int id)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i].toObject().value(key).toInt() == id)
            return i;
    return -1;
}

// What a client sees of the configuration: no positions.
QJsonObject ConfigOut(const QJsonObject& ptz)
{
    QJsonArray presets;
    for (const QJsonValue& v : ptz.value(QLatin1String("presets")).toArray()) {
        const QJsonObject p = v.toObject();
        presets.append(QJsonObject{{QStringLiteral("id"), p.value(QLatin1String("id"))},
                                   {QStringLiteral("name"), p.value(QLatin1String("name"))},
                                   {QStringLiteral("speed"), p.value(QLatin1String("speed"))},
                                   {QStringLiteral("dwell"), p.value(QLatin1String("dwell"))}});
    }
    return QJsonObject{{QStringLiteral("presetMax"), PresetMax(ptz)},
                       {QStringLiteral("spVersion"), ptz.value(QLatin1String("spVersion")).toInt()},
                       {QStringLiteral("newPtz"), ptz.value(QLatin1String("newPtz")).toBool()},
                       {QStringLiteral("presets"), presets},
                       {QStringLiteral("special"), ptz.value(QLatin1String("special")).toArray()},
                       {QStringLiteral("tours"), ptz.value(QLatin1String("tours")).toArray()},
                       {QStringLiteral("limits"), Limits(ptz)}};
}

// Patterns are recorded and replayed on the PTZ clock.
qint64 NowMs()
{
    return DevSimClock::NowMs();
}

} // namespace

QString DevSimPtz::Key(const KelWorldDevice& d, int channel)
{
    return QStringLiteral("%1:%2:%3").arg(d.address).arg(d.port).arg(channel);
}

// The keys are built from the address, port and channel count the device has at the call, so it
// must come before any of these change. Presets and tours are in the device's own configuration
// and stay.
void DevSimPtz::Forget(const KelWorldDevice& d)
{
    for (int i = 0; i < d.channels.size(); ++i) {
        m_patterns.remove(Key(d, i));
        m_scans.remove(Key(d, i));
    }
}

bool DevSimPtz::IoControl(KelWorldDevice& d, DevSimStreams& streams, int code, const QJsonObject& in, QJsonObject* answer)
{
    // A code not listed here returns false and leaves the answer untouched; from here on each
    // listed code gets a reply.
    if (code != 174 && code != 175 && code != 125 && code != 0xAF0001 && code != 0xAF0002 && code != 195 && code != 178)
        return false;
    // Channels count from 0 here. A missing one reads as -1 and is refused.
    const int channel = in.value(QLatin1String("channel")).toInt(-1);
    if (channel < 0 || channel >= d.channels.size()) {
        *answer = Reply(Bad);
        return true;
    }
    KelWorldChannel& ch = d.channels[channel];
    // Handled before the check for a PTZ configuration, so these keys also work on a channel that
    // has none.
    if (code == 178) {
        // Coaxial keys of an analog channel: a move until its release code.
        static const QHash<int, int> moves{{1, 0}, {2, 1}, {3, 2}, {4, 3}, {7, 4}, {5, 5}};
        // Pairs each release key with the move it ends: key 1 starts move 0 and key 17 stops it,
        // key 7 starts move 4 and key 8 stops it. Keys from 0 to 20 found in neither table are
        // confirmed without a move.
        static const QHash<int, int> releases{{17, 0}, {18, 1}, {19, 2}, {20, 3}, {8, 4}, {6, 5}};
        const int command = in.value(QLatin1String("command")).toInt(-1);
        if (moves.contains(command))
            streams.Ptz(d.address, d.port, channel, moves.value(command), 5, 5, false);
        else if (releases.contains(command))
            streams.Ptz(d.address, d.port, channel, releases.value(command), 5, 5, true);
        else if (command < 0 || command > 20)
            return *answer = Reply(Bad), true;
        *answer = Reply(0);
        return true;
    }
    if (ch.ptz.isEmpty()) {
        *answer = Reply(Fixed);
        return true;
    }
    // A reference into the device, so what the cases insert is at once the channel's configuration
    // for later calls.
    QJsonObject& ptz = ch.ptz;
    switch (code) {
    case 174:
        *answer = Reply(0, ConfigOut(ptz));
        return true;
    // The same configuration as for 174, but without the tours.
    case 125: {
        QJsonObject out = ConfigOut(ptz);
        out.remove(QStringLiteral("tours"));
        *answer = Reply(0, out);
        return true;
    }
    // Read as doubles, because toInt gives 0 for a number that does not fit a signed 32-bit
    // integer.
    case 195:
        *answer = Reply(0, QJsonObject{{QStringLiteral("ability"), ptz.value(QLatin1String("ability")).toDouble()},
                                       {QStringLiteral("ability2"), ptz.value(QLatin1String("ability2")).toDouble()}});
        return true;
    case 0xAF0001: {
        const int id = in.value(QLatin1String("preset")).toInt();
        // Ids run from 1 to 254 even when presetMax is 255; 255 is refused here as it is in the
        // points of a tour.
        if (id < 1 || id >= 255 || id > PresetMax(ptz)) {
            *answer = Reply(Bad);
            return true;
        }
        int pan = 0, tilt = 0, zoom = 10;
        // A preset takes the position the camera has at this moment. It is stored twice: in the
        // streams, and in the configuration, from which lists are answered and tours are built.
        streams.PtzPosition(d.address, d.port, channel, &pan, &tilt, &zoom);
        streams.StorePreset(d.address, d.port, channel, id, pan, tilt, zoom);
        QJsonArray presets = ptz.value(QLatin1String("presets")).toArray();
        const QJsonObject p{{QStringLiteral("id"), id},     {QStringLiteral("name"), in.value(QLatin1String("name")).toString()},
                            {QStringLiteral("pan"), pan},   {QStringLiteral("tilt"), tilt},
                            {QStringLiteral("zoom"), zoom}, {QStringLiteral("speed"), 5},
                            {QStringLiteral("dwell"), 5}};
        // An id in use is overwritten in its place, so the list keeps its order and gets no second
        // entry with that id.
        const int at = FindById(presets, QStringLiteral("id"), id);
        if (at >= 0)
            presets[at] = p;
        else
            presets.append(p);
        // The array taken from the object is a copy; without putting it back the change would be
        // lost.
        ptz.insert(QStringLiteral("presets"), presets);
        *answer = Reply(0);
        return true;
    }
    case 0xAF0002: {
        QJsonArray presets = ptz.value(QLatin1String("presets")).toArray();
        const int at = FindById(presets, QStringLiteral("id"), in.value(QLatin1String("preset")).toInt());
        if (at < 0) {
            *answer = Reply(Bad);
            return true;
        }
        // Tours keep their points for a deleted preset; Command skips such points when it starts
        // the tour.
        presets.removeAt(at);
        ptz.insert(QStringLiteral("presets"), presets);
        streams.DeletePreset(d.address, d.port, channel, in.value(QLatin1String("preset")).toInt());
        *answer = Reply(0);
        return true;
    }
    case 175: {
        const int command = in.value(QLatin1String("command")).toInt();
        const QJsonObject tour = in.value(QLatin1String("tour")).toObject();
        const int index = tour.value(QLatin1String("index")).toInt();
        QJsonArray tours = ptz.value(QLatin1String("tours")).toArray();
        const int at = FindById(tours, QStringLiteral("index"), index);
        const QJsonObject l = Limits(ptz);
        // Commands 10 and 13 both store a whole tour. Every check comes before the first change,
        // so a refused tour leaves the old one as it was.
        if (command == 10 || command == 13) {
            const QJsonArray presets = ptz.value(QLatin1String("presets")).toArray();
            const QJsonArray points = tour.value(QLatin1String("points")).toArray();
            // Tours count from 1. With the default limits there are 8 tours of up to 32 points,
            // and a tour without points is accepted.
            if (index < 1 || index > l.value(QLatin1String("maxTourNum")).toInt() ||
                points.size() > l.value(QLatin1String("maxPresetNumPerTour")).toInt()) {
                *answer = Reply(Bad);
                return true;
            }
            for (const QJsonValue& v : points) {
                const QJsonObject p = v.toObject();
                const int id = p.value(QLatin1String("id")).toInt(), speed = p.value(QLatin1String("speed")).toInt(),
                          dwell = p.value(QLatin1String("dwell")).toInt();
                // A point must name an existing preset, with speed 1 to 8 and dwell 1 to 60 under
                // the default limits. A missing speed or dwell reads as 0 and is refused by those.
                if (id == 255 || FindById(presets, QStringLiteral("id"), id) < 0 ||
                    speed < l.value(QLatin1String("minPresetSpeed")).toInt() ||
                    speed > l.value(QLatin1String("maxPresetSpeed")).toInt() ||
                    dwell < l.value(QLatin1String("minDwellTime")).toInt() ||
                    dwell > l.value(QLatin1String("maxDwellTime")).toInt()) {
                    *answer = Reply(Bad);
                    return true;
                }
            }
            // Just the index and the points are taken over; other members of the request's tour
            // are dropped.
            QJsonObject stored{{QStringLiteral("index"), index}, {QStringLiteral("points"), points}};
            if (at >= 0)
                tours[at] = stored;
            else
                tours.append(stored);
        } else if (command == 14 || command == 15) {
            // Points count from 0, unlike tours; a missing number reads as -1 and is refused.
            const int point = in.value(QLatin1String("point")).toInt(-1);
            if (at < 0) {
                *answer = Reply(Bad);
                return true;
            }
            QJsonObject t = tours[at].toObject();
            QJsonArray points = t.value(QLatin1String("points")).toArray();
            if (point < 0 || point >= points.size()) {
                *answer = Reply(Bad);
                return true;
            }
            // Removing the last point leaves an empty tour in the list. It keeps its index, but
            // starting it answers Bad.
            points.removeAt(point);
            t.insert(QStringLiteral("points"), points);
            tours[at] = t;
        } else if (command == 18 || command == 19) {
            if (at < 0) {
                *answer = Reply(Bad);
                return true;
            }
            tours.removeAt(at);
        } else {
            *answer = Reply(Bad);
            return true;
        }
        // Shared by the commands that change a tour. The refusals above return earlier, so they
        // leave the configuration alone.
        ptz.insert(QStringLiteral("tours"), tours);
        *answer = Reply(0);
        return true;
    }
    }
    return false;
}

// True means the command was dealt with here and *code is set. False leaves *code alone: that
// covers unknown channels, plain moves, which are at most noted for a pattern, and the call of a
// preset, which is just prepared here.
bool DevSimPtz::Command(KelWorldDevice& d, DevSimStreams& streams, int channel, int command, int p1, int p2, int p3,
                        bool stop, int* code)
{
    if (channel < 0 || channel >= d.channels.size())
        return false;
    const QJsonObject& ptz = d.channels[channel].ptz;
    const QString key = Key(d, channel);
    int pan = 0, tilt = 0, zoom = 10;
    // A pattern being recorded notes where the camera is at each move of the operator.
    for (Pattern& p : m_patterns[key]) {
        // Marks are taken when a move starts and when one stops, so that both ends of a stretch
        // and the time between them are known. The ms value later becomes the length of the step
        // in the replay.
        if (p.recording && !stop && (command <= 5 || (command >= 32 && command <= 35))) {
            streams.PtzPosition(d.address, d.port, channel, &pan, &tilt, &zoom);
            p.marks.append(QJsonObject{{QStringLiteral("pan"), pan}, {QStringLiteral("tilt"), tilt},
                                       {QStringLiteral("zoom"), zoom}, {QStringLiteral("ms"), double(NowMs())}});
        } else if (p.recording && stop) {
            streams.PtzPosition(d.address, d.port, channel, &pan, &tilt, &zoom);
            p.marks.append(QJsonObject{{QStringLiteral("pan"), pan}, {QStringLiteral("tilt"), tilt},
                                       {QStringLiteral("zoom"), zoom}, {QStringLiteral("ms"), double(NowMs())}});
        }
    }
    if (command == 10) {
        // A world preset goes to the position the world gives it.
        const QJsonArray presets = ptz.value(QLatin1String("presets")).toArray();
        // For command 10 the preset's number is in p2. One missing from the configuration changes
        // nothing in the streams.
        const int at = FindById(presets, QStringLiteral("id"), p2);
        if (at >= 0) {
            const QJsonObject p = presets[at].toObject();
            streams.StorePreset(d.address, d.port, channel, p2, p.value(QLatin1String("pan")).toDouble(),
                                p.value(QLatin1String("tilt")).toDouble(), p.value(QLatin1String("zoom")).toDouble(10));
        }
        return false;
    }
    if (command == 13) {
        if (ptz.isEmpty())
            return *code = Fixed, true;
        // Ends the tour just when that very tour is running; another tour, a line scan or a
        // pattern goes on. The answer is 0 either way.
        if (p3 == 96) {
            QString run;
            streams.PtzRun(d.address, d.port, channel, &run, nullptr);
            if (run == QStringLiteral("tour %1").arg(p1))
                streams.RunPtz(d.address, d.port, channel, QString(), {}, false);
            return *code = 0, true;
        }
        const QJsonArray tours = ptz.value(QLatin1String("tours")).toArray();
        const int at = FindById(tours, QStringLiteral("index"), p1);
        const QJsonArray presets = ptz.value(QLatin1String("presets")).toArray();
        // Positions are looked up at the start of the tour, so a preset stored anew since the tour
        // was set leads to its new place.
        QList<DevSimStreams::PtzStep> steps;
        if (at >= 0) {
            for (const QJsonValue& v : tours[at].toObject().value(QLatin1String("points")).toArray()) {
                const QJsonObject point = v.toObject();
                const int id = point.value(QLatin1String("id")).toInt();
                const int i = FindById(presets, QStringLiteral("id"), id);
                if (i < 0)
                    continue;
                const QJsonObject p = presets[i].toObject();
                DevSimStreams::PtzStep s;
                s.pan = p.value(QLatin1String("pan")).toDouble();
                s.tilt = p.value(QLatin1String("tilt")).toDouble();
                s.zoom = p.value(QLatin1String("zoom")).toDouble(10);
                // A higher speed means a shorter move: speed 1 takes 4000 ms, 5 takes 800 ms and 8
                // takes 500 ms. The bound also keeps a 0 from the world out of the division.
                s.moveMs = 4000 / qBound(1, point.value(QLatin1String("speed")).toInt(5), 8);
                // Dwell is given in seconds: 5 becomes 5000 ms, and 3600, an hour, is the most.
                s.dwellMs = 1000 * qBound(0, point.value(QLatin1String("dwell")).toInt(5), 3600);
                s.preset = id;
                steps.append(s);
            }
        }
        // Covers a tour that does not exist, one without points and one whose presets are all
        // gone.
        if (steps.isEmpty())
            return *code = Bad, true;
        // The name must have the same form as the one compared when the tour is stopped, or the
        // stop would not recognise it.
        streams.RunPtz(d.address, d.port, channel, QStringLiteral("tour %1").arg(p1), steps, true);
        return *code = 0, true;
    }
    if (command >= 41 && command <= 44) {
        if (ptz.isEmpty())
            return *code = Fixed, true;
        Scan& scan = m_scans[key];
        streams.PtzPosition(d.address, d.port, channel, &pan, &tilt, &zoom);
        // 41 and 42 store the present position as the left and right end, 43 starts the scan and
        // 44 ends it. The ends stay, so a scan can be started again without setting them anew.
        if (command == 41) {
            scan.left[0] = pan, scan.left[1] = tilt, scan.left[2] = zoom;
            scan.hasLeft = true;
        } else if (command == 42) {
            scan.right[0] = pan, scan.right[1] = tilt, scan.right[2] = zoom;
            scan.hasRight = true;
        } else if (command == 43) {
            // Without both ends there is nothing to sweep between; the flags tell an end never set
            // from one at position 0.
            if (!scan.hasLeft || !scan.hasRight)
                return *code = Bad, true;
            DevSimStreams::PtzStep a, b;
            a.pan = scan.left[0], a.tilt = scan.left[1], a.zoom = scan.left[2], a.moveMs = 800;
            b.pan = scan.right[0], b.tilt = scan.right[1], b.zoom = scan.right[2], b.moveMs = 800;
            streams.RunPtz(d.address, d.port, channel, QStringLiteral("linescan"), {a, b}, true);
        } else {
            // Unlike the end of a tour, this does not ask which program is running.
            streams.RunPtz(d.address, d.port, channel, QString(), {}, false);
        }
        return *code = 0, true;
    }
    if (command >= 45 && command <= 48) {
        if (ptz.isEmpty())
            return *code = Fixed, true;
        const int max = Limits(ptz).value(QLatin1String("maxSelfStudyNum")).toInt();
        // With the default limit the patterns are 1 to 4. The check comes before the lookup below,
        // which would otherwise create an entry for any number.
        if (p1 < 1 || p1 > max)
            return *code = Bad, true;
        Pattern& p = m_patterns[key][p1];
        if (command == 45) {
            // A running program is ended before the first mark, so that the recording follows the
            // operator and not a tour.
            streams.RunPtz(d.address, d.port, channel, QString(), {}, false);
            streams.PtzPosition(d.address, d.port, channel, &pan, &tilt, &zoom);
            // Replaces the marks of an earlier recording under this number with the starting
            // position.
            p.marks = {QJsonObject{{QStringLiteral("pan"), pan}, {QStringLiteral("tilt"), tilt},
                                   {QStringLiteral("zoom"), zoom}, {QStringLiteral("ms"), double(NowMs())}}};
            p.recording = true;
        } else if (command == 46) {
            // The closing mark keeps the last stretch and its length. Ending a pattern that is not
            // being recorded adds none and still answers 0.
            if (p.recording) {
                streams.PtzPosition(d.address, d.port, channel, &pan, &tilt, &zoom);
                p.marks.append(QJsonObject{{QStringLiteral("pan"), pan}, {QStringLiteral("tilt"), tilt},
                                           {QStringLiteral("zoom"), zoom}, {QStringLiteral("ms"), double(NowMs())}});
            }
            p.recording = false;
        } else if (command == 47) {
            // A replay needs a finished recording with a start and at least one further mark.
            if (p.recording || p.marks.size() < 2)
                return *code = Bad, true;
            QList<DevSimStreams::PtzStep> steps;
            for (int i = 0; i < p.marks.size(); ++i) {
                const QJsonObject m = p.marks[i];
                DevSimStreams::PtzStep s;
                s.pan = m.value(QLatin1String("pan")).toDouble();
                s.tilt = m.value(QLatin1String("tilt")).toDouble();
                s.zoom = m.value(QLatin1String("zoom")).toDouble(10);
                // Each step lasts as long as the time between its mark and the one before: marks
                // at 1000 and 3500 ms give 2500 ms. The first takes 500 ms to reach the start. A
                // clock set back gives 0 instead of a negative time, and a pause counts for ten
                // minutes at most.
                s.moveMs = i == 0 ? 500
                                  : int(qBound(0.0, m.value(QLatin1String("ms")).toDouble() -
                                                        p.marks[i - 1].value(QLatin1String("ms")).toDouble(),
                                               600000.0));
                steps.append(s);
            }
            streams.RunPtz(d.address, d.port, channel, QStringLiteral("pattern %1").arg(p1), steps, true);
        } else {
            streams.RunPtz(d.address, d.port, channel, QString(), {}, false);
        }
        return *code = 0, true;
    }
    return false;
}

// An empty object means the path is not one of these; a known path gets a reply with a code.
QJsonObject DevSimPtz::Cgi(KelWorldDevice& d, DevSimStreams& streams, const QByteArray& path, const QUrlQuery& q)
{
    static const QList<QByteArray> known{"/cgi-bin/iotpresets", "/cgi-bin/iotpresetgoto", "/cgi-bin/iotpresetadd",
                                         "/cgi-bin/iotpresetdel", "/cgi-bin/wiper"};
    if (!known.contains(path))
        return QJsonObject();
    if (path == "/cgi-bin/wiper") {
        // Channels count from 1 in this call, unlike in IoControl; a missing one becomes -1 and is
        // refused.
        const int channel = q.queryItemValue(QStringLiteral("channel")).toInt() - 1;
        if (channel < 0 || channel >= d.channels.size())
            return Reply(Bad);
        QJsonObject& ptz = d.channels[channel].ptz;
        // The world must give the channel a wiper. A channel without any PTZ configuration fails
        // here too, as the missing value reads as false.
        if (!ptz.value(QLatin1String("wiper")).toBool())
            return Reply(Fixed);
        // Kept in the configuration and passed to the streams; a missing "on" reads as 0 and turns
        // the wiper off.
        ptz.insert(QStringLiteral("wiperOn"), q.queryItemValue(QStringLiteral("on")).toInt() != 0);
        streams.SetWiper(d.address, d.port, channel, ptz.value(QLatin1String("wiperOn")).toBool());
        return Reply(0);
    }
    // The preset calls name no channel: they serve devices of type 3 and their first channel.
    if (d.type != 3 || d.channels.isEmpty() || d.channels[0].ptz.isEmpty())
        return Reply(Fixed);
    QJsonObject& ptz = d.channels[0].ptz;
    QJsonArray presets = ptz.value(QLatin1String("presets")).toArray();
    const int number = q.queryItemValue(QStringLiteral("number")).toInt();
    if (path == "/cgi-bin/iotpresets") {
        QJsonArray out;
        for (const QJsonValue& v : presets) {
            const QJsonObject p = v.toObject();
            out.append(QJsonObject{{QStringLiteral("number"), p.value(QLatin1String("id"))},
                                   {QStringLiteral("name"), p.value(QLatin1String("name"))}});
        }
        return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("presets"), out}};
    }
    if (path == "/cgi-bin/iotpresetgoto") {
        const int at = FindById(presets, QStringLiteral("id"), number);
        if (at < 0)
            return Reply(Bad);
        const QJsonObject p = presets[at].toObject();
        // The position must be in the streams before the move to the preset is asked for in the
        // next call, as in Command.
        streams.StorePreset(d.address, d.port, 0, number, p.value(QLatin1String("pan")).toDouble(),
                            p.value(QLatin1String("tilt")).toDouble(), p.value(QLatin1String("zoom")).toDouble(10));
        streams.Ptz(d.address, d.port, 0, 10, 0, number, false);
        return Reply(0);
    }
    if (path == "/cgi-bin/iotpresetdel") {
        const int at = FindById(presets, QStringLiteral("id"), number);
        if (at < 0)
            return Reply(Bad);
        presets.removeAt(at);
        ptz.insert(QStringLiteral("presets"), presets);
        return Reply(0);
    }
    // Add: the next free number of 32, the name given as Base64 of its UTF-8 text.
    int free = 1;
    // Finds the lowest gap: with 1, 2 and 4 in use the new preset gets 3. If all 32 are taken the
    // loop ends at 33 and the call is refused.
    while (free <= 32 && FindById(presets, QStringLiteral("id"), free) >= 0)
        ++free;
    if (free > 32)
        return Reply(Bad);
    // The full decoding turns escaped plus and equals signs back into Base64 before the bytes are
    // read as UTF-8.
    const QByteArray name = QByteArray::fromBase64(q.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded).toLatin1());
    int pan = 0, tilt = 0, zoom = 10;
    streams.PtzPosition(d.address, d.port, 0, &pan, &tilt, &zoom);
    presets.append(QJsonObject{{QStringLiteral("id"), free}, {QStringLiteral("name"), QString::fromUtf8(name)},
                               {QStringLiteral("pan"), pan},  {QStringLiteral("tilt"), tilt},
                               {QStringLiteral("zoom"), zoom}});
    ptz.insert(QStringLiteral("presets"), presets);
    return Reply(0);
}
