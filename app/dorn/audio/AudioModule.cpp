#include "audio/AudioModule.h"

#include "core/ModuleRegistry.h"
#include "audio/PageBroadcast.h"

#include <QWidget>

void RegisterAudioModule()
{
    ModuleRegistry::RegisterFactory(ModuleId::PageBroadcast, [](int pageId, QWidget* parent) -> QObject* { return new PageBroadcast(pageId, parent); });
}
