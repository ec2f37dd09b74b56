/*
 * Answers a simulated device's face database and face search requests and draws the faces they
 * show. Answer picks FaceDb or FaceSearch by path and hands the rest to DevSimFaceStore. Both work
 * on d.faces, the JSON object of the device: FaceDb reaches its lists through Databases, which
 * opens the store and expands ranges before anything reads them. A search runs from Snapshots
 * through PersonOf to the filters and Frame. Pictures and people are tied by a mark that FaceJpeg
 * writes into the JPEG and MarkOf reads back, so matching compares person ids, not pixels.
 */
#include "DevSimFaces.h"
#include "DevSimFaceStore.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QPainter>
#include <QtEndian>

#include <algorithm>

namespace DevSimFaces {

namespace {

// Snapshots draws its people from ids 1 to this number. PersonOf also takes higher ids, which then
// appear in databases but in no snapshot.
constexpr int CatalogSize = 60;
// The spacing is per channel; each channel adds its own offset to it in Snapshots.
constexpr int SnapshotEverySeconds = 60;
// Samples past this count, or larger than MaxSampleBytes once decoded, are left out of the search
// without an error code.
constexpr int MaxSamples = 5;
constexpr int MaxSampleBytes = 131072;
// FaceJpeg writes this text and MarkOf looks for it, so both must use the same bytes. Pictures
// marked with another prefix read as person 0.
const QByteArray MarkPrefix = "DORNFACE person=";

// The first four bytes of the MD5 digest, read as little endian on any host. The value depends on
// the key alone, so ages, faces, snapshots and scores repeat from run to run. Changing a key text
// changes all that is derived from it.
quint32 Hash(const QByteArray& key)
{
    const QByteArray h = QCryptographicHash::hash(key, QCryptographicHash::Md5);
    return qFromLittleEndian<quint32>(h.constData());
}

// Derives a person from the id alone, without storage. Expects an id of 1 or more, as both name
// indexes start from id - 1. Id 25 gives f = 4 and l = 1, so "Eva Holm" with gender 2. The names
// start over after 120 ids.
Person CatalogPerson(int id)
{
    static const char* first[] = {"Anna", "Ben", "Clara", "David", "Eva", "Felix", "Greta", "Hugo", "Ida", "Jonas",
                                  "Karin", "Lukas", "Mia", "Noah", "Olga", "Paul", "Rita", "Simon", "Tina", "Victor"};
    static const char* last[] = {"Berg", "Holm", "Lind", "Falk", "Stein", "Wolf"};
    Person p;
    p.id = id;
    // Twenty first names with a last name per score of ids: every catalog name is its own.
    const int f = (id - 1) % 20, l = ((id - 1) / 20) % 6;
    p.name = QStringLiteral("%1 %2").arg(QLatin1String(first[f]), QLatin1String(last[l]));
    p.gender = f % 2 == 0 ? 2 : 1; // the names alternate female, male
    // Ages run from 5 to 94.
    p.age = 5 + int(Hash("age" + QByteArray::number(id)) % 90);
    // 1 means the person wears glasses, as FaceJpeg draws them, and 2 means none; about one id in
    // three gets 1.
    p.glasses = Hash("glasses" + QByteArray::number(id)) % 3 == 0 ? 1 : 2;
    return p;
}

// Both ranges include their ends, so ranges that share a single second overlap. A caller with an
// exclusive end must pass end - 1.
bool Overlaps(qint64 a0, qint64 a1, qint64 b0, qint64 b1)
{
    return a0 <= b1 && b0 <= a1;
}

// Bands count from 1, which leaves 0 free for "no age criterion" in FaceSearch. Each limit belongs
// to its own band: 25 gives band 4, 26 gives band 5, and 96 or more gives 12.
int AgeBandOf(int age)
{
    static const int upper[] = {6, 12, 17, 25, 35, 45, 55, 65, 75, 85, 95};
    for (int i = 0; i < 11; ++i)
        if (age <= upper[i])
            return i + 1;
    return 12;
}

// A hit of a search answer: u32 LE header length | header | u32 LE picture length | picture.
// Header: i64 time, u32 channel (0-based), u16 similarity (1/100 %), u16 sample, u8 attributes
// present, u8 gender, u8 age, u8 glasses, then the name text (UTF-8, the rest of the header).
struct HitFrame
{
    qint64 time = 0;
    int channel = 0;
    int similarity = 0, sample = 0;
    bool attributes = false;
    int gender = 0, age = 0, glasses = 0;
    QByteArray name;
};

// Builds one hit in the layout described at HitFrame. The fixed header part is 8 + 4 + 4 + 4 = 20
// bytes, so the name "Anna Berg" gives a header length of 29. A reader finds the length of the
// name only as header length minus 20, so a new fixed field must change both places that use 20.
QByteArray Frame(const HitFrame& f, const QByteArray& picture)
{
    QByteArray out;
    out.reserve(4 + 20 + f.name.size() + 4 + picture.size());
    char word[8];
    qToLittleEndian<quint32>(quint32(20 + f.name.size()), word);
    out.append(word, 4);
    qToLittleEndian<qint64>(f.time, word);
    out.append(word, 8);
    qToLittleEndian<quint32>(quint32(f.channel), word);
    out.append(word, 4);
    qToLittleEndian<quint16>(quint16(f.similarity), word);
    qToLittleEndian<quint16>(quint16(f.sample), word + 2);
    out.append(word, 4);
    // The age is clamped because the world can set any number for a person, and a plain cast would
    // wrap 256 to 0.
    const char bytes[4] = {char(f.attributes ? 1 : 0), char(f.gender), char(qBound(0, f.age, 255)), char(f.glasses)};
    out.append(bytes, 4);
    out.append(f.name);
    qToLittleEndian<quint32>(quint32(picture.size()), word);
    out.append(word, 4).append(picture);
    return out;
}

// The end of an answer: header length 0, then the device's code.
QByteArray EndFrame(int code)
{
    // A hit has a header of at least 20 bytes, so length 0 cannot be mistaken for one.
    char word[8];
    qToLittleEndian<quint32>(0, word);
    qToLittleEndian<qint32>(code, word + 4);
    return QByteArray(word, 8);
}

// The device's databases with their faces listed one by one (a "persons" range becomes faces
// on first use); picture ids run on over all databases.
QJsonArray Databases(KelWorldDevice& d)
{
    // Has to come before the first read of d.faces, since opening brings in the state the device
    // left earlier.
    DevSimFaceStore::Open(d);
    QJsonArray dbs = d.faces.value(QLatin1String("databases")).toArray();
    // The flag spares later calls the walk over all databases.
    if (d.faces.value(QLatin1String("expanded")).toBool())
        return dbs;
    // One counter serves all databases, so a picture can be asked for by its id without naming its
    // database. It starts at 1 when the world gives none.
    int next = d.faces.value(QLatin1String("nextPictureId")).toInt(1);
    for (int i = 0; i < dbs.size(); ++i) {
        QJsonObject db = dbs[i].toObject();
        QJsonArray faces = db.value(QLatin1String("faces")).toArray();
        const QJsonArray range = db.value(QLatin1String("persons")).toArray();
        // The range includes both ends: [3, 5] adds persons 3, 4 and 5 behind the faces already
        // listed. A missing range reads as 0 and adds nothing, and so does one that starts below
        // 1.
        for (int p = range.at(0).toInt(); range.size() == 2 && p <= range.at(1).toInt() && p > 0; ++p) {
            const Person person = PersonOf(d, p);
            // The birth date is made to fit the person: age 30 and p = 25 give 1994, month 2, day
            // 26. Days stop at 28, so the date exists in every month.
            faces.append(QJsonObject{{QStringLiteral("id"), next++},
                                     {QStringLiteral("person"), p},
                                     {QStringLiteral("name"), person.name},
                                     {QStringLiteral("gender"), person.gender},
                                     {QStringLiteral("certificateType"), 2},
                                     {QStringLiteral("birth"), QJsonArray{2024 - person.age, 1 + p % 12, 1 + p % 28}}});
        }
        // The range goes once its faces are listed; kept, it would describe the same people a
        // second time.
        db.remove(QLatin1String("persons"));
        db.insert(QStringLiteral("faces"), faces);
        dbs[i] = db;
    }
    d.faces.insert(QStringLiteral("databases"), dbs);
    d.faces.insert(QStringLiteral("nextPictureId"), next);
    d.faces.insert(QStringLiteral("expanded"), true);
    return dbs;
}

// A face that was added with a picture returns those bytes; one from a range has no "jpeg" and is
// drawn from its person.
QByteArray FacePicture(const KelWorldDevice& d, const QJsonObject& face)
{
    if (face.contains(QLatin1String("jpeg")))
        return QByteArray::fromBase64(face.value(QLatin1String("jpeg")).toString().toLatin1());
    return FaceJpeg(PersonOf(d, face.value(QLatin1String("person")).toInt()));
}

QByteArray Json(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QJsonObject Code(int code)
{
    return QJsonObject{{QStringLiteral("code"), code}};
}

// Runs one database operation, chosen by "op". An unknown operation, a missing name or picture and
// an id that is not found all give -6; a device without ability 0 gives -10 before its databases
// are opened.
QByteArray FaceDb(KelWorldDevice& d, const QByteArray& method, const QUrlQuery& q, const QByteArray& body)
{
    if (!d.abilities.contains(0))
        return Json(Code(-10));
    const QString op = q.queryItemValue(QStringLiteral("op"));
    QJsonArray dbs = Databases(d);
    if (op == QLatin1String("list")) {
        // By id, as the device keeps them.
        QList<QJsonObject> sorted;
        for (const QJsonValue& v : dbs)
            sorted.append(v.toObject());
        std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonObject& a, const QJsonObject& b) {
            return a.value(QLatin1String("id")).toInt() < b.value(QLatin1String("id")).toInt();
        });
        QJsonArray out;
        for (const QJsonObject& db : sorted)
            out.append(QJsonObject{{QStringLiteral("id"), db.value(QLatin1String("id"))},
                                   {QStringLiteral("name"), db.value(QLatin1String("name"))}});
        return Json(QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("databases"), out}});
    }
    if (op == QLatin1String("pictures")) {
        const quint32 mask = q.queryItemValue(QStringLiteral("mask")).toUInt();
        const QString name = q.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
        QJsonArray out;
        for (const QJsonValue& v : dbs) {
            const QJsonObject db = v.toObject();
            // Bit n of the mask selects the database with id n. The remainder keeps the shift
            // below 32, where it is defined, so ids 1 and 33 share a bit.
            if (!(mask & (1u << (db.value(QLatin1String("id")).toInt() % 32))))
                continue;
            for (const QJsonValue& f : db.value(QLatin1String("faces")).toArray()) {
                QJsonObject face = f.toObject();
                // An empty name selects everyone; otherwise any part of the name matches, with
                // upper and lower case told apart.
                if (!name.isEmpty() && !face.value(QLatin1String("name")).toString().contains(name))
                    continue;
                // Listings carry no image data; a client fetches it by id with "picture".
                face.remove(QLatin1String("jpeg"));
                out.append(face);
            }
        }
        return Json(QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("pictures"), out}});
    }
    if (op == QLatin1String("picture")) {
        const int id = q.queryItemValue(QStringLiteral("id")).toInt();
        for (const QJsonValue& v : dbs)
            for (const QJsonValue& f : v.toObject().value(QLatin1String("faces")).toArray())
                if (f.toObject().value(QLatin1String("id")).toInt() == id)
                    return Json(QJsonObject{{QStringLiteral("code"), 0},
                                            {QStringLiteral("jpeg"), QString::fromLatin1(FacePicture(d, f.toObject()).toBase64())}});
        return Json(Code(-6));
    }
    if (op == QLatin1String("create")) {
        const QString name = q.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded).trimmed();
        if (name.isEmpty())
            return Json(Code(-6));
        // One above the highest id in use, or 0 for the first database. With ids 0 and 3 the new
        // one is 4: gaps are not filled.
        int id = 0;
        for (const QJsonValue& v : dbs)
            id = qMax(id, v.toObject().value(QLatin1String("id")).toInt() + 1);
        dbs.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("faces"), QJsonArray()}});
        d.faces.insert(QStringLiteral("databases"), dbs);
        DevSimFaceStore::Save(d);
        return Json(QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("id"), id}});
    }
    if (op == QLatin1String("addface") && method == "POST") {
        const int dbId = q.queryItemValue(QStringLiteral("db")).toInt();
        QJsonObject face = QJsonDocument::fromJson(body).object();
        const QByteArray jpeg = QByteArray::fromBase64(face.value(QLatin1String("jpeg")).toString().toLatin1());
        // Base64 text that decodes to nothing counts as a missing picture. Whether the bytes are a
        // JPEG is not checked here.
        if (jpeg.isEmpty() || face.value(QLatin1String("name")).toString().isEmpty())
            return Json(Code(-6));
        for (int i = 0; i < dbs.size(); ++i) {
            QJsonObject db = dbs[i].toObject();
            if (db.value(QLatin1String("id")).toInt() != dbId)
                continue;
            // The id is taken only after the database was found, so a refused request uses up
            // none.
            const int id = d.faces.value(QLatin1String("nextPictureId")).toInt(1);
            d.faces.insert(QStringLiteral("nextPictureId"), id + 1);
            // Both fields overwrite whatever the client sent under these names. A picture without
            // a mark is stored as person 0.
            face.insert(QStringLiteral("id"), id);
            face.insert(QStringLiteral("person"), MarkOf(jpeg));
            // Qt's JSON values are copies, so the change has to be put back level by level: faces
            // into db, db into dbs, dbs into d.faces. Leaving out one step loses the new face.
            QJsonArray faces = db.value(QLatin1String("faces")).toArray();
            faces.append(face);
            db.insert(QStringLiteral("faces"), faces);
            dbs[i] = db;
            d.faces.insert(QStringLiteral("databases"), dbs);
            // Called last because SaveAdded expects the face to be in d.faces already. The 0 says
            // that no old face was dropped for it.
            DevSimFaceStore::SaveAdded(d, dbId, 0, face);
            return Json(QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("id"), id}});
        }
        return Json(Code(-6));
    }
    return Json(Code(-6));
}

// Walks the snapshots in time order and frames those that pass the mode's test: "attr" compares
// attributes, "sample" compares pictures, and any other mode takes every snapshot. Hits are
// followed by EndFrame(0), unless "cutAfter" breaks the answer off.
QByteArray FaceSearch(KelWorldDevice& d, const QByteArray& body, qint64 nowSecs)
{
    const QJsonObject q = QJsonDocument::fromJson(body).object();
    if (!d.abilities.contains(20))
        return EndFrame(-10);
    const QString mode = q.value(QLatin1String("mode")).toString();
    // Hexadecimal text carries all 64 channel bits, which a JSON number held as a double cannot.
    // Text that does not parse gives 0 and so selects no channel.
    const quint64 mask = q.value(QLatin1String("mask")).toString().toULongLong(nullptr, 16);
    const qint64 from = qint64(q.value(QLatin1String("start")).toDouble());
    const qint64 to = qint64(q.value(QLatin1String("end")).toDouble());
    // 0 means no limit, and negative values become 0.
    const int max = qBound(0, q.value(QLatin1String("max")).toInt(), 100000);
    const int gender = q.value(QLatin1String("gender")).toInt();
    const int ageBand = q.value(QLatin1String("age")).toInt();
    const int glasses = q.value(QLatin1String("glasses")).toInt();
    const double threshold = q.value(QLatin1String("similarity")).toDouble();
    QList<int> samples; // the person each sample shows, 0 unmarked
    for (const QJsonValue& v : q.value(QLatin1String("samples")).toArray()) {
        const QByteArray jpeg = QByteArray::fromBase64(v.toString().toLatin1());
        if (samples.size() < MaxSamples && jpeg.size() <= MaxSampleBytes)
            samples.append(MarkOf(jpeg));
    }
    const QJsonArray range = d.faces.value(QLatin1String("score")).toArray();
    // The percent range that matching faces score in, 85 to 99 by default. Bounding high from
    // below by low keeps the modulus further down at 1 or more: [90, 80] becomes 90 to 90.
    const int low = range.size() == 2 ? qBound(0, range.at(0).toInt(), 100) : 85;
    const int high = range.size() == 2 ? qBound(low, range.at(1).toInt(), 100) : 99;
    const int cutAfter = d.faces.value(QLatin1String("cutAfter")).toInt();

    QByteArray out;
    int sent = 0;
    bool cut = false;
    const bool sampleMode = mode == QLatin1String("sample");
    // A criterion may drop snapshots, so they are taken unbounded and the maximum counts the hits.
    for (const Snapshot& s : Snapshots(d, mask, from, to, nowSecs, sampleMode || mode == QLatin1String("attr") ? 0 : max)) {
        if (max > 0 && sent >= max)
            break;
        const Person p = PersonOf(d, s.person);
        HitFrame header;
        header.channel = s.channel;
        header.time = s.time;
        header.name = p.name.toUtf8();
        if (mode == QLatin1String("attr")) {
            // A criterion of 0 is not applied; those given must all hold.
            if ((gender && p.gender != gender) || (glasses && p.glasses != glasses) || (ageBand && AgeBandOf(p.age) != ageBand))
                continue;
            header.attributes = true;
            header.gender = p.gender;
            header.age = p.age;
            header.glasses = p.glasses;
        } else if (sampleMode) {
            // Starting at -1 lets a score of 0 still name a sample, while a search without usable
            // samples leaves best at -1 and finds nothing.
            int best = -1, bestScore = -1;
            for (int i = 0; i < samples.size(); ++i) {
                int score = 0; // hundredths of a percent
                // The key holds time, channel and sample index, so repeating a search gives the
                // same scores.
                const QByteArray key = QByteArray::number(s.time) + '/' + QByteArray::number(s.channel) + '/' + QByteArray::number(i);
                if (samples[i] == s.person)
                    score = low * 100 + int(Hash("same" + key) % quint32((high - low) * 100 + 1));
                else if (samples[i] != 0)
                    score = 500 + int(Hash("other" + key) % 4500);
                // On equal scores the earlier sample is kept.
                if (score > bestScore) {
                    bestScore = score;
                    best = i;
                }
            }
            // The threshold comes in percent and the scores are in hundredths, so 85 is compared
            // as 8500.
            if (best < 0 || bestScore < threshold * 100)
                continue;
            header.similarity = bestScore;
            header.sample = best;
        }
        // Tested only when a further hit is ready to be sent. With cutAfter 3 and exactly 3 hits
        // the answer still ends normally; a fourth hit cuts it, and the client gets no end frame.
        if (cutAfter > 0 && sent >= cutAfter) {
            cut = true;
            break;
        }
        out += Frame(header, FaceJpeg(p));
        ++sent;
    }
    if (!cut)
        out += EndFrame(0);
    return out;
}

} // namespace

// Starts from the catalog and lays the world's "persons" entries over it. Fields left out keep
// their value, so an entry may change just the age. The loop does not stop at a match: with
// several entries for one id, the later ones win field by field.
Person PersonOf(const KelWorldDevice& d, int id)
{
    Person p = CatalogPerson(id);
    for (const QJsonValue& v : d.faces.value(QLatin1String("persons")).toArray()) {
        const QJsonObject o = v.toObject();
        if (o.value(QLatin1String("id")).toInt() != id)
            continue;
        p.name = o.value(QLatin1String("name")).toString(p.name);
        p.gender = o.value(QLatin1String("gender")).toInt(p.gender);
        p.age = o.value(QLatin1String("age")).toInt(p.age);
        p.glasses = o.value(QLatin1String("glasses")).toInt(p.glasses);
    }
    return p;
}

// Draws the person once and keeps the JPEG for the life of the process. The lock covers the
// drawing too, so two threads asking for the same face do not both draw it.
QByteArray FaceJpeg(const Person& p)
{
    static QMutex mutex;
    static QHash<QString, QByteArray> cache;
    // Holds exactly what the drawing depends on. Anything else that comes to affect the picture
    // must join the key, or old pictures would be returned; name and age are not drawn.
    const QString key = QStringLiteral("%1|%2|%3").arg(p.id).arg(p.gender).arg(p.glasses);
    QMutexLocker lock(&mutex);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    QImage image(180, 220, QImage::Format_RGB32);
    const quint32 h = Hash("face" + QByteArray::number(p.id));
    image.fill(QColor::fromHsv(int(h % 360), 40, 230));
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Hair: long for women, short for men.
        painter.setBrush(QColor::fromHsv(int((h >> 8) % 40), 120, 60 + int((h >> 16) % 100)));
        if (p.gender == 2)
            painter.drawRoundedRect(30, 25, 120, 170, 50, 50);
        else
            painter.drawEllipse(40, 22, 100, 70);
        painter.setBrush(QColor::fromHsv(25, 80 + int((h >> 4) % 80), 150 + int((h >> 12) % 90)));
        painter.drawEllipse(50, 40, 80, 110);
        painter.setBrush(Qt::black);
        painter.drawEllipse(70, 80, 10, 8);
        painter.drawEllipse(100, 80, 10, 8);
        if (p.glasses == 1) {
            painter.setPen(QPen(Qt::black, 3));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(62, 72, 26, 22);
            painter.drawEllipse(92, 72, 26, 22);
            painter.drawLine(88, 83, 92, 83);
        }
        painter.setPen(QPen(QColor(120, 40, 40), 3));
        // Qt counts arcs in sixteenths of a degree, counterclockwise from the right: 200 to 340
        // degrees is the lower curve, a smile.
        painter.drawArc(75, 105, 30, 20, 200 * 16, 140 * 16);
        // The person's id as a row of blocks, readable in a picture that lost its comment.
        painter.setPen(Qt::NoPen);
        // Lowest bit at the left, black for 1. Eight blocks tell ids apart up to 255.
        for (int bit = 0; bit < 8; ++bit) {
            painter.setBrush((p.id >> bit) & 1 ? Qt::black : Qt::white);
            painter.drawRect(10 + bit * 20, 200, 18, 14);
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    // The mark goes into a comment segment right after the start of the image.
    const QByteArray text = MarkPrefix + QByteArray::number(p.id);
    QByteArray segment("\xFF\xFE", 2);
    char length[2];
    // A JPEG segment length is big endian and counts its own two bytes but not the marker. Person
    // 7 gives 17 bytes of text and a length of 19.
    qToBigEndian<quint16>(quint16(text.size() + 2), length);
    segment.append(length, 2).append(text);
    // If the image could not be encoded there is no start marker, and the empty result is left
    // unmarked.
    if (jpeg.startsWith("\xFF\xD8"))
        jpeg.insert(2, segment);
    cache.insert(key, jpeg);
    return jpeg;
}

// Reads the person id that FaceJpeg wrote, walking from segment to segment by their lengths.
// Returns 0 for data that is no JPEG, has no mark or breaks off early, and callers take 0 as an
// unknown person.
int MarkOf(const QByteArray& jpeg)
{
    // The segments before the first scan.
    if (!jpeg.startsWith("\xFF\xD8"))
        return 0;
    int pos = 2;
    while (pos + 4 <= jpeg.size() && uchar(jpeg[pos]) == 0xFF) {
        const uchar marker = uchar(jpeg[pos + 1]);
        const int length = qFromBigEndian<quint16>(jpeg.constData() + pos + 2);
        // Compressed data follows the scan marker and has no segment structure to walk. The length
        // tests keep the reads inside the array and the text length from going negative.
        if (marker == 0xDA || length < 2 || pos + 2 + length > jpeg.size())
            break;
        // A comment with other text is passed over, so a mark behind it is still found.
        if (marker == 0xFE) {
            const QByteArray text = jpeg.mid(pos + 4, length - 2);
            if (text.startsWith(MarkPrefix))
                return text.mid(MarkPrefix.size()).toInt();
        }
        pos += 2 + length;
    }
    return 0;
}

// Computes the snapshots from the recorded spans instead of storing them: the same device, channel
// and second always show the same person. Both from and to are included, and a max of 0 returns
// everything.
QList<Snapshot> Snapshots(const KelWorldDevice& d, quint64 mask, qint64 from, qint64 to, qint64 nowSecs, int max)
{
    QList<Snapshot> out;
    // The mask has 64 bits, so channels from index 64 on cannot be selected.
    for (int c = 0; c < d.channels.size() && c < 64; ++c) {
        if (!(mask & (quint64(1) << c)) || !d.channels[c].faceSnapshots)
            continue;
        // Staggers the channels: channel 0 starts at second 0, channel 1 at 13, channel 5 at 65 %
        // 60 = 5.
        const int offset = (13 * c) % SnapshotEverySeconds;
        for (const KelWorldSpan& span : DevSimWorld::Spans(d.channels[c], nowSecs)) {
            // A span's end is exclusive, hence the - 1.
            if (!Overlaps(span.start, span.end - 1, from, to))
                continue;
            const qint64 first = qMax(span.start, from);
            // Steps back to the channel's grid, then forward if that lies before first. On channel
            // 1 with first = 100, the remainder of 87 is 27, so t = 73 and then 133. The second
            // modulo is for first below offset, where C++ gives a negative remainder.
            qint64 t = first - ((first - offset) % SnapshotEverySeconds + SnapshotEverySeconds) % SnapshotEverySeconds;
            if (t < first)
                t += SnapshotEverySeconds;
            for (; t < span.end && t <= to; t += SnapshotEverySeconds) {
                const quint32 h = Hash(d.address.toLatin1() + ':' + QByteArray::number(d.port) + '/' + QByteArray::number(c) +
                                       '/' + QByteArray::number(t));
                out.append(Snapshot{t, c, 1 + int(h % CatalogSize)});
            }
        }
    }
    // The list was filled channel by channel. Sorting has to come before the cut below, or the
    // maximum would favour low channels over early times.
    std::stable_sort(out.begin(), out.end(), [](const Snapshot& a, const Snapshot& b) {
        return a.time != b.time ? a.time < b.time : a.channel < b.channel;
    });
    if (max > 0 && out.size() > max)
        out.erase(out.begin() + max, out.end());
    return out;
}

// Returns false when no handler knows the path, and both output pointers must be valid. A search
// must be a POST, while "facedb" takes any method and leaves it to the operation.
bool Answer(KelWorldDevice& d, const QByteArray& method, const QByteArray& path, const QUrlQuery& query,
            const QByteArray& body, qint64 nowSecs, QByteArray* answer, QByteArray* contentType)
{
    if (path == "/cgi-bin/facesearch" && method == "POST") {
        *answer = FaceSearch(d, body, nowSecs);
        *contentType = "application/octet-stream";
        return true;
    }
    if (path == "/cgi-bin/facedb") {
        *answer = FaceDb(d, method, query, body);
        *contentType = "application/json";
        return true;
    }
    return DevSimFaceStore::Answer(d, method, path, query, body, nowSecs, answer, contentType);
}

// Gives other code the same expanded view that FaceDb uses. It can change d.faces, as the first
// call opens the store and replaces ranges by faces.
QJsonArray ExpandedDatabases(KelWorldDevice& d)
{
    return Databases(d);
}

QByteArray PictureOf(const KelWorldDevice& d, const QJsonObject& face)
{
    return FacePicture(d, face);
}

// Values other than 1 and 2 give "U".
QString PicInfoGender(int gender)
{
    return gender == 1 ? QStringLiteral("M") : gender == 2 ? QStringLiteral("F") : QStringLiteral("U");
}

// Types 1 and 4 share one text, so the number cannot be recovered from it. An unknown type gives
// an empty string.
QString PicInfoCertificate(int type)
{
    switch (type) {
    case 2:
        return QStringLiteral("IDENT");
    case 3:
        return QStringLiteral("PAST");
    case 1:
    case 4:
        return QStringLiteral("OTHER");
    default:
        return QString();
    }
}

// 1999, 3, 7 gives "1999-03-07". A date that does not exist, such as February 30, gives an empty
// string, because QDate is then invalid.
QString PicInfoBirthday(int year, int month, int day)
{
    return QDate(year, month, day).toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace DevSimFaces
