#include "groups/GroupsModule.h"

#include "core/ModuleRegistry.h"
#include "groups/PageGroupManager.h"

#include <QWidget>

void RegisterGroupsModule()
{
    ModuleRegistry::RegisterFactory(ModuleId::PageGroupManager, [](int, QWidget* parent) -> QObject* { return new PageGroupManager(parent); });
}
