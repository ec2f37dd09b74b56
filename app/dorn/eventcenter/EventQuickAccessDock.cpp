#include "eventcenter/EventQuickAccessDock.h"

#include "eventcenter/PageEventRealtime.h"

#include "SightInfra/Applicatioin.h"
#include "SightInfra/PageMainWindow.h"

#include <QDockWidget>
#include <QPointer>

namespace {
constexpr int kEventCenterPageId = 108;
}

QDockWidget* GetEventQuickAccessDock()
{
    static QPointer<QDockWidget> dock;
    if (dock)
        return dock;

    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    auto* appWindow = qobject_cast<INFRA::PageMainWindow*>(app ? app->GetMainWindow() : nullptr);
    if (!appWindow)
        return nullptr;
    QObject* eventPage = appWindow->GetPage(kEventCenterPageId);
    if (!eventPage)
        return nullptr;

    // The dock belongs to the window that shows the event centre, which may be an auxiliary one.
    QMainWindow* host = appWindow;
    if (auto* widget = qobject_cast<QWidget*>(eventPage)) {
        if (auto* top = qobject_cast<QMainWindow*>(INFRA::PageMainWindow::GetWidgetAncestor(widget)))
            host = top;
    }

    auto* page = new PageEventRealtime(nullptr, true);
    page->setContentsMargins(0, 0, 0, 0);
    // The dock's copy of the list is compact: no detail area, filter bar or page navigator.
    page->SetCompactLayout();
    page->SetDockMode(true);
    page->ShowDetailArea(false);
    page->ShowFilterBar(false);
    page->ShowNavigator(false);

    dock = new QDockWidget(host);
    dock->setObjectName(QStringLiteral("EventQuickAccessDock"));
    auto* titleBar = new QWidget(dock);
    titleBar->setObjectName(QStringLiteral("EventDockTitleBar"));
    titleBar->setFixedHeight(24);
    dock->setTitleBarWidget(titleBar);
    dock->setFeatures(QDockWidget::DockWidgetClosable);
    dock->setAllowedAreas(Qt::BottomDockWidgetArea);
    dock->setFloating(false);
    dock->setWidget(page);
    // It starts collapsed to its title bar; expanded it is 320 pixels high.
    page->hide();
    page->setMaximumHeight(320);
    host->addDockWidget(Qt::BottomDockWidgetArea, dock);
    return dock;
}
