#include <SightCore/IVMSData.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QVarLengthArray>

namespace {

class ToJsonVisitor final : public IVMSFieldVisitor
{
public:
    QJsonObject obj;
    void Visit(const char* k, bool& v) override { obj.insert(QLatin1String(k), v); }
    void Visit(const char* k, int& v) override { obj.insert(QLatin1String(k), v); }
    void Visit(const char* k, unsigned& v) override { obj.insert(QLatin1String(k), static_cast<qint64>(v)); }
    void Visit(const char* k, qint64& v) override { obj.insert(QLatin1String(k), QString::number(v)); }
    void Visit(const char* k, quint64& v) override { obj.insert(QLatin1String(k), QString::number(v)); }
    void Visit(const char* k, double& v) override { obj.insert(QLatin1String(k), v); }
    void Visit(const char* k, QString& v) override { obj.insert(QLatin1String(k), v); }
    void Visit(const char* k, QByteArray& v) override { obj.insert(QLatin1String(k), QString::fromLatin1(v.toBase64())); }
    void Visit(const char* k, QList<int>& v) override
    {
        QJsonArray a;
        for (int x : v) a.append(x);
        obj.insert(QLatin1String(k), a);
    }
    void Visit(const char* k, QList<unsigned>& v) override
    {
        QJsonArray a;
        for (unsigned x : v) a.append(static_cast<qint64>(x));
        obj.insert(QLatin1String(k), a);
    }
    void Visit(const char* k, QStringList& v) override { obj.insert(QLatin1String(k), QJsonArray::fromStringList(v)); }
    void Visit(const char* k, QJsonValue& v) override { obj.insert(QLatin1String(k), v); }
};

// Reads the keys present in the object; absent keys leave the field as it is.
class FromJsonVisitor final : public IVMSFieldVisitor
{
public:
    explicit FromJsonVisitor(const QJsonObject& o) : obj(o) {}
    const QJsonObject& obj;

    static qint64 ToInt64(const QJsonValue& v)
    {
        return v.isString() ? v.toString().toLongLong() : static_cast<qint64>(v.toDouble());
    }
    // One look-up per field, with the key as it stands (no key string built).
    bool Find(const char* k, QJsonValue* out) const
    {
        const auto it = obj.constFind(QLatin1String(k));
        if (it == obj.constEnd())
            return false;
        *out = it.value();
        return true;
    }
    void Visit(const char* k, bool& v) override { QJsonValue j; if (Find(k, &j)) v = j.toVariant().toBool(); }
    void Visit(const char* k, int& v) override { QJsonValue j; if (Find(k, &j)) v = static_cast<int>(ToInt64(j)); }
    void Visit(const char* k, unsigned& v) override { QJsonValue j; if (Find(k, &j)) v = static_cast<unsigned>(ToInt64(j)); }
    void Visit(const char* k, qint64& v) override { QJsonValue j; if (Find(k, &j)) v = ToInt64(j); }
    void Visit(const char* k, quint64& v) override
    {
        QJsonValue j;
        if (Find(k, &j))
            v = j.isString() ? j.toString().toULongLong() : static_cast<quint64>(j.toDouble());
    }
    void Visit(const char* k, double& v) override { QJsonValue j; if (Find(k, &j)) v = j.toDouble(); }
    void Visit(const char* k, QString& v) override { QJsonValue j; if (Find(k, &j)) v = j.toString(); }
    void Visit(const char* k, QByteArray& v) override
    {
        QJsonValue j;
        if (Find(k, &j)) v = QByteArray::fromBase64(j.toString().toLatin1());
    }
    void Visit(const char* k, QList<int>& v) override
    {
        QJsonValue j;
        if (!Find(k, &j)) return;
        v.clear();
        for (const QJsonValue& x : j.toArray()) v.append(x.toInt());
    }
    void Visit(const char* k, QList<unsigned>& v) override
    {
        QJsonValue j;
        if (!Find(k, &j)) return;
        v.clear();
        for (const QJsonValue& x : j.toArray()) v.append(static_cast<unsigned>(ToInt64(x)));
    }
    void Visit(const char* k, QStringList& v) override
    {
        QJsonValue j;
        if (!Find(k, &j)) return;
        v.clear();
        for (const QJsonValue& x : j.toArray()) v.append(x.toString());
    }
    void Visit(const char* k, QJsonValue& v) override { QJsonValue j; if (Find(k, &j)) v = j; }
};

class ResetVisitor final : public IVMSFieldVisitor
{
public:
    void Visit(const char*, bool& v) override { v = false; }
    void Visit(const char*, int& v) override { v = 0; }
    void Visit(const char*, unsigned& v) override { v = 0; }
    void Visit(const char*, qint64& v) override { v = 0; }
    void Visit(const char*, quint64& v) override { v = 0; }
    void Visit(const char*, double& v) override { v = 0; }
    void Visit(const char*, QString& v) override { v.clear(); }
    void Visit(const char*, QByteArray& v) override { v.clear(); }
    void Visit(const char*, QList<int>& v) override { v.clear(); }
    void Visit(const char*, QList<unsigned>& v) override { v.clear(); }
    void Visit(const char*, QStringList& v) override { v.clear(); }
    void Visit(const char*, QJsonValue& v) override { v = QJsonValue(); }
};

// Field-by-field copy and comparison: the first visit records where each field of one object
// lives, the second walks the other object's fields in the same order. Two objects of one type id
// list the same fields in the same order; a mismatch (a foreign class under a taken id) is caught
// and the caller falls back to the JSON form.
enum class FieldKind : unsigned char { Bool, Int, Uint, Int64, Uint64, Double, String, Bytes, Ints, Uints, Strings, Json };

struct FieldRef
{
    const char* key;
    FieldKind kind;
    void* p;
};

class CollectVisitor final : public IVMSFieldVisitor
{
public:
    QVarLengthArray<FieldRef, 64> refs;
    void Visit(const char* k, bool& v) override { refs.append({k, FieldKind::Bool, &v}); }
    void Visit(const char* k, int& v) override { refs.append({k, FieldKind::Int, &v}); }
    void Visit(const char* k, unsigned& v) override { refs.append({k, FieldKind::Uint, &v}); }
    void Visit(const char* k, qint64& v) override { refs.append({k, FieldKind::Int64, &v}); }
    void Visit(const char* k, quint64& v) override { refs.append({k, FieldKind::Uint64, &v}); }
    void Visit(const char* k, double& v) override { refs.append({k, FieldKind::Double, &v}); }
    void Visit(const char* k, QString& v) override { refs.append({k, FieldKind::String, &v}); }
    void Visit(const char* k, QByteArray& v) override { refs.append({k, FieldKind::Bytes, &v}); }
    void Visit(const char* k, QList<int>& v) override { refs.append({k, FieldKind::Ints, &v}); }
    void Visit(const char* k, QList<unsigned>& v) override { refs.append({k, FieldKind::Uints, &v}); }
    void Visit(const char* k, QStringList& v) override { refs.append({k, FieldKind::Strings, &v}); }
    void Visit(const char* k, QJsonValue& v) override { refs.append({k, FieldKind::Json, &v}); }
};

// Walks the fields of a second object against the recorded ones; Op(kind, T& mine, T& theirs).
template <class Op>
class PairVisitor final : public IVMSFieldVisitor
{
public:
    PairVisitor(const CollectVisitor& other, Op op) : m_other(other), m_op(op) {}
    bool Matched() const { return m_ok && m_next == m_other.refs.size(); }

    void Visit(const char* k, bool& v) override { Pair(k, FieldKind::Bool, v); }
    void Visit(const char* k, int& v) override { Pair(k, FieldKind::Int, v); }
    void Visit(const char* k, unsigned& v) override { Pair(k, FieldKind::Uint, v); }
    void Visit(const char* k, qint64& v) override { Pair(k, FieldKind::Int64, v); }
    void Visit(const char* k, quint64& v) override { Pair(k, FieldKind::Uint64, v); }
    void Visit(const char* k, double& v) override { Pair(k, FieldKind::Double, v); }
    void Visit(const char* k, QString& v) override { Pair(k, FieldKind::String, v); }
    void Visit(const char* k, QByteArray& v) override { Pair(k, FieldKind::Bytes, v); }
    void Visit(const char* k, QList<int>& v) override { Pair(k, FieldKind::Ints, v); }
    void Visit(const char* k, QList<unsigned>& v) override { Pair(k, FieldKind::Uints, v); }
    void Visit(const char* k, QStringList& v) override { Pair(k, FieldKind::Strings, v); }
    void Visit(const char* k, QJsonValue& v) override { Pair(k, FieldKind::Json, v); }

private:
    template <class T>
    void Pair(const char* key, FieldKind kind, T& mine)
    {
        if (!m_ok)
            return;
        if (m_next >= m_other.refs.size() || m_other.refs[m_next].kind != kind ||
            qstrcmp(m_other.refs[m_next].key, key) != 0) {
            m_ok = false;
            return;
        }
        m_op(key, mine, *static_cast<T*>(m_other.refs[m_next++].p));
    }

    const CollectVisitor& m_other;
    Op m_op;
    int m_next = 0;
    bool m_ok = true;
};

template <class Op>
bool VisitPairs(IVMSData* mine, const IVMSData* theirs, Op op)
{
    CollectVisitor collect;
    // Visiting does not change the object; the visitor interface is shared with the writers.
    const_cast<IVMSData*>(theirs)->VisitFields(collect);
    PairVisitor<Op> pair(collect, op);
    mine->VisitFields(pair);
    return pair.Matched();
}

} // namespace

IVMSData::IVMSData(int objectType) : m_objectType(objectType) {}

void IVMSData::VisitFields(IVMSFieldVisitor& visitor)
{
    visitor.Visit("id", m_id);
}

QJsonObject IVMSData::ToJson() const
{
    ToJsonVisitor v;
    // Visiting does not change the object; the visitor interface is shared with the readers.
    const_cast<IVMSData*>(this)->VisitFields(v);
    return v.obj;
}

int IVMSData::FromJson(const QJsonObject& obj)
{
    FromJsonVisitor v(obj);
    VisitFields(v);
    return 0;
}

std::string IVMSData::ToJsonString() const
{
    return QJsonDocument(ToJson()).toJson(QJsonDocument::Compact).toStdString();
}

int IVMSData::LoadJsonString(const std::string& json)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return -1;
    return FromJson(doc.object());
}

IVMSData* IVMSData::Duplicate() const
{
    IVMSData* copy = CreateEmpty();
    copy->Copy(this);
    return copy;
}

int IVMSData::Copy(const IVMSData* src, int)
{
    if (!src || src->GetObjectID() != GetObjectID())
        return -1;
    if (src == this)
        return 0;
    const bool copied = !HasDataBeyondFields() &&
                        VisitPairs(this, src, [](const char*, auto& mine, const auto& theirs) { mine = theirs; });
    if (!copied) {
        Clear();
        FromJson(src->ToJson());
    }
    m_dirty = src->m_dirty;
    m_flags = src->m_flags;
    return 0;
}

bool IVMSData::Equals(const IVMSData* other) const
{
    if (!other || other->GetObjectID() != GetObjectID())
        return false;
    bool same = true;
    if (!HasDataBeyondFields() &&
        VisitPairs(const_cast<IVMSData*>(this), other,
                   [&](const char*, const auto& mine, const auto& theirs) { same = same && mine == theirs; }))
        return same;
    return other->ToJson() == ToJson();
}

bool IVMSData::EqualsNoState(const IVMSData* other) const
{
    if (!other || other->GetObjectID() != GetObjectID())
        return false;
    const QStringList stateKeys = StateKeys();
    bool same = true;
    if (!HasDataBeyondFields() &&
        VisitPairs(const_cast<IVMSData*>(this), other, [&](const char* key, const auto& mine, const auto& theirs) {
            if (same && !(mine == theirs))
                same = stateKeys.contains(QLatin1String(key));
        }))
        return same;
    QJsonObject mine = ToJson();
    QJsonObject theirs = other->ToJson();
    for (const QString& key : StateKeys()) {
        mine.remove(key);
        theirs.remove(key);
    }
    return mine == theirs;
}

bool IVMSData::EqualsByKey(const IVMSData* other) const
{
    return other && other->GetObjectID() == GetObjectID() && other->GetID() == GetID();
}

bool IVMSData::IsCompatible(const IVMSData* other) const
{
    return other && other->GetObjectID() == GetObjectID();
}

int IVMSData::Exchange(QJsonObject& node, bool save)
{
    if (!save)
        return FromJson(node);
    const QJsonObject mine = ToJson();
    for (auto it = mine.begin(); it != mine.end(); ++it)
        node.insert(it.key(), it.value());
    return 0;
}

void IVMSData::Clear()
{
    ResetVisitor v;
    VisitFields(v);
}

unsigned IVMSData::GetRelateDataID(int) const
{
    return 0;
}
