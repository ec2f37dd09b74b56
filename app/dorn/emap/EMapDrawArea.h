#pragma once

#include <QPoint>
#include <QWidget>

class QMouseEvent;

// The view sector of a camera on the map: a translucent pie around its item, from the start angle
// to the end angle (degrees, 0 to the right, counter-clockwise), whose radius is half the widget's
// width. While editable and hovered it shows its full circle and three handles: the middle one
// turns the sector and sets its radius, the end one widens it. Presses elsewhere go to the item.
class EMapDrawArea : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MinRadius = 50;
    static constexpr int MaxRadius = 360;

    explicit EMapDrawArea(QWidget* parent = nullptr);

    double startAngle() const { return m_start; }
    double endAngle() const { return m_end; }
    void setStartAngle(double a);
    void setEndAngle(double a);
    void setEditable(bool on);
    bool isEditable() const { return m_editable; }
    // Limited to [50, 360]; the widget becomes 2r x 2r and emits sizeChanged.
    void setRadius(int r);
    int radius() const { return width() / 2; }

    // Angle of a point about the centre in degrees [0, 360); nullopt-like: false when the point
    // is the centre itself (no direction).
    static bool PointAngle(const QPointF& centre, const QPointF& p, double* angle);
    // End angle for a pointer angle a with the start angle: a brought into (start, start + 360].
    static double EndFor(double start, double a);

    QPoint middleHandle() const { return m_midPt; }
    QPoint endHandle() const { return m_endPt; }

signals:
    void sizeChanged(int radius);
    void mouseRelease(QMouseEvent* e);
    void mousePress(QMouseEvent* e);
    void mouseMove(QMouseEvent* e);
    void mouseDoubleClick(QMouseEvent* e);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void UpdateHandles();

    double m_start = 0;
    double m_end = 120;
    bool m_pressed = false;
    bool m_hovered = false;
    bool m_rotating = false;
    bool m_resizingEnd = false;
    bool m_editable = false;
    QPoint m_startPt, m_midPt, m_endPt;
};
