#pragma once

// The frameless panels' window handling: the window follows the mouse while the left button,
// pressed on it, is held, and a double click on its title bar (when one is given) runs the
// window's maximise toggle. An event filter of the window and the title bar, owned by the window.

#include <QObject>
#include <QPoint>

#include <functional>

class QWidget;

class WindowDrag : public QObject
{
public:
    // title and onTitleDoubleClick are optional.
    WindowDrag(QWidget* window, QWidget* title = nullptr, std::function<void()> onTitleDoubleClick = {});

    bool Dragging() const { return m_dragging; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    QWidget* m_title;
    std::function<void()> m_onTitleDoubleClick;
    bool m_dragging = false;
    QPoint m_offset; // from the window's position to the pointer's, at the press
};
