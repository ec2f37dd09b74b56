#pragma once

// A transparent widget the media engine paints a picture into (the engine filters its paint
// events), with what a fisheye view needs on top: a view id, a border, and the mouse gestures of
// a dewarped view reported through its RenderViewCtrl. View id 0 is a plain picture: it takes no
// mouse input of its own, so presses, drags and double clicks reach the widget below.

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QWidget>

namespace INFRA {

class RenderViewCtrl : public QObject
{
    Q_OBJECT
public:
    explicit RenderViewCtrl(QObject* parent) : QObject(parent) {}

    // 3D positioning on a plain picture (view id 0): a left-button drag draws a box, its release
    // reports the press and release points (view pixels, kept inside the view) by sigPTZ3DLocate;
    // a click reports the same point twice. Off by default; while on, the view keeps these
    // presses from the widget below.
    void SetPTZ3DEnable(bool on) { m_ptz3D = on; }
    bool IsPTZ3DEnable() const { return m_ptz3D; }

signals:
    void sigPTZ3DLocate(const QPoint& start, const QPoint& end);
    // A drag inside a dewarped view: from the press point to the current point (view pixels).
    void sigFEDewarpMove(int viewId, const QPoint& from, const QPoint& to);
    // A wheel turn: +1 per notch away from the user, -1 towards.
    void sigFEDewarpZoom(int viewId, int delta);
    // The mouse came into (flag true) a dewarped view.
    void sigFEViewEnter(int viewId, bool flag);
    // The mouse moved over the main dewarped view (view id 1) without a button.
    void sigFEViewHover(const QPoint& pos);

private:
    bool m_ptz3D = false;
};

class RenderView : public QWidget
{
    Q_OBJECT
public:
    explicit RenderView(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~RenderView() override;

    void SetStop(bool stop) { m_stopped = stop; }
    bool IsStopped() const { return m_stopped; }
    void SetZoom(bool zoom) { m_zoom = zoom; }
    bool IsZoom() const { return m_zoom; }
    void SetGeometry(const QRect& rect) { setGeometry(rect); }
    // Whether the view follows the size of the picture area (plain views) or keeps the rectangle
    // it was given (dewarped views).
    void SetEnResize(bool on) { m_enResize = on; }
    bool IsEnResize() const { return m_enResize; }
    RenderViewCtrl* GetViewCtrl() const { return m_ctrl; }
    void SetFEViewId(int id) { m_feViewId = id; }
    int GetFEViewId() const { return m_feViewId; }
    void SetFEDisplay(bool on) { m_feDisplay = on; }
    bool IsFEDisplay() const { return m_feDisplay; }
    void DisplayBorder(bool on);
    bool IsBorderShown() const { return m_border; }

    // A figure for a search by drawn area: type 0 a line, 1 a rectangle (both drawn with the
    // left mouse button while drawing is on), 2 the whole picture. flag false shows the figure
    // without taking the mouse.
    void StartDrawGraph(int type, bool flag);
    void StopDrawGraph();
    // The figure of that type: 0 and four 32-bit values (x1, y1, x2, y2 in thousandths of the
    // view's width and height, little-endian); -1 when no figure of that type is drawn.
    int GetGraphDetail(int type, QByteArray* detail) const;
    int GetGraphType() const { return m_graphType; }
    bool IsDrawingGraph() const { return m_graphDrawing; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEvent* event) override;

private:
    bool Gestures() const { return m_feViewId > 0; }
    bool Boxes() const { return m_feViewId == 0 && m_ctrl->IsPTZ3DEnable(); }
    QPoint Inside(const QPoint& p) const;
    bool GraphMouse() const { return m_graphDrawing && (m_graphType == 0 || m_graphType == 1); }

    RenderViewCtrl* m_ctrl;
    bool m_stopped = false;
    bool m_zoom = false;
    bool m_enResize = true;
    bool m_feDisplay = false;
    bool m_border = false;
    bool m_pressed = false;
    int m_feViewId = 0;
    QPoint m_pressPos;
    bool m_boxing = false; // a 3D positioning box is being drawn
    QPoint m_boxEnd;
    int m_graphType = -1;
    bool m_graphDrawing = false;
    bool m_graphDone = false;
    QPoint m_graphFrom, m_graphTo;
};

} // namespace INFRA
