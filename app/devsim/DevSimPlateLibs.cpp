/*
 * Answers the JSON calls that manage the plate libraries in the device's "plates" object. Answer
 * checks path, device and body, has Prepare turn plate texts into records, then runs the operation
 * on copies of the JSON values. A change therefore has to be written back level by level: items
 * into the library, the library into the array, the array into d.plates. CheckPlate rules on
 * plates for add, update and the quick add, and Record writes the form that is kept. A plate's
 * status is not stored but worked out from the device's clock whenever it is needed.
 */
#include "DevSimPlateLibs.h"

#include "DevSimPlates.h"

#include <QJsonDocument>

#include <algorithm>

namespace DevSimPlateLibs {

namespace {

const char* const ListTimeFormat = "yyyy-MM-dd HH:mm:ss";

QJsonObject Code(int code)
{
    return QJsonObject{{QStringLiteral("code"), code}};
}

QByteArray Json(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QString Str(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toString();
}

int Int(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toInt();
}

// A validity time as a client writes it: "yyyy-MM-dd HH:mm:ss", months, days and hours also
// of one digit, or "/" between the parts of the date.
QDateTime ParseTime(QString text)
{
    // "2024/3/5 7:05" becomes "2024-3-5 7:05" and matches the second format. The last format takes
    // a date alone and yields its midnight. Text that fits none gives an invalid time, which
    // callers test for.
    text = text.trimmed();
    text.replace(QLatin1Char('/'), QLatin1Char('-'));
    for (const char* f : {"yyyy-M-d H:m:s", "yyyy-M-d H:m", "yyyy-M-d"}) {
        const QDateTime t = QDateTime::fromString(text, QLatin1String(f));
        if (t.isValid())
            return t;
    }
    return QDateTime();
}

bool ValidityOn(const QJsonObject& item)
{
    return Str(item, "validity").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The record kept for an item that passed CheckPlate.
QJsonObject Record(int id, const QJsonObject& item)
{
    // Times are rewritten in ListTimeFormat so that lists show one form whatever the client sent.
    // Without a validity period both times are dropped, even if the item carried some.
    const bool on = ValidityOn(item);
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("plate"), Str(item, "plate").toUpper()},
                       {QStringLiteral("owner"), Str(item, "owner")},
                       {QStringLiteral("validity"), on ? QStringLiteral("true") : QStringLiteral("false")},
                       {QStringLiteral("start"), on ? ParseTime(Str(item, "start")).toString(QLatin1String(ListTimeFormat)) : QString()},
                       {QStringLiteral("end"), on ? ParseTime(Str(item, "end")).toString(QLatin1String(ListTimeFormat)) : QString()}};
}

// One counter serves all libraries of the device, so a plate id is not handed out again after a
// delete. It is written straight into d.plates, which is why callers holding a copy of "libraries"
// put back that key alone and not the whole object.
int NextId(KelWorldDevice& d)
{
    const int id = qMax(1, d.plates.value(QLatin1String("nextPlateId")).toInt(1));
    d.plates.insert(QStringLiteral("nextPlateId"), id + 1);
    return id;
}

int LibraryAt(const QJsonArray& libraries, int id)
{
    for (int i = 0; i < libraries.size(); ++i) {
        if (libraries[i].toObject().value(QLatin1String("id")).toInt() == id)
            return i;
    }
    return -1;
}

// 0, or the refusal of a library name: -6 empty, -1000 over 31 bytes, -2000 another library's.
int CheckName(const QJsonArray& libraries, const QString& name, int self)
{
    if (name.isEmpty())
        return -6;
    if (name.toUtf8().size() > 31)
        return -1000;
    for (const QJsonValue& l : libraries) {
        const QJsonObject o = l.toObject();
        if (Int(o, "id") != self && Str(o, "name") == name)
            return -2000;
    }
    return 0;
}

// The plates of items upper-cased, but for the plate exceptId.
QSet<QString> Taken(const QJsonArray& items, int exceptId)
{
    QSet<QString> out;
    out.reserve(items.size());
    for (const QJsonValue& v : items) {
        const QJsonObject o = v.toObject();
        if (Int(o, "id") != exceptId)
            out.insert(Str(o, "plate").toUpper());
    }
    return out;
}

QByteArray List(const KelWorldDevice& d, const QJsonObject& library)
{
    const QDateTime now = DeviceNow(d);
    QJsonArray out;
    int no = 0;
    for (const QJsonValue& v : library.value(QLatin1String("items")).toArray()) {
        QJsonObject p = v.toObject();
        // The number is the place in the list and shifts after a delete; only "id" names a plate
        // for good.
        p.insert(QStringLiteral("no"), ++no);
        p.insert(QStringLiteral("status"), Status(p, now));
        out.append(p);
    }
    QJsonObject answer = Code(0);
    answer.insert(QStringLiteral("plates"), out);
    return Json(answer);
}

QJsonArray AddItems(KelWorldDevice& d, QJsonObject& library, const QJsonArray& plates)
{
    QJsonArray items = library.value(QLatin1String("items")).toArray();
    // A library's own "max" can lower the limit but not lift it above MaxPlates; a negative one
    // counts as 0, a missing one as MaxPlates.
    const int max = qBound(0, library.value(QLatin1String("max")).toInt(MaxPlates), int(MaxPlates));
    QJsonArray refused;
    // NextId starts at 1, so 0 excludes no record it numbered.
    QSet<QString> taken = Taken(items, 0);
    for (const QJsonValue& v : plates) {
        const QJsonObject item = v.toObject();
        // items and taken grow during the loop, so plates of one request are checked against each
        // other too. With room for one more, two new plates give one record and one -14; the same
        // plate sent twice gives one record and one -10. An id is used up only by a plate that is
        // taken.
        const int code = CheckPlate(item, taken, items.size(), max);
        if (code != 0) {
            refused.append(QJsonArray{Int(item, "no"), code});
        } else {
            items.append(Record(NextId(d), item));
            taken.insert(Str(item, "plate").toUpper());
        }
    }
    library.insert(QStringLiteral("items"), items);
    return refused;
}

QByteArray Delete(const KelWorldDevice& d, QJsonObject& library, const QJsonObject& body)
{
    const QJsonArray items = library.value(QLatin1String("items")).toArray();
    QJsonArray kept;
    // This must be a JSON boolean: the text "true" reads as false here, unlike "validity", which
    // is text. When it is set, the row and the listed plates are ignored.
    if (body.value(QLatin1String("expired")).toBool()) {
        const QDateTime now = DeviceNow(d);
        for (const QJsonValue& v : items) {
            if (Status(v.toObject(), now) != QLatin1String("expired"))
                kept.append(v);
        }
    } else {
        QSet<int> ids;
        // 0 means no row. Put into the set, it would match records whose id is missing, since
        // these read as 0 as well.
        if (Int(body, "row") != 0)
            ids.insert(Int(body, "row"));
        for (const QJsonValue& v : body.value(QLatin1String("plates")).toArray())
            ids.insert(Int(v.toObject(), "id"));
        for (const QJsonValue& v : items) {
            if (!ids.contains(Int(v.toObject(), "id")))
                kept.append(v);
        }
    }
    library.insert(QStringLiteral("items"), kept);
    return Json(Code(0));
}

QByteArray Update(QJsonObject& library, const QJsonObject& body)
{
    QJsonArray items = library.value(QLatin1String("items")).toArray();
    const int id = Int(body, "plate");
    int at = -1;
    for (int i = 0; i < items.size(); ++i) {
        if (Int(items[i].toObject(), "id") == id)
            at = i;
    }
    // Ids start at 1, so a missing or zero "plate" is refused before it can match a record without
    // an id.
    if (id <= 0 || at < 0)
        return Json(Code(-7));
    const QJsonObject item = body.value(QLatin1String("item")).toObject();
    // The plate changed keeps its place: the library's limit does not apply.
    const int code = CheckPlate(item, Taken(items, id), 0, 1);
    if (code != 0)
        return Json(Code(code));
    // The record is replaced as a whole under its old id: an owner or period absent from the item
    // is lost, not kept.
    items[at] = Record(id, item);
    library.insert(QStringLiteral("items"), items);
    return Json(Code(0));
}

} // namespace

// clockOffset is in seconds and may move the device ahead of or behind the host's clock.
QDateTime DeviceNow(const KelWorldDevice& d)
{
    return QDateTime::currentDateTime().addSecs(d.clockOffset);
}

QString Status(const QJsonObject& plate, const QDateTime& now)
{
    if (!ValidityOn(plate))
        return QStringLiteral("active");
    const QDateTime start = ParseTime(Str(plate, "start")), end = ParseTime(Str(plate, "end"));
    // Both ends belong to the period: at exactly the end time the plate is still active. A bound
    // that cannot be read sets no limit on its side.
    if (end.isValid() && now > end)
        return QStringLiteral("expired");
    if (start.isValid() && now < start)
        return QStringLiteral("inactive");
    return QStringLiteral("active");
}

// The first failing test gives the code, so the order is part of the answer: a plate already
// present in a full library reports -10, not -14, and a bad period is reported before bad
// characters. Times are looked at only when validity is on, and an end equal to the start passes.
int CheckPlate(const QJsonObject& item, const QSet<QString>& taken, int count, int max)
{
    const QString plate = Str(item, "plate");
    if (plate.isEmpty())
        return -1;
    if (ValidityOn(item)) {
        const QDateTime start = ParseTime(Str(item, "start")), end = ParseTime(Str(item, "end"));
        if (!start.isValid() || !end.isValid())
            return -2;
        if (end < start)
            return -13;
    }
    // isLetterOrNumber alone accepts letters and digits of other scripts; the bound of 128 limits
    // it to ASCII.
    const bool plain = std::all_of(plate.begin(), plate.end(), [](QChar c) {
        return c.unicode() < 128 && c.isLetterOrNumber();
    });
    if (!plain)
        return -11;
    if (taken.contains(plate.toUpper()))
        return -10;
    if (count >= max)
        return -14;
    return 0;
}

// "items" marks a library as done, so repeated calls cost little and keep existing ids. Ids run on
// in library order: three plates in the first library get 1 to 3 and the second begins at 4. The
// texts become records without passing CheckPlate, so a world may hold plates that an add would
// refuse.
void Prepare(KelWorldDevice& d)
{
    QJsonArray libraries = d.plates.value(QLatin1String("libraries")).toArray();
    const QJsonObject added = d.plates.value(QLatin1String("added")).toObject();
    bool changed = false;
    for (int i = 0; i < libraries.size(); ++i) {
        QJsonObject library = libraries[i].toObject();
        if (library.contains(QLatin1String("items")))
            continue;
        changed = true;
        QJsonArray items;
        // This is a copy: appending the added texts leaves the library's own "plates" as it was.
        QJsonArray texts = library.value(QLatin1String("plates")).toArray();
        for (const QJsonValue& p : added.value(QString::number(Int(library, "id"))).toArray())
            texts.append(p);
        for (const QJsonValue& p : texts)
            items.append(Record(NextId(d), QJsonObject{{QStringLiteral("plate"), p.toString()}}));
        library.insert(QStringLiteral("items"), items);
        if (!library.contains(QLatin1String("enabled")))
            library.insert(QStringLiteral("enabled"), true);
        libraries[i] = library;
    }
    if (!changed)
        return;
    d.plates.insert(QStringLiteral("libraries"), libraries);
    // Every library has records by now, with the added texts among them, so this list has served
    // its purpose.
    d.plates.remove(QStringLiteral("added"));
}

// Records give upper-case plates, while an unprepared library gives its texts as the world wrote
// them, so a comparison has to allow for case.
QStringList PlateTexts(const KelWorldDevice& d, const QJsonObject& library)
{
    QStringList out;
    if (library.contains(QLatin1String("items"))) {
        for (const QJsonValue& v : library.value(QLatin1String("items")).toArray())
            out.append(Str(v.toObject(), "plate"));
        return out;
    }
    for (const QJsonValue& p : library.value(QLatin1String("plates")).toArray())
        out.append(p.toString());
    const QString id = QString::number(Int(library, "id"));
    for (const QJsonValue& p : d.plates.value(QLatin1String("added")).toObject().value(id).toArray())
        out.append(p.toString());
    return out;
}

QJsonArray AddTexts(KelWorldDevice& d, int library, const QList<QPair<int, QString>>& plates, int* code)
{
    Prepare(d);
    QJsonArray libraries = d.plates.value(QLatin1String("libraries")).toArray();
    const int at = LibraryAt(libraries, library);
    *code = at < 0 ? -7 : 0;
    if (at < 0)
        return QJsonArray();
    QJsonArray items;
    // The caller's position travels as "no", which AddItems puts into each refusal, so the caller
    // can tell which text was turned down. With validity "false" no times are needed.
    for (const auto& p : plates)
        items.append(QJsonObject{{QStringLiteral("no"), p.first}, {QStringLiteral("plate"), p.second},
                                 {QStringLiteral("validity"), QStringLiteral("false")}});
    QJsonObject o = libraries[at].toObject();
    const QJsonArray refused = AddItems(d, o, items);
    libraries[at] = o;
    d.plates.insert(QStringLiteral("libraries"), libraries);
    return refused;
}

// The return value only says whether the path was this one; refusals also return true, with their
// code in *answer.
bool Answer(KelWorldDevice& d, const QByteArray& path, const QUrlQuery& query, const QByteArray& body, QByteArray* answer)
{
    if (path != "/cgi-bin/platelib")
        return false;
    if (DevSimPlates::PlateChannels(d).isEmpty()) {
        *answer = Json(Code(-10));
        return true;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        *answer = Json(Code(-6));
        return true;
    }
    const QJsonObject in = doc.object();
    const QString op = query.queryItemValue(QStringLiteral("op"));
    // Prepared only once the body has parsed, and before the copy below is taken; a copy taken
    // earlier would lack the records and overwrite them when stored.
    Prepare(d);
    QJsonArray libraries = d.plates.value(QLatin1String("libraries")).toArray();
    auto store = [&] { d.plates.insert(QStringLiteral("libraries"), libraries); };

    if (op == QLatin1String("libadd")) {
        const QString name = Str(in, "name");
        // The name is judged before the count, so a bad name in a full device reports the name's
        // code.
        int code = CheckName(libraries, name, 0);
        if (code == 0 && libraries.size() >= MaxLibraries)
            code = -14;
        if (code != 0) {
            *answer = Json(Code(code));
            return true;
        }
        // One above the highest id in use: 1, 2 and 5 give 6. Gaps are not filled, but the id of a
        // deleted last library comes back.
        int id = 1;
        for (const QJsonValue& l : libraries)
            id = qMax(id, Int(l.toObject(), "id") + 1);
        libraries.append(QJsonObject{{QStringLiteral("id"), id},
                                     {QStringLiteral("name"), name},
                                     {QStringLiteral("items"), QJsonArray()},
                                     {QStringLiteral("enabled"), true}});
        store();
        QJsonObject a = Code(0);
        a.insert(QStringLiteral("id"), id);
        *answer = Json(a);
        return true;
    }

    const int at = LibraryAt(libraries, Int(in, "library"));
    // An unknown operation is refused before an unknown library, so a call wrong in both gets -6.
    // libadd is dealt with above because it names no existing library.
    static const QStringList ops{QStringLiteral("list"), QStringLiteral("add"), QStringLiteral("delete"),
                                 QStringLiteral("update"), QStringLiteral("libdelete"), QStringLiteral("libupdate")};
    if (!ops.contains(op)) {
        *answer = Json(Code(-6));
        return true;
    }
    if (at < 0) {
        *answer = Json(Code(-7));
        return true;
    }
    QJsonObject library = libraries[at].toObject();
    if (op == QLatin1String("list")) {
        *answer = List(d, library);
        return true;
    }
    if (op == QLatin1String("libdelete")) {
        libraries.removeAt(at);
        store();
        *answer = Json(Code(0));
        return true;
    }
    if (op == QLatin1String("libupdate")) {
        const QString enabled = Str(in, "enabled");
        // Both fields are optional and change only the copy until the end, so a bad "enabled" also
        // drops a rename sent with it.
        if (in.contains(QLatin1String("name"))) {
            const int code = CheckName(libraries, Str(in, "name"), Int(library, "id"));
            if (code != 0) {
                *answer = Json(Code(code));
                return true;
            }
            library.insert(QStringLiteral("name"), Str(in, "name"));
        }
        if (in.contains(QLatin1String("enabled"))) {
            // Only the texts "true" and "false" pass; a JSON boolean reads as empty text and is
            // refused. The flag is then stored as a boolean.
            if (enabled != QLatin1String("true") && enabled != QLatin1String("false")) {
                *answer = Json(Code(-6));
                return true;
            }
            library.insert(QStringLiteral("enabled"), enabled == QLatin1String("true"));
        }
        libraries[at] = library;
        store();
        *answer = Json(Code(0));
        return true;
    }
    if (op == QLatin1String("add")) {
        const QJsonArray plates = in.value(QLatin1String("plates")).toArray();
        // A request of the wrong size is refused whole; within one of the right size each plate is
        // judged by itself, and the code stays 0 even if all are refused.
        if (plates.isEmpty() || plates.size() > MaxPlates) {
            *answer = Json(Code(-6));
            return true;
        }
        const QJsonArray refused = AddItems(d, library, plates);
        libraries[at] = library;
        store();
        QJsonObject a = Code(0);
        a.insert(QStringLiteral("refused"), refused);
        *answer = Json(a);
        return true;
    }
    *answer = op == QLatin1String("delete") ? Delete(d, library, in) : Update(library, in);
    // A refused update leaves library as it was, so storing it again changes nothing.
    libraries[at] = library;
    store();
    return true;
}

} // namespace DevSimPlateLibs
