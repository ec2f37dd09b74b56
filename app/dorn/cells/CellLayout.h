#pragma once

// Split-screen layouts of the cell panels: a grid of columns x rows and, per cell, the grid units
// it covers. The built-in layouts live in one process-wide table.

#include <QList>
#include <QRect>
#include <QSize>

// One cell's place in grid units.
struct CellRect
{
    CellRect() = default;
    CellRect(int c, int r, int cs, int rs) : column(c), row(r), columnSpan(cs), rowSpan(rs) {}

    bool operator==(const CellRect& o) const
    {
        return column == o.column && row == o.row && columnSpan == o.columnSpan && rowSpan == o.rowSpan;
    }
    bool operator!=(const CellRect& o) const { return !(*this == o); }

    int column = 0;
    int row = 0;
    int columnSpan = 0;
    int rowSpan = 0;
};

class CellLayout
{
public:
    // Id of layouts that come from no table entry (empty layouts and the grids built from one);
    // no table entry uses it, so pages comparing (builtIn, id) still see a change of layout.
    static constexpr int GridId = -1;

    // The empty layout.
    CellLayout() = default;
    CellLayout(int id, int columns, int rows, const QList<CellRect>& rects);

    int GetCellCount() const { return rects.size(); }
    // Null when i names no cell.
    const CellRect* GetRect(int i) const;

    // No grid, no cells; id and builtIn stay.
    void Clear();
    // Uniform grid of 1 x 1 cells, row by row.
    void MakeGrid();
    void SetGrid(int columns, int rows, bool rebuild);
    bool IsValid() const;

    // The cell's rectangle inside a widget of that size: a 2 px margin on every side, cells
    // touching, rounding losses at the right and bottom. Null for an invalid layout.
    QRect GetCellGeometry(const QSize& area, const CellRect& cell) const;

    int id = GridId;
    bool builtIn = true;
    int columns = 0;
    int rows = 0;
    QList<CellRect> rects;
};

// The table entry with that id, or null. The pointer stays valid for the life of the process.
const CellLayout* GetCellLayoutById(int id);
// The smallest table layout of 1 to 128 cells that holds n cells; null for n outside 1..128.
const CellLayout* GetCellLayoutByCount(int n);
// Ids of the table in ascending order.
QList<int> GetCellLayoutIds();
