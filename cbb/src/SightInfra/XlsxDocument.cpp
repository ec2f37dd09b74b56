#include <SightInfra/XlsxDocument.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryFile>

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>

Q_LOGGING_CATEGORY(lcXlsx, "sight.infra.xlsx")

namespace {
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;
} // namespace

namespace {

QByteArray ZipEntry(zip_t* zip, const char* name, bool* found)
{
    zip_stat_t st;
    *found = false;
    if (zip_stat(zip, name, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > 256u * 1024 * 1024)
        return QByteArray();
    zip_file_t* file = zip_fopen(zip, name, 0);
    if (!file)
        return QByteArray();
    QByteArray data(static_cast<int>(st.size), '\0');
    const zip_int64_t n = zip_fread(file, data.data(), st.size);
    zip_fclose(file);
    *found = n == static_cast<zip_int64_t>(st.size);
    return data;
}

// "B12" as (row 12, column 2); false for anything else.
bool ParseReference(const QString& ref, int* row, int* column)
{
    static const QRegularExpression pattern(QStringLiteral("^([A-Z]{1,3})([1-9][0-9]{0,6})$"));
    const QRegularExpressionMatch m = pattern.match(ref);
    if (!m.hasMatch())
        return false;
    int c = 0;
    for (const QChar ch : m.captured(1))
        c = c * 26 + (ch.unicode() - 'A' + 1);
    *column = c;
    *row = m.captured(2).toInt();
    return true;
}

// The texts of <t> elements inside the current element (a shared string or an inline one).
QString TextsOf(QXmlStreamReader& xml)
{
    QString text;
    const QStringRef end = xml.name();
    const QString endName = end.toString();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("t"))
            text += xml.readElementText();
        else if (xml.isEndElement() && xml.name() == endName)
            break;
    }
    return text;
}

} // namespace

bool XlsxDocument::load(const QString& path)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return false;
    bool found = false;
    const QByteArray book = ZipEntry(zip, "xl/workbook.xml", &found);
    int sheets = 0;
    for (QXmlStreamReader xml(book); found && !xml.atEnd();)
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("sheet"))
            ++sheets;
    bool sheetFound = false;
    const QByteArray sheet = ZipEntry(zip, "xl/worksheets/sheet1.xml", &sheetFound);
    bool stringsFound = false;
    const QByteArray strings = ZipEntry(zip, "xl/sharedStrings.xml", &stringsFound);
    zip_close(zip);
    if (!found || sheets != 1 || !sheetFound)
        return false;

    QStringList shared;
    for (QXmlStreamReader xml(strings); stringsFound && !xml.atEnd();)
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
            shared.append(TextsOf(xml));

    QMap<QPair<int, int>, QString> cells;
    QXmlStreamReader xml(sheet);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("c"))
            continue;
        int row = 0, column = 0;
        const bool placed = ParseReference(xml.attributes().value(QStringLiteral("r")).toString(), &row, &column);
        const QString type = xml.attributes().value(QStringLiteral("t")).toString();
        QString value;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("v")) {
                const QString v = xml.readElementText();
                value = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
            } else if (xml.name() == QLatin1String("is")) {
                value = TextsOf(xml);
            }
        }
        if (placed && row <= MaxRows && column <= MaxColumns)
            cells.insert(qMakePair(row, column), value);
    }
    if (xml.hasError())
        return false;
    m_cells = cells;
    return true;
}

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
