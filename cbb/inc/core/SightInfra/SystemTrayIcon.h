#pragma once

#include <QObject>

class QAction;
class QMenu;
class QSystemTrayIcon;

// Tray icon of the client. Its clicks and menu entries become one signal, onTrayIconEvent:
// 0 bring the window up (click, double click, "show"), 1 hide it to the tray, 2 exit. Where the
// desktop has no tray the icon is never shown; the signal still works for the window's own code.
class SystemTrayIcon : public QObject
{
    Q_OBJECT
public:
    explicit SystemTrayIcon(QObject* parent = nullptr);
    ~SystemTrayIcon() override;

    void ShowIcon(bool show);
    // Whether the owner asked for the icon (also true without a tray on this desktop).
    bool IsIconShown() const { return m_wanted; }
    QMenu* GetMenu() const { return m_menu; }

signals:
    void onTrayIconEvent(int nType);

private:
    QSystemTrayIcon* m_tray = nullptr;
    QMenu* m_menu = nullptr;
    bool m_wanted = false;
};
