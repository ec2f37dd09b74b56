#pragma once

#include <QMap>
#include <QPair>
#include <QString>

// A spreadsheet written as an .xlsx workbook of one sheet. Rows and columns count from 1, as in
// the spreadsheet; every cell is a text cell, so a value such as "=1+1" stays the text it is and
// is never taken as a formula.
class XlsxDocument
{
public:
    XlsxDocument() = default;

    // Reads the cells of an existing workbook of one sheet, as texts (numbers in their written
    // form). False, with nothing read, for a file that is no workbook or holds more than one
    // sheet (writing it back would lose the others).
    bool load(const QString& path);

    // Sets the text of cell (row, column); false for a row or column below 1 or past the
    // format's limits (1048576 rows, 16384 columns).
    bool write(int row, int column, const QString& text);
    // The text of a cell written so far; empty when none was.
    QString read(int row, int column) const;
    // The highest row and column written (0 when nothing was).
    int rowCount() const;
    int columnCount() const;

    // Writes the workbook to path, replacing a file there only once the new one is complete.
    // False when it cannot be written; the file at path is then unchanged.
    bool saveAs(const QString& path) const;

private:
    QMap<QPair<int, int>, QString> m_cells;
};
