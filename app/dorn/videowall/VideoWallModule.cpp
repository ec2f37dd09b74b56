/*
 * Ties the video wall page class to its module id in the registry.
 */
#include "videowall/VideoWallModule.h"

#include "core/ModuleRegistry.h"
#include "videowall/PageVideoWall.h"

void RegisterVideoWallModule()
{
    ModuleRegistry::RegisterPageClass<PageVideoWall>(ModuleId::PageVideoWall);
}
