/*
 * Draws the line at fixed widget coordinates, so it does not follow resizing.
 */
#include "LineWidget.h"

#include <QPainter>

void LineWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(QColor(67, 67, 67), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawLine(18, 60, 540, 60);
}
