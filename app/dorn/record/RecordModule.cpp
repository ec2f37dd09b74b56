#include "record/RecordModule.h"

#include "core/ModuleRegistry.h"
#include "record/RecordManager.h"

#include <QWidget>

void RegisterRecordModule()
{
    ModuleRegistry::RegisterFactory(ModuleId::RecordManager, [](int, QWidget* parent) -> QObject* { return new RecordManager(parent); });
}
