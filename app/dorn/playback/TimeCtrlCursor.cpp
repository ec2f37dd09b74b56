#include "TimeCtrlCursor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

TimeCtrlCursor::TimeCtrlCursor(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(2, 29);
    setStyleSheet(QStringLiteral("background-color:#f7b817"));
    setMouseTracking(true);
    setCursor(Qt::OpenHandCursor);
}

void TimeCtrlCursor::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
    }
}

void TimeCtrlCursor::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        m_dragging = false;
        setCursor(Qt::OpenHandCursor);
    }
}

void TimeCtrlCursor::mouseMoveEvent(QMouseEvent* e)
{
    if (m_dragging)
        emit sigTimeOffset(e->globalPos().x(), 0);
}

void TimeCtrlCursor::paintEvent(QPaintEvent*)
{
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
}
