/*
 * Answers the wall requests of simulated decoders and keeps one wall per device in memory. Each
 * request finds the device's wall, made on first use, counts the call by name and then runs the
 * branch for that name. An output has to be put in a wall window before that window can be split,
 * and sources are bound by their number within the split. Binding a camera makes a
 * DevSimDecodeReader for its stream; the two listings then ask that reader for its state, after
 * checking the camera again through the lookup.
 */
#include "DevSimDecoder.h"

#include "DevSimDecodeReader.h"

#include <QJsonArray>

namespace {

QJsonObject Code(int code)
{
    return QJsonObject{{QStringLiteral("code"), code}};
}

} // namespace

// Address and service port together name a device in both maps, so two decoders on one address but
// different ports keep separate walls.
QString DevSimDecoder::Key(const KelWorldDevice& d)
{
    return d.address + QLatin1Char(':') + QString::number(d.port);
}

// Mode 3 gives 16 windows and mode 4 gives 8 (the 1 + 7 layout). A mode outside 0..4 counts as a
// single window, though wallsplit refuses such a mode before it is stored.
int DevSimDecoder::Windows(int split)
{
    static const int counts[] = {1, 4, 9, 16, 8};
    return split >= 0 && split <= 4 ? counts[split] : 1;
}

// A device seen for the first time gets a 1 x 1 wall whose only window is 101, with no output. The
// reference points into m_walls, so use it before anything is inserted there or removed.
DevSimDecoder::Wall& DevSimDecoder::WallOf(const KelWorldDevice& d)
{
    auto it = m_walls.find(Key(d));
    if (it == m_walls.end()) {
        Wall w;
        w.windows.append(Window{FirstWindowId, -1, 0, {}});
        it = m_walls.insert(Key(d), w);
    }
    return *it;
}

// The call counts go with the wall, so a device that joins again under the same key starts from a
// default wall and counts of 0.
void DevSimDecoder::Forget(const KelWorldDevice& d)
{
    m_walls.remove(Key(d));
    m_calls.remove(Key(d));
}

// Checked anew at each listing: a camera that has left, gone offline or changed its password since
// the bind reads 2 at once, whatever its reader still reports. Only when all of that holds does
// the reader decide.
int DevSimDecoder::State(const Source& s, const Lookup& lookup, qint64 nowMs) const
{
    const KelWorldDevice* camera = lookup ? lookup(s.address, s.port) : nullptr;
    if (!camera || !camera->online || s.channel < 1 || s.channel > camera->channels.size())
        return 2;
    if (camera->user != s.user || camera->password != s.password)
        return 2;
    return s.reader ? s.reader->State(nowMs) : 2;
}

QJsonObject DevSimDecoder::Cgi(const KelWorldDevice& d, const QByteArray& path, const QUrlQuery& q,
                               const Lookup& lookup, qint64 nowMs)
{
    if (d.type != 5 || !path.startsWith("/cgi-bin/wall"))
        return QJsonObject();
    // A missing or unreadable number becomes -1, which the range checks below refuse and no window
    // id equals. Optional values pass a fallback of 0 instead.
    auto number = [&q](const char* key, int fallback = -1) {
        bool ok = false;
        const int v = q.queryItemValue(QLatin1String(key)).toInt(&ok);
        return ok ? v : fallback;
    };
    auto text = [&q](const char* key) { return q.queryItemValue(QLatin1String(key), QUrl::FullyDecoded); };
    Wall& wall = WallOf(d);
    auto window = [&wall](int id) -> Window* {
        for (Window& w : wall.windows)
            if (w.id == id)
                return &w;
        return nullptr;
    };
    // Drops the 9 characters of "/cgi-bin/", so "/cgi-bin/walldecode" leaves "walldecode". The
    // count goes up before the request is judged, so refused requests are counted too.
    const QByteArray name = path.mid(int(sizeof "/cgi-bin/") - 1);
    ++m_calls[Key(d)][name];
    if (name == "walldisplay")
        return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("display"), QStringLiteral("1920x1080@60")}};
    if (name == "wallconfig") {
        QJsonArray windows;
        for (const Window& w : wall.windows)
            windows.append(QJsonObject{{QStringLiteral("windowId"), w.id}, {QStringLiteral("source"), w.output}});
        return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("rows"), wall.rows},
                           {QStringLiteral("columns"), wall.columns}, {QStringLiteral("windows"), windows}};
    }
    if (name == "wallmodify") {
        const int rows = number("rows"), columns = number("columns");
        if (rows < 1 || columns < 1 || rows * columns > MaxWindows)
            return Code(-6);
        // The old windows go with their outputs, splits and sources. New ids run row by row: 2
        // rows of 3 columns give 101 to 106.
        wall = Wall{rows, columns, {}};
        for (int i = 0; i < rows * columns; ++i)
            wall.windows.append(Window{FirstWindowId + i, -1, 0, {}});
        return Code(0);
    }
    if (name == "walloutput") {
        // Putting an output in a window always resets that window to split 0 without sources, even
        // when it already showed the same output.
        Window* w = window(number("window"));
        const int output = number("output");
        if (!w || output < 1 || output > d.channels.size())
            return Code(-6);
        // An output is shown in one wall window at a time.
        for (Window& other : wall.windows)
            if (other.output == output)
                other = Window{other.id, -1, 0, {}};
        *w = Window{w->id, output, 0, {}};
        return Code(0);
    }
    if (name == "wallunbind") {
        Window* w = window(number("window"));
        if (!w)
            return Code(-6);
        *w = Window{w->id, -1, 0, {}};
        return Code(0);
    }
    if (name == "wallsplit") {
        Window* w = window(number("window"));
        const int mode = number("mode");
        if (!w || w->output < 0 || mode < 0 || mode > 4)
            return Code(-6);
        // The sources go even when the mode stays the same, since their numbers only have meaning
        // within one split.
        w->split = mode;
        w->sources.clear();
        return Code(0);
    }
    if (name == "wallbind" || name == "wallclear" || name == "walldecoding") {
        Window* w = window(number("window"));
        const int index = number("index");
        if (!w || w->output < 0 || index < 1 || index > Windows(w->split))
            return Code(-6);
        if (name == "wallclear") {
            w->sources.remove(index);
            return Code(0);
        }
        if (name == "walldecoding") {
            if (!w->sources.contains(index))
                return Code(-6);
            Source& s = w->sources[index];
            // A request without "on" counts as 0 and stops decoding. The flag is kept even for a
            // source that has no reader.
            s.decoding = number("on", 0) != 0;
            if (s.reader)
                s.reader->SetDecoding(s.decoding);
            return Code(0);
        }
        Source s;
        s.address = text("address");
        s.port = number("port", 0);
        s.protocol = number("protocol", 0);
        s.user = text("user");
        s.password = text("password");
        s.channel = number("channel", 0);
        // The camera is looked up once, at the bind. If it is unknown or the channel is out of
        // range, the bind still succeeds, but the source has no reader and stays at state 2 until
        // it is bound again.
        const KelWorldDevice* camera = lookup ? lookup(s.address, s.port) : nullptr;
        if (camera && s.channel >= 1 && s.channel <= camera->channels.size()) {
            const KelWorldChannel& c = camera->channels[s.channel - 1];
            s.name = c.name;
            s.stream = c.streams.value(0);
            if (!s.stream.isEmpty())
                s.reader = std::make_shared<DevSimDecodeReader>(s.stream, s.user, s.password);
        } else {
            s.name = s.address + QLatin1Char(':') + QString::number(s.channel);
        }
        // Binding over a source that is still there counts on from it: the second bind in a row
        // gives 2.
        if (w->sources.contains(index))
            s.binds = w->sources[index].binds + 1;
        w->sources.insert(index, s);
        return Code(0);
    }
    if (name == "wallwindows") {
        QJsonArray windows;
        for (const Window& w : wall.windows) {
            if (w.output < 0)
                continue;
            QJsonArray states;
            // 16 entries are listed whatever the split, so a client can index them by window
            // number - 1; state 0 marks a number with no source.
            for (int k = 1; k <= 16; ++k) {
                const auto it = w.sources.constFind(k);
                if (it == w.sources.constEnd()) {
                    states.append(QJsonObject{{QStringLiteral("state"), 0}});
                    continue;
                }
                states.append(QJsonObject{{QStringLiteral("source"), it->name},
                                          {QStringLiteral("decoding"), it->decoding},
                                          {QStringLiteral("state"), State(*it, lookup, nowMs)}});
            }
            windows.append(QJsonObject{{QStringLiteral("windowId"), w.id}, {QStringLiteral("splitMode"), w.split},
                                       {QStringLiteral("states"), states}});
        }
        return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("windows"), windows}};
    }
    if (name == "walldecode") {
        QJsonArray list;
        for (const Window& w : wall.windows)
            for (auto it = w.sources.constBegin(); it != w.sources.constEnd(); ++it) {
                const int state = State(*it, lookup, nowMs);
                // Times and counts go out as doubles, which hold milliseconds since the epoch
                // exactly. A source without a reader reports 0 for all three.
                list.append(QJsonObject{{QStringLiteral("windowId"), w.id},
                                        {QStringLiteral("index"), it.key()},
                                        {QStringLiteral("stream"), it->stream},
                                        {QStringLiteral("state"), state},
                                        {QStringLiteral("decoding"), it->decoding},
                                        {QStringLiteral("binds"), it->binds},
                                        {QStringLiteral("lastFrameMs"), double(it->reader ? it->reader->LastFrameMs() : 0)},
                                        {QStringLiteral("lastStampMs"), double(it->reader ? it->reader->LastStampMs() : 0)},
                                        {QStringLiteral("frames"), double(it->reader ? it->reader->Frames() : 0)}});
            }
        return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("windows"), list}};
    }
    return Code(-10);
}
