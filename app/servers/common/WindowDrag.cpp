#include "WindowDrag.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

WindowDrag::WindowDrag(QWidget* window, QWidget* title, std::function<void()> onTitleDoubleClick)
    : QObject(window), m_window(window), m_title(title), m_onTitleDoubleClick(std::move(onTitleDoubleClick))
{
    window->installEventFilter(this);
    if (m_title && m_onTitleDoubleClick)
        m_title->installEventFilter(this);
}

bool WindowDrag::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_title && m_onTitleDoubleClick && event->type() == QEvent::MouseButtonDblClick) {
        m_onTitleDoubleClick();
        return true;
    }
    if (watched != m_window)
        return false;
    // The window's own handlers still see every event (presses that children pass on too).
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_offset = static_cast<QMouseEvent*>(event)->globalPos() - m_window->pos();
        m_dragging = true;
        break;
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (move->buttons() == Qt::LeftButton && m_dragging)
            m_window->move(move->globalPos() - m_offset);
        break;
    }
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        break;
    default:
        break;
    }
    return false;
}
