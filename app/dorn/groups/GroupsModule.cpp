#include "groups/GroupsModule.h"

#include "core/ModuleRegistry.h"
#include "groups/PageGroupManager.h"

void RegisterGroupsModule()
{
    ModuleRegistry::RegisterWidgetClass<PageGroupManager>(ModuleId::PageGroupManager);
}
