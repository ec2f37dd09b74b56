#pragma once

#include <SightInfra/VideoPanel.h>

#include <QRect>
#include <QWidget>

namespace INFRA {

// Editor of a custom layout: a grid of cells in which the operator drags a rectangle over
// neighbouring cells and merges them into one, or splits merged cells again. The selection is
// always widened to whole cells, so a merge never cuts through an earlier merge.
class VideoEditPanel : public QWidget
{
    Q_OBJECT
public:
    explicit VideoEditPanel(QWidget* parent = nullptr);

    // A uniform grid of cols x rows (each 1 to 10; others are ignored), dropping every merge.
    // The two last arguments are kept for the callers' call form.
    void SetGridLayout(int cols, int rows, int reserved1 = -1, int reserved2 = -1);
    void SetGridLayout(const VideoPanelLayout& layout, int reserved1 = -1, int reserved2 = -1);
    VideoPanelLayout GetGridLayout() const { return m_layout; }

    // Selection in grid units (column, row, width, height), widened over merged cells.
    void SetSelection(const QRect& cells);
    QRect Selection() const { return m_selection; }

public slots:
    // Merges the selected cells into one (nothing for a selection of one cell).
    void OnGridMerge();
    // Splits every merged cell the selection touches back into single cells.
    void OnCancelGridMerge();

signals:
    // Ctrl+S in the panel: the operator asks to store the layout.
    void SignalSaveLayout();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPoint CellAt(const QPoint& pos) const;
    QRect CellGeometry(const QRect& cells) const;
    QRect Widened(QRect cells) const;
    void SortRects(QVector<QRect>& rects) const;

    VideoPanelLayout m_layout;
    QRect m_selection;
    QPoint m_anchor;
};

} // namespace INFRA
