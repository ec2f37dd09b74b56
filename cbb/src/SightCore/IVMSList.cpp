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

// The list and the array hold their items alike, one reference each; what follows is theirs
// in common.

int AddItem(QVector<IVMSData*>& items, IVMSData* data)
{
    if (!data)
        return -1;
    data->AddRef();
    items.append(data);
    return items.size();
}

void ReleaseItems(QVector<IVMSData*>& items)
{
    const QVector<IVMSData*> gone = std::exchange(items, {});
    for (IVMSData* d : gone)
        d->Release();
}

// Copies src, a container of the same kind, into self: its items duplicated, each copied with mode.
template <class Container>
int CopyItems(Container& self, QVector<IVMSData*>& items, const IVMSData* src, int mode)
{
    const Container* other = VMSDataCast<Container>(const_cast<IVMSData*>(src));
    if (!other)
        return -1;
    if (other == &self)
        return 0;
    self.Clear();
    for (IVMSData* d : other->GetTable()) {
        IVMSData* copy = d->Duplicate();
        copy->Copy(d, mode);
        items.append(copy);
    }
    return 0;
}

// The container's items replaced by those of obj's "items", where it has them.
template <class Container>
void ReplaceItemsFromJson(Container& self, const QJsonObject& obj)
{
    if (!obj.contains("items"))
        return;
    self.Clear();
    ItemsFromJson(obj.value("items").toArray(), [&self](IVMSData* d) { self.Add(d); });
}

template <class Container>
std::string JsonString(const Container& self)
{
    return QJsonDocument(self.ToJson()).toJson(QJsonDocument::Compact).toStdString();
}

template <class Container>
int LoadJson(Container& self, const std::string& json)
{
    QJsonObject obj;
    if (!ParseObject(json, obj))
        return -1;
    self.Clear();
    return self.FromJson(obj);
}

} // namespace

IVMSList::~IVMSList()
{
    Clear();
}

int IVMSList::Add(IVMSData* data, bool, bool)
{
    return AddItem(m_items, data);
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
    ReleaseItems(m_items);
}

int IVMSList::Copy(const IVMSData* src, int mode)
{
    return CopyItems<IVMSList>(*this, m_items, src, mode);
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
    ReplaceItemsFromJson(*this, obj);
    return 0;
}

std::string IVMSList::ToJsonString() const
{
    return JsonString(*this);
}

int IVMSList::LoadJsonString(const std::string& json)
{
    return LoadJson(*this, json);
}

IVMSArray::~IVMSArray()
{
    Clear();
}

int IVMSArray::Add(IVMSData* data)
{
    return AddItem(m_items, data);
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
    ReleaseItems(m_items);
}

int IVMSArray::Copy(const IVMSData* src, int mode)
{
    return CopyItems<IVMSArray>(*this, m_items, src, mode);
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
    ReplaceItemsFromJson(*this, obj);
    return 0;
}

std::string IVMSArray::ToJsonString() const
{
    return JsonString(*this);
}

int IVMSArray::LoadJsonString(const std::string& json)
{
    return LoadJson(*this, json);
}
