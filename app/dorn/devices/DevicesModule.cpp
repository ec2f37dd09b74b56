#include "devices/DevicesModule.h"

#include "core/ModuleRegistry.h"
#include "devices/DevManagerForm.h"

void RegisterDevicesModule()
{
    ModuleRegistry::RegisterWidgetClass<DevManagerForm>(ModuleId::DevManagerForm);
}
