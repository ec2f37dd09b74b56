/*
 * Keeps one dock of real-time events and places it at the bottom of the window that holds the
 * alarm centre page. GetEventQuickAccessDock prepares the compact page and passes it to
 * AttachEventDock, which builds the dock and its title bar when none exists, wires them together
 * and then looks for the host window. Both objects sit in static guarded pointers, so later calls
 * reuse them and a destroyed one reads as null.
 */
#include "eventcenter/EventQuickAccessDock.h"

#include "eventcenter/EQADockWidget.h"
#include "eventcenter/EQATitleBar.h"
#include "eventcenter/PageEventRealtime.h"
#include "eventcenter/RealtimeEventStore.h"

#include <SightInfra/Applicatioin.h>
#include <SightInfra/PageMainWindow.h>

#include <QLayout>
#include <QPointer>

namespace {
constexpr int kEventCenterPageId = 108;

QPointer<EQADockWidget>& Dock()
{
    static QPointer<EQADockWidget> dock;
    return dock;
}
} // namespace

QDockWidget* GetEventQuickAccessDock()
{
    static QPointer<PageEventRealtime> page;
    // QPointer turns null when the page is destroyed, so the set-up below runs once for each page
    // made, not on each call.
    if (!page) {
        page = new PageEventRealtime(nullptr, true);
        page->SetLate(true);
        page->setContentsMargins(0, 0, 0, 0);
        if (page->layout())
            page->layout()->setContentsMargins(0, 0, 0, 0);
        // The dock's copy of the list is compact: no detail area, filter bar or page navigator.
        page->SetCompactLayout();
        page->SetDockMode(true);
        page->ShowDetailArea(false);
        page->ShowFilterBar(false);
        page->ShowNavigator(false);
    }
    return AttachEventDock(page);
}

QDockWidget* AttachEventDock(QWidget* page)
{
    if (!page)
        return nullptr;
    QPointer<EQADockWidget>& dock = Dock();
    if (!dock) {
        dock = new EQADockWidget(nullptr);
        auto* bar = new EQATitleBar(dock);
        dock->SetTitleBar(bar);
        dock->setWidget(page);
        dock->setFloating(false);
        dock->setAllowedAreas(Qt::BottomDockWidgetArea);
        // Masks out only the two flags that let the user drag or float the dock; the other
        // features stay as they were.
        dock->setFeatures(dock->features() & ~(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable));
        // Only a PageEventRealtime is wired to the title bar's buttons; the cast gives null for
        // another widget, which is docked without these connections.
        if (auto* realtime = qobject_cast<PageEventRealtime*>(page)) {
            QObject::connect(bar, &EQATitleBar::OnClear, realtime, &PageEventRealtime::OnEventClear);
            QObject::connect(bar, &EQATitleBar::OnStopAudio, realtime, &PageEventRealtime::OnStopAudio);
            QObject::connect(bar, &EQATitleBar::OnBatch, realtime, &PageEventRealtime::OnEventBatchHandle);
            QObject::connect(bar, &EQATitleBar::OnAlarmPreview, realtime, &PageEventRealtime::OnAlarmPreview);
            QObject::connect(bar, &EQATitleBar::OnStopAlarmUpdate, realtime, &PageEventRealtime::OnStopAlarmUpdate);
            QObject::connect(realtime, &PageEventRealtime::OnSigEvtData, bar, &EQATitleBar::OnEvtData);
        }
        // Outside the cast on purpose of scope: the bar hears that the store was cleared whatever
        // page the dock holds.
        QObject::connect(RealtimeEventStore::Instance(), &RealtimeEventStore::EventsCleared, bar,
                         &EQATitleBar::OnMsgCleared);
        dock->Collapse();
    }

    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    // qobject_cast of null is null, so a missing application, or a main window of another type,
    // ends at the null return below. A dock built above is kept in Dock() for the next call.
    auto* appWindow = qobject_cast<INFRA::PageMainWindow*>(app ? app->GetMainWindow() : nullptr);
    QObject* eventPage = appWindow ? appWindow->GetPage(kEventCenterPageId) : nullptr;
    if (!eventPage)
        return nullptr;
    // The dock belongs to the topmost main window above the alarm centre page (an auxiliary
    // window may hold it), else to the application's main window.
    QMainWindow* host = appWindow;
    if (auto* widget = qobject_cast<QWidget*>(eventPage)) {
        // The walk does not stop at the first match, so the last one found, the outermost, wins: a
        // page in window A nested in window B gives B.
        for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
            if (auto* window = qobject_cast<QMainWindow*>(up))
                host = window;
        }
    }
    // Runs on each successful call, not only for a new dock, so the host found this time is the
    // one that gets it.
    host->addDockWidget(Qt::BottomDockWidgetArea, dock);
    return dock;
}
