#pragma once

#include <QWidget>

class SightServer;

// Base of SightServer's page controllers. A page is never shown itself: it drives widgets of
// the window's form. Ids: 0 configuration, 1 maintenance, 2 log, 3 local server programs.
class SightServerPages : public QWidget
{
    Q_OBJECT
public:
    SightServerPages(int id, SightServer* window) : QWidget(nullptr), m_window(window), m_id(id) {}

    virtual void InitPage() {}
    // The window leaves this page (not called for the server list, see the window).
    virtual void LeavePage() {}
    virtual void RetranslatePage() {}

    int PageId() const { return m_id; }
    SightServer* Window() const { return m_window; }

protected:
    SightServer* m_window;
    int m_id;
};
