/*
 * Draws a zoomable scene of nodes and edges inside a plain container widget that the view fills.
 * Callers get items from the factory methods and hand them to AddSceneItem, after which the scene
 * owns them until ClearScene deletes them. Resizing and zooming set the scene rectangle centred on
 * (0, 0), as many units wide and high as the view has pixels, and both Shuffle and the background
 * painting work from that rectangle. The refresh button only emits a signal; rebuilding the scene
 * is left to whoever is connected.
 */
#include "emap/EmGalleryWidget.h"

#include "emap/EmGalleryItem.h"

#include <SightInfra/AutoPushButton.h>
#include <SightInfra/Customization.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QWheelEvent>
#include <QtMath>

EmGalleryView::EmGalleryView(QWidget* parent) : QGraphicsView(parent)
{
    m_scene = new QGraphicsScene(this);
    // Without an index the scene has no search tree to update as nodes move; lookups walk the item
    // list instead.
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(m_scene);
    m_refresh = new AutoPushButton(this);
    m_refresh->setObjectName(QStringLiteral("btnRefresh"));
    m_refresh->setText(tr("K0414_Refresh"));
    FitRefresh();
    m_gradStart = INFRA::Customization().GetUxColor(QStringLiteral("UX_ProgramBackground"));
    m_gradEnd = INFRA::Customization().GetUxColor(QStringLiteral("UX_CanvasBackground"));
    setCacheMode(CacheBackground);
    setViewportUpdateMode(BoundingRectViewportUpdate);
    setRenderHint(QPainter::Antialiasing);
    setTransformationAnchor(AnchorUnderMouse);
    scale(0.95, 0.95);
    setMinimumSize(400, 400);
    setWindowTitle(QStringLiteral("-----"));
    m_refresh->move(width() - m_refresh->width() - 2, 10);
    connect(m_refresh, &QPushButton::clicked, this, &EmGalleryView::SignalOnSceneRefresh);
}

void EmGalleryView::AddSceneItem(QGraphicsItem* item)
{
    if (!item)
        return;
    // The type test is what makes the static_cast valid; other items, such as edges, are added
    // without a SetView call.
    if (item->type() == EmGalleryItem::Type)
        static_cast<EmGalleryItem*>(item)->SetView(this);
    m_scene->addItem(item);
}

EmGalleryItem* EmGalleryView::NewNode()
{
    return new EmGalleryItem;
}

EmGalleryEdge* EmGalleryView::NewEdge(EmGalleryItem* source, EmGalleryItem* dest)
{
    return new EmGalleryEdge(source, dest);
}

void EmGalleryView::ClearScene()
{
    // Deletes the items themselves, so pointers kept from NewNode, NewEdge or Nodes dangle
    // afterwards.
    m_scene->clear();
}

QList<EmGalleryItem*> EmGalleryView::Nodes() const
{
    QList<EmGalleryItem*> nodes;
    for (QGraphicsItem* item : m_scene->items(Qt::AscendingOrder)) {
        if (item->type() == EmGalleryItem::Type)
            nodes << static_cast<EmGalleryItem*>(item);
    }
    return nodes;
}

void EmGalleryView::Shuffle()
{
    const int W = int(m_scene->sceneRect().width());
    const int H = int(m_scene->sceneRect().height());
    // Scales a 32-bit random number to 0..n-1, and gives 0 when there is no room to choose from.
    auto r = [](int n) { return n <= 0 ? 0 : int(quint64(n) * QRandomGenerator::global()->generate() >> 32); };
    for (QGraphicsItem* item : m_scene->items()) {
        if (item->type() != EmGalleryItem::Type)
            continue;
        const int w = int(item->boundingRect().width());
        const int h = int(item->boundingRect().height());
        // Leaves a margin of one node size at each side: with W = 1000 and w = 50, r(900) gives
        // 0..899, so x lies between -450 and 449.
        item->setPos(r(W - 2 * w) + w - W / 2, r(H - 2 * h) + h - H / 2);
    }
}

bool EmGalleryView::ScaleBy(qreal f)
{
    // transform() returns a copy, so the new total zoom is measured before the view changes: at
    // 0.95, a factor of 1.2 gives 1.14.
    const qreal factor = transform().scale(f, f).mapRect(QRectF(0, 0, 1, 1)).width();
    if (factor < 0.07 || factor > 100)
        return false;
    scale(f, f);
    m_scene->setSceneRect(-(width() / 2), -(height() / 2), width(), height());
    return true;
}

void EmGalleryView::keyPressEvent(QKeyEvent* e)
{
    const bool keypadEnter = e->key() == Qt::Key_Enter && (e->modifiers() & Qt::KeypadModifier);
    if (e->key() == Qt::Key_Space || keypadEnter)
        Shuffle();
    else if (e->key() == Qt::Key_Plus)
        ZoomIn();
    else if (e->key() == Qt::Key_Minus)
        ZoomOut();
    else
        QGraphicsView::keyPressEvent(e);
}

void EmGalleryView::wheelEvent(QWheelEvent* e)
{
    // A usual notch of 120 gives 2^-0.5, about 0.71, and the opposite notch 1.41, so the two
    // cancel out.
    ScaleBy(std::pow(2.0, -e->angleDelta().y() / 240.0));
}

void EmGalleryView::resizeEvent(QResizeEvent* e)
{
    m_scene->setSceneRect(-(width() / 2), -(height() / 2), width(), height());
    FitRefresh();
    m_refresh->move(width() / 2 - 62, 10);
    QGraphicsView::resizeEvent(e);
}

void EmGalleryView::FitRefresh()
{
    // At least 80 wide, and wider where the style's padding (known once the button is polished)
    // leaves the text too little room.
    const int padding = m_refresh->sizeHint().width() - m_refresh->fontMetrics().horizontalAdvance(m_refresh->text());
    m_refresh->setFixedSize(qMax(80, m_refresh->fontMetrics().horizontalAdvance(m_refresh->fullText()) + qMax(16, padding)), 28);
}

void EmGalleryView::drawBackground(QPainter* painter, const QRectF& rect)
{
    const QRectF s = sceneRect();
    const QRectF right(s.right(), s.top() + 5, 5, s.height());
    const QRectF bottom(s.left() + 5, s.bottom(), s.width(), 5);
    if (right.intersects(rect) || right.contains(rect.topLeft()))
        painter->fillRect(right, Qt::darkGray);
    if (bottom.intersects(rect) || bottom.contains(rect.topLeft()))
        painter->fillRect(bottom, Qt::darkGray);
    // The gradient spans the whole scene rectangle, not just the exposed part, so pieces painted
    // at different times join without a seam.
    QLinearGradient gradient(s.topLeft(), s.bottomRight());
    gradient.setColorAt(0, m_gradStart);
    gradient.setColorAt(1, m_gradEnd);
    painter->fillRect(rect.intersected(s), gradient);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(s);
}

EmGalleryWidget::EmGalleryWidget(QWidget* parent) : QWidget(parent)
{
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_view = new EmGalleryView(this);
    l->addWidget(m_view);
}

void EmGalleryWidget::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_view->resize(size());
}
