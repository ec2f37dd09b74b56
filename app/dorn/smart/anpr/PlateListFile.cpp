#include "PlateListFile.h"

#include <Platform/Platform.h>
#include <QXlsx/Document.h>

#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>

#include <algorithm>

Q_LOGGING_CATEGORY(lcPlateFile, "dorn.anpr.platefile", QtInfoMsg)

namespace {

const QStringList& ExpectedHeader()
{
    static const QStringList names{QStringLiteral("Plate No"), QStringLiteral("Owner Name"),
                                   QStringLiteral("Start Time"), QStringLiteral("End Time")};
    return names;
}

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// A time written "yyyy-MM-dd hh:mm:ss" naming a real date and time of day. Checked field by
// field: a format parse per cell costs more than the rest of an import of 20,000 rows.
bool IsTime(const QString& text)
{
    static const char Shape[] = "dddd-dd-dd dd:dd:dd";
    if (text.size() != int(sizeof Shape) - 1)
        return false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (Shape[i] == 'd' ? !(c >= QLatin1Char('0') && c <= QLatin1Char('9')) : c != QLatin1Char(Shape[i]))
            return false;
    }
    const auto number = [&](int from, int length) { return QStringView(text).mid(from, length).toInt(); };
    return QDate(number(0, 4), number(5, 2), number(8, 2)).isValid()
        && QTime(number(11, 2), number(14, 2), number(17, 2)).isValid();
}

// One leading and one trailing double quote dropped where present, then trimmed; blanks
// outside the quotes (the template's tab after a time) do not hide them.
QString Unquoted(QString text)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('"')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char('"')))
        text.chop(1);
    return text.trimmed();
}

// The status texts of an export, translated once for all its rows.
struct StatusTexts
{
    const QString active = PlateListFile::StatusText(QStringLiteral("active"));
    const QString expired = PlateListFile::StatusText(QStringLiteral("expired"));
    const QString other = PlateListFile::StatusText(QString());
    const QString& Of(const QString& status) const
    {
        if (status == QLatin1String("active"))
            return active;
        return status == QLatin1String("expired") ? expired : other;
    }
};

} // namespace

QStringList PlateListFile::ExportTitles()
{
    return {tr("K9235_ANPR_Plate"), tr("K9600_ANPR_OwenerName"), tr("K3703_StartTime"), tr("K3704_EndTime"),
            tr("K6208_Status")};
}

QString PlateListFile::DisplayTime(const QString& time)
{
    return time.isEmpty() || time == QLatin1String("-") ? QStringLiteral("--") : time;
}

QString PlateListFile::StatusText(const QString& status)
{
    if (status == QLatin1String("active"))
        return tr("K9602_ANPR_Active");
    if (status == QLatin1String("expired"))
        return tr("K9603_ANPR_Expired");
    return tr("K9601_ANPR_ToBeActivated");
}

QString PlateListFile::CsvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool PlateListFile::SaveText(const QString& path, const QString& text)
{
    // Written whole or not at all: a file that fails half-way leaves the older one in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCDebug(lcPlateFile) << "cannot write" << path << file.errorString();
        return false;
    }
    file.write(text.toUtf8());
    return file.commit();
}

bool PlateListFile::WritePlates(const QString& path, const QVector<PlateFileRow>& rows)
{
    if (path.isEmpty())
        return false;
    const QStringList titles = ExportTitles();
    const StatusTexts statusTexts;
    if (path.endsWith(QLatin1String(".xlsx"))) {
        QXlsx::Document doc;
        for (int c = 0; c < titles.size(); ++c)
            doc.write(1, c + 1, titles.at(c));
        for (int n = 0; n < rows.size(); ++n) {
            const PlateFileRow& row = rows.at(n);
            const QString texts[] = {row.plate, row.owner, DisplayTime(row.start), DisplayTime(row.end),
                                     statusTexts.Of(row.status)};
            for (int c = 0; c < 5; ++c)
                doc.write(n + 2, c + 1, texts[c]);
        }
        return doc.saveAs(path);
    }
    QStringList header;
    for (const QString& title : titles)
        header.append(CsvField(title));
    QString text = header.join(QLatin1Char(',')) + QLatin1String("\r\n");
    text.reserve(text.size() + rows.size() * 64);
    for (const PlateFileRow& row : rows)
        text += QStringLiteral("%1, %2, %3, %4, %5\r\n")
                    .arg(CsvField(row.plate), CsvField(row.owner), CsvField(DisplayTime(row.start)),
                         CsvField(DisplayTime(row.end)), CsvField(statusTexts.Of(row.status)));
    return SaveText(path, text);
}

QString PlateListFile::TemplateOwner()
{
    return QStringLiteral("John Smith");
}

QString PlateListFile::WriteTemplate(const QString& folder, const QDate& today)
{
    if (folder.isEmpty())
        return QString();
    const QString path = QStringLiteral("%1/%2").arg(folder, QStringLiteral("Template.csv"));
    const QDateTime start(today, QTime(0, 0));
    const QString text = QStringLiteral("Plate No, Owner Name, Start Time, End Time\r\n")
        + QStringLiteral("(example)AQ137XX,") + TemplateOwner() + QLatin1Char(',')
        + QStringLiteral("%1\t,").arg(start.toString(QLatin1String(TimeFormat)))
        + QStringLiteral("%1\t\r\n").arg(start.addMonths(3).toString(QLatin1String(TimeFormat)));
    return SaveText(path, text) ? path : QString();
}

QStringList PlateListFile::SplitCsvRecord(const QStringList& lines, int* index)
{
    const int first = *index;
    int i = first;
    QString line = lines.value(i);
    QStringList fields;
    QString field;
    int pos = 0;
    for (;;) {
        int start = pos;
        while (start < line.size() && IsBlank(line.at(start)))
            ++start;
        if (start < line.size() && line.at(start) == QLatin1Char('"')) {
            // A quoted field: commas, doubled quotes and line breaks inside it are its own.
            pos = start + 1;
            bool closed = false;
            while (!closed) {
                if (pos >= line.size()) {
                    if (i + 1 >= lines.size())
                        break;
                    field += QLatin1Char('\n');
                    line = lines.at(++i);
                    pos = 0;
                    continue;
                }
                const QChar c = line.at(pos++);
                if (c != QLatin1Char('"')) {
                    field += c;
                } else if (pos < line.size() && line.at(pos) == QLatin1Char('"')) {
                    field += c;
                    ++pos;
                } else {
                    closed = true;
                }
            }
            if (!closed) {
                // No closing quote up to the end of the file: the line is read as plain fields.
                *index = first + 1;
                return lines.value(first).split(QLatin1Char(','));
            }
            // Anything after the closing quote (such as a tab) stays with the field.
            while (pos < line.size() && line.at(pos) != QLatin1Char(','))
                field += line.at(pos++);
        } else {
            const int comma = line.indexOf(QLatin1Char(','), pos);
            field = line.mid(pos, comma < 0 ? -1 : comma - pos);
            pos = comma < 0 ? line.size() : comma;
        }
        fields.append(field);
        field.clear();
        if (pos >= line.size())
            break;
        ++pos; // past the comma
    }
    *index = i + 1;
    return fields;
}

int PlateListFile::ReadCsv(const QString& path, QVector<PlateImportRecord>* records)
{
    // Far above what a full library's rows take; a bigger file is not read into memory.
    QByteArray bytes;
    Platform::FileRefusal why = Platform::FileRefusal::None;
    if (!Platform::ReadRegularFile(path, bytes, MaxCsvBytes, &why))
        return why == Platform::FileRefusal::TooLarge ? TooManyRows : OpenFailed;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (bytes.endsWith('\n'))
        lines.removeLast(); // the end of the last line, not a line of its own
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);

    if (lines.isEmpty() || lines.first().isEmpty())
        return EmptyHeader;
    int next = 0;
    const QStringList header = SplitCsvRecord(lines, &next);
    if (header.size() < 4)
        return ShortHeader;

    // By the header's names when its leading fields name all four columns, else in fixed order.
    QStringList leading;
    for (const QString& name : header) {
        if (!ExpectedHeader().contains(name.trimmed()))
            break;
        leading.append(name.trimmed());
    }
    int columns[4] = {0, 1, 2, 3};
    if (leading.size() >= 4 && std::all_of(ExpectedHeader().cbegin(), ExpectedHeader().cend(),
                                           [&](const QString& n) { return leading.contains(n); }))
        for (int k = 0; k < 4; ++k)
            columns[k] = leading.indexOf(ExpectedHeader().at(k));

    QVector<PlateImportRecord> read;
    while (next < lines.size()) {
        // A line of nothing but blanks holds no row (a spreadsheet program's trailing lines).
        if (lines.at(next).trimmed().isEmpty()) {
            ++next;
            continue;
        }
        const QStringList fields = SplitCsvRecord(lines, &next);
        if (fields.size() > header.size())
            continue;
        if (read.size() == MaxImportRows)
            return TooManyRows;
        // A field the line lacks reads as empty.
        PlateImportRecord record;
        record.plate = fields.value(columns[0]).trimmed();
        record.owner = fields.value(columns[1]).trimmed();
        record.start = Unquoted(fields.value(columns[2]));
        record.end = Unquoted(fields.value(columns[3]));
        read.append(record);
    }
    *records = read;
    return read.size();
}

int PlateListFile::ReadWorkbook(const QString& path, QVector<PlateImportRecord>* records)
{
    const QXlsx::Document doc(path);
    if (!doc.isLoadPackage()) {
        qCDebug(lcPlateFile) << "no workbook to import in" << path << doc.errorString();
        return OpenFailed;
    }
    const int last = doc.dimension().lastRow();
    if (last - 1 > MaxImportRows)
        return TooManyRows;
    QVector<PlateImportRecord> read;
    for (int r = 2; r <= last; ++r) {
        PlateImportRecord record;
        record.plate = doc.read(r, 1).toString();
        record.owner = doc.read(r, 2).toString();
        record.start = doc.read(r, 3).toString();
        record.end = doc.read(r, 4).toString();
        read.append(record);
    }
    *records = read;
    return read.size();
}

void PlateListFile::Validate(PlateImportRecord* record)
{
    if (record->plate.isEmpty()) {
        record->status = -1;
    } else if (record->start.isEmpty() || record->end.isEmpty() || record->start.startsWith(QLatin1Char('-'))
               || record->end.startsWith(QLatin1Char('-'))) {
        record->start = record->end = QStringLiteral("-");
        record->hasValidity = false;
    } else if (!IsTime(record->start) || !IsTime(record->end)) {
        record->status = -2;
    }
}

int PlateListFile::ReadImportFile(const QString& path, QVector<PlateImportRecord>* records)
{
    records->clear();
    // Only a regular file: a FIFO or a device would hold the reader for good.
    QFile probe;
    Platform::FileRefusal why = Platform::FileRefusal::None;
    if (!Platform::OpenRegularFile(path, probe, path.endsWith(QLatin1String(".csv")) ? MaxCsvBytes : MaxWorkbookBytes, &why))
        return why == Platform::FileRefusal::TooLarge ? TooManyRows : OpenFailed;
    probe.close();
    QVector<PlateImportRecord> read;
    const int result = path.endsWith(QLatin1String(".csv")) ? ReadCsv(path, &read) : ReadWorkbook(path, &read);
    if (result < 0)
        return result;
    for (PlateImportRecord& record : read)
        Validate(&record);
    *records = read;
    return result;
}

QString PlateListFile::ReadFailureText(int result)
{
    return QStringLiteral("%1, ret = %2").arg(tr("K4711_Fail")).arg(result);
}

bool PlateListFile::WriteFailures(const QString& path, const QVector<PlateImportRecord>& rows,
                                  const std::function<QString(int)>& resultText)
{
    if (path.isEmpty())
        return false;
    if (path.endsWith(QLatin1String(".xlsx"))) {
        QXlsx::Document doc;
        const QStringList titles = ExportTitles();
        for (int c = 0; c < titles.size(); ++c)
            doc.write(1, c + 1, titles.at(c));
        for (int n = 0; n < rows.size(); ++n) {
            const PlateImportRecord& row = rows.at(n);
            const QString texts[] = {row.plate, row.owner, DisplayTime(row.start), DisplayTime(row.end),
                                     resultText(row.resultCode)};
            for (int c = 0; c < 5; ++c)
                doc.write(n + 2, c + 1, texts[c]);
        }
        return doc.saveAs(path);
    }
    const QStringList titles{tr("K9235_ANPR_Plate"), tr("K9600_ANPR_OwenerName"), tr("K3703_StartTime"),
                             tr("K3704_EndTime"), tr("K9704_ANPR_ErrorInfo")};
    QStringList header;
    for (const QString& title : titles)
        header.append(CsvField(title));
    QString text = header.join(QLatin1Char(',')) + QLatin1String("\r\n");
    for (const PlateImportRecord& row : rows)
        text += QStringLiteral("%1, %2, %3\t, %4\t, %5\r\n")
                    .arg(CsvField(row.plate), CsvField(row.owner), CsvField(row.start), CsvField(row.end),
                         CsvField(resultText(row.resultCode)));
    return SaveText(path, text);
}
