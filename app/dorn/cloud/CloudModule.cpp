#include "cloud/CloudModule.h"

#include "core/ModuleRegistry.h"
#include "cloud/CloudAccountDialog.h"

#include <QWidget>

void RegisterCloudModule()
{
    ModuleRegistry::RegisterFactory(ModuleId::CloudAccountDialog, [](int, QWidget* parent) -> QObject* { return new CloudAccountDialog(parent); });
}
