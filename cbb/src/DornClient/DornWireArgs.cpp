#include "DornWireArgs.h"

#include <SightCore/IVMSArray.h>

#include <algorithm>

namespace DornWire {

namespace {

const QString TypeKey = QStringLiteral("t");
const QString IdKey = QStringLiteral("i");
const QString FieldsKey = QStringLiteral("j");
const QString ItemsKey = QStringLiteral("items");

} // namespace

QJsonValue PutObject(const IVMSData* obj)
{
    if (!obj)
        return QJsonValue();
    QJsonObject o{{TypeKey, obj->GetObjectID()}, {IdKey, double(obj->GetID())}};
    if (const auto* list = dynamic_cast<const IVMSList*>(obj)) {
        QJsonArray items;
        for (IVMSData* item : list->GetTable())
            items.append(PutObject(item));
        o.insert(ItemsKey, items);
    } else {
        o.insert(FieldsKey, obj->ToJson());
    }
    return o;
}

KelRefPtr<IVMSData> MakeObject(const QJsonValue& value)
{
    if (!value.isObject())
        return nullptr;
    const QJsonObject o = value.toObject();
    KelRefPtr<IVMSData> obj = KelRefPtr<IVMSData>::Adopt(VMSCreateObject(o.value(TypeKey).toInt()));
    if (!obj)
        return nullptr;
    FillObject(obj.Get(), value);
    return obj;
}

void FillObject(IVMSData* obj, const QJsonValue& value)
{
    const QJsonObject o = value.toObject();
    if (auto* list = dynamic_cast<IVMSList*>(obj)) {
        const QJsonArray items = o.value(ItemsKey).toArray();
        const int kept = std::min(list->GetCount(), int(items.size()));
        // The caller's elements stay (a call may have set their ids); the rest is appended.
        for (int i = 0; i < kept; ++i) {
            IVMSData* mine = list->GetDataByIndex(i);
            if (mine && mine->GetObjectID() == items.at(i).toObject().value(TypeKey).toInt())
                FillObject(mine, items.at(i));
        }
        for (int i = kept; i < items.size(); ++i) {
            KelRefPtr<IVMSData> item = MakeObject(items.at(i));
            if (item)
                list->Add(item.Get());
        }
    } else {
        // Containers read their elements from their fields: they start empty.
        if (auto* array = dynamic_cast<IVMSArray*>(obj))
            array->Clear();
        obj->FromJson(o.value(FieldsKey).toObject());
        obj->SetDirty(false);
    }
    obj->SetID(unsigned(o.value(IdKey).toDouble()));
}

} // namespace DornWire
