#include "emap/EMapModule.h"

#include "core/ModuleRegistry.h"
#include "emap/PageEMapCtrlView.h"

#include <QWidget>

void RegisterEMapModule()
{
    ModuleRegistry::RegisterFactory(ModuleId::PageEMap, [](int pageId, QWidget* parent) -> QObject* { return new PageEMapCtrlView(pageId, parent); });
}
