/*
 * Adjusts how an item table takes presses on empty space and how its cells are drawn.
 */
#include "TamperTableWidget.h"

#include <QMouseEvent>

void TamperTableWidget::mousePressEvent(QMouseEvent* event)
{
    if (!indexAt(event->pos()).isValid()) {
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

void NoFocusRectDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The option is const, so the focus flag is cleared in a copy.
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
}
