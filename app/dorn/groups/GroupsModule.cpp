#include "groups/GroupsModule.h"

#include "core/ModuleRegistry.h"
#include "groups/GroupChanWidget.h"
#include "groups/PageGroupManager.h"

void RegisterGroupsModule()
{
    ModuleRegistry::RegisterWidgetClass<PageGroupManager>(ModuleId::PageGroupManager);
    // The picker's owner is the page that embeds it (its parent).
    ModuleRegistry::RegisterFactory(ModuleId::GroupChanWidget, [](int, QWidget* parent) -> QObject* {
        return new GroupChanWidget(parent, parent);
    });
}
