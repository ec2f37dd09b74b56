/*
 * Draws the overlays of a video cell and turns mouse input on it into signals of m_ctrl. Each
 * mouse handler tries the modes in a fixed order: graph drawing first, then the box drag, then the
 * view gestures; input that no mode takes is ignored, so it travels on to the parent widget. The
 * handlers only store points and flags and ask for a repaint, and paintEvent draws from that
 * state. A finished graph is fetched through GetGraphDetail, which scales it to the size of the
 * view.
 */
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
    if (!m_border && !m_boxing && m_graphType < 0)
        return;
    QPainter p(this);
    p.setBrush(Qt::NoBrush);
    if (m_border) {
        p.setPen(QPen(QColor(255, 200, 0), 2));
        // Moving the rectangle in by one pixel keeps the 2 pixel pen wholly inside the widget; on
        // the edge itself half of the line would be cut off.
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
    if (m_boxing) {
        p.setPen(QPen(QColor(0, 255, 0), 1, Qt::DashLine));
        p.drawRect(QRect(m_pressPos, m_boxEnd).normalized());
    }
    // Type 2 frames the whole view and needs no points, while a line or a rectangle shows only
    // once its two ends differ.
    if (m_graphType == 2 || (m_graphType >= 0 && m_graphFrom != m_graphTo)) {
        p.setPen(QPen(QColor(0, 255, 0), 2));
        if (m_graphType == 0)
            p.drawLine(m_graphFrom, m_graphTo);
        else if (m_graphType == 1)
            p.drawRect(QRect(m_graphFrom, m_graphTo).normalized());
        else
            p.drawRect(rect().adjusted(2, 2, -2, -2));
    }
}

QPoint RenderView::Inside(const QPoint& p) const
{
    // The inner qMax keeps the upper limit at 0 or more for a widget without size, since qBound
    // needs its minimum not to exceed its maximum.
    return QPoint(qBound(0, p.x(), qMax(0, width() - 1)), qBound(0, p.y(), qMax(0, height() - 1)));
}

void RenderView::StartDrawGraph(int type, bool flag)
{
    m_graphType = type >= 0 && type <= 2 ? type : -1;
    m_graphDrawing = flag && m_graphType >= 0;
    // Type 2 needs no drag, so it counts as finished at once and GetGraphDetail can answer
    // straight away.
    m_graphDone = m_graphType == 2;
    m_graphFrom = m_graphTo = QPoint();
    update();
}

void RenderView::StopDrawGraph()
{
    m_graphType = -1;
    m_graphDrawing = false;
    m_graphDone = false;
    m_graphFrom = m_graphTo = QPoint();
    update();
}

int RenderView::GetGraphDetail(int type, QByteArray* detail) const
{
    // Fails with -1 for a type other than the one being drawn and for a graph whose drag is not
    // finished; detail is then left untouched.
    if (type < 0 || type != m_graphType || !m_graphDone)
        return -1;
    const int w = qMax(1, width()), h = qMax(1, height());
    // Positions become thousandths of the view, so they don't depend on its size: x 480 in a width
    // of 1920 gives 250. Graph points are stored unclamped, so a drag that ended outside the view
    // is brought back to 0..1000 here.
    auto scaled = [](int v, int size) { return qBound(0, int(qint64(v) * 1000 / size), 1000); };
    const int values[4] = {type == 2 ? 0 : scaled(m_graphFrom.x(), w), type == 2 ? 0 : scaled(m_graphFrom.y(), h),
                           type == 2 ? 1000 : scaled(m_graphTo.x(), w), type == 2 ? 1000 : scaled(m_graphTo.y(), h)};
    if (detail) {
        detail->clear();
        // Writes 16 bytes, four for each value with the lowest byte first, whatever the byte order
        // of the machine: 1000 becomes E8 03 00 00.
        for (int v : values)
            for (int b = 0; b < 4; ++b)
                detail->append(char((unsigned(v) >> (8 * b)) & 0xFF));
    }
    return 0;
}

void RenderView::mousePressEvent(QMouseEvent* event)
{
    if (GraphMouse() && event->button() == Qt::LeftButton) {
        m_graphFrom = m_graphTo = event->pos();
        // A new press discards the finished graph, so GetGraphDetail fails until the release.
        m_graphDone = false;
        m_pressed = true;
        update();
        return;
    }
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
    if (GraphMouse()) {
        if (m_pressed && (event->buttons() & Qt::LeftButton)) {
            m_graphTo = event->pos();
            update();
        }
        return;
    }
    // Tests the running drag and not Boxes(), so a box begun before the mode was switched off
    // still follows the mouse until its release.
    if (m_boxing) {
        m_boxEnd = Inside(event->pos());
        update();
        return;
    }
    if (!Gestures()) {
        event->ignore();
        return;
    }
    // m_pressPos stays where the button went down, so each signal of a drag carries the whole way
    // from the press and not the step since the last move.
    if (m_pressed && (event->buttons() & Qt::LeftButton))
        emit m_ctrl->sigFEDewarpMove(m_feViewId, m_pressPos, event->pos());
    else if (m_feViewId == 1)
        emit m_ctrl->sigFEViewHover(event->pos());
}

void RenderView::mouseReleaseEvent(QMouseEvent* event)
{
    if (GraphMouse()) {
        if (m_pressed) {
            m_graphTo = event->pos();
            // A click without movement leaves both ends equal and so gives no graph.
            m_graphDone = m_graphTo != m_graphFrom;
            update();
        }
        m_pressed = false;
        return;
    }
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
    // Only the direction is passed on: a delta of 120 and one of 360 both send 1.
    emit m_ctrl->sigFEDewarpZoom(m_feViewId, event->angleDelta().y() > 0 ? 1 : -1);
}

void RenderView::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    if (Gestures())
        emit m_ctrl->sigFEViewEnter(m_feViewId, true);
}

} // namespace INFRA
