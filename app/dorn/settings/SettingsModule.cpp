/*
 * Ties three widget classes to their ModuleId values through a template call, which is why their
 * headers are included here.
 */
#include "settings/SettingsModule.h"

#include "core/ModuleRegistry.h"
#include "settings/PageLogManager.h"
#include "settings/PageUserManage.h"
#include "settings/SysConfig.h"

void RegisterSettingsModule()
{
    ModuleRegistry::RegisterWidgetClass<PageUserManage>(ModuleId::PageUserManage);
    ModuleRegistry::RegisterWidgetClass<SysConfig>(ModuleId::SysConfig);
    ModuleRegistry::RegisterWidgetClass<PageLogManager>(ModuleId::PageLogManager);
}
