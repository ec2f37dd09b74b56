#include "ptz/PtzModule.h"

#include "core/ModuleRegistry.h"
#include "ptz/PageMonitorProject.h"

#include <QWidget>

void RegisterPtzModule()
{
    ModuleRegistry::RegisterFactory(ModuleId::PageMonitorProject, [](int pageId, QWidget* parent) -> QObject* { return new PageMonitorProject(pageId, parent); });
}
