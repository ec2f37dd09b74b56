/*
 * Draws the overview graph, with boxes for maps and arrows for the links between them. An edge
 * enters itself in both of its boxes when constructed; a box that moves makes its edges recompute
 * their end points, and painting only reads those stored points. Boxes and edges hold plain
 * pointers to each other and neither deletes the other, so a box must not move once one of its
 * edges is gone.
 */
#include "emap/EmGalleryItem.h"

#include "emap/EmGalleryWidget.h"

#include <SightInfra/Customization.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QtMath>

namespace {
QColor LightColour()
{
    static const QColor c = INFRA::Customization().GetUxColor(QStringLiteral("UX_CanvasBackgroundLight"));
    return c;
}
} // namespace

EmGalleryItem::EmGalleryItem(const QString& name) : m_name(name.isEmpty() ? QStringLiteral("??") : name)
{
    setFlag(ItemIsMovable);
    // Without this flag itemChange gets no position changes, and the arrows would stay behind when
    // a box is dragged.
    setFlag(ItemSendsGeometryChanges);
    // The painted box is cached, so a change of its look shows only after update().
    setCacheMode(DeviceCoordinateCache);
    // Puts the boxes below the edges, which keep the default 0.
    setZValue(-1);
    setCursor(Qt::PointingHandCursor);
    m_labelColour = INFRA::Customization().GetUxColor(QStringLiteral("UX_Font"));
}

void EmGalleryItem::SetName(const QString& name)
{
    m_name = name.isEmpty() ? QStringLiteral("??") : name;
    update();
}

void EmGalleryItem::SetHighlighted(bool on)
{
    m_highlighted = on;
    // Switching off gives the light canvas colour, not the NormalColour a new box starts with.
    m_background = on ? QApplication::palette().color(QPalette::Highlight) : LightColour();
    update();
}

void EmGalleryItem::SetBackground(const QColor& c)
{
    m_background = c;
    update();
}

void EmGalleryItem::AddEdge(EmGalleryEdge* edge)
{
    m_edges << edge;
    edge->Adjust();
}

// The origin is the box's centre, which edges rely on when they map (0, 0). A size of 104 by 50
// gives a rectangle from (-52, -25) of 107 by 53; the 3 extra pixels at the right and bottom hold
// the shadow, which shape() leaves out of hits and collisions.
QRectF EmGalleryItem::boundingRect() const
{
    const qreal w = m_size.width(), h = m_size.height();
    return QRectF(-w / 2, -h / 2, w + 3, h + 3);
}

QPainterPath EmGalleryItem::shape() const
{
    QPainterPath path;
    const qreal w = m_size.width(), h = m_size.height();
    path.addRoundedRect(QRectF(-w / 2, -h / 2, w, h), 3, 3, Qt::RelativeSize);
    return path;
}

QString EmGalleryItem::ShownLabel(const QFontMetrics& fm, int* width) const
{
    // For a box 104 wide the limit is 105: a label of 105 or more is elided to fit 104 and centred
    // as if it were 103 wide.
    const int limit = int(boundingRect().width() - 2);
    QString label = m_name;
    int w = fm.horizontalAdvance(label);
    if (w >= limit) {
        label = fm.elidedText(label, Qt::ElideRight, limit - 1);
        w = limit - 2;
    }
    if (width)
        *width = w;
    return label;
}

void EmGalleryItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::black);
    // Black fills the whole bounding rectangle first; the box drawn over it leaves only the shadow
    // strip visible.
    painter->drawRoundedRect(boundingRect(), 3, 3, Qt::AbsoluteSize);
    painter->fillPath(shape(), m_background);
    int w = 0;
    const QString label = ShownLabel(option->fontMetrics, &w);
    painter->setPen(m_labelColour);
    painter->drawText(QPointF(-(w / 2), 0), label);
}

QVariant EmGalleryItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemPositionHasChanged) {
        for (EmGalleryEdge* e : qAsConst(m_edges))
            e->Adjust();
    }
    return QGraphicsObject::itemChange(change, value);
}

void EmGalleryItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    update();
    QGraphicsObject::mousePressEvent(event);
}

void EmGalleryItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    update();
    QGraphicsObject::mouseReleaseEvent(event);
}

void EmGalleryItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_view)
        emit m_view->SignalItemClicked(this);
    QGraphicsObject::mouseDoubleClickEvent(event);
}

EmGalleryEdge::EmGalleryEdge(EmGalleryItem* source, EmGalleryItem* dest) : m_source(source), m_dest(dest)
{
    // Edges lie above the boxes, so they must let clicks through.
    setAcceptedMouseButtons(Qt::NoButton);
    if (m_source)
        m_source->AddEdge(this);
    if (m_dest)
        m_dest->AddEdge(this);
}

void EmGalleryEdge::Adjust()
{
    if (!m_source || !m_dest)
        return;
    const QLineF line(mapFromItem(m_source, 0, 0), mapFromItem(m_dest, 0, 0));
    const qreal length = line.length();
    // Must come before the points change, because boundingRect() is computed from them and the
    // scene has to drop the old area first.
    prepareGeometryChange();
    // Overlapping boxes collapse both points into one, which paint skips. The length test also
    // keeps the divisions below from dividing by zero.
    if (m_source->collidesWithItem(m_dest, Qt::IntersectsItemShape) || length <= 0) {
        m_sourcePoint = m_destPoint = line.p1();
        return;
    }
    const qreal dx = line.dx(), dy = line.dy();
    const QSizeF ss = m_source->Size(), ds = m_dest->Size();
    // Moves each end from the box's centre onto the ellipse inscribed in the box. For a target 300
    // straight to the right the ends move in by 52 each, from border to border, leaving an arrow
    // of 196.
    m_sourcePoint = line.p1() + QPointF(ss.width() * dx * 0.5 / length, ss.height() * dy * 0.5 / length);
    m_destPoint = line.p2() - QPointF(ds.width() * dx * 0.5 / length, ds.height() * dy * 0.5 / length);
}

QRectF EmGalleryEdge::boundingRect() const
{
    if (!m_source || !m_dest)
        return QRectF();
    const qreal extra = (1 + m_arrowSize) / 2.0;
    // The target may lie left of or above the source, which gives a negative size until
    // normalized.
    return QRectF(m_sourcePoint, QSizeF(m_destPoint.x() - m_sourcePoint.x(), m_destPoint.y() - m_sourcePoint.y()))
        .normalized()
        .adjusted(-extra, -extra, extra, extra);
}

void EmGalleryEdge::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!m_source || !m_dest)
        return;
    const QLineF line(m_sourcePoint, m_destPoint);
    // Compared with 0 this holds only for a length of exactly zero, as Adjust leaves it for
    // overlapping boxes.
    if (qFuzzyCompare(line.length(), qreal(0.)))
        return;
    painter->setPen(QPen(Qt::white, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawLine(line);
    // dy is negated because y grows downwards. For an arrow pointing right the angle is 0, and the
    // head's back corners lie at about (-4.3, 2.5) and (-4.3, -2.5) from the tip.
    const double angle = std::atan2(-line.dy(), line.dx());
    const QPointF p1 = m_destPoint + QPointF(std::sin(angle - M_PI / 3) * m_arrowSize, std::cos(angle - M_PI / 3) * m_arrowSize);
    const QPointF p2 = m_destPoint + QPointF(std::sin(angle - M_PI + M_PI / 3) * m_arrowSize,
                                             std::cos(angle - M_PI + M_PI / 3) * m_arrowSize);
    painter->setBrush(Qt::white);
    painter->drawPolygon(QPolygonF() << line.p2() << p1 << p2);
}
