#include <SightInfra/XlsxDocument.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>

Q_LOGGING_CATEGORY(lcXlsx, "sight.infra.xlsx")

namespace {
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;
} // namespace

bool XlsxDocument::write(int row, int column, const QString& text)
{
    if (row < 1 || column < 1 || row > MaxRows || column > MaxColumns)
        return false;
    m_cells.insert(qMakePair(row, column), text);
    return true;
}

QString XlsxDocument::read(int row, int column) const
{
    return m_cells.value(qMakePair(row, column));
}

int XlsxDocument::rowCount() const
{
    return m_cells.isEmpty() ? 0 : m_cells.lastKey().first;
}

int XlsxDocument::columnCount() const
{
    int n = 0;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        n = std::max(n, it.key().second);
    return n;
}

bool XlsxDocument::saveAs(const QString& path) const
{
    if (path.isEmpty())
        return false;
    const QFileInfo target(path);
    // The workbook is built beside the target and moved over it when complete, so a failed
    // export leaves an older file whole.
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
    for (auto it = m_cells.cbegin(); ok && it != m_cells.cend(); ++it) {
        const QByteArray text = it.value().toUtf8();
        // A string cell whatever the text looks like: no formula, number or date is made of it.
        ok = worksheet_write_string(sheet, static_cast<lxw_row_t>(it.key().first - 1),
                                    static_cast<lxw_col_t>(it.key().second - 1), text.constData(),
                                    nullptr) == LXW_NO_ERROR;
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
