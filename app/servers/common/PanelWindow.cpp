#include "PanelWindow.h"

#include "WindowDrag.h"

#include <SightInfra/MessageBox.h>
#include <SightInfra/SingleApp.h>

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPushButton>
#include <QStyle>

namespace PanelWindow {

void InitTitleBar(QWidget* window, const TitleBar& bar, bool standalone, const std::function<void()>& onMinimize,
                  const std::function<void()>& onMaximize)
{
    new WindowDrag(window, bar.title, onMaximize);
    for (QPushButton* b : {bar.close, bar.maximize, bar.minimize})
        b->setFixedSize(16, 16);
    if (standalone)
        bar.close->hide();
    else
        bar.minimize->hide();
    QObject::connect(bar.close, &QPushButton::clicked, window, onMinimize);
    QObject::connect(bar.minimize, &QPushButton::clicked, window, onMinimize);
    QObject::connect(bar.maximize, &QPushButton::clicked, window, onMaximize);
}

void Minimize(QWidget* window, bool standalone)
{
    if (standalone && !QSystemTrayIcon::isSystemTrayAvailable())
        window->showMinimized();
    else
        window->hide();
}

void ToggleMaximized(QWidget* window, QPushButton* maximize, bool& maximised)
{
    if (maximised) {
        window->showNormal();
        maximize->setProperty("MaximizeState", false);
    } else {
        window->showMaximized();
        maximize->setProperty("MaximizeState", true);
    }
    maximize->style()->unpolish(maximize);
    maximize->style()->polish(maximize);
    maximize->update();
    maximised = !maximised;
}

void ShowOnActivation(QWidget* window, QSystemTrayIcon::ActivationReason reason)
{
    if (reason != QSystemTrayIcon::DoubleClick && reason != QSystemTrayIcon::Trigger)
        return;
    window->showNormal();
    window->activateWindow();
}

Tray CreateTray(QWidget* window, const QString& configText, const QString& exitText, const QString& iconPath,
                const QString& toolTip, const std::function<void()>& onExit,
                const std::function<void(QSystemTrayIcon::ActivationReason)>& onActivated)
{
    Tray tray;
    tray.config = new QAction(configText, window);
    QObject::connect(tray.config, &QAction::triggered, window, &QWidget::showNormal);
    tray.exit = new QAction(exitText, window);
    QObject::connect(tray.exit, &QAction::triggered, window, onExit);
    auto* menu = new QMenu(window);
    menu->addAction(tray.config);
    menu->addAction(tray.exit);
    tray.icon = new QSystemTrayIcon(window);
    tray.icon->setIcon(QIcon(iconPath));
    tray.icon->setToolTip(toolTip);
    tray.icon->setContextMenu(menu);
    QObject::connect(tray.icon, &QSystemTrayIcon::activated, window, onActivated);
    return tray;
}

bool AnotherCopyRuns(SingleApp& guard, const std::function<void(const QString& text)>& warn)
{
    if (!guard.IsRunning())
        return false;
    const QString text = SingleApp::GetAppName() + QLatin1Char(' ') + QObject::tr("K6859_Runnig");
    if (warn)
        warn(text);
    else
        INFRA::MessageBox::Warning(nullptr, QString(), text);
    return true;
}

} // namespace PanelWindow
