#include "cruise/CruiseLayouts.h"

#include <SightCore/VMSDataTypes.h>

INFRA::VideoPanelLayout CruiseTaskLayout(const IVMSDataCruiseTask* task)
{
    // Custom layouts come with the live view's layout editor; until one is stored the task shows
    // in the layout of 4.
    if (!task || task->IsUserDefined())
        return INFRA::VideoPanelLayout::GetPredefinedLayout(4);
    const int id = int(task->GetLayout());
    return INFRA::VideoPanelLayout::IsValidDefaultLayoutId(id) ? INFRA::VideoPanelLayout::GetPredefinedLayout(id)
                                                              : INFRA::VideoPanelLayout::GetPredefinedLayout(4);
}
