/*
 * Binds the PageMonitorProject class to its module id in the registry.
 */
#include "cruise/CruiseModule.h"

#include "core/ModuleRegistry.h"
#include "cruise/PageMonitorProject.h"

void RegisterCruiseModule()
{
    ModuleRegistry::RegisterPageClass<PageMonitorProject>(ModuleId::PageMonitorProject);
}
