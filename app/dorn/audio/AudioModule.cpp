/*
 * Ties the broadcast page's class to its id in the registry.
 */
#include "audio/AudioModule.h"

#include "core/ModuleRegistry.h"
#include "audio/PageBroadcast.h"

void RegisterAudioModule()
{
    ModuleRegistry::RegisterPageClass<PageBroadcast>(ModuleId::PageBroadcast);
}
