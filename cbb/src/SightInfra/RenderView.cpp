#include <SightInfra/RenderView.h>

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace INFRA {

RenderView::RenderView(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), m_ctrl(new RenderViewCtrl(this))
{
}

RenderView::~RenderView() = default;

void RenderView::DisplayBorder(bool on)
{
    if (m_border == on)
        return;
    m_border = on;
    update();
}

void RenderView::paintEvent(QPaintEvent*)
{
    if (!m_border && !m_boxing)
        return;
    QPainter p(this);
    p.setBrush(Qt::NoBrush);
    if (m_border) {
        p.setPen(QPen(QColor(255, 200, 0), 2));
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
    if (m_boxing) {
        p.setPen(QPen(QColor(0, 255, 0), 1, Qt::DashLine));
        p.drawRect(QRect(m_pressPos, m_boxEnd).normalized());
    }
}

QPoint RenderView::Inside(const QPoint& p) const
{
    return QPoint(qBound(0, p.x(), qMax(0, width() - 1)), qBound(0, p.y(), qMax(0, height() - 1)));
}

void RenderView::mousePressEvent(QMouseEvent* event)
{
    if (Boxes() && event->button() == Qt::LeftButton) {
        m_boxing = true;
        m_pressPos = m_boxEnd = Inside(event->pos());
        update();
        return;
    }
    if (!Gestures() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    m_pressPos = event->pos();
}

void RenderView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_boxing) {
        m_boxEnd = Inside(event->pos());
        update();
        return;
    }
    if (!Gestures()) {
        event->ignore();
        return;
    }
    if (m_pressed && (event->buttons() & Qt::LeftButton))
        emit m_ctrl->sigFEDewarpMove(m_feViewId, m_pressPos, event->pos());
    else if (m_feViewId == 1)
        emit m_ctrl->sigFEViewHover(event->pos());
}

void RenderView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_boxing && event->button() == Qt::LeftButton) {
        m_boxing = false;
        update();
        // Switched off during the drag: the box is dropped.
        if (Boxes())
            emit m_ctrl->sigPTZ3DLocate(m_pressPos, Inside(event->pos()));
        return;
    }
    if (!Gestures()) {
        event->ignore();
        return;
    }
    m_pressed = false;
}

void RenderView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->ignore(); // double clicks belong to the cell (enlarge, full screen)
}

void RenderView::wheelEvent(QWheelEvent* event)
{
    if (!Gestures() || event->angleDelta().y() == 0) {
        event->ignore();
        return;
    }
    emit m_ctrl->sigFEDewarpZoom(m_feViewId, event->angleDelta().y() > 0 ? 1 : -1);
}

void RenderView::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    if (Gestures())
        emit m_ctrl->sigFEViewEnter(m_feViewId, true);
}

} // namespace INFRA
