#include "smart/SmartModule.h"

#include "core/ModuleRegistry.h"
#include "smart/FaceSmartSearch.h"
#include "smart/FaceTabWidget.h"
#include "smart/PageAnpr.h"
#include "smart/PagePeopleCounting.h"
#include "smart/SmartDetectTabWidget.h"

void RegisterSmartModule()
{
    ModuleRegistry::RegisterPageClass<PagePeopleCounting>(ModuleId::PagePeopleCounting);
    ModuleRegistry::RegisterPageClass<FaceTabWidget>(ModuleId::PageFaceSmart);
    ModuleRegistry::RegisterPageClass<FaceSmartSearch>(ModuleId::PageFaceSearch);
    ModuleRegistry::RegisterPageClass<PageAnpr>(ModuleId::PageAnpr);
    ModuleRegistry::RegisterPageClass<SmartDetectTabWidget>(ModuleId::PageSmartDetect);
}
