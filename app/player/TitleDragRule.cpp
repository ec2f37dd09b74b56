#include "TitleDragRule.h"

#include <QMouseEvent>
#include <QWidget>

TitleDragRule::TitleDragRule(QWidget* dialog, QWidget* titleBar, QWidget* closeButton)
    : m_dialog(dialog), m_titleBar(titleBar), m_closeButton(closeButton)
{
}

bool TitleDragRule::Filter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove)
        return false;
    auto* m = static_cast<QMouseEvent*>(event);
    if (watched == m_closeButton) {
        if (t == QEvent::MouseButtonPress && m->buttons() == Qt::LeftButton)
            m_closePressed = true;
        return false;
    }
    if (watched != m_titleBar)
        return false;
    if (t == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
        m_dragOffset = m->globalPos() - m_dialog->pos();
        m_closePressed = false;
        return true;
    }
    if (t == QEvent::MouseMove && m->buttons() == Qt::LeftButton && !m_closePressed) {
        m_dialog->move(m->globalPos() - m_dragOffset);
        return true;
    }
    return false;
}
