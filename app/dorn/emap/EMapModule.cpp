/*
 * Registers the e-map page class with the module registry under ModuleId::PageEMap.
 */
#include "emap/EMapModule.h"

#include "core/ModuleRegistry.h"
#include "emap/PageEMapCtrlView.h"

void RegisterEMapModule()
{
    ModuleRegistry::RegisterPageClass<PageEMapCtrlView>(ModuleId::PageEMap);
}
