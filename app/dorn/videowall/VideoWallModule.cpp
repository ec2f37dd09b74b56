#include "videowall/VideoWallModule.h"

#include "core/ModuleRegistry.h"
#include "videowall/PageVideoWall.h"

#include <QWidget>

void RegisterVideoWallModule()
{
    ModuleRegistry::RegisterFactory(ModuleId::PageVideoWall, [](int pageId, QWidget* parent) -> QObject* { return new PageVideoWall(pageId, parent); });
}
