/*
 * Plays the face library of a simulated device: it answers the list, picture and task requests,
 * keeps the library on disk and compares persons with it. The working state is the JSON object
 * d.faces, with its lists, tasks and id counters. A request takes copies of the arrays, changes
 * them, puts them back into d.faces and only then saves. One added picture goes through SaveAdded,
 * which appends a journal line when it can; other changes go through Save, which writes the whole
 * store. Open loads the store and replays the journal. Query handles and the record of written
 * stores are shared by all devices, each behind its own mutex.
 */
#include "DevSimFaceStore.h"

#include "DevSimFaces.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutex>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QVector>
#include <QtEndian>

#include <cstring>

namespace DevSimFaceStore {

namespace {

Q_LOGGING_CATEGORY(lcStore, "devsim.facestore")

constexpr int MaxLists = 16;
constexpr int MaxPictureBytes = 4194304; // this size and more is refused
// Stands in wherever a list gives no maximum or one that is not positive.
constexpr int DefaultMaximum = 10000;
// The limit for one channel, not for the device; "maxTasks" in the device's face data overrides
// it.
constexpr int DefaultMaxTasks = 4;
// Kept per device; one more query pushes out the oldest handle.
constexpr int MaxHandles = 16;
// Counted from the query itself. Reading pages does not extend a handle's life.
constexpr qint64 HandleSeconds = 600;

// Failures are negative so that the task code can return either a new id or a failure in one int.
enum Code { Ok = 0, Bad = -6, Full = -7, TasksFull = -8, SecondDynamic = -9, NoFeature = -10, NoJpeg = -11, TooLarge = -12 };

// Marks, inside d.faces, that Open has run. Save strips it, so it lives in memory only.
const QString OpenedKey = QStringLiteral("storeOpened");

// The store is "store.json" written whole, and beside it "added.jsonl": a line for each picture
// added since, so that an addition costs a line and not the whole store. A line holds the list's
// id, how many of the list's oldest pictures the addition dropped, the picture without its bytes
// (those are in "<id>.jpg") and the next picture id. The journal goes into the whole store once
// it outgrows it (and at least JournalBytes), and whenever the store is written whole.
const QString StoreName = QStringLiteral("/store.json");
const QString JournalName = QStringLiteral("/added.jsonl");
constexpr qint64 JournalBytes = 256 * 1024;

// What this process last wrote whole of a device's store, by folder: lines are added to the
// journal only over a store written here, from the same expansion of its lists.
struct Written
{
    // The "expanded" flag of the lists at that write. Once the device's flag differs, a journal
    // line would no longer fit the stored lists, and SaveAdded writes the whole store.
    bool expanded = false;
    // Size of store.json alone, without the picture files; it sets how far the journal may grow.
    qint64 storeBytes = 0;
    // Bytes appended to the journal since that write.
    qint64 journalBytes = 0;
};
// Guards g_written and is also held while the store and journal files are written, so that the
// record and the files change together.
QMutex g_writtenMutex;
QHash<QString, Written> g_written;

// A query is kept as its filter, not as its results. Each page runs the filter over the list as it
// is then, so pictures added or deleted between two pages shift the later ones.
struct Handle
{
    QByteArray id;
    int list = 0;
    QString name, certificateNumber;
    // -1 takes any state; 0 and 7 select the same pictures (see Selects).
    int state = -1;
    qint64 created = 0;
};
// Query handles by device (address and port).
QMutex g_handlesMutex;
// Each device's handles stand oldest first, which is the order in which they are pushed out.
QHash<QString, QList<Handle>> g_handles;

QString DeviceKey(const KelWorldDevice& d)
{
    return QStringLiteral("%1-%2").arg(d.address).arg(d.port);
}

// The common parent of all device folders; Wipe removes it whole.
QString Base()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/devsim-faces");
}

QString Folder(const KelWorldDevice& d)
{
    // The address and port are checked when the device joins the world, so the name is plain.
    return Base() + QLatin1Char('/') + DeviceKey(d);
}

QByteArray Json(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The code is inserted last and so replaces any "code" already in the object. The public function
// of the same name takes other arguments and returns whether the path was handled.
QByteArray Answer(int code, QJsonObject o = QJsonObject())
{
    o.insert(QStringLiteral("code"), code);
    return Json(o);
}

// The fallback also stands for a value of another type, such as the text "5", and for a number
// with a fraction.
int IntOf(const QJsonObject& o, const char* key, int fallback = 0)
{
    return o.value(QLatin1String(key)).toInt(fallback);
}

// Anything that is not an array gives an empty set, so a request without ids selects nothing.
// Repeated ids count once.
QSet<int> IdsOf(const QJsonValue& v)
{
    QSet<int> out;
    for (const QJsonValue& id : v.toArray())
        out.insert(id.toInt());
    return out;
}

// The person texts of a face as PIC_INFO carries them.
QJsonObject PersonOf(const KelWorldDevice& d, const QJsonObject& face)
{
    QJsonObject info = face.value(QLatin1String("info")).toObject();
    // Faces that were added, modified or copied by request carry their texts in "info", and those
    // are used as they are. For others, such as a face Compare imports, the texts are made from
    // the database fields.
    if (info.isEmpty()) {
        const QJsonArray birth = face.value(QLatin1String("birth")).toArray();
        info.insert(QStringLiteral("name"), face.value(QLatin1String("name")));
        info.insert(QStringLiteral("gender"), DevSimFaces::PicInfoGender(IntOf(face, "gender")));
        info.insert(QStringLiteral("certificateType"), DevSimFaces::PicInfoCertificate(IntOf(face, "certificateType")));
        if (birth.size() == 3)
            info.insert(QStringLiteral("birthday"),
                        DevSimFaces::PicInfoBirthday(birth.at(0).toInt(), birth.at(1).toInt(), birth.at(2).toInt()));
        // The person number doubles as the certificate number, padded to six digits: 42 gives
        // "P000042".
        const int person = IntOf(face, "person");
        if (person > 0)
            info.insert(QStringLiteral("certificateNumber"), QStringLiteral("P%1").arg(person, 6, 10, QLatin1Char('0')));
        info.insert(QStringLiteral("resolution"), QStringLiteral("180x220"));
    }
    Q_UNUSED(d)
    info.insert(QStringLiteral("id"), face.value(QLatin1String("id")));
    // Set last, over any state the texts carry. A modify request may leave one in them, and the
    // face's own state has to win.
    info.insert(QStringLiteral("state"), IntOf(face, "state"));
    return info;
}

// The face database fields (KelNetSDK's view) of PIC_INFO texts.
void SetDatabaseFields(QJsonObject& face, const QJsonObject& info)
{
    // The texts are kept whole beside the fields made from them. PersonOf prefers them, so writing
    // both here keeps the two views of a person alike.
    face.insert(QStringLiteral("info"), info);
    face.insert(QStringLiteral("name"), info.value(QLatin1String("name")));
    const QString gender = info.value(QLatin1String("gender")).toString();
    // M gives 1, F gives 2 and any other text, or none, 0.
    face.insert(QStringLiteral("gender"), gender == QLatin1String("M") ? 1 : gender == QLatin1String("F") ? 2 : 0);
    const QString cert = info.value(QLatin1String("certificateType")).toString();
    // IDENT gives 2, PAST 3, no text 0, and any other text 4.
    face.insert(QStringLiteral("certificateType"), cert == QLatin1String("IDENT") ? 2
                                                   : cert == QLatin1String("PAST") ? 3
                                                   : cert.isEmpty()                ? 0
                                                                                   : 4);
    // A birthday that is missing or no real date, such as 1990-02-30, removes "birth"; otherwise a
    // modified face would keep its former date.
    const QDate birth = QDate::fromString(info.value(QLatin1String("birthday")).toString(), QStringLiteral("yyyy-MM-dd"));
    if (birth.isValid())
        face.insert(QStringLiteral("birth"), QJsonArray{birth.year(), birth.month(), birth.day()});
    else
        face.remove(QStringLiteral("birth"));
}

// One counter serves all lists of a device, so a picture id is found without naming its list.
// Adding reads the counter first and calls this only after Place succeeded, so a refused picture
// uses up no id.
int NextPictureId(KelWorldDevice& d)
{
    const int id = d.faces.value(QLatin1String("nextPictureId")).toInt(1);
    d.faces.insert(QStringLiteral("nextPictureId"), id + 1);
    return id;
}

// Gives the position in the array, not the id. The two part after a deletion: with list 1 gone
// from 0, 1 and 2, list 2 stands at position 1. -1 means no such list.
int Find(const QJsonArray& dbs, int id)
{
    for (int i = 0; i < dbs.size(); ++i)
        if (IntOf(dbs[i].toObject(), "id", -1) == id)
            return i;
    return -1;
}

// Adds a face to a list under the list's full policy; the code, and in *dropped how many of the
// oldest faces made room.
int Place(QJsonObject& db, QJsonObject face, int* dropped = nullptr)
{
    QJsonArray faces = db.value(QLatin1String("faces")).toArray();
    const int maximum = IntOf(db, "maximum", DefaultMaximum) > 0 ? IntOf(db, "maximum", DefaultMaximum) : DefaultMaximum;
    if (faces.size() >= maximum) {
        // Policy 1 refuses the new face and leaves the list as it was; any other policy makes
        // room.
        if (IntOf(db, "fullPolicy") == 1)
            return Full;
        // A loop, because a modify request may have lowered the maximum below what the list holds.
        // With 12 faces and a maximum of 10, three are dropped and the new one makes 10.
        while (faces.size() >= maximum) {
            faces.removeFirst(); // the oldest first
            if (dropped)
                ++*dropped;
        }
    }
    faces.append(face);
    db.insert(QStringLiteral("faces"), faces);
    return Ok;
}

// Handles the face lists themselves. "list" works with any method; the changing operations need
// POST and take their values from a JSON body, where an unreadable body counts as an empty object.
QByteArray Lists(KelWorldDevice& d, const QByteArray& method, const QUrlQuery& q, const QByteArray& body)
{
    const QString op = q.queryItemValue(QStringLiteral("op"));
    // A copy: changes to it reach the device only when it is put back under "databases", which has
    // to happen before Save.
    QJsonArray dbs = DevSimFaces::ExpandedDatabases(d);
    if (op == QLatin1String("list")) {
        QJsonArray out;
        for (const QJsonValue& v : dbs) {
            const QJsonObject db = v.toObject();
            out.append(QJsonObject{{QStringLiteral("id"), IntOf(db, "id")},
                                   {QStringLiteral("name"), db.value(QLatin1String("name"))},
                                   {QStringLiteral("dynamic"), db.value(QLatin1String("dynamic")).toBool()},
                                   {QStringLiteral("fullPolicy"), IntOf(db, "fullPolicy")},
                                   {QStringLiteral("autoImport"), db.value(QLatin1String("autoImport")).toBool()},
                                   {QStringLiteral("maximum"), IntOf(db, "maximum", DefaultMaximum)},
                                   {QStringLiteral("count"), db.value(QLatin1String("faces")).toArray().size()}});
        }
        return Answer(Ok, QJsonObject{{QStringLiteral("lists"), out}});
    }
    if (method != "POST")
        return Answer(Bad);
    const QJsonObject in = QJsonDocument::fromJson(body).object();
    if (op == QLatin1String("delete")) {
        // Unknown ids are no error, and the store is written only if a list really went. The faces
        // of a deleted list go with it.
        const QSet<int> ids = IdsOf(in.value(QLatin1String("ids")));
        QJsonArray kept;
        for (const QJsonValue& v : dbs)
            if (!ids.contains(IntOf(v.toObject(), "id")))
                kept.append(v);
        if (kept.size() != dbs.size()) {
            d.faces.insert(QStringLiteral("databases"), kept);
            Save(d);
        }
        return Answer(Ok);
    }
    const bool modify = op == QLatin1String("modify");
    if (!modify && op != QLatin1String("add"))
        return Answer(Bad);
    const QString name = in.value(QLatin1String("name")).toString().trimmed();
    // The position of the list being modified, -1 when one is added. The check for a second
    // dynamic list skips this position, so a dynamic list can be modified and stay dynamic.
    const int self = modify ? Find(dbs, IntOf(in, "id", -1)) : -1;
    if (name.isEmpty() || (modify && self < 0))
        return Answer(Bad);
    const bool dynamic = in.value(QLatin1String("dynamic")).toBool();
    if (dynamic)
        for (int i = 0; i < dbs.size(); ++i)
            if (i != self && dbs[i].toObject().value(QLatin1String("dynamic")).toBool())
                return Answer(SecondDynamic);
    // Modifying starts from the stored list and so keeps its id and faces. The settings below are
    // all overwritten, and one left out of the request falls back to its default, so a client has
    // to send them all.
    QJsonObject db = modify ? dbs[self].toObject() : QJsonObject{{QStringLiteral("faces"), QJsonArray()}};
    if (!modify) {
        // The lowest free id from 0 to 15 is taken: with lists 0 and 2 present the new one gets 1.
        // The range matters to Compare, which tests the id as a bit of a task's mask.
        int id = 0;
        while (id < MaxLists && Find(dbs, id) >= 0)
            ++id;
        if (id >= MaxLists)
            return Answer(Full);
        db.insert(QStringLiteral("id"), id);
    }
    db.insert(QStringLiteral("name"), name);
    db.insert(QStringLiteral("dynamic"), dynamic);
    db.insert(QStringLiteral("fullPolicy"), IntOf(in, "fullPolicy") == 1 ? 1 : 0);
    db.insert(QStringLiteral("autoImport"), in.value(QLatin1String("autoImport")).toBool());
    db.insert(QStringLiteral("maximum"), IntOf(in, "maximum") > 0 ? IntOf(in, "maximum") : DefaultMaximum);
    const int id = IntOf(db, "id");
    if (self >= 0)
        dbs[self] = db;
    else
        dbs.append(db);
    d.faces.insert(QStringLiteral("databases"), dbs);
    Save(d);
    return Answer(Ok, QJsonObject{{QStringLiteral("id"), id}});
}

// The live handle of a query; false when it expired or never was.
bool HandleOf(const KelWorldDevice& d, const QByteArray& id, qint64 nowSecs, Handle* out)
{
    QMutexLocker lock(&g_handlesMutex);
    QList<Handle>& list = g_handles[DeviceKey(d)];
    // Walks backwards so that a removal does not shift the entries still to be looked at. A handle
    // still works exactly 600 seconds after its query and is gone one second later.
    for (int i = list.size() - 1; i >= 0; --i)
        if (list[i].created + HandleSeconds < nowSecs)
            list.removeAt(i);
    // The match is copied out under the lock, since a later query may push the entry out of the
    // list.
    for (const Handle& h : list)
        if (h.id == id) {
            *out = h;
            return true;
        }
    return false;
}

// Takes a person as PersonOf gives it. The texts match anywhere and in any letter case, an empty
// text matches everyone, and all conditions have to hold together.
bool Selects(const Handle& h, const QJsonObject& person)
{
    if (!h.name.isEmpty() && !person.value(QLatin1String("name")).toString().contains(h.name, Qt::CaseInsensitive))
        return false;
    if (!h.certificateNumber.isEmpty() &&
        !person.value(QLatin1String("certificateNumber")).toString().contains(h.certificateNumber, Qt::CaseInsensitive))
        return false;
    const int state = IntOf(person, "state");
    // States 0 and 7 count as one, so asking for either finds both.
    if (h.state == 0 || h.state == 7)
        return state == 0 || state == 7;
    return h.state < 0 || state == h.state;
}

// Reads the picture's size through the JPEG reader. "0x0" means it could not be read, which the
// add operation takes as a sign that the bytes are no JPEG.
QString ResolutionOf(const QByteArray& jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    const QSize size = QImageReader(&buffer, "JPG").size();
    return size.isValid() ? QStringLiteral("%1x%2").arg(size.width()).arg(size.height()) : QStringLiteral("0x0");
}

// Handles the pictures in the lists. "page" and "data" work with any method and the rest need
// POST; "add" has a binary body, the operations after it a JSON one.
QByteArray Pictures(KelWorldDevice& d, const QByteArray& method, const QUrlQuery& q, const QByteArray& body, qint64 nowSecs,
                    QByteArray* contentType)
{
    const QString op = q.queryItemValue(QStringLiteral("op"));
    QJsonArray dbs = DevSimFaces::ExpandedDatabases(d);
    if (op == QLatin1String("page")) {
        Handle handle;
        const Handle* h = HandleOf(d, q.queryItemValue(QStringLiteral("handle"), QUrl::FullyDecoded).toUtf8(), nowSecs, &handle)
                              ? &handle
                              : nullptr;
        // The list may have been deleted since the query, and then the handle is of no use any
        // more.
        const int at = h ? Find(dbs, h->list) : -1;
        if (at < 0)
            return Answer(Bad);
        const int offset = qMax(0, q.queryItemValue(QStringLiteral("offset")).toInt());
        // At most 20 pictures go into one page, whatever was asked for.
        const int count = qBound(0, q.queryItemValue(QStringLiteral("count")).toInt(), 20);
        int total = 0;
        QJsonArray out;
        for (const QJsonValue& v : dbs[at].toObject().value(QLatin1String("faces")).toArray()) {
            const QJsonObject person = PersonOf(d, v.toObject());
            if (!Selects(*h, person))
                continue;
            // Matches outside the page are still counted. With 45 matches, offset 40 and count 20,
            // the answer holds 5 pictures and a total of 45.
            if (total >= offset && out.size() < count)
                out.append(person);
            ++total;
        }
        return Answer(Ok, QJsonObject{{QStringLiteral("total"), total}, {QStringLiteral("pictures"), out}});
    }
    if (op == QLatin1String("data")) {
        // Searches all lists, as the id alone names the picture. Only a hit changes the content
        // type to JPEG; the failure below stays JSON.
        const int id = q.queryItemValue(QStringLiteral("id")).toInt();
        for (const QJsonValue& v : dbs)
            for (const QJsonValue& f : v.toObject().value(QLatin1String("faces")).toArray())
                if (IntOf(f.toObject(), "id") == id) {
                    *contentType = "image/jpeg";
                    return DevSimFaces::PictureOf(d, f.toObject());
                }
        return Answer(Bad);
    }
    if (method != "POST")
        return Answer(Bad);
    if (op == QLatin1String("add")) {
        const int at = Find(dbs, q.queryItemValue(QStringLiteral("list")).toInt());
        if (body.size() < 4 || at < 0)
            return Answer(Bad);
        // The body is a 4-byte little-endian length, that many bytes of JSON, then the picture up
        // to the end. With a length of 30 the JSON takes bytes 4 to 33 and the picture starts at
        // 34.
        const quint32 length = qFromLittleEndian<quint32>(body.constData());
        // Compared before the length is cast to int and used as an offset; the size check above
        // keeps the subtraction from going below zero.
        if (length > quint32(body.size() - 4))
            return Answer(Bad);
        const QJsonObject info = QJsonDocument::fromJson(body.mid(4, int(length))).object();
        const QByteArray jpeg = body.mid(4 + int(length));
        if (jpeg.size() >= MaxPictureBytes)
            return Answer(TooLarge);
        // Needs both the two opening bytes of a JPEG and a size the reader can make out.
        if (!jpeg.startsWith("\xFF\xD8") || ResolutionOf(jpeg) == QLatin1String("0x0"))
            return Answer(NoJpeg);
        // The id is a placeholder until the counter is read below. State 0 lasts until a "model"
        // request sets it to 1 or 2.
        QJsonObject face{{QStringLiteral("id"), 0},
                         {QStringLiteral("person"), DevSimFaces::MarkOf(jpeg)},
                         {QStringLiteral("state"), 0},
                         {QStringLiteral("jpeg"), QString::fromLatin1(jpeg.toBase64())}};
        // An id sent by the client is dropped, and the resolution is measured from the picture,
        // not taken from the request.
        QJsonObject person = info;
        person.remove(QStringLiteral("id"));
        person.insert(QStringLiteral("resolution"), ResolutionOf(jpeg));
        SetDatabaseFields(face, person);
        QJsonObject db = dbs[at].toObject();
        // Only read here; NextPictureId moves the counter once the list has taken the face.
        const int id = d.faces.value(QLatin1String("nextPictureId")).toInt(1);
        face.insert(QStringLiteral("id"), id);
        int dropped = 0;
        const int code = Place(db, face, &dropped);
        if (code != Ok)
            return Answer(code);
        NextPictureId(d);
        dbs[at] = db;
        d.faces.insert(QStringLiteral("databases"), dbs);
        // Comes after the counter has moved and the lists are back in d.faces: the journal line
        // records the next id, and SaveAdded may fall back to writing all of d.faces.
        SaveAdded(d, IntOf(db, "id"), dropped, face);
        return Answer(Ok, QJsonObject{{QStringLiteral("id"), id}});
    }
    const QJsonObject in = QJsonDocument::fromJson(body).object();
    if (op == QLatin1String("query")) {
        if (Find(dbs, IntOf(in, "list", -1)) < 0)
            return Answer(Bad);
        Handle h;
        // A random 64-bit number in hex names the query; the client sends it back with each page
        // and with "copy".
        h.id = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        h.list = IntOf(in, "list");
        h.name = in.value(QLatin1String("name")).toString();
        h.certificateNumber = in.value(QLatin1String("certificateNumber")).toString();
        h.state = IntOf(in, "state", -1);
        h.created = nowSecs;
        QMutexLocker lock(&g_handlesMutex);
        QList<Handle>& list = g_handles[DeviceKey(d)];
        list.append(h);
        while (list.size() > MaxHandles)
            list.removeFirst();
        return Answer(Ok, QJsonObject{{QStringLiteral("handle"), QString::fromLatin1(h.id)}});
    }
    const QSet<int> ids = IdsOf(in.value(QLatin1String("ids")));
    // Both work on every list of the device and ignore unknown ids. "model" gives state 1 to a
    // face with a positive person number and 2 to any other.
    if (op == QLatin1String("delete") || op == QLatin1String("model")) {
        bool changed = false;
        for (int i = 0; i < dbs.size(); ++i) {
            QJsonObject db = dbs[i].toObject();
            QJsonArray faces = db.value(QLatin1String("faces")).toArray();
            // Backwards, so that removeAt does not shift the faces still to be visited.
            for (int f = faces.size() - 1; f >= 0; --f) {
                QJsonObject face = faces[f].toObject();
                if (!ids.contains(IntOf(face, "id")))
                    continue;
                changed = true;
                if (op == QLatin1String("delete")) {
                    faces.removeAt(f);
                } else {
                    face.insert(QStringLiteral("state"), IntOf(face, "person") > 0 ? 1 : 2);
                    faces[f] = face;
                }
            }
            db.insert(QStringLiteral("faces"), faces);
            dbs[i] = db;
        }
        // Written whole, because the journal can only express additions.
        if (changed) {
            d.faces.insert(QStringLiteral("databases"), dbs);
            Save(d);
        }
        return Answer(Ok);
    }
    if (op == QLatin1String("modify")) {
        const QJsonObject person = in.value(QLatin1String("person")).toObject();
        const int at = Find(dbs, IntOf(in, "list", -1));
        if (at < 0)
            return Answer(Bad);
        QJsonObject db = dbs[at].toObject();
        QJsonArray faces = db.value(QLatin1String("faces")).toArray();
        for (int f = 0; f < faces.size(); ++f) {
            QJsonObject face = faces[f].toObject();
            if (IntOf(face, "id") != IntOf(person, "id"))
                continue;
            QJsonObject info = person;
            // The id belongs to the face, not to its texts; PersonOf puts it in when the person is
            // listed.
            info.remove(QStringLiteral("id"));
            // The picture stays, and so does its size.
            info.insert(QStringLiteral("resolution"), PersonOf(d, face).value(QLatin1String("resolution")));
            // A face without stored bytes gets its present picture stored before its fields
            // change, so the edit cannot alter what the picture shows.
            if (!face.contains(QLatin1String("jpeg")))
                face.insert(QStringLiteral("jpeg"), QString::fromLatin1(DevSimFaces::PictureOf(d, face).toBase64()));
            SetDatabaseFields(face, info);
            faces[f] = face;
            db.insert(QStringLiteral("faces"), faces);
            dbs[at] = db;
            d.faces.insert(QStringLiteral("databases"), dbs);
            Save(d);
            return Answer(Ok);
        }
        return Answer(Bad);
    }
    if (op == QLatin1String("copy")) {
        Handle handle;
        const Handle* h = HandleOf(d, in.value(QLatin1String("handle")).toString().toUtf8(), nowSecs, &handle) ? &handle : nullptr;
        const int from = Find(dbs, IntOf(in, "source", -1));
        // The handle has to come from a query on the very list that is copied from.
        if (!h || from < 0 || h->list != IntOf(in, "source", -1))
            return Answer(Bad);
        const QJsonArray source = dbs[from].toObject().value(QLatin1String("faces")).toArray();
        int code = Ok;
        bool changed = false;
        // Each target is handled on its own: a bad one sets the code and the others still get
        // their copies. The answer carries the last failure, so a failure code does not mean that
        // nothing was copied.
        for (const QJsonValue& t : in.value(QLatin1String("targets")).toArray()) {
            const int to = Find(dbs, t.toInt());
            if (to < 0 || to == from) {
                code = Bad;
                continue;
            }
            QJsonObject db = dbs[to].toObject();
            for (const QJsonValue& v : source) {
                QJsonObject face = v.toObject();
                if (!ids.contains(IntOf(face, "id")))
                    continue;
                if (!face.contains(QLatin1String("jpeg")))
                    face.insert(QStringLiteral("jpeg"), QString::fromLatin1(DevSimFaces::PictureOf(d, face).toBase64()));
                // The texts are fixed in the copy without id and state, since the copy gets its
                // own.
                SetDatabaseFields(face, [&] {
                    QJsonObject info = PersonOf(d, face);
                    info.remove(QStringLiteral("id"));
                    info.remove(QStringLiteral("state"));
                    return info;
                }());
                // A copy is a new picture: it takes the next id and goes back to state 0, to be
                // modelled again.
                face.insert(QStringLiteral("id"), d.faces.value(QLatin1String("nextPictureId")).toInt(1));
                face.insert(QStringLiteral("state"), 0);
                const int placed = Place(db, face);
                // A full target takes no more faces. Those placed before stay, and the loop goes
                // on with the next target.
                if (placed != Ok) {
                    code = placed;
                    break;
                }
                NextPictureId(d);
                changed = true;
            }
            dbs[to] = db;
        }
        if (changed) {
            d.faces.insert(QStringLiteral("databases"), dbs);
            Save(d);
        }
        return Answer(code);
    }
    return Answer(Bad);
}

QByteArray Tasks(KelWorldDevice& d, const QByteArray& method, const QUrlQuery& q, const QByteArray& body)
{
    if (!d.abilities.contains(26))
        return Answer(NoFeature);
    // Has to run before the tasks are read: it brings in the stored ones, or gives seeded tasks
    // their ids.
    Open(d);
    const QString op = q.queryItemValue(QStringLiteral("op"));
    const int channel = q.queryItemValue(QStringLiteral("channel")).toInt();
    if (channel < 1 || channel > d.channels.size())
        return Answer(Bad);
    // Working copies that the helpers below change. Nothing reaches the device or the disk until
    // keep() runs.
    QJsonObject all = d.faces.value(QLatin1String("tasks")).toObject();
    QJsonObject next = d.faces.value(QLatin1String("nextTaskId")).toObject();
    const int maxTasks = IntOf(d.faces, "maxTasks", DefaultMaxTasks);
    auto tasksOf = [&](int ch) { return all.value(QString::number(ch)).toArray(); };
    // Returns the new id, or TasksFull when the channel has no room. The id overwrites any the
    // task brought along, which "copy" relies on.
    auto add = [&](int ch, QJsonObject task) -> int {
        QJsonArray tasks = tasksOf(ch);
        if (tasks.size() >= maxTasks)
            return TasksFull;
        const QString key = QString::number(ch);
        const int id = next.value(key).toInt(1);
        // The counter only goes up, so the id of a deleted task is not given out again on that
        // channel.
        next.insert(key, id + 1);
        task.insert(QStringLiteral("id"), id);
        tasks.append(task);
        all.insert(key, tasks);
        return id;
    };
    auto keep = [&] {
        d.faces.insert(QStringLiteral("tasks"), all);
        d.faces.insert(QStringLiteral("nextTaskId"), next);
        Save(d);
    };
    if (op == QLatin1String("list"))
        return Answer(Ok, QJsonObject{{QStringLiteral("tasks"), tasksOf(channel)}});
    if (method != "POST")
        return Answer(Bad);
    const QJsonObject in = QJsonDocument::fromJson(body).object();
    if (op == QLatin1String("add")) {
        const int id = add(channel, in);
        if (id < 0)
            return Answer(id);
        keep();
        return Answer(Ok, QJsonObject{{QStringLiteral("id"), id}});
    }
    if (op == QLatin1String("modify")) {
        QJsonArray tasks = tasksOf(channel);
        for (int i = 0; i < tasks.size(); ++i) {
            if (IntOf(tasks[i].toObject(), "id") != IntOf(in, "id", -1))
                continue;
            // The request replaces the whole task, so a field it leaves out is gone.
            tasks[i] = in;
            all.insert(QString::number(channel), tasks);
            keep();
            return Answer(Ok);
        }
        return Answer(Bad);
    }
    const QSet<int> ids = IdsOf(in.value(QLatin1String("ids")));
    if (op == QLatin1String("delete")) {
        const QJsonArray tasks = tasksOf(channel);
        QJsonArray kept;
        for (const QJsonValue& t : tasks)
            if (!ids.contains(IntOf(t.toObject(), "id")))
                kept.append(t);
        if (kept.size() != tasks.size()) {
            all.insert(QString::number(channel), kept);
            keep();
        }
        return Answer(Ok);
    }
    if (op == QLatin1String("copy")) {
        int code = Ok;
        bool changed = false;
        for (const QJsonValue& target : in.value(QLatin1String("targets")).toArray()) {
            const int ch = target.toInt();
            // Copying a channel to itself is refused, so the source tasks do not grow while they
            // are read.
            if (ch < 1 || ch > d.channels.size() || ch == channel) {
                code = Bad;
                continue;
            }
            for (const QJsonValue& t : tasksOf(channel)) {
                if (!ids.contains(IntOf(t.toObject(), "id")))
                    continue;
                const int id = add(ch, t.toObject());
                // A full channel ends its own copying only; tasks copied so far are kept and the
                // next target is tried.
                if (id < 0) {
                    code = id;
                    break;
                }
                changed = true;
            }
        }
        if (changed)
            keep();
        return Answer(code);
    }
    return Answer(Bad);
}

} // namespace

namespace {

// A face as the store keeps it: its picture in a file of its own, written once (a picture's
// bytes never change under its id).
QJsonObject Filed(const QString& folder, QJsonObject face)
{
    // A face without bytes is stored as it is and gets no file.
    if (!face.contains(QLatin1String("jpeg")))
        return face;
    const QString path = QStringLiteral("%1/%2.jpg").arg(folder).arg(IntOf(face, "id"));
    if (!QFile::exists(path)) {
        // QSaveFile puts the file in place only on commit, so a write cut short leaves no partial
        // picture. That matters because an existing file is never written again.
        QSaveFile picture(path);
        if (picture.open(QIODevice::WriteOnly)) {
            picture.write(QByteArray::fromBase64(face.value(QLatin1String("jpeg")).toString().toLatin1()));
            picture.commit();
        }
    }
    face.remove(QStringLiteral("jpeg"));
    // Tells Open to read the bytes back from the picture file.
    face.insert(QStringLiteral("file"), true);
    return face;
}

// The journal's additions over the whole store's lists, in their order. A line that does not
// read whole ends it (a write that was cut short); one whose picture the whole store holds
// already was folded into it before the journal could be removed.
void Replay(const QString& folder, QJsonObject& faces)
{
    QFile journal(folder + JournalName);
    if (!journal.open(QIODevice::ReadOnly))
        return;
    QJsonArray dbs = faces.value(QLatin1String("databases")).toArray();
    // The faces are worked on as plain arrays and put back into their lists once at the end, so
    // the nested JSON is not rebuilt for each line.
    QVector<QJsonArray> lists;
    // From list id to position, as the lines name lists by id.
    QHash<int, int> listAt;
    // Picture ids of all lists together, since ids are unique across a device.
    QSet<int> known;
    for (int i = 0; i < dbs.size(); ++i) {
        lists.append(dbs[i].toObject().value(QLatin1String("faces")).toArray());
        listAt.insert(IntOf(dbs[i].toObject(), "id", -1), i);
        for (const QJsonValue& f : lists.last())
            known.insert(IntOf(f.toObject(), "id"));
    }
    int next = faces.value(QLatin1String("nextPictureId")).toInt(1);
    int replayed = 0;
    while (!journal.atEnd()) {
        const QByteArray line = journal.readLine();
        QJsonParseError error{};
        const QJsonObject entry = QJsonDocument::fromJson(line, &error).object();
        if (!line.endsWith('\n') || error.error != QJsonParseError::NoError || !entry.value(QLatin1String("face")).isObject()) {
            qCWarning(lcStore, "%s: the face store's journal ends in a cut line", qPrintable(folder));
            break;
        }
        const QJsonObject face = entry.value(QLatin1String("face")).toObject();
        const auto at = listAt.constFind(IntOf(entry, "list", -1));
        // A skipped line drops no old pictures either; its drop count belongs to an addition that
        // is not made here.
        if (at == listAt.constEnd() || known.contains(IntOf(face, "id")))
            continue;
        QJsonArray& list = lists[*at];
        // Repeats what Place did when the picture was added: the oldest go first, then the new one
        // is appended.
        for (int drop = IntOf(entry, "drop"); drop > 0 && !list.isEmpty(); --drop)
            list.removeFirst();
        list.append(face);
        known.insert(IntOf(face, "id"));
        // The higher value wins, so ids the journal has given out are not used a second time.
        next = qMax(next, IntOf(entry, "next"));
        ++replayed;
    }
    for (int i = 0; i < dbs.size(); ++i) {
        QJsonObject db = dbs[i].toObject();
        db.insert(QStringLiteral("faces"), lists[i]);
        dbs[i] = db;
    }
    faces.insert(QStringLiteral("databases"), dbs);
    faces.insert(QStringLiteral("nextPictureId"), next);
    qCDebug(lcStore, "%s: %d pictures taken from the journal", qPrintable(folder), replayed);
}

} // namespace

void Open(KelWorldDevice& d)
{
    // Once per device object; later calls return here and leave changes made in memory alone.
    if (d.faces.value(OpenedKey).toBool())
        return;
    const QString folder = Folder(d);
    {
        // The first addition of a device taken from the store (or seeded) writes it whole:
        // its journal then starts over what this process wrote.
        QMutexLocker lock(&g_writtenMutex);
        g_written.remove(folder);
    }
    QFile file(folder + StoreName);
    if (file.open(QIODevice::ReadOnly)) {
        QJsonObject faces = QJsonDocument::fromJson(file.readAll()).object();
        // Before the pictures are read, because faces from the journal also carry only the "file"
        // mark.
        Replay(folder, faces);
        QJsonArray dbs = faces.value(QLatin1String("databases")).toArray();
        for (int i = 0; i < dbs.size(); ++i) {
            QJsonObject db = dbs[i].toObject();
            QJsonArray list = db.value(QLatin1String("faces")).toArray();
            for (int f = 0; f < list.size(); ++f) {
                QJsonObject face = list[f].toObject();
                if (!face.value(QLatin1String("file")).toBool())
                    continue;
                QFile picture(QStringLiteral("%1/%2.jpg").arg(folder).arg(IntOf(face, "id")));
                if (picture.open(QIODevice::ReadOnly))
                    face.insert(QStringLiteral("jpeg"), QString::fromLatin1(picture.readAll().toBase64()));
                // In memory a face holds "jpeg" and on disk "file". Filed turns one into the other
                // when saving, and this is the way back.
                face.remove(QStringLiteral("file"));
                list[f] = face;
            }
            db.insert(QStringLiteral("faces"), list);
            dbs[i] = db;
        }
        faces.insert(QStringLiteral("databases"), dbs);
        // What the world says of searches stays the world's.
        for (const char* key : {"score", "cutAfter", "persons", "maxTasks"})
            if (d.faces.contains(QLatin1String(key)))
                faces.insert(QLatin1String(key), d.faces.value(QLatin1String(key)));
        // Replaces all of d.faces, so whatever has to survive from the world's settings must have
        // been copied into the loaded object by now.
        d.faces = faces;
        qCDebug(lcStore, "%s: face store taken from %s", qPrintable(DeviceKey(d)), qPrintable(folder));
    } else {
        // Seeded tasks get their ids.
        QJsonObject all = d.faces.value(QLatin1String("tasks")).toObject();
        QJsonObject next;
        for (const QString& key : all.keys()) {
            QJsonArray tasks = all.value(key).toArray();
            int id = 1;
            for (int i = 0; i < tasks.size(); ++i) {
                QJsonObject t = tasks[i].toObject();
                // A task keeps its own id unless that is below the running number. Three tasks
                // with no id, id 5 and no id end up as 1, 5 and 6, and the channel's next id is 7.
                id = qMax(id, IntOf(t, "id", id));
                t.insert(QStringLiteral("id"), id++);
                tasks[i] = t;
            }
            all.insert(key, tasks);
            next.insert(key, id);
        }
        d.faces.insert(QStringLiteral("tasks"), all);
        d.faces.insert(QStringLiteral("nextTaskId"), next);
    }
    // Set last, since loading replaces the object that holds the mark. Seeded data is not written
    // to disk here; that waits for the first change.
    d.faces.insert(OpenedKey, true);
}

// Writes all of d.faces as the new store and starts an empty journal. A failure is only logged:
// the device goes on with what it has in memory, and the next change tries again.
void Save(const KelWorldDevice& d)
{
    const QString folder = Folder(d);
    if (!QDir().mkpath(folder)) {
        qCWarning(lcStore, "%s: cannot keep the face store in %s", qPrintable(DeviceKey(d)), qPrintable(folder));
        return;
    }
    // A copy, so that the device keeps its picture bytes while the stored form refers to files.
    QJsonObject faces = d.faces;
    faces.remove(OpenedKey);
    QJsonArray dbs = faces.value(QLatin1String("databases")).toArray();
    for (int i = 0; i < dbs.size(); ++i) {
        QJsonObject db = dbs[i].toObject();
        QJsonArray list = db.value(QLatin1String("faces")).toArray();
        for (int f = 0; f < list.size(); ++f) {
            if (list[f].toObject().contains(QLatin1String("jpeg")))
                list[f] = Filed(folder, list[f].toObject());
        }
        db.insert(QStringLiteral("faces"), list);
        dbs[i] = db;
    }
    faces.insert(QStringLiteral("databases"), dbs);
    const QByteArray whole = QJsonDocument(faces).toJson(QJsonDocument::Compact);
    QSaveFile file(folder + StoreName);
    QMutexLocker lock(&g_writtenMutex);
    // The old store stays in place unless the commit succeeds. Dropping the record makes the next
    // addition write the whole store, not a line over one that lags behind.
    if (!file.open(QIODevice::WriteOnly) || file.write(whole) < 0 || !file.commit()) {
        qCWarning(lcStore, "%s: the face store could not be written", qPrintable(DeviceKey(d)));
        g_written.remove(folder);
        return;
    }
    // The whole store holds what the journal added; a journal that stays would add it again.
    QFile journal(folder + JournalName);
    // The journal goes only after the new store is in place. In the other order, a stop between
    // the two steps would lose the additions. If the file cannot be removed, emptying it does as
    // well.
    if (journal.exists() && !journal.remove() && !journal.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCWarning(lcStore, "%s: the face store's journal could not be emptied", qPrintable(DeviceKey(d)));
        g_written.remove(folder);
        return;
    }
    g_written.insert(folder, Written{faces.value(QLatin1String("expanded")).toBool(), whole.size(), 0});
}

// Keeps one addition that is already in d.faces, with the counter moved on. It appends a journal
// line if the store on disk is the one this process wrote, and calls Save otherwise.
void SaveAdded(KelWorldDevice& d, int list, int dropped, const QJsonObject& face)
{
    const QString folder = Folder(d);
    {
        // The lock has to end with this block: Save takes the same mutex, which is not recursive,
        // and would wait for ever.
        QMutexLocker lock(&g_writtenMutex);
        const auto written = g_written.find(folder);
        // The file is checked too, since a journal without its store would not be read back.
        if (written != g_written.end() && written->expanded == d.faces.value(QLatin1String("expanded")).toBool() &&
            QFile::exists(folder + StoreName)) {
            // Filed writes the picture before the line that refers to it goes into the journal.
            const QByteArray line = Json(QJsonObject{{QStringLiteral("list"), list},
                                                     {QStringLiteral("drop"), dropped},
                                                     {QStringLiteral("face"), Filed(folder, face)},
                                                     {QStringLiteral("next"), d.faces.value(QLatin1String("nextPictureId"))}}) +
                                    '\n';
            // A store of 100 KiB allows a journal of 256 KiB, one of 2 MiB a journal of 2 MiB.
            // Beyond that the store is written whole, so the journal does not grow without end.
            if (written->journalBytes + line.size() <= qMax(written->storeBytes, JournalBytes)) {
                QFile journal(folder + JournalName);
                // The line counts only when all of it was written and flushed; anything less leads
                // to the full write below.
                if (journal.open(QIODevice::WriteOnly | QIODevice::Append) && journal.write(line) == line.size() &&
                    journal.flush()) {
                    written->journalBytes += line.size();
                    return;
                }
                qCWarning(lcStore, "%s: the face store's journal could not be written", qPrintable(DeviceKey(d)));
            }
        }
    }
    // No store written whole here to add to, a journal grown as large as the store, or a write
    // that failed (a cut line ends what the journal gives back): the store is written whole.
    Save(d);
}

// Forgets all handles and write records and deletes the folders of every device. Face data held in
// memory stays, and the next change to a device writes its store anew.
void Wipe()
{
    {
        QMutexLocker lock(&g_handlesMutex);
        g_handles.clear();
    }
    {
        QMutexLocker lock(&g_writtenMutex);
        g_written.clear();
    }
    QDir(Base()).removeRecursively();
}

// Decides whether a person seen on a channel is in the library. True means an enabled task matched
// and both outputs are set; on false they are left untouched.
bool Compare(KelWorldDevice& d, int channel, int person, quint32 key, QByteArray* libraryJpeg, QByteArray* faceInfo)
{
    if (person <= 0 || !d.abilities.contains(26))
        return false;
    const QJsonArray dbs = DevSimFaces::ExpandedDatabases(d);
    const QJsonArray range = d.faces.value(QLatin1String("score")).toArray();
    // The world may give a score range in percent; without one it is 85 to 99. The upper end is
    // raised to the lower if it lies below it.
    const int low = range.size() == 2 ? qBound(0, range.at(0).toInt(), 100) : 85;
    const int high = range.size() == 2 ? qBound(low, range.at(1).toInt(), 100) : 99;
    // The same key always gives the same score. For 85 to 99 it is 850 + key % 141, so key 1000
    // gives 850 + 13 = 863, or 86.3 %.
    const int similarity = low * 10 + int(key % quint32((high - low) * 10 + 1)); // tenths of a percent
    // The first face of the person in each list.
    auto faceIn = [&](const QJsonObject& db) {
        for (const QJsonValue& f : db.value(QLatin1String("faces")).toArray())
            if (IntOf(f.toObject(), "person") == person)
                return f.toObject();
        return QJsonObject();
    };
    bool anyList = false;
    for (const QJsonValue& v : dbs)
        anyList = anyList || !faceIn(v.toObject()).isEmpty();
    // A person in no list is put into the first dynamic list with automatic import. The lists
    // compared below are still those from before, so this first sighting does not match; a later
    // one can.
    if (!anyList) {
        for (int i = 0; i < dbs.size(); ++i) {
            QJsonObject db = dbs[i].toObject();
            if (!db.value(QLatin1String("dynamic")).toBool() || !db.value(QLatin1String("autoImport")).toBool())
                continue;
            const DevSimFaces::Person p = DevSimFaces::PersonOf(d, person);
            // No picture bytes are stored, and the state is 1 at once, without a "model" request.
            QJsonObject face{{QStringLiteral("id"), d.faces.value(QLatin1String("nextPictureId")).toInt(1)},
                             {QStringLiteral("person"), person},
                             {QStringLiteral("state"), 1},
                             {QStringLiteral("name"), p.name},
                             {QStringLiteral("gender"), p.gender}};
            int dropped = 0;
            if (Place(db, face, &dropped) == Ok) {
                NextPictureId(d);
                QJsonArray all = dbs;
                all[i] = db;
                d.faces.insert(QStringLiteral("databases"), all);
                SaveAdded(d, IntOf(db, "id"), dropped, face);
            }
            break;
        }
    }
    const QJsonArray tasks = d.faces.value(QLatin1String("tasks")).toObject().value(QString::number(channel)).toArray();
    for (const QJsonValue& t : tasks) {
        const QJsonObject task = t.toObject();
        if (!task.value(QLatin1String("enable")).toBool())
            continue;
        // Read as a double because a mask with its top bit set does not fit an int, and toInt
        // would give 0.
        const quint32 mask = quint32(task.value(QLatin1String("mask")).toDouble());
        const int type = IntOf(task, "type");
        const int threshold = IntOf(task, "threshold");
        for (const QJsonValue& v : dbs) {
            const QJsonObject db = v.toObject();
            const int id = IntOf(db, "id", -1);
            // Bit n of the mask stands for the list with id n: a mask of 5 covers lists 0 and 2.
            if (id < 0 || id > 15 || !(mask & (1u << id)))
                continue;
            const QJsonObject face = faceIn(db);
            // The threshold is in whole percent and the score in tenths. A score of 863 passes a
            // threshold of 86 (860) but not 87 (870). Tasks of type 1 never match here.
            if (face.isEmpty() || type == 1 || similarity < threshold * 10)
                continue;
            *libraryJpeg = DevSimFaces::PictureOf(d, face);
            // A zeroed block with the name at byte 60, the score at 188 as a little-endian 32-bit
            // number and the list's name at 256. Both names are cut to 63 bytes, so a zero byte
            // always follows them.
            char block[512] = {};
            const QByteArray name = PersonOf(d, face).value(QLatin1String("name")).toString().toUtf8().left(63);
            const QByteArray list = db.value(QLatin1String("name")).toString().toUtf8().left(63);
            std::memcpy(block + 60, name.constData(), size_t(name.size()));
            const quint32 tenths = qToLittleEndian(quint32(similarity));
            std::memcpy(block + 188, &tenths, sizeof tenths);
            std::memcpy(block + 256, list.constData(), size_t(list.size()));
            *faceInfo = QByteArray(block, int(sizeof block));
            // The first match ends the search, going by the order of the tasks and, within a task,
            // by the order of the lists.
            return true;
        }
    }
    return false;
}

// The entry point for requests. It returns false for a path that is not its own and leaves the
// outputs alone; true means an answer was given, even if that answer holds a failure code.
bool Answer(KelWorldDevice& d, const QByteArray& method, const QByteArray& path, const QUrlQuery& query,
            const QByteArray& body, qint64 nowSecs, QByteArray* answer, QByteArray* contentType)
{
    const bool lists = path == "/cgi-bin/facelist", pictures = path == "/cgi-bin/facepicture", tasks = path == "/cgi-bin/facetask";
    if (!lists && !pictures && !tasks)
        return false;
    *contentType = "application/json";
    // Tasks depend on ability 26, which Tasks checks itself, while lists and pictures depend on
    // 27. A device may therefore answer one kind and refuse the other.
    if (tasks)
        *answer = Tasks(d, method, query, body);
    else if (!d.abilities.contains(27))
        *answer = Answer(NoFeature);
    else if (lists)
        *answer = Lists(d, method, query, body);
    else
        *answer = Pictures(d, method, query, body, nowSecs, contentType);
    return true;
}

} // namespace DevSimFaceStore
