/*
 * Registers PagePreview with the module registry as the page class for ModuleId::PagePreview.
 */
#include "preview/PreviewModule.h"

#include "core/ModuleRegistry.h"
#include "preview/PagePreview.h"

void RegisterPreviewModule()
{
    ModuleRegistry::RegisterPageClass<PagePreview>(ModuleId::PagePreview);
}
