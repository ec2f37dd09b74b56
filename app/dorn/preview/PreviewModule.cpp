#include "preview/PreviewModule.h"

#include "core/ModuleRegistry.h"
#include "preview/PagePreview.h"

#include <QWidget>

void RegisterPreviewModule()
{
    ModuleRegistry::RegisterFactory(ModuleId::PagePreview, [](int pageId, QWidget* parent) -> QObject* { return new PagePreview(pageId, parent); });
}
