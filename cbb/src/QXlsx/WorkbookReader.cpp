#include "WorkbookReader.h"

#include "ZipPackage.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>

namespace QXlsx {

namespace {

constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;

// The texts of the <t> elements inside the current element (a shared string, an inline string
// or a rich text run), leaving out phonetic runs; the reader ends on the element's end.
QString TextsOf(QXmlStreamReader& xml)
{
    QString text;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("t")) {
                text += xml.readElementText();
            } else if (xml.name() == QLatin1String("rPh")) {
                xml.skipCurrentElement();
            } else {
                ++depth;
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    return text;
}

// Whether a number format's code shows a date or a time: any of its date or time letters
// outside quoted text, escaped characters and colour or condition brackets.
bool IsDateCode(const QString& code)
{
    QString bare;
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const int end = code.indexOf(QLatin1Char(']'), i);
            const QString inner = code.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            // Elapsed times ([h], [mm], [ss]) are times; colours and conditions are not.
            if (!inner.isEmpty() && (inner.at(0) == QLatin1Char('h') || inner.at(0) == QLatin1Char('m') || inner.at(0) == QLatin1Char('s')))
                bare += inner.at(0);
            if (end < 0)
                break;
            i = end;
        } else {
            bare += c.toLower();
        }
    }
    if (bare.contains(QLatin1String("general")))
        return false;
    for (const QChar c : qAsConst(bare))
        if (c == QLatin1Char('y') || c == QLatin1Char('m') || c == QLatin1Char('d') || c == QLatin1Char('h') || c == QLatin1Char('s'))
            return true;
    return false;
}

bool IsBuiltInDate(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// A date serial as "yyyy-MM-dd hh:mm:ss", to the nearest second.
QString SerialText(double serial, bool date1904)
{
    QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // The 1900 system counts a 29 February 1900 that never was; earlier serials are one off.
    if (!date1904 && serial < 61)
        base = QDate(1899, 12, 31);
    const qint64 seconds = std::llround(serial * 86400.0);
    const QDateTime at(base.addDays(seconds / 86400), QTime(0, 0).addSecs(int(seconds % 86400)));
    return at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

bool WorkbookReader::ParseReference(QStringView ref, int* row, int* column)
{
    int i = 0;
    int c = 0;
    while (i < ref.size() && i < 3 && ref.at(i) >= QLatin1Char('A') && ref.at(i) <= QLatin1Char('Z'))
        c = c * 26 + (ref.at(i++).unicode() - 'A' + 1);
    if (i == 0 || i == ref.size() || ref.at(i) == QLatin1Char('0'))
        return false;
    int r = 0;
    for (; i < ref.size(); ++i) {
        const QChar d = ref.at(i);
        if (d < QLatin1Char('0') || d > QLatin1Char('9') || r > MaxRows)
            return false;
        r = r * 10 + (d.unicode() - '0');
    }
    if (r < 1 || r > MaxRows || c > MaxColumns)
        return false;
    *row = r;
    *column = c;
    return true;
}

bool WorkbookReader::fail(const QString& why)
{
    error = why;
    return false;
}

bool WorkbookReader::read(const QString& path, qint64 budget)
{
    ZipPackage zip(path, budget);
    if (!zip.isOpen())
        return fail(zip.error());
    QString sheetPath;
    if (!readWorkbook(zip, &sheetPath) || !readSharedStrings(zip) || !readStyles(zip))
        return false;
    QByteArray sheet;
    if (!zip.read(sheetPath, &sheet))
        return fail(zip.error());
    return readSheet(sheet);
}

bool WorkbookReader::readWorkbook(ZipPackage& zip, QString* sheetPath)
{
    QByteArray book;
    if (!zip.read(QStringLiteral("xl/workbook.xml"), &book))
        return fail(zip.error());
    int activeTab = 0;
    QStringList relationIds;
    QXmlStreamReader xml(book);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("workbookView")) {
            activeTab = a.value(QLatin1String("activeTab")).toInt();
        } else if (xml.name() == QLatin1String("workbookPr")) {
            const QStringRef d = a.value(QLatin1String("date1904"));
            m_date1904 = d == QLatin1String("1") || d == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet")) {
            sheetNames.append(a.value(QLatin1String("name")).toString());
            for (const QXmlStreamAttribute& at : a)
                if (at.name() == QLatin1String("id"))
                    relationIds.append(at.value().toString());
            if (relationIds.size() < sheetNames.size())
                relationIds.append(QString());
        }
    }
    if (xml.hasError())
        return fail(QStringLiteral("xl/workbook.xml: %1").arg(xml.errorString()));
    if (sheetNames.isEmpty())
        return fail(QStringLiteral("the workbook has no sheet"));
    if (activeTab < 0 || activeTab >= sheetNames.size())
        activeTab = 0;

    // The sheet's entry through the workbook's relations; without them, the usual entry name.
    const QString id = relationIds.at(activeTab);
    QByteArray rels;
    const QString relsName = QStringLiteral("xl/_rels/workbook.xml.rels");
    if (zip.contains(relsName)) {
        if (!zip.read(relsName, &rels))
            return fail(zip.error());
        QXmlStreamReader r(rels);
        while (!r.atEnd()) {
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("Relationship")
                && r.attributes().value(QLatin1String("Id")) == id) {
                const QString target = r.attributes().value(QLatin1String("Target")).toString();
                *sheetPath = target.startsWith(QLatin1Char('/')) ? target.mid(1)
                                                                  : QDir::cleanPath(QStringLiteral("xl/") + target);
            }
        }
        if (r.hasError())
            return fail(QStringLiteral("%1: %2").arg(relsName, r.errorString()));
    }
    if (sheetPath->isEmpty())
        *sheetPath = QStringLiteral("xl/worksheets/sheet%1.xml").arg(activeTab + 1);
    return true;
}

bool WorkbookReader::readSharedStrings(ZipPackage& zip)
{
    const QString name = QStringLiteral("xl/sharedStrings.xml");
    if (!zip.contains(name))
        return true;
    QByteArray data;
    if (!zip.read(name, &data))
        return fail(zip.error());
    QXmlStreamReader xml(data);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
            m_shared.append(TextsOf(xml));
    if (xml.hasError())
        return fail(QStringLiteral("%1: %2").arg(name, xml.errorString()));
    return true;
}

bool WorkbookReader::readStyles(ZipPackage& zip)
{
    const QString name = QStringLiteral("xl/styles.xml");
    if (!zip.contains(name))
        return true;
    QByteArray data;
    if (!zip.read(name, &data))
        return fail(zip.error());
    QHash<int, bool> customDate;
    bool inCellXfs = false;
    int xfIndex = 0;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == QLatin1String("numFmt")) {
                customDate.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                  IsDateCode(a.value(QLatin1String("formatCode")).toString()));
            } else if (xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                if (customDate.contains(id) ? customDate.value(id) : IsBuiltInDate(id))
                    m_dateStyles.insert(xfIndex);
                ++xfIndex;
                xml.skipCurrentElement();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    if (xml.hasError())
        return fail(QStringLiteral("%1: %2").arg(name, xml.errorString()));
    return true;
}

bool WorkbookReader::readSheet(const QByteArray& data)
{
    QXmlStreamReader xml(data);
    int row = 0;
    int nextColumn = 1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("dimension")) {
            const QStringList ends = a.value(QLatin1String("ref")).toString().split(QLatin1Char(':'));
            int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
            if (ends.size() > 2 || !ParseReference(ends.first(), &r1, &c1) || !ParseReference(ends.last(), &r2, &c2))
                return fail(QStringLiteral("malformed sheet dimension"));
            // "A1" alone is what writers put for an empty sheet: it declares no cell.
            if (ends.size() == 2 || !(r1 == 1 && c1 == 1))
                declared = CellRange(qMin(r1, r2), qMin(c1, c2), qMax(r1, r2), qMax(c1, c2));
        } else if (xml.name() == QLatin1String("row")) {
            const QStringRef r = a.value(QLatin1String("r"));
            if (r.isEmpty()) {
                ++row;
            } else {
                bool ok = false;
                row = r.toInt(&ok);
                if (!ok || row < 1 || row > MaxRows)
                    return fail(QStringLiteral("malformed row number \"%1\"").arg(r.toString()));
            }
            nextColumn = 1;
        } else if (xml.name() == QLatin1String("c")) {
            int r = row, c = nextColumn;
            const QStringRef ref = a.value(QLatin1String("r"));
            if (!ref.isNull() && !ParseReference(ref, &r, &c))
                return fail(QStringLiteral("malformed cell reference \"%1\"").arg(ref.toString()));
            if (r < 1 || c > MaxColumns)
                return fail(QStringLiteral("a cell outside any row"));
            nextColumn = c + 1;
            const QString type = a.value(QLatin1String("t")).toString();
            const bool date = m_dateStyles.contains(a.value(QLatin1String("s")).toInt());
            QVariant value;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                    break;
                if (!xml.isStartElement())
                    continue;
                if (xml.name() == QLatin1String("v")) {
                    const QString v = xml.readElementText();
                    if (type == QLatin1String("s")) {
                        bool ok = false;
                        const int index = v.toInt(&ok);
                        if (!ok || index < 0 || index >= m_shared.size())
                            return fail(QStringLiteral("cell %1 names a shared string that is not there").arg(ref.toString()));
                        value = m_shared.at(index);
                    } else if (type.isEmpty() || type == QLatin1String("n")) {
                        bool ok = false;
                        const double number = v.toDouble(&ok);
                        if (!ok)
                            return fail(QStringLiteral("cell %1 holds no number").arg(ref.toString()));
                        value = date ? QVariant(SerialText(number, m_date1904)) : QVariant(number);
                    } else if (type == QLatin1String("d")) {
                        const QDateTime at = QDateTime::fromString(v, Qt::ISODate);
                        value = at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : v;
                    } else {
                        value = v; // booleans, errors and formula texts as written
                    }
                } else if (xml.name() == QLatin1String("is")) {
                    value = TextsOf(xml);
                } else {
                    xml.skipCurrentElement(); // the formula itself is never taken
                }
            }
            if (value.isValid())
                cells.insert(qMakePair(r, c), value);
        }
    }
    if (xml.hasError())
        return fail(QStringLiteral("the sheet: %1").arg(xml.errorString()));
    return true;
}

} // namespace QXlsx
