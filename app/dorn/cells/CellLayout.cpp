/*
 * Builds the split-screen layouts once and turns a layout's grid units into pixels. MakeTable
 * fills a map keyed by id from uniform grids, from cell lists written out in full, and from large
 * cells that WithLargeCells surrounds with 1 x 1 cells. The lookups by id and by count return
 * pointers into that map, so its entries must not change once built. A panel copies an entry or
 * makes its own grid with SetGrid, then takes a cell's units from GetRect and its pixels from
 * GetCellGeometry.
 */
#include "CellLayout.h"

#include <algorithm>
#include <map>

CellLayout::CellLayout(int id_, int columns_, int rows_, const QList<CellRect>& rects_)
    : id(id_), builtIn(true), columns(columns_), rows(rows_), rects(rects_)
{
}

const CellRect* CellLayout::GetRect(int i) const
{
    if (i < 0 || i >= rects.size())
        return nullptr;
    return &rects.at(i);
}

void CellLayout::Clear()
{
    columns = 0;
    rows = 0;
    rects.clear();
}

void CellLayout::MakeGrid()
{
    rects.clear();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            rects.append(CellRect(c, r, 1, 1));
}

void CellLayout::SetGrid(int columns_, int rows_, bool rebuild)
{
    columns = columns_;
    rows = rows_;
    if (rebuild)
        MakeGrid();
}

bool CellLayout::IsValid() const
{
    // Compares only the number of cells with the number of grid units; overlaps and cells outside
    // the grid are not looked for. Layout 6 has 6 cells on 9 units, as its large cell covers 4.
    return columns > 0 && rows > 0 && !rects.isEmpty() && columns * rows >= rects.size();
}

QRect CellLayout::GetCellGeometry(const QSize& area, const CellRect& cell) const
{
    if (!IsValid())
        return QRect();
    // The 4 taken off are the two margins of 2 px. At 640 px and 4 columns a unit is 636 / 4 = 159
    // px, so column 1 starts at 161 and a span of 2 is 318 px wide. Units stay fractional until
    // the final truncation, so the loss does not add up from column to column.
    const double unitWidth = double(area.width() - 4) / columns;
    const double unitHeight = double(area.height() - 4) / rows;
    const int x = int(cell.column * unitWidth + 2.0);
    const int y = int(cell.row * unitHeight + 2.0);
    const int w = int(cell.columnSpan * unitWidth);
    const int h = int(cell.rowSpan * unitHeight);
    return QRect(x, y, w, h);
}

namespace {

// Large cells first given, the rest of the grid filled with 1 x 1 cells; the list ends up
// ordered by each cell's top-left unit, row first.
CellLayout WithLargeCells(int id, int columns, int rows, const QList<CellRect>& large)
{
    QList<CellRect> cells = large;
    auto covered = [&](int c, int r) {
        for (const CellRect& l : large)
            if (c >= l.column && c < l.column + l.columnSpan && r >= l.row && r < l.row + l.rowSpan)
                return true;
        return false;
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (!covered(c, r))
                cells.append(CellRect(c, r, 1, 1));
    // The order decides which cell number lands where. In layout 13 the large cell at column 1,
    // row 1 follows the four cells of row 0 and the one to its left, so it gets index 5.
    std::stable_sort(cells.begin(), cells.end(), [](const CellRect& a, const CellRect& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    return CellLayout(id, columns, rows, cells);
}

CellLayout Uniform(int id, int columns, int rows)
{
    CellLayout l(id, columns, rows, {});
    l.MakeGrid();
    return l;
}

using Table = std::map<int, CellLayout>;

Table MakeTable()
{
    Table t;
    auto add = [&](const CellLayout& l) { t.emplace(l.id, l); };
    // Up to 128 the id equals the number of cells, which GetCellLayoutByCount relies on. Layout 20
    // has 36 units: two large cells take 9 each and 18 single ones remain, 20 cells together.
    add(Uniform(1, 1, 1));
    add(Uniform(4, 2, 2));
    add(CellLayout(5, 4, 4, {{0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}, {3, 0, 1, 1}, {0, 1, 4, 3}}));
    add(WithLargeCells(6, 3, 3, {{0, 0, 2, 2}}));
    add(WithLargeCells(8, 4, 4, {{0, 0, 3, 3}}));
    add(Uniform(9, 3, 3));
    add(WithLargeCells(13, 4, 4, {{1, 1, 2, 2}}));
    add(Uniform(16, 4, 4));
    add(WithLargeCells(20, 6, 6, {{0, 0, 3, 3}, {3, 0, 3, 3}}));
    add(Uniform(25, 5, 5));
    add(WithLargeCells(32, 7, 7, {{0, 0, 2, 2}, {2, 0, 2, 2}, {0, 2, 2, 2}, {2, 2, 3, 3}}));
    add(Uniform(36, 6, 6));
    add(Uniform(64, 8, 8));
    add(WithLargeCells(128, 12, 12, {{0, 0, 3, 3}, {3, 0, 3, 3}}));
    add(CellLayout(1000, 3, 3, {{0, 0, 1, 3}, {1, 0, 1, 3}, {2, 0, 1, 3}}));
    add(CellLayout(1001, 2, 3, {{0, 0, 1, 3}, {1, 0, 1, 1}, {1, 1, 1, 1}, {1, 2, 1, 1}}));
    add(CellLayout(1002, 3, 3, {{0, 0, 1, 3}, {1, 0, 1, 1}, {2, 0, 1, 3}, {1, 1, 1, 1}, {1, 2, 1, 1}}));
    add(CellLayout(1003, 4, 3,
                   {{0, 0, 2, 1}, {2, 0, 2, 1}, {0, 1, 1, 2}, {1, 1, 1, 2}, {2, 1, 1, 2}, {3, 1, 1, 2}}));
    add(CellLayout(1004, 2, 2, {{0, 0, 2, 1}, {0, 1, 2, 1}}));
    add(CellLayout(1005, 2, 2, {{0, 0, 2, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}}));
    add(CellLayout(1006, 3, 3,
                   {{0, 0, 2, 1}, {2, 0, 1, 1}, {0, 1, 2, 1}, {2, 1, 1, 1}, {0, 2, 2, 1}, {2, 2, 1, 1}}));
    // The two large cells come first here, then the right-hand column from top to bottom.
    add(CellLayout(1007, 4, 4,
                   {{0, 0, 3, 2}, {0, 2, 3, 2}, {3, 0, 1, 1}, {3, 1, 1, 1}, {3, 2, 1, 1}, {3, 3, 1, 1}}));
    add(WithLargeCells(1008, 3, 3, {{0, 0, 2, 1}}));
    add(WithLargeCells(1009, 4, 4, {{0, 0, 3, 2}}));
    return t;
}

// Filled during static initialisation and never changed: lookups hand out pointers into it.
const Table& CellLayoutTable()
{
    // Built at its first use, so a lookup made during another source file's static initialisation
    // still finds the full table.
    static const Table table = MakeTable();
    return table;
}

// Touch the table before main so that it exists as the process starts.
[[maybe_unused]] const bool tableBuilt = (CellLayoutTable(), true);

} // namespace

const CellLayout* GetCellLayoutById(int id)
{
    const Table& t = CellLayoutTable();
    auto it = t.find(id);
    return it == t.end() ? nullptr : &it->second;
}

const CellLayout* GetCellLayoutByCount(int n)
{
    // Must stay ascending, since the first id not below n wins: n = 7 gives layout 8, n = 10 gives
    // 13. Ids from 1000 up can be had by id only.
    static const int ladder[] = {1, 4, 5, 6, 8, 9, 13, 16, 20, 25, 32, 36, 64, 128};
    if (n <= 0 || n > 128)
        return nullptr;
    for (int id : ladder)
        if (n <= id)
            return GetCellLayoutById(id);
    return nullptr;
}

QList<int> GetCellLayoutIds()
{
    QList<int> ids;
    for (const auto& e : CellLayoutTable())
        ids.append(e.first);
    return ids;
}
