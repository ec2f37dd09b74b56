#include "playback/PlaybackModule.h"

#include "core/ModuleRegistry.h"
#include "playback/PagePlaybackNew.h"

#include <QWidget>

void RegisterPlaybackModule()
{
    ModuleRegistry::RegisterFactory(ModuleId::PagePlayback, [](int pageId, QWidget* parent) -> QObject* { return new PagePlaybackNew(pageId, parent); });
}
