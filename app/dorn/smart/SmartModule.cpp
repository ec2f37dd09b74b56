#include "smart/SmartModule.h"

#include "core/ModuleRegistry.h"
#include "smart/FaceSmartSearch.h"
#include "smart/FaceTabWidget.h"
#include "smart/PageAnpr.h"
#include "smart/PagePeopleCounting.h"
#include "smart/SmartDetectTabWidget.h"

#include <QWidget>

void RegisterSmartModule()
{
    ModuleRegistry::RegisterFactory(ModuleId::PagePeopleCounting, [](int pageId, QWidget* parent) -> QObject* { return new PagePeopleCounting(pageId, parent); });
    ModuleRegistry::RegisterFactory(ModuleId::PageFaceSmart, [](int pageId, QWidget* parent) -> QObject* { return new FaceTabWidget(pageId, parent); });
    ModuleRegistry::RegisterFactory(ModuleId::PageFaceSearch, [](int pageId, QWidget* parent) -> QObject* { return new FaceSmartSearch(pageId, parent); });
    ModuleRegistry::RegisterFactory(ModuleId::PageAnpr, [](int pageId, QWidget* parent) -> QObject* { return new PageAnpr(pageId, parent); });
    ModuleRegistry::RegisterFactory(ModuleId::PageSmartDetect, [](int pageId, QWidget* parent) -> QObject* { return new SmartDetectTabWidget(pageId, parent); });
}
