/*
 * Ties the RecordManager page to its module id in the registry.
 */
#include "record/RecordModule.h"

#include "core/ModuleRegistry.h"
#include "record/RecordManager.h"

void RegisterRecordModule()
{
    ModuleRegistry::RegisterWidgetClass<RecordManager>(ModuleId::RecordManager);
}
