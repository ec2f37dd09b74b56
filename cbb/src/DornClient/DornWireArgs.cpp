/*
 * Turns the objects of a call into JSON and back. PutObject writes type and id, then either an
 * object's fields with whatever Extra adds, or a container's elements through PutElements;
 * MakeObject and FillObject reverse this. Elements go through PackItems and UnpackItems, which
 * call back into this code for those that need JSON, so nested containers recurse. Three
 * thread-local pointers, set by the scope classes, decide whether packed elements sit inside the
 * JSON or in numbered blocks beside it.
 */
#include "DornWireArgs.h"

#include "DornWireBinary.h"

#include <PellEvent/PellEvent.h>
#include <SightCore/IVMSArray.h>

#include <QJsonDocument>
#include <QLoggingCategory>

#include <cstring>
#include <set>
#include <type_traits>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcDornLink)

namespace DornWire {

namespace {

// Both ends must agree on these keys. An object uses "j" and sometimes "v"; a container uses
// exactly one of "items", "b" (base64 text) or "k" (a block's index).
const QString TypeKey = QStringLiteral("t");
const QString IdKey = QStringLiteral("i");
const QString FieldsKey = QStringLiteral("j");
const QString ItemsKey = QStringLiteral("items");
const QString ValueKey = QStringLiteral("v");
const QString PackedKey = QStringLiteral("b");
const QString BlockKey = QStringLiteral("k");

// Borrowed pointers, one set per thread. Null means no scope is active: lists are then written
// inline, and a list that names a block is refused.
thread_local QVector<QByteArray>* t_sink = nullptr;
thread_local QVector<QByteArray>* t_replyBlocks = nullptr;
thread_local const QVector<QByteArray>* t_source = nullptr;

// Records kept beside the field list as plain structures (the log item and the log command)
// travel as their bytes: both ends of a connection are builds of this library.
template <class T>
QJsonValue RawPut(const T& value)
{
    // The bytes are copied as they lie in memory, which is only defined for trivially copyable
    // types.
    static_assert(std::is_trivially_copyable<T>::value, "plain records only");
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(&value), int(sizeof(T))).toBase64());
}

template <class T>
void RawTake(T* value, const QJsonValue& v)
{
    // A record of another size is ignored and the target keeps its old value, so a differing
    // structure layout cannot overrun or half-fill it.
    const QByteArray bytes = QByteArray::fromBase64(v.toString().toLatin1());
    if (bytes.size() == int(sizeof(T)))
        memcpy(static_cast<void*>(value), bytes.constData(), sizeof(T));
}

QJsonArray Texts(const std::set<QString>& set)
{
    QJsonArray a;
    for (const QString& s : set)
        a.append(s);
    return a;
}

QJsonArray Numbers(const std::set<unsigned>& set)
{
    QJsonArray a;
    for (unsigned n : set)
        a.append(double(n));
    return a;
}

// What of an object its JSON form leaves out, or null.
QJsonValue Extra(const IVMSData* obj)
{
    if (const auto* log = dynamic_cast<const IVMSDataLOG*>(obj))
        return RawPut(log->GetValue());
    if (const auto* cmd = dynamic_cast<const IVMSCmdLOG*>(obj))
        return RawPut(cmd->GetValue());
    if (const auto* q = dynamic_cast<const IVMSEventQuery*>(obj)) {
        // A query keeps its time range, filter sets and masks outside its fields, so they travel
        // as a nested object. The unsigned numbers fit a double exactly.
        return QJsonObject{{QStringLiteral("s"), RawPut(q->GetTimeS())},
                           {QStringLiteral("e"), RawPut(q->GetTimeE())},
                           {QStringLiteral("guid"), Texts(q->GetTableGuid())},
                           {QStringLiteral("addr"), Texts(q->GetTableAddr())},
                           {QStringLiteral("dev"), Numbers(q->GetTableDevId())},
                           {QStringLiteral("src"), Numbers(q->GetEventSRC())},
                           {QStringLiteral("code"), Numbers(q->GetEventName())},
                           {QStringLiteral("handled"), q->GetHandleStatus()},
                           {QStringLiteral("prio"), double(q->GetPriorityMask())}};
    }
    return QJsonValue();
}

void TakeExtra(IVMSData* obj, const QJsonValue& v)
{
    // An object sent without extra data keeps what it holds.
    if (v.isNull() || v.isUndefined())
        return;
    if (auto* log = dynamic_cast<IVMSDataLOG*>(obj)) {
        RawTake(&log->GetValue(), v);
    } else if (auto* cmd = dynamic_cast<IVMSCmdLOG*>(obj)) {
        RawTake(&cmd->GetValue(), v);
    } else if (auto* q = dynamic_cast<IVMSEventQuery*>(obj)) {
        const QJsonObject o = v.toObject();
        RawTake(&q->GetTimeS(), o.value(QStringLiteral("s")));
        RawTake(&q->GetTimeE(), o.value(QStringLiteral("e")));
        // Each set is emptied before it is refilled, so the received filter replaces the old one
        // instead of merging with it; a missing key leaves the set empty.
        q->GetTableGuid().clear();
        for (const QJsonValue& t : o.value(QStringLiteral("guid")).toArray())
            q->GetTableGuid().insert(t.toString());
        q->GetTableAddr().clear();
        for (const QJsonValue& t : o.value(QStringLiteral("addr")).toArray())
            q->GetTableAddr().insert(t.toString());
        q->GetTableDevId().clear();
        for (const QJsonValue& n : o.value(QStringLiteral("dev")).toArray())
            q->GetTableDevId().insert(unsigned(n.toDouble()));
        q->GetEventSRC().clear();
        for (const QJsonValue& n : o.value(QStringLiteral("src")).toArray())
            q->GetEventSRC().insert(unsigned(n.toDouble()));
        q->GetEventName().clear();
        for (const QJsonValue& n : o.value(QStringLiteral("code")).toArray())
            q->GetEventName().insert(unsigned(n.toDouble()));
        q->SetHandleStatus(o.value(QStringLiteral("handled")).toInt());
        q->SetPriorityMask(unsigned(o.value(QStringLiteral("prio")).toDouble()));
    }
}

bool IsContainer(const IVMSData* obj)
{
    return dynamic_cast<const IVMSList*>(obj) || dynamic_cast<const IVMSArray*>(obj);
}

// The JSON text of an element that its fields alone do not carry, else nothing.
QByteArray ElementJson(const IVMSData* item)
{
    // An empty result is the signal to PackItems that the element can go as bare fields. Logs,
    // queries and nested containers give JSON text instead.
    if (!item->HasDataBeyondFields() && !IsContainer(item) && Extra(item).isNull())
        return QByteArray();
    return QJsonDocument(PutObject(item).toObject()).toJson(QJsonDocument::Compact);
}

KelRefPtr<IVMSData> ElementFromJson(const QByteArray& text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    // Null makes UnpackItems refuse the whole list.
    return doc.isObject() ? MakeObject(doc.object()) : nullptr;
}

// The elements of a list or array: in the compact form (DornWireBinary.h), or as JSON objects
// (a peer may send either). False, with a warning, for elements this build does not read.
bool TakeElements(const QJsonObject& o, QVector<KelRefPtr<IVMSData>>* elements)
{
    elements->clear();
    const QJsonValue packed = o.value(PackedKey);
    const QJsonValue block = o.value(BlockKey);
    if (packed.isString() || block.isDouble()) {
        QString why;
        // A value that is not a whole number gives -1 and so fails the range test below.
        const int index = block.toInt(-1);
        if (block.isDouble() && (!t_source || index < 0 || index >= t_source->size())) {
            qCWarning(lcDornLink) << "a list from the connection names a block its message does not carry";
            return false;
        }
        const QByteArray bytes = block.isDouble() ? t_source->at(index)
                                                  : QByteArray::fromBase64(packed.toString().toLatin1());
        if (DornWire::UnpackItems(bytes, elements, &why, &ElementFromJson))
            return true;
        qCWarning(lcDornLink) << "a list from the connection was refused:" << why;
        return false;
    }
    // In this form an element that cannot be made is skipped and the rest are kept, while the
    // compact form refuses the whole list for one bad element.
    for (const QJsonValue& v : o.value(ItemsKey).toArray()) {
        KelRefPtr<IVMSData> item = MakeObject(v);
        if (item)
            elements->append(item);
    }
    return true;
}

void PutElements(QJsonObject& o, const QVector<IVMSData*>& elements)
{
    if (elements.isEmpty()) {
        o.insert(ItemsKey, QJsonArray());
        return;
    }
    // Packing must come before the sink's size is read: a nested list appends its own block while
    // the outer one is packed. For a list holding one filled list, the inner block gets index 0
    // and the outer one index 1.
    QByteArray packed = DornWire::PackItems(elements, &ElementJson);
    if (t_sink) {
        o.insert(BlockKey, t_sink->size());
        t_sink->append(std::move(packed));
        return;
    }
    o.insert(PackedKey, QString::fromLatin1(packed.toBase64()));
}

} // namespace

// Scopes nest: each one saves the pointer it replaces and its destructor restores it, so they must
// end in reverse order on the thread that made them. The vector is not owned and must outlive the
// scope. Passing null switches back to inline base64 for the time being.
BlockSink::BlockSink(QVector<QByteArray>* blocks) : m_previous(t_sink)
{
    t_sink = blocks;
}

BlockSink::~BlockSink()
{
    t_sink = m_previous;
}

// Only notes where the reply's blocks belong. PutObject does not look at this pointer; InvokeImpl
// reads it through Current after the call has returned and opens a BlockSink on it for the out
// values.
ReplyBlocks::ReplyBlocks(QVector<QByteArray>* blocks) : m_previous(t_replyBlocks)
{
    t_replyBlocks = blocks;
}

ReplyBlocks::~ReplyBlocks()
{
    t_replyBlocks = m_previous;
}

QVector<QByteArray>* ReplyBlocks::Current()
{
    return t_replyBlocks;
}

BlockSource::BlockSource(const QVector<QByteArray>* blocks) : m_previous(t_source)
{
    t_source = blocks;
}

BlockSource::~BlockSource()
{
    t_source = m_previous;
}

QJsonValue PutObject(const IVMSData* obj)
{
    if (!obj)
        return QJsonValue();
    QJsonObject o{{TypeKey, obj->GetObjectID()}, {IdKey, double(obj->GetID())}};
    // Containers are tested first, because their elements take the place of the field object.
    if (const auto* list = dynamic_cast<const IVMSList*>(obj)) {
        PutElements(o, list->GetTable());
    } else if (const auto* array = dynamic_cast<const IVMSArray*>(obj)) {
        PutElements(o, array->GetTable());
    } else {
        o.insert(FieldsKey, obj->ToJson());
        const QJsonValue extra = Extra(obj);
        if (!extra.isNull())
            o.insert(ValueKey, extra);
    }
    return o;
}

KelRefPtr<IVMSData> MakeObject(const QJsonValue& value)
{
    if (!value.isObject())
        return nullptr;
    const QJsonObject o = value.toObject();
    KelRefPtr<IVMSData> obj = KelRefPtr<IVMSData>::Adopt(VMSCreateObject(o.value(TypeKey).toInt()));
    // A half-filled object is dropped here, so the caller gets a complete object or null.
    if (!obj || !FillObject(obj.Get(), value))
        return nullptr;
    return obj;
}

// On false the target may be partly updated: elements before the failing one have already been
// filled, and its id has not been set.
bool FillObject(IVMSData* obj, const QJsonValue& value)
{
    const QJsonObject o = value.toObject();
    if (auto* list = dynamic_cast<IVMSList*>(obj)) {
        QVector<KelRefPtr<IVMSData>> items;
        if (!TakeElements(o, &items))
            return false;
        // With 2 elements held and 5 received, the first two are updated and the other three
        // appended. With 3 held and 1 received, the last two stay as they are; nothing is removed.
        const int kept = std::min(list->GetCount(), int(items.size()));
        // The caller's elements stay (a call may have set their ids); the rest is appended.
        for (int i = 0; i < kept; ++i) {
            IVMSData* mine = list->GetDataByIndex(i);
            // A pair of different types is left alone: the caller's element keeps its content and
            // the received one is not appended either.
            if (!mine || mine->GetObjectID() != items.at(i)->GetObjectID())
                continue;
            // Fields alone describe this element, so a plain copy is enough. Otherwise the
            // received one is put back into JSON and filled in recursively, which lets a nested
            // list keep its own element objects too.
            if (ElementJson(mine).isEmpty()) {
                mine->Copy(items.at(i).Get());
                mine->SetDirty(false);
            } else if (!FillObject(mine, PutObject(items.at(i).Get()))) {
                return false;
            }
        }
        for (int i = kept; i < items.size(); ++i)
            list->Add(items.at(i).Get());
    } else if (auto* array = dynamic_cast<IVMSArray*>(obj)) {
        // Arrays are what a call reads (queries): the sent elements replace the held ones.
        QVector<KelRefPtr<IVMSData>> items;
        if (!TakeElements(o, &items))
            return false;
        array->Clear();
        for (const KelRefPtr<IVMSData>& item : qAsConst(items))
            array->Add(item.Get());
    } else {
        obj->FromJson(o.value(FieldsKey).toObject());
        TakeExtra(obj, o.value(ValueKey));
        // Filling from the wire is not an edit, so the flag is cleared afterwards.
        obj->SetDirty(false);
    }
    // Containers send no field object, so the id travels under its own key; if that is absent the
    // id becomes 0.
    obj->SetID(unsigned(o.value(IdKey).toDouble()));
    return true;
}

} // namespace DornWire
