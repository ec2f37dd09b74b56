#include "settings/SettingsModule.h"

#include "core/ModuleRegistry.h"
#include "settings/PageLogManager.h"
#include "settings/PageUserManage.h"
#include "settings/SysConfig.h"

#include <QWidget>

void RegisterSettingsModule()
{
    ModuleRegistry::RegisterFactory(ModuleId::PageUserManage, [](int, QWidget* parent) -> QObject* { return new PageUserManage(parent); });
    ModuleRegistry::RegisterFactory(ModuleId::SysConfig, [](int, QWidget* parent) -> QObject* { return new SysConfig(parent); });
    ModuleRegistry::RegisterFactory(ModuleId::PageLogManager, [](int, QWidget* parent) -> QObject* { return new PageLogManager(parent); });
}
