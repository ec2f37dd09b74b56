#include <QXlsx/Document.h>

#include "WorkbookReader.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>

Q_LOGGING_CATEGORY(lcXlsx, "sight.xlsx", QtInfoMsg)

namespace {
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;
// Well above a full plate library (20,000 rows, a few megabytes unpacked), and low enough that
// the cells of a sheet that size still fit in memory.
constexpr qint64 DefaultUnpackLimit = 64ll * 1024 * 1024;
qint64 g_unpackLimit = DefaultUnpackLimit;
} // namespace

namespace QXlsxTest {
void SetUnpackLimit(qint64 bytes)
{
    g_unpackLimit = bytes > 0 ? bytes : DefaultUnpackLimit;
}
} // namespace QXlsxTest

namespace QXlsx {

CellRange::CellRange(int firstRow, int firstColumn, int lastRow, int lastColumn)
    : m_firstRow(firstRow), m_firstColumn(firstColumn), m_lastRow(lastRow), m_lastColumn(lastColumn)
{
}

bool CellRange::isValid() const
{
    return m_firstRow >= 1 && m_firstColumn >= 1 && m_lastRow >= m_firstRow && m_lastColumn >= m_firstColumn;
}

Document::Document(const QString& path)
{
    load(path);
}

qint64 Document::unpackLimit()
{
    return g_unpackLimit;
}

bool Document::load(const QString& path)
{
    WorkbookReader reader;
    m_loaded = reader.read(path, g_unpackLimit);
    if (!m_loaded) {
        m_error = reader.error;
        qCDebug(lcXlsx) << "workbook" << path << "not read:" << m_error;
        return false;
    }
    m_error.clear();
    m_cells.clear();
    m_cells.reserve(size_t(reader.cells.size()));
    for (auto it = reader.cells.cbegin(); it != reader.cells.cend(); ++it)
        m_cells.push_back({it.key().first, it.key().second, it.value()});
    m_declared = reader.declared;
    m_sheetNames = reader.sheetNames;
    return true;
}

bool Document::write(int row, int column, const QVariant& value)
{
    if (row < 1 || column < 1 || row > MaxRows || column > MaxColumns)
        return false;
    // Kept as text whatever its type: the workbook holds text cells only.
    QString text;
    if (value.type() == QVariant::DateTime)
        text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    else
        text = value.toString();
    // Cells written in row order, as exports write them, go at the end without a search.
    if (m_cells.empty() || Before(m_cells.back(), row, column)) {
        m_cells.push_back({row, column, text});
        return true;
    }
    const auto it = std::lower_bound(m_cells.begin(), m_cells.end(), qMakePair(row, column),
                                     [](const Cell& c, const QPair<int, int>& at) { return Before(c, at.first, at.second); });
    if (it != m_cells.end() && it->row == row && it->column == column)
        it->value = text;
    else
        m_cells.insert(it, {row, column, text});
    return true;
}

bool Document::Before(const Cell& cell, int row, int column)
{
    return cell.row < row || (cell.row == row && cell.column < column);
}

QVariant Document::read(int row, int column) const
{
    const auto it = std::lower_bound(m_cells.cbegin(), m_cells.cend(), qMakePair(row, column),
                                     [](const Cell& c, const QPair<int, int>& at) { return Before(c, at.first, at.second); });
    return it != m_cells.cend() && it->row == row && it->column == column ? it->value : QVariant();
}

CellRange Document::dimension() const
{
    if (m_cells.empty())
        return m_declared;
    int firstRow = m_cells.front().row;
    int lastRow = m_cells.back().row;
    int firstColumn = MaxColumns;
    int lastColumn = 1;
    for (const Cell& cell : m_cells) {
        firstColumn = std::min(firstColumn, cell.column);
        lastColumn = std::max(lastColumn, cell.column);
    }
    if (m_declared.isValid()) {
        firstRow = std::min(firstRow, m_declared.firstRow());
        lastRow = std::max(lastRow, m_declared.lastRow());
        firstColumn = std::min(firstColumn, m_declared.firstColumn());
        lastColumn = std::max(lastColumn, m_declared.lastColumn());
    }
    return CellRange(firstRow, firstColumn, lastRow, lastColumn);
}

bool Document::saveAs(const QString& path) const
{
    if (path.isEmpty())
        return false;
    const QFileInfo target(path);
    // The workbook is built beside the target and moved over it when complete, so a failed
    // save leaves an older file whole.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.xlsx-XXXXXX"));
    if (!temp.open()) {
        qCWarning(lcXlsx) << "cannot write into" << target.absolutePath();
        return false;
    }
    const QByteArray tempName = QFile::encodeName(temp.fileName());
    temp.close();

    lxw_workbook* book = workbook_new(tempName.constData());
    if (!book)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    bool ok = sheet != nullptr;
    // The cells are held in row order, so the sheet is written row by row.
    for (auto it = m_cells.cbegin(); ok && it != m_cells.cend(); ++it) {
        const QByteArray text = it->value.toString().toUtf8();
        // A string cell whatever the text looks like: no formula, number or date is made of it.
        ok = worksheet_write_string(sheet, static_cast<lxw_row_t>(it->row - 1), static_cast<lxw_col_t>(it->column - 1),
                                    text.constData(), nullptr) == LXW_NO_ERROR;
    }
    const lxw_error closed = workbook_close(book);
    if (!ok || closed != LXW_NO_ERROR) {
        qCWarning(lcXlsx) << "workbook not written:" << lxw_strerror(closed);
        return false;
    }
    if (QFile::exists(path) && !QFile::remove(path))
        return false;
    if (!QFile::rename(temp.fileName(), path))
        return false;
    temp.setAutoRemove(false);
    return true;
}

} // namespace QXlsx
