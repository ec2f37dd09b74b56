#include "devices/DevicesModule.h"

#include "core/ModuleRegistry.h"
#include "devices/DevManagerForm.h"

#include <QWidget>

void RegisterDevicesModule()
{
    ModuleRegistry::RegisterFactory(ModuleId::DevManagerForm, [](int, QWidget* parent) -> QObject* { return new DevManagerForm(parent); });
}
