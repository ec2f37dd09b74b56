#include "ptz/PtzModule.h"

#include "core/ModuleRegistry.h"
#include "ptz/PageMonitorProject.h"

void RegisterPtzModule()
{
    ModuleRegistry::RegisterPageClass<PageMonitorProject>(ModuleId::PageMonitorProject);
}
