#pragma once

#include <QXlsx/Document.h>

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <QVariant>

namespace QXlsx {

class ZipPackage;

// Reads the active sheet of an .xlsx package: the workbook, its relations, the shared strings,
// the cell formats (to tell dates from numbers) and the sheet's cells.
class WorkbookReader
{
public:
    bool read(const QString& path, qint64 budget);

    QMap<QPair<int, int>, QVariant> cells;
    CellRange declared;
    QStringList sheetNames;
    QString error;

    // "B12" as (row 12, column 2) within the format's limits; false for anything else.
    static bool ParseReference(QStringView ref, int* row, int* column);

private:
    bool readWorkbook(ZipPackage& zip, QString* sheetPath);
    bool readSharedStrings(ZipPackage& zip);
    bool readStyles(ZipPackage& zip);
    bool readSheet(const QByteArray& xml);
    bool fail(const QString& why);

    QStringList m_shared;
    QSet<int> m_dateStyles; // indexes into the cell formats whose number format is a date or time
    bool m_date1904 = false;
};

} // namespace QXlsx
