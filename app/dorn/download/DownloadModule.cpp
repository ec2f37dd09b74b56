#include "download/DownloadModule.h"

#include "core/ModuleRegistry.h"
#include "download/DownLoadDialog.h"

#include <QWidget>

void RegisterDownloadModule()
{
    ModuleRegistry::RegisterFactory(ModuleId::DownLoadDialog, [](int, QWidget* parent) -> QObject* { return new DownLoadDialog(parent); });
}
