// Small helpers the e-map page's source files share: a group's item of a record, new records,
// and the item rights and object types of the map's items.
#pragma once

#include "emap/PageEMapCtrlView.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/VMSPermWidget.h>

namespace EMapCtrlSupport {

// A group's video or alarm-in item, or null.
inline IVMSDataGRPItem* GroupItem(IVMSData* d)
{
    if (!d || (d->GetObjectID() != VMSType::GroupVideoItem && d->GetObjectID() != VMSType::GroupAlarmInItem))
        return nullptr;
    return static_cast<IVMSDataGRPItem*>(d);
}

template <class T>
KelRefPtr<T> Make()
{
    return KelRefPtr<T>::Adopt(T::CreateObject());
}

inline __AolAct ItemAct(unsigned id, unsigned groupId, unsigned alarm)
{
    __AolAct a;
    a.kind = 1;
    a.a = id;
    a.b = groupId;
    a.c = alarm;
    return a;
}

inline bool MayUse(unsigned id, unsigned groupId, bool alarm)
{
    return INFRA::VMSPermWidget::VerifyUserPermission(UA_EMap, ItemAct(id, groupId, alarm ? 1 : 0), nullptr);
}

inline int ItemObjectType(int kind)
{
    switch (kind) {
    case 1: return VMSType::GroupVideoItem;
    case 2: return VMSType::GroupAlarmInItem;
    case 3: return VMSType::MapBinder;
    default: return 0;
    }
}

} // namespace EMapCtrlSupport
