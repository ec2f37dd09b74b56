#pragma once

#include <QGraphicsView>
#include <QWidget>

class AutoPushButton;
class EmGalleryEdge;
class EmGalleryItem;

// The overview graph's view: one node per map, one arrow per linking map pair, zoomed with the
// wheel and "+"/"-", reshuffled with Space or keypad Enter, rebuilt by the page on its refresh
// button.
class EmGalleryView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit EmGalleryView(QWidget* parent = nullptr);

    void AddSceneItem(QGraphicsItem* item);
    EmGalleryItem* NewNode();
    EmGalleryEdge* NewEdge(EmGalleryItem* source, EmGalleryItem* dest);
    void ClearScene();
    QList<EmGalleryItem*> Nodes() const;
    AutoPushButton* RefreshButton() const { return m_refresh; }
    // false when the factor would draw one scene unit narrower than 0.07 or wider than 100 px.
    virtual bool ScaleBy(qreal factor);

public slots:
    void ZoomIn() { ScaleBy(1.2); }
    void ZoomOut() { ScaleBy(1 / 1.2); }
    void Shuffle();

signals:
    void SignalItemClicked(EmGalleryItem* item);
    void SignalOnSceneRefresh();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    void FitRefresh();
    QGraphicsScene* m_scene;
    AutoPushButton* m_refresh;
    QColor m_gradStart, m_gradEnd;
};

// Container of the overview graph in the e-map page's overview area.
class EmGalleryWidget : public QWidget
{
    Q_OBJECT
public:
    explicit EmGalleryWidget(QWidget* parent = nullptr);
    EmGalleryView* GetView() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    EmGalleryView* m_view;
};
