#pragma once

#include <QColor>
#include <QGraphicsObject>

class EmGalleryEdge;
class EmGalleryView;

// A map in the overview graph: a rounded box with a shadow and the map's name, movable; the
// page stores the map's binder id as its data under key 82. Its fill colour is the property
// "background", which alarms animate.
class EmGalleryItem : public QGraphicsObject
{
    Q_OBJECT
    Q_PROPERTY(QColor background READ background WRITE SetBackground)
public:
    enum { Type = UserType + 1 };
    static constexpr int BinderRole = 82;

    explicit EmGalleryItem(const QString& name = QString());

    int type() const override { return Type; }
    void SetName(const QString& name);
    QString Name() const { return m_name; }
    void SetHighlighted(bool on);
    bool IsHighlighted() const { return m_highlighted; }
    QColor background() const { return m_background; }
    void SetBackground(const QColor& c);
    QSizeF Size() const { return m_size; }
    void AddEdge(EmGalleryEdge* edge);
    const QList<EmGalleryEdge*>& Edges() const { return m_edges; }
    void SetView(EmGalleryView* view) { m_view = view; }
    EmGalleryView* View() const { return m_view; }
    // The label as drawn within the box (elided at the right when too long).
    QString ShownLabel(const QFontMetrics& fm, int* width = nullptr) const;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    static QColor NormalColour() { return QColor(29, 107, 195, 255); }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QList<EmGalleryEdge*> m_edges;
    EmGalleryView* m_view = nullptr;
    QString m_name;
    QSizeF m_size{104, 50};
    bool m_highlighted = false;
    QColor m_background = NormalColour();
    QColor m_labelColour;
};

// A hot-zone link in the overview graph: an arrow from the map that holds the zone to the map it
// leads to, between the boxes' borders; nothing is drawn while the boxes overlap.
class EmGalleryEdge : public QGraphicsItem
{
public:
    enum { Type = UserType + 2 };

    EmGalleryEdge(EmGalleryItem* source, EmGalleryItem* dest);
    int type() const override { return Type; }
    EmGalleryItem* SourceNode() const { return m_source; }
    EmGalleryItem* DestNode() const { return m_dest; }
    void Adjust();
    QPointF SourcePoint() const { return m_sourcePoint; }
    QPointF DestPoint() const { return m_destPoint; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    EmGalleryItem* m_source;
    EmGalleryItem* m_dest;
    QPointF m_sourcePoint, m_destPoint;
    qreal m_arrowSize = 5.0;
};
