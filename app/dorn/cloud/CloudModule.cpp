#include "cloud/CloudModule.h"

#include "core/ModuleRegistry.h"
#include "cloud/CloudAccountDialog.h"

void RegisterCloudModule()
{
    ModuleRegistry::RegisterWidgetClass<CloudAccountDialog>(ModuleId::CloudAccountDialog);
}
