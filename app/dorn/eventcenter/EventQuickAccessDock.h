#pragma once

class QDockWidget;
class QWidget;

// The dock of real-time events at the bottom of the window that shows the alarm centre (page
// 108). The dock's page, the compact copy of the real-time list that also feeds the alarm
// popup, is made on the first call. Null while no page is registered under 108.
QDockWidget* GetEventQuickAccessDock();
// Puts page into the dock (made on the first call) and docks it: null for a null page or when
// there is no window to dock into.
QDockWidget* AttachEventDock(QWidget* page);
