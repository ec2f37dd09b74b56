/*
 * Shows a reduced map with item markers and a movable rectangle for the visible area. Data flows
 * both ways: updateViewRect reads the view's scroll bars and places the rectangle, while a left
 * press or drag moves the rectangle and emits its corner for the view to scroll to. The view must
 * be set before the rectangle can follow it, and the picture size before markers are drawn.
 */
#include "emap/EMapGuider.h"

#include "emap/EMapImageCtrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

ShowRect::ShowRect(QWidget* parent) : QWidget(parent) {}

void ShowRect::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 255, 0, 120));
    p.setPen(QPen(QColor(123, 123, 123, 123), 5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const int w = width(), h = height();
    p.drawLine(0, 0, w, 0);
    p.drawLine(w, 0, w, h);
    p.drawLine(w, h, 0, h);
    p.drawLine(0, h, 0, 0);
}

EMapGuider::EMapGuider(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 255, 255));
    setPalette(pal);
    m_rect = new ShowRect(this);
    m_rect->setGeometry(0, 0, 100, 100);
    m_rect->show();
}

void EMapGuider::setThumbnail(const QPixmap& pixmap)
{
    m_thumbnail = pixmap;
    update();
}

void EMapGuider::updateViewRect()
{
    if (!m_view)
        return;
    const QWidget* label = m_view->pictureLabel();
    // The picture label has no size until a picture is shown, and the divisions below need one.
    if (label->width() == 0 || label->height() == 0)
        return;
    const float rw = float(m_view->viewport()->width()) / label->width();
    const float rh = float(m_view->viewport()->height()) / label->height();
    // With a guider 200 wide, a label of 1000, a viewport of 500 and a scroll value of 250, x is
    // 50 and w is 100.
    const int x = width() * m_view->horizontalScrollBar()->value() / label->width();
    const int y = height() * m_view->verticalScrollBar()->value() / label->height();
    // A ratio above 1 means that the picture is narrower than the viewport, so the rectangle
    // covers the full width.
    const int w = rw > 1 ? width() : int(width() * rw);
    const int h = rh > 1 ? height() : int(height() * rh);
    m_rect->setGeometry(x, y, w, h);
}

void EMapGuider::moveViewRect(const QPoint& p)
{
    // The rectangle is centred on the pointer and then kept inside the guider. With widths 200 and
    // 100, a pointer at 180 gives 130, limited to 100.
    int x = qMax(0, p.x() - m_rect->width() / 2);
    x = qMin(x, width() - m_rect->width());
    int y = qMax(0, p.y() - m_rect->height() / 2);
    y = qMin(y, height() - m_rect->height());
    m_rect->move(x, y);
    // The view scrolls in answer and calls updateViewRect, which sets the geometry without
    // emitting, so the two do not call each other endlessly.
    emit showRectMove(x, y);
}

void EMapGuider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_thumbnail.isNull())
        p.drawPixmap(rect(), m_thumbnail);
    if (m_view && m_view->itemCount() > 0 && !m_pictureSize.isEmpty()) {
        const QWidget* label = m_view->pictureLabel();
        // A marker stands for 60 by 66 picture pixels: a picture 1200 wide in a guider of 200
        // gives a marker 10 wide.
        const int mw = width() * 60 / m_pictureSize.width();
        const int mh = height() * 66 / m_pictureSize.height();
        for (int i = 0; i < m_view->itemCount(); ++i) {
            const QRect r = m_view->itemRect(i);
            if (label->width() == 0 || label->height() == 0)
                break;
            // Item rectangles are in label pixels at the current zoom; dividing by the label's
            // size makes the marker's place independent of it.
            p.fillRect(QRect(r.x() * width() / label->width(), r.y() * height() / label->height(), mw, mh),
                       QColor(255, 0, 0, 255));
        }
    }
    p.setPen(QPen(QColor(128, 128, 128, 255), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.setBrush(Qt::NoBrush);
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's size, so it is
    // shrunk to keep the right and bottom edges visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void EMapGuider::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    moveViewRect(e->pos());
    m_pressed = true;
    m_lastPoint = e->pos();
}

void EMapGuider::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() == Qt::LeftButton)
        moveViewRect(e->pos());
}

void EMapGuider::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    m_lastPoint = e->pos();
}
