/*
 * Works out the captures of a plate device from hashes each time they are asked for, so none is
 * stored and a slot gives the same second and plate on each call. Answer picks the operation;
 * Search and CaptureAt both go through Captures, which walks days and slots and lets SlotCapture
 * settle each slot, and PictureAnswer finds a record again by channel and second before it is
 * drawn. The plates to draw come from the world's own lists, while verdicts and library counts go
 * through DevSimPlateLibs, so plates added by a client change the verdicts but not the captures.
 */
#include "DevSimPlates.h"

#include "DevSimPicture.h"
#include "DevSimPlateLibs.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtEndian>

#include <algorithm>

namespace DevSimPlates {

namespace {

// The quotes make T and Z plain text for Qt: the Z does not switch the parsed time to UTC, and the
// result stays in local time.
const char* const TimeFormat = "yyyyMMdd'T'hhmmss'Z'";

// Takes the first four bytes of the MD5 as a little-endian number. The fixed byte order gives the
// same number on any host, which keeps the captures repeatable.
quint32 Hash(const QByteArray& key)
{
    const QByteArray h = QCryptographicHash::hash(key, QCryptographicHash::Md5);
    return qFromLittleEndian<quint32>(h.constData());
}

QJsonObject Code(int code)
{
    return QJsonObject{{QStringLiteral("code"), code}};
}

QByteArray Json(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The plates of a library: those of the world, then those clients added in this run (kept
// apart so that the captures, made from the world's plates, stay as they were). Once the
// library page touched them, its records (DevSimPlateLibs.h).
QJsonArray LibraryPlates(const KelWorldDevice& d, const QJsonObject& library)
{
    return QJsonArray::fromStringList(DevSimPlateLibs::PlateTexts(d, library));
}

// The bounds keep the slot arithmetic sound: at least 1, so that SlotCapture can divide by it, and
// at most 2000, which leaves slots of 43 seconds and lets slot + 1 fit the 16 bits it has in a
// capture's id.
int PerDay(const KelWorldDevice& d)
{
    return qBound(1, d.plates.value(QLatin1String("perDay")).toInt(200), 2000);
}

// Keeps the order and the duplicates of the world, since SlotCapture picks by index: a plate
// listed in two libraries is drawn twice as often, and a changed list shifts the choice for
// existing slots.
QStringList AllPlates(const KelWorldDevice& d)
{
    QStringList out;
    for (const QJsonValue& l : d.plates.value(QLatin1String("libraries")).toArray()) {
        for (const QJsonValue& p : l.toObject().value(QLatin1String("plates")).toArray())
            out.append(p.toString());
    }
    return out;
}

// Looks the plate up in the libraries as they are now, so a plate added during the run also
// changes the verdict of earlier captures.
QString Verdict(const KelWorldDevice& d, const QString& plate)
{
    const QList<int> ids = LibrariesOf(d, plate);
    if (d.type == 1)
        return ids.isEmpty() ? QStringLiteral("strange") : QStringLiteral("success");
    // The libraries are tried in world order and the first one with a fitting name decides, so a
    // plate held by both lists gets the one given first. A library with another name does not
    // count here: its plates end as "strange".
    for (const QJsonValue& l : d.plates.value(QLatin1String("libraries")).toArray()) {
        const QJsonObject o = l.toObject();
        if (!ids.contains(o.value(QLatin1String("id")).toInt()))
            continue;
        const QString name = o.value(QLatin1String("name")).toString().toLower();
        if (name == QLatin1String("allowlist"))
            return QStringLiteral("allowlist");
        if (name == QLatin1String("blocklist"))
            return QStringLiteral("blocklist");
    }
    return QStringLiteral("strange");
}

// The capture of one slot of a day; time 0 when the slot has none (outside recordings, future).
Capture SlotCapture(const KelWorldDevice& d, const QList<KelWorldSpan>& spans, int channel, const QDate& day, int slot,
                    const QStringList& plates, qint64 nowSecs)
{
    Capture c;
    const int perDay = PerDay(d);
    // Local midnight, as the days handed in are local dates.
    const qint64 dayStart = QDateTime(day, QTime(0, 0)).toSecsSinceEpoch();
    // Whole seconds: 200 captures a day give slots of 432 s. A remainder stays at the end of the
    // day without captures, for example 400 s when perDay is 2000 (2000 * 43 = 86000).
    const qint64 slotLength = 86400 / perDay;
    // The key alone fixes the capture's second and, with a suffix, its plate. Any change to its
    // parts or their order gives the device other captures.
    const QByteArray key = d.name.toUtf8() + '|' + QByteArray::number(channel) + '|' +
                           day.toString(Qt::ISODate).toLatin1() + '|' + QByteArray::number(slot);
    const quint32 h = Hash(key);
    // The hash places the capture inside its own slot: slot 10 of 432 s covers the seconds 4320 to
    // 4751 of the day. Slots therefore do not overlap, and one channel has at most one capture in
    // a second, which CaptureAt relies on.
    const qint64 t = dayStart + slot * slotLength + qint64(h % quint32(qMax<qint64>(1, slotLength)));
    if (t > nowSecs)
        return c;
    // A span's end is exclusive: a capture at the very second a recording stops does not exist.
    const bool recorded = std::any_of(spans.begin(), spans.end(), [t](const KelWorldSpan& s) { return t >= s.start && t < s.end; });
    if (!recorded)
        return c;
    c.time = t;
    c.channel = channel;
    // A second hash keeps the choice of the plate independent of the second within the slot.
    const quint32 h2 = Hash(key + "|plate");
    // The remainder by 4 is 0 for one hash in four, which makes a stranger; the rest index the
    // world's plates. With no plates in the world, every capture is a stranger.
    if (!plates.isEmpty() && (h2 % 4) != 0) {
        c.plate = plates[int((h2 >> 4) % quint32(plates.size()))];
    } else {
        // A stranger: two letters, four digits, one letter.
        const char* letters = "ABCDEFGHJKLMNPRSTUVWXYZ";
        // Different bits feed the parts of the text. The number part is 1000 plus 0 to 8999, so it
        // has four digits without padding, and the 23 letters leave out I, O and Q.
        c.plate = QString(QLatin1Char(letters[(h2 >> 4) % 23])) + QLatin1Char(letters[(h2 >> 9) % 23]) +
                  QString::number(1000 + (h2 >> 14) % 9000) + QLatin1Char(letters[(h2 >> 27) % 23]);
    }
    static const char* const colours[3] = {"blue", "yellow", "green"};
    c.colour = QString::fromLatin1(colours[(h2 >> 2) % 3]);
    // Strangers are looked up too, so an invented text that happens to stand in a library gets
    // that library's verdict.
    c.verdict = Verdict(d, c.plate);
    // Channel in the top byte, day in the next, slot + 1 in the low 16 bits: channel 2, a day
    // number with remainder 5 and slot 0 give 0x02050001. The + 1 keeps the id from being 0, which
    // means "no capture". The day part repeats after 256 days.
    c.id = quint32(channel) << 24 | quint32((day.toJulianDay() % 256) << 16) | quint32(slot + 1);
    return c;
}

// Decodes percent escapes fully, so that separators and Base64 signs arrive as plain characters. A
// missing key gives an empty text.
QString Field(const QUrlQuery& q, const char* key)
{
    return q.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
}

// The conditions add up: a capture must pass the plate text, the list and the kind. "All", "all"
// and "detect" have no test here and let everything through. As a recorder writes no "allowlist"
// and a camera no "success", a filter of the other sort finds nothing.
bool Matches(const Capture& c, const QString& plate, const QString& list, const QString& kind)
{
    if (!plate.isEmpty() && !c.plate.contains(plate, Qt::CaseInsensitive))
        return false;
    const QString v = c.verdict;
    if (list == QLatin1String("Allowlist") && !v.contains(QLatin1String("allow")))
        return false;
    if (list == QLatin1String("Blocklist") && !v.contains(QLatin1String("block")))
        return false;
    if (list == QLatin1String("Successful Recognition") && !v.contains(QLatin1String("success")))
        return false;
    if (list == QLatin1String("Strange Plate") && !v.contains(QLatin1String("strange")))
        return false;
    if (kind == QLatin1String("success_rec") && !v.contains(QLatin1String("success")))
        return false;
    if (kind == QLatin1String("strange") && !v.contains(QLatin1String("strange")))
        return false;
    return true;
}

QByteArray Search(const KelWorldDevice& d, const QUrlQuery& q, qint64 nowSecs)
{
    static const QStringList lists{QStringLiteral("All"), QStringLiteral("Allowlist"), QStringLiteral("Blocklist"),
                                   QStringLiteral("Successful Recognition"), QStringLiteral("Strange Plate")};
    static const QStringList kinds{QStringLiteral("all"), QStringLiteral("detect"), QStringLiteral("success_rec"),
                                   QStringLiteral("strange")};
    const QDateTime from = QDateTime::fromString(Field(q, "start"), QLatin1String(TimeFormat));
    const QDateTime to = QDateTime::fromString(Field(q, "end"), QLatin1String(TimeFormat));
    const QString list = Field(q, "list"), kind = Field(q, "kind");
    const int max = Field(q, "max").toInt();
    QList<int> channels;
    const QList<int> plateChannels = PlateChannels(d);
    // One channel that is not a number or reads no plates refuses the whole search. Repeated
    // channels are dropped, as Captures would otherwise list their captures twice.
    for (const QString& c : Field(q, "channels").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = c.toInt(&ok);
        if (!ok || !plateChannels.contains(n))
            return Json(Code(-6));
        if (!channels.contains(n))
            channels.append(n);
    }
    // Equal start and end are allowed and ask for a single second. Unknown list or kind texts are
    // refused here, because Matches would take them as no filter.
    if (channels.isEmpty() || !from.isValid() || !to.isValid() || to < from || max < 1 || !lists.contains(list) ||
        !kinds.contains(kind))
        return Json(Code(-6));
    QJsonArray entries;
    for (const Capture& c : Captures(d, channels, from.toSecsSinceEpoch(), to.toSecsSinceEpoch(), nowSecs)) {
        // Filtering comes before the limit, so max counts matching captures, not those looked at.
        if (!Matches(c, Field(q, "plate"), list, kind))
            continue;
        // The captures come in time order, so a cut answer holds the earliest ones; a client can
        // go on from the last time it got.
        if (entries.size() >= qMin(max, 1040))
            break;
        // JSON numbers are doubles, which hold a 32-bit id and an epoch second exactly.
        entries.append(QJsonObject{{QStringLiteral("id"), double(c.id)},
                                   {QStringLiteral("channel"), c.channel},
                                   {QStringLiteral("secs"), double(c.time)},
                                   {QStringLiteral("time"), QDateTime::fromSecsSinceEpoch(c.time).toString(QLatin1String(TimeFormat))},
                                   {QStringLiteral("plate"), c.plate},
                                   {QStringLiteral("extra"), c.colour},
                                   {QStringLiteral("list"), c.verdict}});
    }
    QJsonObject answer = Code(0);
    answer.insert(QStringLiteral("entries"), entries);
    return Json(answer);
}

QByteArray PictureAnswer(const KelWorldDevice& d, const QUrlQuery& q, qint64 nowSecs)
{
    QJsonArray sets;
    const QStringList records = Field(q, "records").split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Refused before anything is drawn, as each record costs a walk through its day and three
    // encoded pictures.
    if (records.size() > 64)
        return Json(Code(-6));
    for (const QString& r : records) {
        const QStringList parts = r.split(QLatin1Char(':'));
        // A record that is not two parts gives an empty capture; text that is no number reads as
        // 0, and channel 0 reads no plates. Both end as a record not found instead of failing the
        // request.
        const Capture c = parts.size() == 2 ? CaptureAt(d, parts[0].toInt(), parts[1].toLongLong(), nowSecs) : Capture();
        QJsonArray set;
        // Three empty pictures hold the place of a missing record, so the sets stay in step with
        // the records asked for.
        const QList<QByteArray> jpegs = c.id ? Pictures(d, c) : QList<QByteArray>{{}, {}, {}};
        for (const QByteArray& j : jpegs)
            set.append(QString::fromLatin1(j.toBase64()));
        sets.append(set);
    }
    QJsonObject answer = Code(0);
    answer.insert(QStringLiteral("pictures"), sets);
    return Json(answer);
}

// The count comes from the library's current plates, added ones included, and a library that does
// not say is enabled.
QByteArray Libraries(const KelWorldDevice& d)
{
    QList<QJsonObject> sorted;
    for (const QJsonValue& l : d.plates.value(QLatin1String("libraries")).toArray())
        sorted.append(l.toObject());
    // A stable sort keeps libraries with the same id in world order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QLatin1String("id")).toInt() < b.value(QLatin1String("id")).toInt();
    });
    QJsonArray out;
    for (const QJsonObject& o : sorted)
        out.append(QJsonObject{{QStringLiteral("id"), o.value(QLatin1String("id")).toInt()},
                               {QStringLiteral("name"), o.value(QLatin1String("name")).toString()},
                               {QStringLiteral("count"), LibraryPlates(d, o).size()},
                               {QStringLiteral("enabled"), o.value(QLatin1String("enabled")).toBool(true)}});
    QJsonObject answer = Code(0);
    answer.insert(QStringLiteral("libraries"), out);
    return Json(answer);
}

QByteArray AddPlates(KelWorldDevice& d, const QUrlQuery& q)
{
    QList<QPair<int, QString>> plates;
    // Neither separator is a character of Base64url, so a plate or owner text can't split an entry
    // in the wrong place.
    for (const QString& entry : Field(q, "plates").split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList f = entry.split(QLatin1Char(','));
        auto text = [&](int i) {
            // A short entry gives empty texts for its missing fields: position 0 and an empty
            // plate. AddTexts still gets the entry and judges it.
            return i < f.size() ? QString::fromUtf8(QByteArray::fromBase64(f[i].toLatin1(), QByteArray::Base64UrlEncoding)) : QString();
        };
        // Only the position and the plate are passed on. The position travels along so that a
        // refusal can name the entry by it.
        plates.append({text(0).toInt(), text(5)});
    }
    int code = 0;
    const QJsonArray refused = DevSimPlateLibs::AddTexts(d, Field(q, "library").toInt(), plates, &code);
    // A code other than 0 concerns the request as a whole; refusals of single plates travel in the
    // list below with code 0.
    if (code != 0)
        return Json(Code(code));
    QJsonObject answer = Code(0);
    answer.insert(QStringLiteral("refused"), refused);
    return Json(answer);
}

QByteArray Jpeg(const QImage& image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return out;
}

// Writes QRgb values straight into the lines, so the image must have 32 bits a pixel, as those
// made in Pictures do.
void DrawPlate(QImage& image, int x, int y, int scale, const Capture& c)
{
    const QString text = c.plate.toUpper();
    // Six cells a character and three for the margins: seven characters at scale 4 give 180 by 44
    // pixels, which fits the 200 by 60 crop from its corner at 6, 8.
    const int w = (text.size() * 6 + 3) * scale, h = 11 * scale;
    const QColor back = c.colour == QLatin1String("yellow") ? QColor(240, 200, 30)
                      : c.colour == QLatin1String("green")  ? QColor(60, 170, 80)
                                                            : QColor(30, 70, 180);
    const uchar ink = c.colour == QLatin1String("blue") ? 255 : 0;
    // Both loops are clipped to the image, since the writes through the line pointer are not
    // checked.
    for (int yy = qMax(0, y); yy < qMin(image.height(), y + h); ++yy) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(yy));
        for (int xx = qMax(0, x); xx < qMin(image.width(), x + w); ++xx)
            line[xx] = back.rgb();
    }
    DevSimDrawText(image.bits(), image.width(), image.height(), int(image.bytesPerLine()), x + 2 * scale, y + 2 * scale,
                   scale, text, ink, ink, ink);
}

// Needs a 32-bit image too and clips the same way: a rectangle partly or wholly outside paints
// just what is inside.
void FillRect(QImage& image, int x, int y, int w, int h, QRgb colour)
{
    for (int yy = qMax(0, y); yy < qMin(image.height(), y + h); ++yy) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(yy));
        for (int xx = qMax(0, x); xx < qMin(image.width(), x + w); ++xx)
            line[xx] = colour;
    }
}

} // namespace

// Drops duplicates and numbers without a channel in the device; a value that is no number reads as
// 0 and goes too. Captures relies on this when it indexes the channels with n - 1.
QList<int> PlateChannels(const KelWorldDevice& d)
{
    QList<int> out;
    for (const QJsonValue& v : d.plates.value(QLatin1String("channels")).toArray()) {
        const int n = v.toInt();
        if (n >= 1 && n <= d.channels.size() && !out.contains(n))
            out.append(n);
    }
    return out;
}

QList<int> LibrariesOf(const KelWorldDevice& d, const QString& plate)
{
    QList<int> out;
    for (const QJsonValue& l : d.plates.value(QLatin1String("libraries")).toArray()) {
        const QJsonObject o = l.toObject();
        for (const QJsonValue& p : LibraryPlates(d, o)) {
            if (p.toString().compare(plate, Qt::CaseInsensitive) == 0) {
                out.append(o.value(QLatin1String("id")).toInt());
                // One hit is enough, so a library that holds the plate twice gives its id once.
                break;
            }
        }
    }
    return out;
}

// Goes slot by slot through whole local days and filters afterwards, so even a one-second range
// computes perDay slots for each channel.
QList<Capture> Captures(const KelWorldDevice& d, const QList<int>& channels, qint64 from, qint64 to, qint64 nowSecs)
{
    QList<Capture> out;
    const QList<int> plateChannels = PlateChannels(d);
    const QStringList plates = AllPlates(d);
    const int perDay = PerDay(d);
    // Nothing lies in the future: a range that ends later is cut at now, and one that starts later
    // gives an empty list.
    const qint64 last = qMin(to, nowSecs);
    if (last < from)
        return out;
    const QDate firstDay = QDateTime::fromSecsSinceEpoch(from).date();
    const QDate lastDay = QDateTime::fromSecsSinceEpoch(last).date();
    for (int channel : channels) {
        if (!plateChannels.contains(channel))
            continue;
        // Fetched once for each channel, as the spans hold for all its slots.
        const QList<KelWorldSpan> spans = DevSimWorld::Spans(d.channels[channel - 1], nowSecs);
        for (QDate day = firstDay; day <= lastDay; day = day.addDays(1)) {
            for (int slot = 0; slot < perDay; ++slot) {
                const Capture c = SlotCapture(d, spans, channel, day, slot, plates, nowSecs);
                if (c.time && c.time >= from && c.time <= last)
                    out.append(c);
            }
        }
    }
    // The loop yields channel after channel, so the list needs sorting. Captures of the same
    // second keep the order in which the channels were asked for.
    std::stable_sort(out.begin(), out.end(), [](const Capture& a, const Capture& b) { return a.time < b.time; });
    return out;
}

// A range of one second holds at most one capture of a channel, so channel and second are enough
// to name a record.
Capture CaptureAt(const KelWorldDevice& d, int channel, qint64 secs, qint64 nowSecs)
{
    for (const Capture& c : Captures(d, {channel}, secs, secs, nowSecs)) {
        if (c.time == secs)
            return c;
    }
    return Capture();
}

QList<QByteArray> Pictures(const KelWorldDevice& d, const Capture& c)
{
    // Taken from the plate alone, so the same plate has the same body colour in the vehicle and
    // scene pictures of all its captures.
    const quint32 h = Hash(c.plate.toUtf8());
    // Plate crop.
    QImage crop(200, 60, QImage::Format_RGB32);
    crop.fill(QColor(40, 40, 40));
    DrawPlate(crop, 6, 8, 4, c);
    // The vehicle: a body in the plate's own colour, windows, wheels and the plate below.
    QImage vehicle(352, 288, QImage::Format_RGB32);
    vehicle.fill(QColor(90, 95, 100));
    const QColor body = QColor::fromHsv(int(h % 360), 120, 200);
    FillRect(vehicle, 46, 70, 260, 150, body.rgb());
    FillRect(vehicle, 80, 84, 192, 50, qRgb(40, 60, 80));
    FillRect(vehicle, 60, 215, 50, 30, qRgb(20, 20, 20));
    FillRect(vehicle, 242, 215, 50, 30, qRgb(20, 20, 20));
    DrawPlate(vehicle, 126, 170, 2, c);
    // The scene: the road with the vehicle, the channel and time written on it.
    QImage scene(640, 360, QImage::Format_RGB32);
    scene.fill(QColor(110, 140, 110));
    FillRect(scene, 0, 200, 640, 160, qRgb(70, 70, 75));
    FillRect(scene, 250, 150, 150, 100, body.rgb());
    DrawPlate(scene, 280, 225, 1, c);
    // An empty capture has channel 0, which must not index the channels; the name is then left
    // out.
    const QString channelName = c.channel >= 1 && c.channel <= d.channels.size() ? d.channels[c.channel - 1].name : QString();
    DevSimDrawText(scene.bits(), scene.width(), scene.height(), int(scene.bytesPerLine()), 10, 10, 2,
                   channelName + QLatin1Char(' ') + QDateTime::fromSecsSinceEpoch(c.time).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                   255, 255, 255);
    return {Jpeg(scene), Jpeg(vehicle), Jpeg(crop)};
}

// False leaves the answer untouched. True means the path was handled, errors included, as these
// travel in the answer's code.
bool Answer(KelWorldDevice& d, const QByteArray& path, const QUrlQuery& query, qint64 nowSecs, QByteArray* answer)
{
    if (path != "/cgi-bin/plate")
        return false;
    // Checked before the operation, so a device without plate channels answers -10 even to an
    // unknown op.
    if (PlateChannels(d).isEmpty()) {
        *answer = Json(Code(-10));
        return true;
    }
    const QString op = Field(query, "op");
    if (op == QLatin1String("search"))
        *answer = Search(d, query, nowSecs);
    else if (op == QLatin1String("libraries"))
        *answer = Libraries(d);
    else if (op == QLatin1String("add"))
        *answer = AddPlates(d, query);
    else if (op == QLatin1String("pictures"))
        *answer = PictureAnswer(d, query, nowSecs);
    else
        *answer = Json(Code(-6));
    return true;
}

} // namespace DevSimPlates
