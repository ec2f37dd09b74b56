/*
 * Paints a pie-shaped sector and lets the mouse reshape it. The two angles and the widget's width
 * hold the shape, and UpdateHandles derives the three handle points from them. A press is tested
 * against those points and sets a drag flag, which the move handler reads until the release clears
 * it. A move that drags no handle is passed on as a signal, while presses and releases are
 * signalled in either case.
 */
#include "emap/EMapDrawArea.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

EMapDrawArea::EMapDrawArea(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EMapDrawAreaClass"));
    setWindowTitle(QCoreApplication::translate("EMapDrawAreaClass", "EMapDrawArea"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    resize(600, 400);
    setAttribute(Qt::WA_TranslucentBackground);
    UpdateHandles();
}

void EMapDrawArea::setStartAngle(double a)
{
    m_start = a;
    UpdateHandles();
    update();
}

void EMapDrawArea::setEndAngle(double a)
{
    m_end = a;
    UpdateHandles();
    update();
}

void EMapDrawArea::setEditable(bool on)
{
    m_editable = on;
    update();
}

void EMapDrawArea::setRadius(int r)
{
    r = qBound(MinRadius, r, MaxRadius);
    // The resize comes before UpdateHandles, which reads the handles' distance from the new width.
    resize(2 * r, 2 * r);
    UpdateHandles();
    emit sizeChanged(r);
    update();
}

bool EMapDrawArea::PointAngle(const QPointF& c, const QPointF& p, double* angle)
{
    const double dx = p.x() - c.x();
    // With the y axis flipped, a point straight below the centre gives atan2(-10, 0) = -90, which
    // becomes 270.
    const double dy = c.y() - p.y(); // screen y grows downwards; angles grow counter-clockwise
    if (dx == 0 && dy == 0)
        return false;
    double a = qRadiansToDegrees(std::atan2(dy, dx));
    if (a < 0)
        a += 360;
    // A tiny negative angle plus 360 can round to exactly 360, so it is folded back to keep the
    // result below 360.
    if (a >= 360)
        a -= 360;
    *angle = a;
    return true;
}

double EMapDrawArea::EndFor(double start, double a)
{
    // With the start at 0 a pointer at 0 closes the sector, where the loop below would open it to
    // 360.
    if (start == 0)
        return a;
    // The interval is 360 wide and open at the start, so at most one candidate fits. Start 300
    // with the pointer at 20 rejects -340 and 20 and returns 380.
    for (double e : {a - 360, a, a + 360, a + 720, a - 720}) {
        if (e > start && e <= start + 360)
            return e;
    }
    return a;
}

void EMapDrawArea::UpdateHandles()
{
    const QPointF c(width() / 2.0, height() / 2.0);
    // The circle stays 4 pixels inside the widget, which leaves room for handle discs of radius 4.
    const double r = (width() - 8) / 2.0;
    auto at = [&](double deg) {
        const double t = qDegreesToRadians(deg);
        return QPointF(c.x() + r * std::cos(t), c.y() - r * std::sin(t)).toPoint();
    };
    m_midPt = at((m_start + m_end) / 2);
    m_startPt = at(m_start);
    m_endPt = at(m_end);
}

void EMapDrawArea::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tint(0x88, 0, 0, 0x44);
    p.setPen(QPen(tint, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.setBrush(tint);
    const double r = (width() - 8) / 2.0;
    const QPointF c(width() / 2.0, height() / 2.0);
    const QRectF circle(c.x() - r, c.y() - r, 2 * r, 2 * r);
    // drawPie counts in sixteenths of a degree: a sector from 0 to 120 has a span of 1920.
    p.drawPie(circle, int(m_start * 16), int((m_end - m_start) * 16));
    // The handles are derived again here because the widget can also be resized without setRadius,
    // as EMapImageCtrl::addItem does.
    UpdateHandles();
    if (m_hovered && m_editable) {
        p.drawEllipse(circle);
        auto disc = [&](const QPoint& at, const QColor& colour) {
            p.setBrush(colour);
            p.drawEllipse(QPointF(at), 4, 4);
        };
        disc(m_midPt, QColor(0x88, 0, 0));
        disc(m_startPt, QColor(0xFF, 0xFF, 0xFF));
        disc(m_endPt, QColor(0, 0, 0x88));
    }
    QWidget::paintEvent(event);
}

void EMapDrawArea::enterEvent(QEvent*)
{
    m_hovered = true;
    update();
}

void EMapDrawArea::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}

void EMapDrawArea::mousePressEvent(QMouseEvent* e)
{
    m_pressed = true;
    auto near = [&](const QPoint& h) { return QRect(h - QPoint(4, 4), QSize(8, 8)).contains(e->pos()); };
    // The end handle is tested first, so it wins where a narrow sector makes the handles overlap.
    if (m_editable && near(m_endPt))
        m_resizingEnd = true;
    else if (m_editable && near(m_midPt))
        m_rotating = true;
    emit mousePress(e);
    update();
}

void EMapDrawArea::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_pressed)
        return;
    if (!m_editable) {
        emit mouseMove(e);
        return;
    }
    const QPointF c(width() / 2.0, height() / 2.0);
    double a = 0;
    // Exactly on the centre the pointer has no direction: the sector keeps its angles.
    const bool hasAngle = PointAngle(c, e->pos(), &a);
    if (m_resizingEnd) {
        if (hasAngle)
            m_end = EndFor(m_start, a);
    } else if (m_rotating) {
        if (hasAngle) {
            // Both angles turn by the same amount, which keeps the opening. For 0 to 120 the
            // middle is 60; a pointer at 90 turns it by 30, to 30 and 150.
            const double turn = a - (m_start + m_end) / 2;
            m_start += turn;
            m_end += turn;
            // Both angles shift together, so 290 and 410 become -70 and 50 and the span stays 120.
            if (m_start >= 360 || m_end >= 360) {
                m_start -= 360;
                m_end -= 360;
            }
            if (m_start < -360 || m_end < -360) {
                m_start += 360;
                m_end += 360;
            }
        }
        const double dist = std::hypot(e->pos().x() - c.x(), e->pos().y() - c.y());
        // The handle lies 4 pixels inside the radius, so adding 4 keeps it under the pointer;
        // setRadius applies the limits.
        setRadius(int(dist + 4));
    } else {
        emit mouseMove(e);
    }
    UpdateHandles();
    update();
}

void EMapDrawArea::mouseReleaseEvent(QMouseEvent* e)
{
    m_pressed = m_rotating = m_resizingEnd = false;
    emit mouseRelease(e);
    update();
}

void EMapDrawArea::mouseDoubleClickEvent(QMouseEvent* e)
{
    emit mouseDoubleClick(e);
}
