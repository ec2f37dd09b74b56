#pragma once

#include <QPixmap>
#include <QWidget>

class EMapImageCtrl;

// The visible-area rectangle of the overview thumbnail.
class ShowRect : public QWidget
{
    Q_OBJECT
public:
    explicit ShowRect(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Overview thumbnail of the map view: the whole map stretched over the widget, a red marker per
// item and the rectangle of the visible area, which the operator drags to scroll the view.
class EMapGuider : public QWidget
{
    Q_OBJECT
public:
    explicit EMapGuider(QWidget* parent = nullptr);

    void setView(EMapImageCtrl* view) { m_view = view; }
    void setPictureSize(int w, int h) { m_pictureSize = QSize(w, h); }
    void setThumbnail(const QPixmap& pixmap);
    void updateViewRect();
    void moveViewRect(const QPoint& p);
    ShowRect* viewRect() const { return m_rect; }

signals:
    void showRectMove(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ShowRect* m_rect;
    EMapImageCtrl* m_view = nullptr;
    QPixmap m_thumbnail;
    QSize m_pictureSize{0, 0};
    bool m_pressed = false;
    QPoint m_lastPoint;
};
