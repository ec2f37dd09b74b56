#pragma once

class QDockWidget;

// The dock of real-time events at the bottom of the main window that holds the page registered
// under 108 (or of the application's main window). Created on the first call; null while no page
// is registered under 108.
QDockWidget* GetEventQuickAccessDock();
