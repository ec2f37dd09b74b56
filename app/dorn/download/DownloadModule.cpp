#include "download/DownloadModule.h"

#include "core/ModuleRegistry.h"
#include "download/DownLoadDialog.h"

void RegisterDownloadModule()
{
    ModuleRegistry::RegisterWidgetClass<DownLoadDialog>(ModuleId::DownLoadDialog);
}
