#include <SightCore/IVMSData.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace {

class ToJsonVisitor final : public IVMSFieldVisitor
{
public:
    QJsonObject obj;
    void Visit(const char* k, bool& v) override { obj.insert(k, v); }
    void Visit(const char* k, int& v) override { obj.insert(k, v); }
    void Visit(const char* k, unsigned& v) override { obj.insert(k, static_cast<qint64>(v)); }
    void Visit(const char* k, qint64& v) override { obj.insert(k, QString::number(v)); }
    void Visit(const char* k, quint64& v) override { obj.insert(k, QString::number(v)); }
    void Visit(const char* k, double& v) override { obj.insert(k, v); }
    void Visit(const char* k, QString& v) override { obj.insert(k, v); }
    void Visit(const char* k, QByteArray& v) override { obj.insert(k, QString::fromLatin1(v.toBase64())); }
    void Visit(const char* k, QList<int>& v) override
    {
        QJsonArray a;
        for (int x : v) a.append(x);
        obj.insert(k, a);
    }
    void Visit(const char* k, QList<unsigned>& v) override
    {
        QJsonArray a;
        for (unsigned x : v) a.append(static_cast<qint64>(x));
        obj.insert(k, a);
    }
    void Visit(const char* k, QStringList& v) override { obj.insert(k, QJsonArray::fromStringList(v)); }
    void Visit(const char* k, QJsonValue& v) override { obj.insert(k, v); }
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
    void Visit(const char* k, bool& v) override { if (obj.contains(k)) v = obj.value(k).toVariant().toBool(); }
    void Visit(const char* k, int& v) override { if (obj.contains(k)) v = static_cast<int>(ToInt64(obj.value(k))); }
    void Visit(const char* k, unsigned& v) override { if (obj.contains(k)) v = static_cast<unsigned>(ToInt64(obj.value(k))); }
    void Visit(const char* k, qint64& v) override { if (obj.contains(k)) v = ToInt64(obj.value(k)); }
    void Visit(const char* k, quint64& v) override
    {
        if (!obj.contains(k)) return;
        const QJsonValue j = obj.value(k);
        v = j.isString() ? j.toString().toULongLong() : static_cast<quint64>(j.toDouble());
    }
    void Visit(const char* k, double& v) override { if (obj.contains(k)) v = obj.value(k).toDouble(); }
    void Visit(const char* k, QString& v) override { if (obj.contains(k)) v = obj.value(k).toString(); }
    void Visit(const char* k, QByteArray& v) override
    {
        if (obj.contains(k)) v = QByteArray::fromBase64(obj.value(k).toString().toLatin1());
    }
    void Visit(const char* k, QList<int>& v) override
    {
        if (!obj.contains(k)) return;
        v.clear();
        for (const QJsonValue& x : obj.value(k).toArray()) v.append(x.toInt());
    }
    void Visit(const char* k, QList<unsigned>& v) override
    {
        if (!obj.contains(k)) return;
        v.clear();
        for (const QJsonValue& x : obj.value(k).toArray()) v.append(static_cast<unsigned>(ToInt64(x)));
    }
    void Visit(const char* k, QStringList& v) override
    {
        if (!obj.contains(k)) return;
        v.clear();
        for (const QJsonValue& x : obj.value(k).toArray()) v.append(x.toString());
    }
    void Visit(const char* k, QJsonValue& v) override { if (obj.contains(k)) v = obj.value(k); }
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
    Clear();
    FromJson(src->ToJson());
    m_dirty = src->m_dirty;
    m_flags = src->m_flags;
    return 0;
}

bool IVMSData::Equals(const IVMSData* other) const
{
    return other && other->GetObjectID() == GetObjectID() && other->ToJson() == ToJson();
}

bool IVMSData::EqualsNoState(const IVMSData* other) const
{
    if (!other || other->GetObjectID() != GetObjectID())
        return false;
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
