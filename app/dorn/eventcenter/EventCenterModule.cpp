/*
 * Connects the event centre's classes to the core's module registry under ModuleId keys. Page and
 * widget classes are handed over as types, the facility as a factory that creates a parentless
 * object, and the dock, pop-up and download services as hooks. Each hook takes one QObject and
 * returns one, so actions with no object to hand back return null. The lambdas capture nothing:
 * what they work on arrives as the argument or comes from a free or class-wide function.
 */
#include "eventcenter/EventCenterModule.h"

#include "core/ModuleRegistry.h"
#include "eventcenter/AlarmPopup.h"
#include "eventcenter/EventManager.h"
#include "eventcenter/EventQuickAccessDock.h"
#include "eventcenter/EventVideoDownload.h"
#include "eventcenter/PageEventCenter.h"
#include "eventcenter/PageEventServerManager.h"
#include "eventcenter/VMSFacility.h"

#include <QDockWidget>
#include <QWidget>

void RegisterEventCenterModule()
{
    ModuleRegistry::RegisterPageClass<PageEventCenter>(ModuleId::PageEventCenter);
    ModuleRegistry::RegisterWidgetClass<EventManager>(ModuleId::EventManager);
    ModuleRegistry::RegisterWidgetClass<PageEventServerManager>(ModuleId::PageEventServerManager);
    // The services have no parent widget: the application owns them.
    ModuleRegistry::RegisterFactory(ModuleId::Facility,
                                    [](int, QWidget*) -> QObject* { return new VMSFacility(nullptr); });
    ModuleRegistry::RegisterHook(ModuleId::EventQuickAccessDock,
                                 [](QObject*) -> QObject* { return GetEventQuickAccessDock(); });
    ModuleRegistry::RegisterHook(ModuleId::AlarmPopupGet,
                                 [](QObject*) -> QObject* { return AlarmPopup::GetInstance(); });
    // qobject_cast yields null for a null parent or one that is not a widget, and CreateInstance
    // is then passed null. The instance is fetched only after creation, so the caller gets the
    // result of this very call.
    ModuleRegistry::RegisterHook(ModuleId::AlarmPopupCreate, [](QObject* parent) -> QObject* {
        AlarmPopup::CreateInstance(qobject_cast<QWidget*>(parent));
        return AlarmPopup::GetInstance();
    });
    ModuleRegistry::RegisterHook(ModuleId::AlarmPopupDestroy, [](QObject*) -> QObject* {
        AlarmPopup::DestroyInstance();
        return nullptr;
    });
    ModuleRegistry::RegisterHook(ModuleId::EventDownloadReceiver, [](QObject* receiver) -> QObject* {
        EventVideoDownload::SetDownloadReceiver(receiver);
        return nullptr;
    });
}
