/*
 * Turns layout ids into panel layouts, taking custom ones from the server and the rest from the
 * predefined set. CruiseTaskLayout builds on CruiseLayout for custom layouts and applies its own
 * fallback.
 */
#include "cruise/CruiseLayouts.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataView.h>
#include <SightInfra/Applicatioin.h>

INFRA::VideoPanelLayout CruiseLayout(unsigned id, bool predefined)
{
    if (!predefined) {
        INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
        // Adopt takes over the reference of the fetched object, which is released when this block
        // ends.
        auto stored = KelRefPtr<IVMSDataPanelLayout>::Adopt(VMSDataCast<IVMSDataPanelLayout>(
            app ? DornGetVMSObject(app->GetServerHandle(), VMSType::Layout, id) : nullptr));
        INFRA::VideoPanelLayout layout;
        if (stored) {
            // Without a stored object this is skipped and the empty layout goes back, which
            // CruiseTaskLayout detects with IsValidLayout.
            layout.CopyFrom(stored.Get());
            layout.SetSysLayout(false);
            layout.SetLayoutId(int(id));
        }
        return layout;
    }
    const int wanted = INFRA::VideoPanelLayout::IsValidDefaultLayoutId(int(id)) ? int(id) : 16;
    return INFRA::VideoPanelLayout::GetPredefinedLayout(wanted);
}

INFRA::VideoPanelLayout CruiseTaskLayout(const IVMSDataCruiseTask* task)
{
    if (!task)
        return INFRA::VideoPanelLayout::GetPredefinedLayout(4);
    if (task->IsUserDefined()) {
        // A custom layout that is gone shows the task in the layout of 4.
        const INFRA::VideoPanelLayout custom = CruiseLayout(task->GetLayout(), false);
        return custom.IsValidLayout() ? custom : INFRA::VideoPanelLayout::GetPredefinedLayout(4);
    }
    // Checked here rather than through CruiseLayout, whose fallback for an unknown id is 16
    // instead of 4.
    const int id = int(task->GetLayout());
    return INFRA::VideoPanelLayout::IsValidDefaultLayoutId(id) ? INFRA::VideoPanelLayout::GetPredefinedLayout(id)
                                                              : INFRA::VideoPanelLayout::GetPredefinedLayout(4);
}
