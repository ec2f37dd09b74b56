/*
 * Packs the elements of a list into a compact little-endian byte string and reads it back.
 * PackItems writes a header and a count, then for each element its type and either JSON text from
 * the caller's callback or its bare field values. The values carry no names: writer and reader
 * rely on VisitFields going through the fields in the same order, and a digest sent with the first
 * field-coded element of each type proves that. UnpackItems accepts the whole string or nothing.
 */
#include "DornWireBinary.h"

#include <SightCore/VMSField.h>

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtEndian>

#include <cstring>

namespace DornWire {

namespace {

// Three letters identify the form and the last byte is its version. UnpackItems checks them apart,
// so a version mismatch gets its own message.
constexpr char Magic[4] = {'D', 'W', 'B', 1};
// Stands in the length position for a null string, which keeps it distinct from an empty one,
// whose length is 0.
constexpr quint32 NullText = 0xFFFFFFFFu;
// These values are part of the byte form and must stay the same on both ends.
enum Kind : quint8 { Fields = 0, Json = 1 };

// Field kinds as the digest names them.
enum FieldKind : quint8 { Bool = 1, Int, Unsigned, Int64, UInt64, Double, Text, Bytes, IntList, UIntList, TextList, Nested };

// Appends values without padding or tags, so each call here must be matched by the Reader call of
// the same name, in the same order.
class Writer
{
public:
    QByteArray out;

    void Raw(const void* data, int size) { out.append(static_cast<const char*>(data), size); }
    template <class T>
    void Number(T v)
    {
        // The template type sets the width on the wire, which is why callers cast to fixed-width
        // types first.
        char bytes[sizeof(T)];
        qToLittleEndian(v, bytes);
        Raw(bytes, int(sizeof(T)));
    }
    void Double(double v)
    {
        // The bit pattern is sent as an integer, so the value survives exactly, NaN payloads
        // included, and gets the same byte order treatment.
        quint64 bits = 0;
        memcpy(&bits, &v, sizeof bits);
        Number(bits);
    }
    void Text(const QString& s)
    {
        if (s.isNull()) {
            Number(NullText);
            return;
        }
        // The length counts UTF-16 units, not bytes: "abc" writes 3 and then 6 bytes.
        Number(quint32(s.size()));
        const int at = out.size();
        out.resize(at + s.size() * 2);
        qToLittleEndian<quint16>(s.utf16(), s.size(), out.data() + at);
    }
    void Bytes(const QByteArray& b)
    {
        // There is no null marker here: a null and an empty array both write length 0 and are read
        // back as empty.
        Number(quint32(b.size()));
        Raw(b.constData(), b.size());
    }
};

// Walks a borrowed buffer that must outlive it. Failure is sticky: after the first shortfall each
// read yields a zero or empty value and does not advance, so callers may read a whole object and
// test ok() once at the end.
class Reader
{
public:
    Reader(const char* data, int size) : m_p(data), m_end(data + size) {}

    bool ok() const { return m_ok; }
    bool AtEnd() const { return m_p == m_end; }
    void Fail() { m_ok = false; }
    // Whether n more bytes are there; a shortfall fails the whole read.
    bool Has(qint64 n)
    {
        // Compares with the bytes left instead of computing m_p + n, which could point beyond the
        // buffer.
        if (!m_ok || n < 0 || n > m_end - m_p)
            m_ok = false;
        return m_ok;
    }
    template <class T>
    T Number()
    {
        if (!Has(qint64(sizeof(T))))
            return T();
        const T v = qFromLittleEndian<T>(m_p);
        m_p += sizeof(T);
        return v;
    }
    double Double()
    {
        const quint64 bits = Number<quint64>();
        double v = 0;
        memcpy(&v, &bits, sizeof v);
        return v;
    }
    QString Text()
    {
        const quint32 n = Number<quint32>();
        if (n == NullText || !m_ok)
            return QString();
        // Widened before doubling: a length of 0x80000000 times 2 would wrap to 0 in 32 bits and
        // pass the check.
        if (!Has(qint64(n) * 2))
            return QString();
        QString s(int(n), Qt::Uninitialized);
        qFromLittleEndian<quint16>(m_p, n, s.data());
        m_p += qint64(n) * 2;
        return s;
    }
    QByteArray Bytes()
    {
        const quint32 n = Number<quint32>();
        if (!Has(n))
            return QByteArray();
        QByteArray b(m_p, int(n));
        m_p += n;
        return b;
    }
    // A count of elements of at least minSize bytes each, checked against what is left.
    int Count(int minSize)
    {
        const quint32 n = Number<quint32>();
        // Stops a forged or damaged count before memory is reserved for it. With 100 bytes left
        // and a minimum of 4, a count of 25 passes, while 26 fails the read and returns 0.
        return Has(qint64(n) * minSize) ? int(n) : 0;
    }

private:
    const char* m_p;
    const char* m_end;
    bool m_ok = true;
};

// FNV-1a over the names and kinds of a type's fields, in visiting order.
class DigestVisitor final : public IVMSFieldVisitor
{
public:
    // The 32-bit FNV offset basis; Mix multiplies by the matching prime. Both ends must use the
    // same constants.
    quint32 digest = 2166136261u;
    void Add(const char* key, FieldKind kind)
    {
        for (const char* c = key; *c; ++c)
            Mix(quint8(*c));
        // The zero byte closes the name, so the end of a name cannot run into the kind that
        // follows.
        Mix(0);
        Mix(kind);
    }
    void Mix(quint8 b)
    {
        digest ^= b;
        digest *= 16777619u;
    }
    // Only the name and the overload chosen count; the value is not looked at. Renaming,
    // reordering or retyping a field therefore changes the digest, as does adding one.
    void Visit(const char* k, bool&) override { Add(k, Bool); }
    void Visit(const char* k, int&) override { Add(k, Int); }
    void Visit(const char* k, unsigned&) override { Add(k, Unsigned); }
    void Visit(const char* k, qint64&) override { Add(k, Int64); }
    void Visit(const char* k, quint64&) override { Add(k, UInt64); }
    void Visit(const char* k, double&) override { Add(k, Double); }
    void Visit(const char* k, QString&) override { Add(k, Text); }
    void Visit(const char* k, QByteArray&) override { Add(k, Bytes); }
    void Visit(const char* k, QList<int>&) override { Add(k, IntList); }
    void Visit(const char* k, QList<unsigned>&) override { Add(k, UIntList); }
    void Visit(const char* k, QStringList&) override { Add(k, TextList); }
    void Visit(const char* k, QJsonValue&) override { Add(k, Nested); }
};

// Lets both sides compare field layouts: the sender takes it from a filled object, the receiver
// from a newly created one, so VisitFields must visit the same fields whatever their values.
quint32 Digest(const IVMSData* obj)
{
    DigestVisitor v;
    // Visiting reads the fields only.
    const_cast<IVMSData*>(obj)->VisitFields(v);
    return v.digest;
}

// The keys are ignored, as position alone identifies a value. Each overload must write exactly
// what its counterpart in ReadVisitor consumes.
class WriteVisitor final : public IVMSFieldVisitor
{
public:
    explicit WriteVisitor(Writer& w) : w(w) {}
    Writer& w;
    void Visit(const char*, bool& v) override { w.Number(quint8(v ? 1 : 0)); }
    void Visit(const char*, int& v) override { w.Number(qint32(v)); }
    void Visit(const char*, unsigned& v) override { w.Number(quint32(v)); }
    void Visit(const char*, qint64& v) override { w.Number(v); }
    void Visit(const char*, quint64& v) override { w.Number(v); }
    void Visit(const char*, double& v) override { w.Double(v); }
    void Visit(const char*, QString& v) override { w.Text(v); }
    void Visit(const char*, QByteArray& v) override { w.Bytes(v); }
    void Visit(const char*, QList<int>& v) override
    {
        w.Number(quint32(v.size()));
        for (int x : v)
            w.Number(qint32(x));
    }
    void Visit(const char*, QList<unsigned>& v) override
    {
        w.Number(quint32(v.size()));
        for (unsigned x : v)
            w.Number(quint32(x));
    }
    void Visit(const char*, QStringList& v) override
    {
        w.Number(quint32(v.size()));
        for (const QString& s : v)
            w.Text(s);
    }
    void Visit(const char*, QJsonValue& v) override
    {
        // Undefined and null have tags of their own because JSON text cannot tell them apart.
        if (v.isUndefined()) {
            w.Number(quint8(0));
        } else if (v.isNull()) {
            w.Number(quint8(1));
        } else {
            w.Number(quint8(2));
            // A JSON document holds an array or an object at its top, so the value is wrapped in a
            // one-element array to let plain numbers and strings through.
            w.Bytes(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
        }
    }
};

// Assigns straight into the object's fields. After a shortfall the remaining fields get zero or
// empty values, so the object must be thrown away unless the reader is still ok.
class ReadVisitor final : public IVMSFieldVisitor
{
public:
    explicit ReadVisitor(Reader& r) : r(r) {}
    Reader& r;
    void Visit(const char*, bool& v) override { v = r.Number<quint8>() != 0; }
    void Visit(const char*, int& v) override { v = r.Number<qint32>(); }
    void Visit(const char*, unsigned& v) override { v = r.Number<quint32>(); }
    void Visit(const char*, qint64& v) override { v = r.Number<qint64>(); }
    void Visit(const char*, quint64& v) override { v = r.Number<quint64>(); }
    void Visit(const char*, double& v) override { v = r.Double(); }
    void Visit(const char*, QString& v) override { v = r.Text(); }
    void Visit(const char*, QByteArray& v) override { v = r.Bytes(); }
    void Visit(const char*, QList<int>& v) override
    {
        v.clear();
        // Count has already proved that n times 4 bytes are there, so the loop below needs no
        // check of its own.
        const int n = r.Count(4);
        v.reserve(n);
        for (int i = 0; i < n; ++i)
            v.append(r.Number<qint32>());
    }
    void Visit(const char*, QList<unsigned>& v) override
    {
        v.clear();
        const int n = r.Count(4);
        v.reserve(n);
        for (int i = 0; i < n; ++i)
            v.append(r.Number<quint32>());
    }
    void Visit(const char*, QStringList& v) override
    {
        v.clear();
        // Each text takes at least its 4-byte length, so this is only a lower bound; the loop must
        // still stop at the first text that is cut short.
        const int n = r.Count(4);
        v.reserve(n);
        for (int i = 0; i < n && r.ok(); ++i)
            v.append(r.Text());
    }
    void Visit(const char*, QJsonValue& v) override
    {
        const quint8 tag = r.Number<quint8>();
        if (tag == 0) {
            v = QJsonValue(QJsonValue::Undefined);
        } else if (tag == 1) {
            v = QJsonValue();
        } else if (tag == 2) {
            // On a short read this parses an empty array, which is no JSON array, and the read is
            // marked as failed again without harm.
            const QJsonDocument doc = QJsonDocument::fromJson(r.Bytes());
            if (!doc.isArray() || doc.array().size() != 1)
                r.Fail();
            else
                v = doc.array().at(0);
        } else {
            r.Fail();
        }
    }
};

} // namespace

QByteArray PackItems(const QVector<IVMSData*>& items, const std::function<QByteArray(const IVMSData*)>& jsonForm)
{
    Writer w;
    w.Raw(Magic, 4);
    int count = 0;
    // Null entries are skipped below, so they must not be counted: the reader expects exactly this
    // many elements. A list of nulls packs to 8 bytes, the header and a count of 0.
    for (IVMSData* item : items)
        count += item ? 1 : 0;
    w.Number(quint32(count));
    QHash<int, bool> described;
    for (IVMSData* item : items) {
        if (!item)
            continue;
        const int type = item->GetObjectID();
        w.Number(qint32(type));
        // May run a nested PackItems for an element that is itself a list; that call has its own
        // Writer and its own set of described types.
        const QByteArray json = jsonForm(item);
        if (!json.isEmpty()) {
            w.Number(quint8(Json));
            w.Bytes(json);
            continue;
        }
        w.Number(quint8(Fields));
        // Sent once per type, ahead of its first field-coded element. For field-coded types 7, 7,
        // 9 a digest precedes the first and third elements only; JSON elements do not count as
        // describing their type.
        if (!described.contains(type)) {
            described.insert(type, true);
            w.Number(Digest(item));
        }
        WriteVisitor v(w);
        item->VisitFields(v);
    }
    return w.out;
}

bool UnpackItems(const QByteArray& bytes, QVector<KelRefPtr<IVMSData>>* items, QString* error,
                 const std::function<KelRefPtr<IVMSData>(const QByteArray&)>& readJson)
{
    items->clear();
    // Every failure goes through here, so elements already read are dropped and the caller sees
    // none. The error pointer must not be null; it is written only on failure.
    auto refuse = [&](const QString& why) {
        items->clear();
        *error = why;
        return false;
    };
    if (bytes.size() < 4 || memcmp(bytes.constData(), Magic, 3) != 0)
        return refuse(QStringLiteral("not a list of this protocol"));
    if (bytes.at(3) != Magic[3])
        return refuse(QStringLiteral("list form version %1, this build reads version %2")
                          .arg(int(quint8(bytes.at(3))))
                          .arg(int(Magic[3])));
    Reader r(bytes.constData() + 4, bytes.size() - 4);
    // Each element takes at least its type and kind.
    const int count = r.Count(5);
    if (!r.ok())
        return refuse(QStringLiteral("the element count exceeds the list"));
    items->reserve(count);
    QHash<int, bool> described;
    for (int i = 0; i < count; ++i) {
        const int type = r.Number<qint32>();
        const quint8 kind = r.Number<quint8>();
        if (!r.ok())
            return refuse(QStringLiteral("element %1 is cut short").arg(i));
        if (kind == Json) {
            KelRefPtr<IVMSData> item = readJson(r.Bytes());
            // The type is stated twice, before the element and inside its JSON, and both must
            // agree.
            if (!r.ok() || !item || item->GetObjectID() != type)
                return refuse(QStringLiteral("element %1 (type %2) is no object of that type").arg(i).arg(type));
            items->append(item);
            continue;
        }
        if (kind != Fields)
            return refuse(QStringLiteral("element %1 has the unknown kind %2").arg(i).arg(kind));
        KelRefPtr<IVMSData> item = KelRefPtr<IVMSData>::Adopt(VMSCreateObject(type));
        // Bare fields would leave such an object incomplete, so it is accepted only in JSON form.
        if (!item || item->HasDataBeyondFields())
            return refuse(QStringLiteral("element %1 has a type this build does not send as fields (%2)").arg(i).arg(type));
        if (!described.contains(type)) {
            const quint32 digest = r.Number<quint32>();
            // Checked before any field is read, since a different layout would make the following
            // bytes be taken for the wrong fields.
            if (!r.ok() || digest != Digest(item.Get()))
                return refuse(QStringLiteral("the fields of type %1 differ from this build's").arg(type));
            described.insert(type, true);
        }
        ReadVisitor v(r);
        item->VisitFields(v);
        if (!r.ok())
            return refuse(QStringLiteral("element %1 (type %2) is cut short").arg(i).arg(type));
        // Clears the flag so that values just read do not count as changes to be saved.
        item->SetDirty(false);
        items->append(item);
    }
    // Leftover bytes mean that writer and reader disagree about the layout, so even a list that
    // read without error is refused.
    if (!r.AtEnd())
        return refuse(QStringLiteral("bytes follow the last element"));
    return true;
}

} // namespace DornWire
