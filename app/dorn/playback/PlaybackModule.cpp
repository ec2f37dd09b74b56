/*
 * Binds two page classes to their module ids, so that the registry knows both playback pages.
 */
#include "playback/PlaybackModule.h"

#include "core/ModuleRegistry.h"
#include "playback/PagePlaybackNew.h"
#include "PagePlaybackFrame.h"

void RegisterPlaybackModule()
{
    ModuleRegistry::RegisterPageClass<PagePlaybackNew>(ModuleId::PagePlayback);
    ModuleRegistry::RegisterPageClass<PagePlaybackFrame>(ModuleId::PagePlaybackClassic);
}
