#pragma once

// Base widget of every cell of a cell panel: a framed rectangle with its index in the panel, its
// place in the page layout and a few state bits. Presses, double clicks, keys, close requests
// and drops are handled by the panel through an event filter; the cell paints itself and starts
// drags. What a cell shows (a picture, a render view of a player) belongs to its subclass.

#include "CellLayout.h"

#include <QColor>
#include <QPoint>
#include <QVariant>
#include <QWidget>

#include <functional>

class QPainter;

enum CellState : int
{
    CellStateSelected = 0x01,
    CellStateEnlarged = 0x02,
    CellStateFullScreen = 0x04,
    CellStateHidden = 0x08,
    CellStateWorking = 0x10,
    CellStateBusy = 0x20,
};

class Cell : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor PanelBackground READ GetPanelBackground WRITE SetPanelBackground)
    Q_PROPERTY(QColor SplitterColor READ GetSplitterColor WRITE SetSplitterColor)
    Q_PROPERTY(QColor FocusColor READ GetFocusColor WRITE SetFocusColor)
public:
    // How a cell asks its panel for something: command number, argument -> answer.
    using CommandFunc = std::function<QVariant(unsigned int, QVariant)>;

    // Format of the payload of a cell drag; the panel tells a cell drag by its source object.
    static const char* const DragMimeType;

    explicit Cell(QWidget* parent);
    ~Cell() override;

    virtual void Stop();
    // Before the panel stops many cells at once: work the cell can set going without waiting for
    // it (a player's thread told to end), so that it ends beside the others'.
    virtual void PrepareStop() {}
    // Whether the cell is on the panel's current page (also true after a double click).
    virtual void ShowCell(bool onPage);
    // Content inside the frame.
    virtual void PaintContent(QPainter* painter, const QRect& inner);
    // After every change of the state bits; shows or hides the widget by CellStateHidden.
    virtual void OnStateChanged();

    int GetIndex() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    CellRect GetCellRect() const { return m_cellRect; }
    void SetCellRect(const CellRect& rect) { m_cellRect = rect; }

    // True when any of the bits is set.
    bool GetState(int bits) const { return (m_state & bits) != 0; }
    void SetState(int bits, bool on);
    bool IsEnlarged() const { return GetState(CellStateEnlarged); }
    bool IsFullScreen() const { return GetState(CellStateFullScreen); }

    bool IsDragArmed() const { return m_dragArmed; }
    void ClearDragArmed() { m_dragArmed = false; }
    // Trades index and place with the other cell.
    void SwapPlace(Cell& other);

    // Stretches over the panel, inside its 2 px margin.
    void Enlarge(QSize panelSize);
    // Detaches as a full-screen top-level window; the caller puts it on a screen.
    void ShowFullScreen();
    // The largest rectangle of that width/height ratio centred in the cell, inset by 1 px.
    QRect FitAspectRect(float ratio) const;
    void Dispose();

    QColor GetPanelBackground() const { return m_panelBackground; }
    void SetPanelBackground(const QColor& c) { m_panelBackground = c; }
    QColor GetSplitterColor() const { return m_splitterColor; }
    void SetSplitterColor(const QColor& c) { m_splitterColor = c; }
    QColor GetFocusColor() const { return m_focusColor; }
    void SetFocusColor(const QColor& c) { m_focusColor = c; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;

private:
    int m_index = -1;
    int m_state = 0;
    CellRect m_cellRect;
    bool m_dragArmed = false;
    QPoint m_dragStartPos;
    QColor m_panelBackground;
    QColor m_splitterColor;
    QColor m_focusColor;
};
