#pragma once

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace INFRA {

// A push button painted inside a list row (the delegates' delete buttons): raised under the
// pointer (buttonState 1), pressed (2), plain otherwise, in the look of styleWidget.
inline void DrawItemButton(QPainter* painter, const QRect& rect, const QPoint& pointer, int buttonState, QWidget* styleWidget)
{
    QStyleOptionButton button;
    button.rect = rect;
    button.state = QStyle::State_Enabled;
    if (rect.contains(pointer)) {
        if (buttonState == 1)
            button.state |= QStyle::State_MouseOver;
        else if (buttonState == 2)
            button.state |= QStyle::State_Sunken;
    }
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, styleWidget);
}

} // namespace INFRA
