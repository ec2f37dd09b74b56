#include "playback/PlaybackModule.h"

#include "core/ModuleRegistry.h"
#include "playback/PagePlaybackNew.h"

void RegisterPlaybackModule()
{
    ModuleRegistry::RegisterPageClass<PagePlaybackNew>(ModuleId::PagePlayback);
}
