#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSList.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <utility>

namespace {

QJsonObject ItemsToJson(QJsonObject obj, int type, const QVector<IVMSData*>& items)
{
    QJsonArray a;
    for (IVMSData* d : items) {
        QJsonObject o = d->ToJson();
        o.insert("objtype", d->GetObjectID());
        a.append(o);
    }
    obj.insert("objtype", type);
    obj.insert("items", a);
    return obj;
}

// Rebuilds the elements of a list or array; elements of unknown types are skipped.
template <class Add>
void ItemsFromJson(const QJsonArray& items, Add add)
{
    for (const QJsonValue& v : items) {
        const QJsonObject o = v.toObject();
        IVMSData* d = VMSCreateObject(o.value("objtype").toInt(-1));
        if (!d)
            continue;
        d->FromJson(o);
        add(d);
        d->Release();
    }
}

bool ParseObject(const std::string& json, QJsonObject& out)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    out = doc.object();
    return true;
}

} // namespace

IVMSList::~IVMSList()
{
    Clear();
}

int IVMSList::Add(IVMSData* data, bool, bool)
{
    if (!data)
        return -1;
    data->AddRef();
    m_items.append(data);
    return m_items.size();
}

IVMSData* IVMSList::GetDataByIndex(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

IVMSData* IVMSList::GetData(unsigned id, int objectType) const
{
    for (IVMSData* d : m_items) {
        if (d->GetID() == id && (objectType == 0 || d->GetObjectID() == objectType))
            return d;
    }
    return nullptr;
}

int IVMSList::Del(IVMSData* data)
{
    return DelAt(m_items.indexOf(data));
}

int IVMSList::DelAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return -1;
    m_items.takeAt(index)->Release();
    return 0;
}

int IVMSList::Get(IVMSArray& out, int, bool) const
{
    for (IVMSData* d : m_items)
        out.Add(d);
    return m_items.size();
}

void IVMSList::Clear()
{
    const QVector<IVMSData*> items = std::exchange(m_items, {});
    for (IVMSData* d : items)
        d->Release();
}

int IVMSList::Copy(const IVMSData* src, int mode)
{
    const IVMSList* other = VMSDataCast<IVMSList>(const_cast<IVMSData*>(src));
    if (!other)
        return -1;
    if (other == this)
        return 0;
    Clear();
    for (IVMSData* d : other->m_items) {
        IVMSData* copy = d->Duplicate();
        copy->Copy(d, mode);
        m_items.append(copy);
    }
    return 0;
}

bool IVMSList::Equals(const IVMSData* other) const
{
    const IVMSList* o = VMSDataCast<IVMSList>(const_cast<IVMSData*>(other));
    if (!o || o->GetID() != GetID() || o->m_items.size() != m_items.size())
        return false;
    for (int i = 0; i < m_items.size(); ++i) {
        if (!m_items.at(i)->Equals(o->m_items.at(i)))
            return false;
    }
    return true;
}

IVMSData* IVMSList::Duplicate() const
{
    IVMSList* copy = new IVMSList();
    copy->Copy(this);
    return copy;
}

QJsonObject IVMSList::ToJson() const
{
    return ItemsToJson(IVMSData::ToJson(), GetObjectID(), m_items);
}

int IVMSList::FromJson(const QJsonObject& obj)
{
    IVMSData::FromJson(obj);
    if (obj.contains("items")) {
        Clear();
        ItemsFromJson(obj.value("items").toArray(), [this](IVMSData* d) { Add(d); });
    }
    return 0;
}

std::string IVMSList::ToJsonString() const
{
    return QJsonDocument(ToJson()).toJson(QJsonDocument::Compact).toStdString();
}

int IVMSList::LoadJsonString(const std::string& json)
{
    QJsonObject obj;
    if (!ParseObject(json, obj))
        return -1;
    Clear();
    return FromJson(obj);
}

IVMSArray::~IVMSArray()
{
    Clear();
}

int IVMSArray::Add(IVMSData* data)
{
    if (!data)
        return -1;
    data->AddRef();
    m_items.append(data);
    return m_items.size();
}

int IVMSArray::Insert(int index, IVMSData* data)
{
    if (!data || index < 0 || index > m_items.size())
        return -1;
    data->AddRef();
    m_items.insert(index, data);
    return m_items.size();
}

IVMSData* IVMSArray::Get(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

int IVMSArray::Get(IVMSList* out, bool) const
{
    if (!out)
        return -1;
    for (IVMSData* d : m_items)
        out->Add(d);
    return m_items.size();
}

int IVMSArray::Set(int index, IVMSData* data)
{
    if (!data || index < 0 || index >= m_items.size())
        return -1;
    data->AddRef();
    std::exchange(m_items[index], data)->Release();
    return 0;
}

int IVMSArray::Delete(IVMSData* data)
{
    const int i = m_items.indexOf(data);
    if (i < 0)
        return -1;
    m_items.takeAt(i)->Release();
    return 0;
}

int IVMSArray::Replace(IVMSData* oldData, IVMSData* newData)
{
    return Set(m_items.indexOf(oldData), newData);
}

void IVMSArray::Clear()
{
    const QVector<IVMSData*> items = std::exchange(m_items, {});
    for (IVMSData* d : items)
        d->Release();
}

int IVMSArray::Copy(const IVMSData* src, int mode)
{
    const IVMSArray* other = VMSDataCast<IVMSArray>(const_cast<IVMSData*>(src));
    if (!other)
        return -1;
    if (other == this)
        return 0;
    Clear();
    for (IVMSData* d : other->m_items) {
        IVMSData* copy = d->Duplicate();
        copy->Copy(d, mode);
        m_items.append(copy);
    }
    return 0;
}

IVMSData* IVMSArray::Duplicate() const
{
    IVMSArray* copy = new IVMSArray();
    copy->Copy(this);
    return copy;
}

QJsonObject IVMSArray::ToJson() const
{
    return ItemsToJson(IVMSData::ToJson(), GetObjectID(), m_items);
}

int IVMSArray::FromJson(const QJsonObject& obj)
{
    IVMSData::FromJson(obj);
    if (obj.contains("items")) {
        Clear();
        ItemsFromJson(obj.value("items").toArray(), [this](IVMSData* d) { Add(d); });
    }
    return 0;
}

std::string IVMSArray::ToJsonString() const
{
    return QJsonDocument(ToJson()).toJson(QJsonDocument::Compact).toStdString();
}

int IVMSArray::LoadJsonString(const std::string& json)
{
    QJsonObject obj;
    if (!ParseObject(json, obj))
        return -1;
    Clear();
    return FromJson(obj);
}
