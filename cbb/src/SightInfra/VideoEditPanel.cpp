/*
 * Shows a grid of video cells and lets the user select, merge and split them. Mouse positions
 * become cell coordinates, the selection is widened until it cuts no merged cell, and merging or
 * splitting rewrites the rectangles of m_layout from it. Selection and layout both count in cells,
 * and pixels appear just in painting and hit testing. Setting a new grid clears the selection,
 * because it refers to the old cells.
 */
#include <SightInfra/VideoEditPanel.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace INFRA {

VideoEditPanel::VideoEditPanel(QWidget* parent) : QWidget(parent)
{
    // Lets a click or the Tab key give the panel the keyboard focus, which keyPressEvent depends
    // on.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 150);
    SetGridLayout(4, 4);
}

void VideoEditPanel::SetGridLayout(int cols, int rows, int, int)
{
    // Sizes outside 1 to 10 are ignored and leave the present layout and selection in place.
    if (cols < 1 || cols > 10 || rows < 1 || rows > 10)
        return;
    m_layout = VideoPanelLayout(rows, cols);
    m_selection = QRect();
    update();
}

void VideoEditPanel::SetGridLayout(const VideoPanelLayout& layout, int, int)
{
    if (!layout.IsValidLayout() || layout.Cols() > 10 || layout.Rows() > 10)
        return;
    m_layout = layout;
    m_selection = QRect();
    update();
}

// Cuts the selection to the grid, then grows it over each merged cell it touches. Growing can
// touch further cells, hence the repetition until nothing changes. With a merged cell over columns
// 1-2 and rows 0-1, selecting columns 0-1 of row 0 gives columns 0-2 of rows 0-1.
QRect VideoEditPanel::Widened(QRect cells) const
{
    if (cells.isEmpty())
        return QRect();
    cells &= QRect(0, 0, m_layout.Cols(), m_layout.Rows());
    bool grown = true;
    while (grown && !cells.isEmpty()) {
        grown = false;
        for (const QRect& r : m_layout.CellRects()) {
            if (r.intersects(cells) && !cells.contains(r)) {
                cells |= r;
                grown = true;
            }
        }
    }
    return cells;
}

void VideoEditPanel::SetSelection(const QRect& cells)
{
    m_selection = Widened(cells.normalized());
    update();
}

void VideoEditPanel::SortRects(QVector<QRect>& rects) const
{
    // Row by row, then left to right; two cells of a layout do not share a top left corner, so the
    // order is unambiguous.
    std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) {
        return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
    });
}

// Replaces the cells inside the selection by one. Since Widened has left no cell partly inside,
// the others cannot overlap the new one. A single grid cell has nothing to merge.
void VideoEditPanel::OnGridMerge()
{
    if (m_selection.isEmpty() || (m_selection.width() == 1 && m_selection.height() == 1))
        return;
    QVector<QRect> rects;
    for (const QRect& r : m_layout.CellRects())
        if (!m_selection.contains(r))
            rects.append(r);
    rects.append(m_selection);
    SortRects(rects);
    m_layout.SetCellRects(rects);
    update();
}

// Splits each merged cell the selection touches into 1x1 cells: one of 2x2 becomes four. The
// selection stays, so a merge can follow directly.
void VideoEditPanel::OnCancelGridMerge()
{
    if (m_selection.isEmpty())
        return;
    QVector<QRect> rects;
    for (const QRect& r : m_layout.CellRects()) {
        if (!r.intersects(m_selection) || (r.width() == 1 && r.height() == 1)) {
            rects.append(r);
            continue;
        }
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                rects.append(QRect(x, y, 1, 1));
    }
    SortRects(rects);
    m_layout.SetCellRects(rects);
    update();
}

QPoint VideoEditPanel::CellAt(const QPoint& pos) const
{
    const int cols = qMax(1, m_layout.Cols()), rows = qMax(1, m_layout.Rows());
    // The bounds matter during a drag, when positions can lie outside the widget: with 4 columns
    // on 400 pixels, x = 399 gives 3, and x = 450 gives 4, which is held to 3.
    const int x = qBound(0, pos.x() * cols / qMax(1, width()), cols - 1);
    const int y = qBound(0, pos.y() * rows / qMax(1, height()), rows - 1);
    return QPoint(x, y);
}

QRect VideoEditPanel::CellGeometry(const QRect& cells) const
{
    const int cols = qMax(1, m_layout.Cols()), rows = qMax(1, m_layout.Rows());
    // Both edges come from the same formula, so neighbours meet without a gap despite the
    // rounding: 4 columns on 202 pixels have edges at 0, 50, 101, 151 and 202.
    const int x0 = width() * cells.left() / cols, x1 = width() * (cells.right() + 1) / cols;
    const int y0 = height() * cells.top() / rows, y1 = height() * (cells.bottom() + 1) / rows;
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

void VideoEditPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The anchor is kept as the cell pressed, not widened, so each move measures from it again and
    // the selection can shrink during a drag.
    m_anchor = CellAt(event->pos());
    SetSelection(QRect(m_anchor, QSize(1, 1)));
}

void VideoEditPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    const QPoint at = CellAt(event->pos());
    SetSelection(QRect(m_anchor, at).normalized());
}

void VideoEditPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_S && (event->modifiers() & Qt::ControlModifier)) {
        emit SignalSaveLayout();
        return;
    }
    QWidget::keyPressEvent(event);
}

void VideoEditPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x20, 0x20, 0x20));
    const QVector<QRect> rects = m_layout.CellRects();
    p.setPen(QColor(0x80, 0x80, 0x80));
    for (int i = 0; i < rects.size(); ++i) {
        // drawRect with a one-pixel pen reaches one pixel beyond the width and height, so the
        // frame is taken in to stay inside the cell.
        const QRect g = CellGeometry(rects[i]).adjusted(0, 0, -1, -1);
        if (!m_selection.isEmpty() && m_selection.contains(rects[i]))
            p.fillRect(g, QColor(0x1d, 0x6d, 0xc3, 110));
        p.drawRect(g);
        p.drawText(g, Qt::AlignCenter, QString::number(i + 1));
    }
}

} // namespace INFRA
