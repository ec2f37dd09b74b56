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
    if (!m_border)
        return;
    QPainter p(this);
    p.setPen(QPen(QColor(255, 200, 0), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(1, 1, -1, -1));
}

void RenderView::mousePressEvent(QMouseEvent* event)
{
    if (Drag3D() && event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressPos = event->pos();
        return; // the view keeps the drag to its release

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
    if (Drag3D() && m_pressed && event->button() == Qt::LeftButton) {
        m_pressed = false;
        emit m_ctrl->sigPTZ3DLocate(m_pressPos, event->pos());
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
