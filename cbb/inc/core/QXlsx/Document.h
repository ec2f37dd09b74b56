#pragma once

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace QXlsx {

// A block of cells, rows and columns counted from 1; invalid (all 0) when it holds no cell.
class CellRange
{
public:
    CellRange() = default;
    CellRange(int firstRow, int firstColumn, int lastRow, int lastColumn);

    bool isValid() const;
    int firstRow() const { return m_firstRow; }
    int firstColumn() const { return m_firstColumn; }
    int lastRow() const { return m_lastRow; }
    int lastColumn() const { return m_lastColumn; }
    int rowCount() const { return isValid() ? m_lastRow - m_firstRow + 1 : 0; }
    int columnCount() const { return isValid() ? m_lastColumn - m_firstColumn + 1 : 0; }

private:
    int m_firstRow = 0;
    int m_firstColumn = 0;
    int m_lastRow = 0;
    int m_lastColumn = 0;
};

// One sheet of an .xlsx workbook.
//
// Writing: cells are set with write() and saveAs() stores them row by row as text cells, so a
// value such as "=1+1" or "0012" stays the text it is and is never taken as a formula or number.
//
// Reading: the constructor with a path (or load()) reads the sheet the workbook marks active:
// shared and inline strings as texts, numbers as doubles, cells in a date or time format as the
// text "yyyy-MM-dd hh:mm:ss". A file that is no zip, lacks its workbook or sheet, holds malformed
// XML or cell references, or unpacks past the size cap is refused whole: isLoadPackage() is then
// false and errorString() says why.
class Document
{
public:
    Document() = default;
    explicit Document(const QString& path);

    // Reads the active sheet of the workbook at path in place of the cells held; on failure the
    // cells held stay as they were.
    bool load(const QString& path);
    bool isLoadPackage() const { return m_loaded; }
    QString errorString() const { return m_error; }
    // The names of the workbook's sheets, in workbook order (empty for a written document).
    QStringList sheetNames() const { return m_sheetNames; }

    // Sets cell (row, column) to the value's text; false for a row or column below 1 or past the
    // format's limits (1048576 rows, 16384 columns).
    bool write(int row, int column, const QVariant& value);
    // A cell's value: a QString for texts and dates, a double for numbers; invalid when empty.
    QVariant read(int row, int column) const;
    // The block from the first to the last row and column that hold a cell, widened to the
    // sheet's own dimension record when one was read.
    CellRange dimension() const;

    // Writes the workbook to path, replacing a file there only once the new one is complete.
    // False when it cannot be written; the file at path is then unchanged.
    bool saveAs(const QString& path) const;

    // The most bytes a workbook may unpack to while it is read.
    static qint64 unpackLimit();

private:
    struct Cell
    {
        int row;
        int column;
        QVariant value;
    };
    // The cells in row order, and in column order within a row: cells written in that order
    // (as exports write them) are appended.
    std::vector<Cell> m_cells;
    static bool Before(const Cell& cell, int row, int column);
    CellRange m_declared;
    QStringList m_sheetNames;
    QString m_error;
    bool m_loaded = false;
};

} // namespace QXlsx
