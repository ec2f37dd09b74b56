/*
 * Offers a tray icon with a menu and reports choices through onTrayIconEvent: 0 for show, 1 for
 * hide and 2 for exit. The menu exists from the start, the icon only from the first ShowIcon(true)
 * that finds a system tray.
 */
#include <SightInfra/SystemTrayIcon.h>

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

SystemTrayIcon::SystemTrayIcon(QObject* parent)
    : QObject(parent)
    , m_menu(new QMenu())
{
    QAction* show = m_menu->addAction(tr("K0070_Show"));
    show->setObjectName(QStringLiteral("trayShow"));
    connect(show, &QAction::triggered, this, [this] { emit onTrayIconEvent(0); });
    QAction* hide = m_menu->addAction(tr("K0071_Hide"));
    hide->setObjectName(QStringLiteral("trayHide"));
    connect(hide, &QAction::triggered, this, [this] { emit onTrayIconEvent(1); });
    m_menu->addSeparator();
    QAction* exit = m_menu->addAction(tr("K0072_Exit"));
    exit->setObjectName(QStringLiteral("trayExit"));
    connect(exit, &QAction::triggered, this, [this] { emit onTrayIconEvent(2); });
}

SystemTrayIcon::~SystemTrayIcon()
{
    // The icon goes before the menu: setContextMenu does not take ownership, so the icon still
    // refers to the menu while it lives.
    delete m_tray;
    delete m_menu;
}

void SystemTrayIcon::ShowIcon(bool show)
{
    m_wanted = show;
    if (!show) {
        if (m_tray)
            m_tray->hide();
        return;
    }
    // Without a tray only the wish is kept in m_wanted; a later call tests again.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    if (!m_tray) {
        QIcon icon(QStringLiteral(":res/default/image/cms.png"));
        if (icon.isNull())
            icon = QApplication::windowIcon();
        m_tray = new QSystemTrayIcon(icon);
        m_tray->setToolTip(QApplication::applicationName());
        m_tray->setContextMenu(m_menu);
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // A click or double click on the icon acts like the show entry.
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                emit onTrayIconEvent(0);
        });
    }
    m_tray->show();
}
