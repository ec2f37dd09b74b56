/*
 * Checks how plate lists are read from and written to CSV files and XLSX workbooks, and what the
 * page-level actions around them ask and report. Most tests are data-driven: a _data slot fills a
 * table and the slot of the same name runs once for each row, writing its file into one shared
 * temporary folder and then comparing the result. Import calls return the number of records or a
 * negative code, so the tests check that number along with the records themselves. Notices go to a
 * single notifier that outlives each case, which is why its count is compared with the value taken
 * just before the call.
 */
#include "PlateFileActions.h"
#include "PlateListFile.h"

#include <SightInfra/NotifierManager.h>

#include <QXlsx/Document.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <xlsxwriter.h>
#include <zip.h>

namespace {

// Gives an empty array when the file cannot be opened, so an unopened file looks like an empty one
// here. The callers compare with text that is not empty, so such a file still fails the test.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& data)
{
    // WriteOnly truncates, so a file left under the same name by an earlier case is replaced. The
    // file closes when the function returns, before the caller has the path read.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A record as one text: plate|owner|start|end|period|status.
QString Describe(const PlateImportRecord& r)
{
    // Covers the reader's own status but not resultCode, which csvImport checks apart. A plate AB1
    // of Ann without a period gives "AB1|Ann|-|-|none|0".
    return QStringList{r.plate, r.owner, r.start, r.end, r.hasValidity ? "period" : "none", QString::number(r.status)}
        .join('|');
}

QStringList Describe(const QVector<PlateImportRecord>& records)
{
    QStringList out;
    for (const PlateImportRecord& r : records)
        out.append(Describe(r));
    return out;
}

// The fields stand in the order plate, owner, start, end, status. Each row has another status, and
// the later two bring a hard case each: non-ASCII text with "-" and an empty time, and an owner
// with a comma, which CSV has to quote.
QVector<PlateFileRow> ThreePlates()
{
    return {{"AB12CD", "Fleet 7", "2026-01-01 00:00:00", "2026-04-01 00:00:00", "active"},
            {"XY99", QString::fromUtf8("Zoë 管理员"), "-", "", "expired"},
            {"QQ1", "Smith, J", "2027-01-01 00:00:00", "2027-02-01 00:00:00", "inactive"}};
}

// These two equal the period of the first row of ThreePlates(), so the expected cells in
// exportPlates depend on both staying the same.
const char* const T1 = "2026-01-01 00:00:00";
const char* const T2 = "2026-04-01 00:00:00";

} // namespace

// The temporary folder lives as long as the test object, so files of one test are still there in
// the next. Names such as import.csv, Template.csv and three.csv are used again, so a test must
// write its file before reading it. A test that needs an absent file must pick a name that no
// other test writes.
class TestPlateFile : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Joins the name to the folder and creates nothing, so Path("no/such/folder") is a folder that
    // does not exist.
    QString Path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    // The template: exact lines, replaced when there, and read back as one plate with a period.
    void templateFile()
    {
        // The older content has to vanish completely: the exact comparison below would fail if the
        // template were appended to it.
        QVERIFY(WriteAll(Path("Template.csv"), "older file"));
        // The call takes a folder and picks the file name itself. The date tests the month end:
        // three months after 30 November would be 30 February, so the expected end is 28 February
        // 2027.
        const QString path = PlateListFile::WriteTemplate(m_dir.path(), QDate(2026, 11, 30));
        QCOMPARE(path, m_dir.path() + "/Template.csv");
        // The heading has a space after each comma and each time is followed by a tab. Both must
        // be trimmed on reading, as the record compared below shows.
        QCOMPARE(ReadAll(path), QByteArray("Plate No, Owner Name, Start Time, End Time\r\n"
                                           "(example)AQ137XX,John Smith,2026-11-30 00:00:00\t,2027-02-28 00:00:00\t\r\n"));
        QVector<PlateImportRecord> records;
        QCOMPARE(PlateListFile::ReadImportFile(path, &records), 1);
        QCOMPARE(Describe(records), QStringList{"(example)AQ137XX|John Smith|2026-11-30 00:00:00|2027-02-28 00:00:00|period|0"});
        // Failure is told by an empty path, both for a folder that does not exist and for an empty
        // folder name.
        QVERIFY(PlateListFile::WriteTemplate(Path("no/such/folder"), QDate(2026, 1, 1)).isEmpty());
        QVERIFY(PlateListFile::WriteTemplate(QString(), QDate(2026, 1, 1)).isEmpty());
    }

    void csvImport_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("expected");
        // Cases that start with this heading differ in their data lines only. It has four fields,
        // which sets how many a data line may have before it is skipped.
        const QByteArray header = "Plate No, Owner Name, Start Time, End Time\n";
        QTest::newRow("template header") << header + "AB1, Ann , 2026-01-01 00:00:00\t, 2026-04-01 00:00:00\t\n"
                                         << QStringList{"AB1|Ann|2026-01-01 00:00:00|2026-04-01 00:00:00|period|0"};
        QTest::newRow("names in another order") << QByteArray("End Time,Plate No,Owner Name,Start Time\n2026-04-01 00:00:00,AB1,Ann,2026-01-01 00:00:00\n")
                                                << QStringList{"AB1|Ann|2026-01-01 00:00:00|2026-04-01 00:00:00|period|0"};
        // Columns are found by name as long as the first four headings are all known. The fifth is
        // then ignored, and the data line may have five fields because the heading has five.
        QTest::newRow("names and a further column") << QByteArray("Owner Name,Plate No,End Time,Start Time,Note\nAnn,AB1,2026-04-01 00:00:00,2026-01-01 00:00:00,x\n")
                                                    << QStringList{"AB1|Ann|2026-01-01 00:00:00|2026-04-01 00:00:00|period|0"};
        // "Plate" is not a known name, and one unknown name among the first four drops the whole
        // mapping. The fields are then read as plate, owner, start, end, so AB1 is the plate
        // although it stands under "Owner Name".
        QTest::newRow("unknown name among the first four: fixed order") << QByteArray("Owner Name,Plate,End Time,Start Time\nAB1,Ann,2026-01-01 00:00:00,2026-04-01 00:00:00\n")
                                                                        << QStringList{"AB1|Ann|2026-01-01 00:00:00|2026-04-01 00:00:00|period|0"};
        // All four names are there, but X takes one of the first four places, so the fixed order
        // applies. The comma at the end of the data line makes an empty fifth field, within the
        // five of the heading.
        QTest::newRow("names after an unknown one: fixed order") << QByteArray("X,End Time,Plate No,Owner Name,Start Time\nAB1,Ann,2026-01-01 00:00:00,2026-04-01 00:00:00,\n")
                                                                 << QStringList{"AB1|Ann|2026-01-01 00:00:00|2026-04-01 00:00:00|period|0"};
        // A period needs both ends. With either one "-", "--" or empty, both become "-", the valid
        // other time is dropped, and the row is still accepted with status 0.
        QTest::newRow("'-' start") << header + "AB1,Ann,-,2026-04-01 00:00:00\n" << QStringList{"AB1|Ann|-|-|none|0"};
        QTest::newRow("'--' end") << header + "AB1,Ann,2026-01-01 00:00:00,--\n" << QStringList{"AB1|Ann|-|-|none|0"};
        QTest::newRow("empty end") << header + "AB1,Ann,2026-01-01 00:00:00,\n" << QStringList{"AB1|Ann|-|-|none|0"};
        // The missing plate is found first: the end "bad" would give -2 by itself, but the status
        // is -1. The time texts stay as they were read.
        QTest::newRow("empty plate -1") << header + " ,Ann,2026-01-01 00:00:00,bad\n" << QStringList{"|Ann|2026-01-01 00:00:00|bad|period|-1"};
        // A time that is refused stays in the record unchanged, so it can be written to the file
        // of refused rows and be refused there again, as thousandRows checks.
        QTest::newRow("month 13 -2") << header + "AB1,Ann,2026-13-01 00:00:00,2026-04-01 00:00:00\n"
                                     << QStringList{"AB1|Ann|2026-13-01 00:00:00|2026-04-01 00:00:00|period|-2"};
        QTest::newRow("30 February -2") << header + "AB1,Ann,2026-02-30 00:00:00,2026-04-01 00:00:00\n"
                                        << QStringList{"AB1|Ann|2026-02-30 00:00:00|2026-04-01 00:00:00|period|-2"};
        QTest::newRow("hour 24 -2") << header + "AB1,Ann,2026-01-01 00:00:00,2026-04-01 24:00:00\n"
                                    << QStringList{"AB1|Ann|2026-01-01 00:00:00|2026-04-01 24:00:00|period|-2"};
        // The form is fixed to two digits for each part, so "2026-1-01" is refused although the
        // date itself exists.
        QTest::newRow("one-digit month -2") << header + "AB1,Ann,2026-1-01 00:00:00,2026-04-01 00:00:00\n"
                                            << QStringList{"AB1|Ann|2026-1-01 00:00:00|2026-04-01 00:00:00|period|-2"};
        QTest::newRow("29 February of a leap year") << header + "AB1,Ann,2028-02-29 23:59:59,2028-03-01 00:00:00\n"
                                                    << QStringList{"AB1|Ann|2028-02-29 23:59:59|2028-03-01 00:00:00|period|0"};
        QTest::newRow("end no time -2") << header + "AB1,Ann,2026-01-01 00:00:00,2026-04-01\n"
                                        << QStringList{"AB1|Ann|2026-01-01 00:00:00|2026-04-01|period|-2"};
        // Five fields under a heading of four: the line is left out and gives no record with an
        // error status, so the count returned is 1 and not 2.
        QTest::newRow("longer line skipped") << header + "AB1,Ann,-,-,extra\nAB2,Bo,-,-\n" << QStringList{"AB2|Bo|-|-|none|0"};
        QTest::newRow("quoted times") << header + "AB1,Ann,\"2026-01-01 00:00:00\",\"2026-04-01 00:00:00\"\t\n"
                                      << QStringList{"AB1|Ann|2026-01-01 00:00:00|2026-04-01 00:00:00|period|0"};
        // These fields do not begin with a quote, so they are not quoted fields. The stray quote
        // and the tab after it must both come off the end before the time is checked.
        QTest::newRow("closing quote before the tab") << header + "AB1,Ann,2026-01-01 00:00:00\"\t,2026-04-01 00:00:00\"\t\n"
                                                     << QStringList{"AB1|Ann|2026-01-01 00:00:00|2026-04-01 00:00:00|period|0"};
        // The comma inside the quotes does not split, so the line has three fields and the third
        // holds both times. The fourth is then empty, and an empty end means no period, so the
        // joined text is never refused as a bad time.
        QTest::newRow("quoted field keeps its comma") << header + "AB1,Ann,\"2026-01-01 00:00:00,2026-04-01 00:00:00\"\n"
                                                      << QStringList{"AB1|Ann|-|-|none|0"};
        QTest::newRow("quote only at the end of a time") << header + "AB1,Ann,2026-01-01 00:00:00\",2026-04-01 00:00:00\n"
                                                         << QStringList{"AB1|Ann|2026-01-01 00:00:00|2026-04-01 00:00:00|period|0"};
        // A space before the opening quote must not stop the field from being quoted, because the
        // exports write ", " between fields.
        QTest::newRow("quoted owner with a comma") << header + "AB1, \"Smith, J\", -, -\n" << QStringList{"AB1|Smith, J|-|-|none|0"};
        // The line end inside the quotes belongs to the owner, with CR LF turned into a single LF.
        // The next line must still be read as a row of its own.
        QTest::newRow("quoted owner over two lines") << header + "AB1,\"Dock\r\nGate\",-,-\r\nAB2,Bo,-,-\r\n"
                                                     << QStringList{"AB1|Dock\nGate|-|-|none|0", "AB2|Bo|-|-|none|0"};
        QTest::newRow("doubled quotes") << header + "AB1,\"say \"\"hi\"\"\",-,-\n" << QStringList{"AB1|say \"hi\"|-|-|none|0"};
        // With no closing quote the mark is kept as plain text and the commas split as usual, so
        // one bad line does not swallow the rest of the file.
        QTest::newRow("unclosed quote read plain") << header + "AB1,\"Ann,-,-\n" << QStringList{"AB1|\"Ann|-|-|none|0"};
        // If the mark were left on, the first heading would not be known and the fixed order would
        // take "-" for the plate. The literal is in two parts because the E of "End" would
        // otherwise be read as another hex digit of \xBF.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF" "End Time,Plate No,Owner Name,Start Time\n-,AB1,Ann,-\n")
                                         << QStringList{"AB1|Ann|-|-|none|0"};
        QTest::newRow("CR LF lines") << QByteArray("Plate No,Owner Name,Start Time,End Time\r\nAB1,Ann,2026-01-01 00:00:00,2026-04-01 00:00:00\r\n")
                                     << QStringList{"AB1|Ann|2026-01-01 00:00:00|2026-04-01 00:00:00|period|0"};
        QTest::newRow("no line end at the end") << header + "AB1,Ann,-,-" << QStringList{"AB1|Ann|-|-|none|0"};
        QTest::newRow("short line: missing fields empty") << header + "AB1,Ann\n" << QStringList{"AB1|Ann|-|-|none|0"};
        // A line of white space is passed over, while a line with commas and no plate is a row
        // with status -1. A blank first line is another matter and is refused in importRefusals.
        QTest::newRow("blank lines hold no row") << header + "\n  \r\nAB1,Ann,-,-\n\n" << QStringList{"AB1|Ann|-|-|none|0"};
        QTest::newRow("header only") << header << QStringList{};
        QTest::newRow("non-ASCII owner") << header + QString::fromUtf8("粤B12345,张三,-,-\n").toUtf8()
                                         << QStringList{QString::fromUtf8("粤B12345|张三|-|-|none|0")};
    }
    void csvImport()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, expected);
        const QString path = Path("import.csv");
        QVERIFY(WriteAll(path, content));
        QVector<PlateImportRecord> records;
        QCOMPARE(PlateListFile::ReadImportFile(path, &records), expected.size());
        QCOMPARE(Describe(records), expected);
        // Reading sets status only. The resultCode stays 0 until a caller fills it in, as
        // thousandRows does.
        for (const PlateImportRecord& r : records)
            QCOMPARE(r.resultCode, 0);
    }

    // Files that give no records at all, each with its code and the failure text.
    void importRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("result");
        QTest::newRow("empty CSV") << "empty.csv" << QByteArray() << -2;
        // The heading must be the very first line. An empty one gives -2 even though a good row
        // follows.
        QTest::newRow("empty first line") << "blank.csv" << QByteArray("\nAB1,Ann,-,-\n") << -2;
        QTest::newRow("empty first line, CR LF") << "blankcr.csv" << QByteArray("\r\nAB1,Ann,-,-\r\n") << -2;
        QTest::newRow("header of three fields") << "three.csv" << QByteArray("Plate No,Owner Name,Start Time\nAB1,Ann,-\n") << -3;
        QTest::newRow("text file named .xlsx") << "text.xlsx" << QByteArray("Plate No,Owner Name,Start Time,End Time\n") << -1;
        // The ending is compared with case, so ".CSV" does not count as CSV. Its text is opened as
        // a workbook and gives -1, although the same content under ".csv" would have a valid
        // heading.
        QTest::newRow("CSV named .CSV is read as a workbook") << "upper.CSV" << QByteArray("Plate No,Owner Name,Start Time,End Time\n") << -1;
        // An empty name marks a file that is not to be written. The content column then holds the
        // name of the absent file.
        QTest::newRow("missing CSV") << "" << QByteArray("missing.csv") << -1;
        QTest::newRow("missing workbook") << "" << QByteArray("missing.xlsx") << -1;
    }
    void importRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, result);
        QString path;
        if (name.isEmpty()) {
            path = Path(QString::fromLatin1(content));
        } else {
            path = Path(name);
            QVERIFY(WriteAll(path, content));
        }
        // The vector starts with three records so that the check below proves a refusal clears it.
        // The same is done again before the call through PlateFileActions.
        QVector<PlateImportRecord> records(3);
        QCOMPARE(PlateListFile::ReadImportFile(path, &records), result);
        QVERIFY(records.isEmpty());
        // As the page reads it: the failure notice with the code.
        records.resize(2);
        auto* notices = INFRA::NotifierManager::instance();
        const int before = notices->NoticeCount();
        QCOMPARE(PlateFileActions::ReadImportFile(path, &records), result);
        QVERIFY(records.isEmpty());
        QCOMPARE(notices->NoticeCount(), before + 1);
        QCOMPARE(notices->LastNotice().text, QString("K4711_Fail, ret = %1").arg(result));
        QCOMPARE(notices->LastNotice().kind, 1);
    }

    // Workbooks that cannot be read whole give -1 and no record.
    void brokenWorkbooks_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("truncated zip") << "truncate";
        QTest::newRow("sheet of malformed XML") << "sheet";
    }
    void brokenWorkbooks()
    {
        QFETCH(QString, damage);
        const QString path = Path("broken.xlsx");
        // Both cases start from a sound workbook, so the damage done below is the sole reason for
        // the refusal.
        QVERIFY(PlateListFile::WritePlates(path, ThreePlates()));
        if (damage == "truncate") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // A zip package keeps its directory at the end, so half a file has lost the list of
            // its entries.
            QVERIFY(file.resize(file.size() / 2));
        } else {
            // The same package with its sheet's XML cut short.
            int error = 0;
            zip_t* zip = zip_open(QFile::encodeName(path).constData(), 0, &error);
            QVERIFY(zip);
            const char* name = "xl/worksheets/sheet1.xml";
            zip_stat_t st;
            QCOMPARE(zip_stat(zip, name, 0, &st), 0);
            // The size from zip_stat is that of the unpacked entry, which is what zip_fread
            // delivers.
            QByteArray sheet(int(st.size), '\0');
            zip_file_t* file = zip_fopen(zip, name, 0);
            QCOMPARE(zip_fread(file, sheet.data(), st.size), zip_int64_t(st.size));
            zip_fclose(file);
            // The last 40 bytes include the closing tag of the root element, so the zip stays
            // readable but the XML does not end properly.
            sheet.chop(40);
            // The final 0 leaves the buffer with the caller, and libzip reads it only in
            // zip_close. The array must therefore live and stay unchanged until then.
            zip_source_t* source = zip_source_buffer(zip, sheet.constData(), zip_uint64_t(sheet.size()), 0);
            // On success the archive takes over the source, so it is not freed here.
            QCOMPARE(zip_file_replace(zip, zip_uint64_t(zip_name_locate(zip, name, 0)), source, 0), 0);
            QCOMPARE(zip_close(zip), 0);
        }
        QVector<PlateImportRecord> records(2);
        auto* notices = INFRA::NotifierManager::instance();
        const int before = notices->NoticeCount();
        QCOMPARE(PlateFileActions::ReadImportFile(path, &records), -1);
        QVERIFY(records.isEmpty());
        QCOMPARE(notices->NoticeCount(), before + 1);
        QCOMPARE(notices->LastNotice().text, QString("K4711_Fail, ret = -1"));
    }

    // Workbooks: rows 2 on, cells 1-4 as texts, not trimmed; numbers and date cells as texts.
    void workbookImport()
    {
        const QString path = Path("typed.xlsx");
        // Written with libxlsxwriter directly, so the cells hold real numbers and dates and not
        // just texts. Its rows and columns count from 0, so row 0 here is row 1 of the sheet.
        lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        lxw_format* when = workbook_add_format(book);
        // A date cell is stored as a number, and its format is what marks it as a date. Without
        // this format the reader would have a plain number before it.
        format_set_num_format(when, "yyyy-mm-dd hh:mm:ss");
        // A single heading cell is enough: a workbook needs no four headings as a CSV file does,
        // and its columns are taken in fixed order.
        worksheet_write_string(sheet, 0, 0, "Plate", nullptr);
        worksheet_write_number(sheet, 1, 0, 1234, nullptr);
        worksheet_write_string(sheet, 1, 1, " Ann ", nullptr);
        lxw_datetime start = {2026, 1, 1, 0, 0, 0};
        lxw_datetime end = {2026, 4, 1, 12, 30, 15};
        worksheet_write_datetime(sheet, 1, 2, &start, when);
        worksheet_write_datetime(sheet, 1, 3, &end, when);
        // Row 3 left empty, row 4 without times.
        worksheet_write_string(sheet, 3, 0, "CD5", nullptr);
        // Closing writes the file and frees the book with its sheet and format, so it must come
        // before the import and none of them may be used after it.
        QCOMPARE(int(workbook_close(book)), int(LXW_NO_ERROR));
        QVector<PlateImportRecord> records;
        QCOMPARE(PlateListFile::ReadImportFile(path, &records), 3);
        // The empty row between two filled ones counts as a record with status -1, and its empty
        // times stay as they are. CD5 has a plate, so its empty times become "-" with no period.
        // The brackets around the list keep its commas from splitting the macro's arguments.
        QCOMPARE(Describe(records), (QStringList{"1234| Ann |2026-01-01 00:00:00|2026-04-01 12:30:15|period|0",
                                                 "||||period|-1", "CD5||-|-|none|0"}));

        // A sheet with nothing in it and one with only a heading both give 0, where an empty CSV
        // file gives -2. The records of the previous import must be gone too.
        for (int rows : {0, 1}) {
            QXlsx::Document doc;
            if (rows)
                doc.write(1, 1, "K9235_ANPR_Plate");
            const QString small = Path(QString("rows%1.xlsx").arg(rows));
            QVERIFY(doc.saveAs(small));
            QCOMPARE(PlateListFile::ReadImportFile(small, &records), 0);
            QVERIFY(records.isEmpty());
        }
    }

    // A file of more rows than a library holds is refused before anything is sent.
    void tooManyRows_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("result");
        // The limit counts plates without the heading: 20000 are read, and one more refuses the
        // whole file with -4 and no records.
        QTest::newRow("CSV at the limit") << ".csv" << 20000 << 20000;
        QTest::newRow("CSV past it") << ".csv" << 20001 << -4;
        QTest::newRow("workbook at the limit") << ".xlsx" << 20000 << 20000;
        QTest::newRow("workbook past it") << ".xlsx" << 20001 << -4;
    }
    void tooManyRows()
    {
        QFETCH(QString, suffix);
        QFETCH(int, rows);
        QFETCH(int, result);
        QVector<PlateFileRow> plates(rows);
        for (int i = 0; i < rows; ++i)
            plates[i] = {QString("P%1").arg(i), "Ann", "-", "-", "active"};
        const QString path = Path("many" + suffix);
        // The export itself has no such limit, so it can make the file of 20001 rows that the
        // import must refuse.
        QVERIFY(PlateListFile::WritePlates(path, plates));
        QVector<PlateImportRecord> records;
        QCOMPARE(PlateListFile::ReadImportFile(path, &records), result);
        // A refusal of -4 becomes 0 here, since no record may be left.
        QCOMPARE(records.size(), qMax(result, 0));
    }

    // The filled template of 1,000 rows with bad ones among them: the counts of each refusal,
    // and the refused rows saved both ways read back as the same plates.
    void thousandRows()
    {
        // The example line of the template stays in and counts as one good row of the import.
        const QString path = PlateListFile::WriteTemplate(m_dir.path(), QDate(2026, 1, 1));
        QVERIFY(!path.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        // Of the 999 lines, 99 end in 0 (10 to 990) and have no plate, 100 end in 1 and have a bad
        // month, and 100 end in 2 and have a field too many. The other 700 are good.
        for (int i = 1; i < 1000; ++i) {
            QByteArray line;
            if (i % 10 == 0)
                line = ",No plate,2026-01-01 00:00:00,2026-02-01 00:00:00";
            else if (i % 10 == 1)
                line = "BAD" + QByteArray::number(i) + ",Bad month,2026-13-01 00:00:00,2026-02-01 00:00:00";
            else if (i % 10 == 2)
                line = "LONG" + QByteArray::number(i) + ",x,-,-,one field too many";
            else
                line = "OK" + QByteArray::number(i) + ",Owner " + QByteArray::number(i) + ",-,-";
            file.write(line + "\r\n");
        }
        // Closing flushes the appended lines. Without it the import could miss the last of them.
        file.close();
        QVector<PlateImportRecord> records;
        // The template's row and the 999 lines, less the 100 that are too long: 900 records, bad
        // ones included.
        QCOMPARE(PlateListFile::ReadImportFile(path, &records), 1 + 999 - 100);
        QVector<PlateImportRecord> refused;
        int noPlate = 0, badTime = 0;
        // A copy is taken because resultCode is changed on it. WriteFailures hands that code to
        // the reason function, while status is what the reader found.
        for (PlateImportRecord r : qAsConst(records)) {
            noPlate += r.status == -1;
            badTime += r.status == -2;
            if (r.status) {
                r.resultCode = r.status;
                refused.append(r);
            }
        }
        QCOMPARE(noPlate, 99);
        QCOMPARE(badTime, 100);
        const auto reason = [](int code) { return QString::number(code); };
        for (const char* name : {"refused.xlsx", "refused.csv"}) {
            QVERIFY(PlateListFile::WriteFailures(Path(name), refused, reason));
            QVector<PlateImportRecord> again;
            // The reason is a fifth column in the heading and in each line, so no line counts as
            // too long. The 199 refused rows come back in the same order with the same status.
            QCOMPARE(PlateListFile::ReadImportFile(Path(name), &again), refused.size());
            for (int i = 0; i < refused.size(); ++i) {
                QCOMPARE(again.at(i).plate, refused.at(i).plate);
                QCOMPARE(again.at(i).status, refused.at(i).status);
            }
        }
    }

    // A CSV file far bigger than any full library is not read in at all.
    void oversizedCsv()
    {
        const QString path = Path("huge.csv");
        QVERIFY(WriteAll(path, "Plate No,Owner Name,Start Time,End Time\nAB1,Ann,-,-\n"));
        QVector<PlateImportRecord> records;
        QCOMPARE(PlateListFile::ReadImportFile(path, &records), 1);
        QFile file(path);
        // Enlarging keeps the valid heading and row at the start and adds zero bytes after them.
        // The size, one byte over the limit, is thus what turns the result from 1 into -4.
        QVERIFY(file.resize(PlateListFile::MaxCsvBytes + 1));
        QCOMPARE(PlateListFile::ReadImportFile(path, &records), -4);
        QVERIFY(records.isEmpty());
        // Removed at once, because the folder would otherwise hold this big file until the test
        // object ends.
        QVERIFY(file.remove());
    }

    // 3 plates give 4 rows or lines; only a name ending exactly in ".xlsx" makes a workbook.
    void exportPlates_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("workbook");
        QTest::newRow("workbook") << "plates.xlsx" << true;
        QTest::newRow("CSV") << "plates.csv" << false;
        QTest::newRow(".XLSX writes CSV") << "plates.XLSX" << false;
        QTest::newRow("other name writes CSV") << "plates.txt" << false;
    }
    void exportPlates()
    {
        QFETCH(QString, name);
        QFETCH(bool, workbook);
        const QString path = Path(name);
        QVERIFY(PlateListFile::WritePlates(path, ThreePlates()));
        const QByteArray bytes = ReadAll(path);
        // A workbook is a zip package and starts with "PK", so the first bytes tell which format
        // was really written, whatever the name says.
        QCOMPARE(bytes.startsWith("PK"), workbook);
        if (!workbook) {
            // The heading has bare commas and the rows have ", ". Both "-" and an empty time are
            // written as "--", the owner with a comma is quoted, and the stored status "inactive"
            // becomes K9601_ANPR_ToBeActivated.
            QCOMPARE(bytes, QString::fromUtf8(
                                "K9235_ANPR_Plate,K9600_ANPR_OwenerName,K3703_StartTime,K3704_EndTime,K6208_Status\r\n"
                                "AB12CD, Fleet 7, 2026-01-01 00:00:00, 2026-04-01 00:00:00, K9602_ANPR_Active\r\n"
                                "XY99, Zoë 管理员, --, --, K9603_ANPR_Expired\r\n"
                                "QQ1, \"Smith, J\", 2027-01-01 00:00:00, 2027-02-01 00:00:00, K9601_ANPR_ToBeActivated\r\n")
                                .toUtf8());
            return;
        }
        QXlsx::Document doc(path);
        QVERIFY(doc.isLoadPackage());
        QCOMPARE(doc.dimension().rowCount(), 4);
        QCOMPARE(doc.dimension().columnCount(), 5);
        QStringList cells;
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 5; ++c)
                cells.append(doc.read(r, c).toString());
        QCOMPARE(cells, (QStringList{"K9235_ANPR_Plate", "K9600_ANPR_OwenerName", "K3703_StartTime", "K3704_EndTime", "K6208_Status",
                                     "AB12CD", "Fleet 7", T1, T2, "K9602_ANPR_Active",
                                     "XY99", QString::fromUtf8("Zoë 管理员"), "--", "--", "K9603_ANPR_Expired",
                                     "QQ1", "Smith, J", "2027-01-01 00:00:00", "2027-02-01 00:00:00", "K9601_ANPR_ToBeActivated"}));
    }

    // An export imports again unchanged, whatever its texts hold.
    void exportImportsAgain_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("workbook") << "again.xlsx";
        QTest::newRow("CSV") << "again.csv";
    }
    void exportImportsAgain()
    {
        QFETCH(QString, name);
        QVector<PlateFileRow> plates = ThreePlates();
        // A quote in the plate and a line break in the owner: in CSV both need quoting, with the
        // inner quote doubled, to come back unchanged.
        plates.append({"Q\"T", "Dock\nGate", "2026-05-05 05:05:05", "2026-06-06 06:06:06", "active"});
        // Texts that begin with "=" or "+" must be stored as texts. A workbook cell taken for a
        // formula would not read back as "=1+1".
        plates.append({"=1+1", "+41 @x", "-", "-", "active"});
        const QString path = Path(name);
        QVERIFY(PlateListFile::WritePlates(path, plates));
        QVector<PlateImportRecord> records;
        QCOMPARE(PlateListFile::ReadImportFile(path, &records), plates.size());
        // The "--" of the export reads back as "-". The status column is not imported: the expired
        // plate also comes back with 0, which says only that the row is well formed.
        QCOMPARE(Describe(records), (QStringList{"AB12CD|Fleet 7|2026-01-01 00:00:00|2026-04-01 00:00:00|period|0",
                                                 QString::fromUtf8("XY99|Zoë 管理员|-|-|none|0"),
                                                 "QQ1|Smith, J|2027-01-01 00:00:00|2027-02-01 00:00:00|period|0",
                                                 "Q\"T|Dock\nGate|2026-05-05 05:05:05|2026-06-06 06:06:06|period|0",
                                                 "=1+1|+41 @x|-|-|none|0"}));
    }

    // The refused rows of an import: the CSV line with tabs after the times and the reason.
    void failureFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("workbook");
        QTest::newRow("workbook") << "failed.xlsx" << true;
        QTest::newRow("CSV") << "failed.csv" << false;
        QTest::newRow(".XLSX writes CSV") << "failed.XLSX" << false;
    }
    void failureFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, workbook);
        PlateImportRecord row;
        row.plate = "AB123";
        row.owner = "Fleet 7";
        row.start = T1;
        row.end = "-";
        row.resultCode = -10;
        PlateImportRecord quoted;
        quoted.plate = "CD4";
        quoted.owner = "Smith, J";
        quoted.start = quoted.end = "-";
        quoted.resultCode = -99;
        // Stands in for the page's own translation of codes: -10 has a text, and another code such
        // as -99 appears as its number.
        const auto reason = [](int code) {
            return code == -10 ? QStringLiteral("K9611_ANPR_alreadyexistnote") : QString::number(code);
        };
        const QString path = Path(name);
        QVERIFY(PlateListFile::WriteFailures(path, {row, quoted}, reason));
        if (!workbook) {
            // Here "-" is written as it stands and each time has a tab after it, even the "-". The
            // workbook checked below differs: it writes "--" for the same end and has K6208_Status
            // over the reason column.
            QCOMPARE(ReadAll(path), QByteArray("K9235_ANPR_Plate,K9600_ANPR_OwenerName,K3703_StartTime,K3704_EndTime,K9704_ANPR_ErrorInfo\r\n"
                                               "AB123, Fleet 7, 2026-01-01 00:00:00\t, -\t, K9611_ANPR_alreadyexistnote\r\n"
                                               "CD4, \"Smith, J\", -\t, -\t, -99\r\n"));
            return;
        }
        QXlsx::Document doc(path);
        QVERIFY(doc.isLoadPackage());
        QCOMPARE(doc.dimension().rowCount(), 3);
        QCOMPARE(doc.read(1, 5).toString(), QString("K6208_Status"));
        QCOMPARE(doc.read(2, 1).toString(), QString("AB123"));
        QCOMPARE(doc.read(2, 3).toString(), QString(T1));
        QCOMPARE(doc.read(2, 4).toString(), QString("--"));
        QCOMPARE(doc.read(2, 5).toString(), QString("K9611_ANPR_alreadyexistnote"));
        QCOMPARE(doc.read(3, 2).toString(), QString("Smith, J"));
    }

    // A file that cannot be written reports it, and an older file there stays whole.
    void unwritable_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("workbook") << ".xlsx";
        QTest::newRow("CSV") << ".csv";
    }
    void unwritable()
    {
        QFETCH(QString, suffix);
        const auto reason = [](int code) { return QString::number(code); };
        QVERIFY(!PlateListFile::WritePlates(Path("no/such/folder/p" + suffix), ThreePlates()));
        QVERIFY(!PlateListFile::WriteFailures(Path("no/such/folder/f" + suffix), {PlateImportRecord()}, reason));
        QVERIFY(!PlateListFile::WritePlates(QString(), ThreePlates()));
        // A folder where the file should go: nothing can replace it.
        const QString taken = Path("taken" + suffix);
        // A folder of that name makes the write fail in a parent folder that does exist, unlike
        // the cases above. It must still be a folder afterwards.
        QVERIFY(QDir().mkpath(taken));
        QVERIFY(!PlateListFile::WritePlates(taken, ThreePlates()));
        QVERIFY(!PlateListFile::WriteFailures(taken, {PlateImportRecord()}, reason));
        QVERIFY(QFileInfo(taken).isDir());
    }

    // The file operations as the page runs them: the question asked, the file and the notice.
    void actions_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("kind"); // the notice's kind; -1 none
        QTest::newRow("export to .xlsx") << "export" << "out.xlsx" << true << 0;
        QTest::newRow("export to CSV") << "export" << "out.csv" << true << 0;
        QTest::newRow("export cancelled") << "export" << "" << false << -1;
        QTest::newRow("unsaved .xlsx export tells the failure") << "export" << "no/such/out.xlsx" << false << 1;
        // The two formats differ here: a workbook that cannot be saved raises a warning, while a
        // CSV file that cannot be opened returns false without a notice. The refused rows behave
        // the same way.
        QTest::newRow("unopened CSV export ends quietly") << "export" << "no/such/out.csv" << false << -1;
        QTest::newRow("refused rows to .xlsx") << "failures" << "failed.xlsx" << true << 0;
        QTest::newRow("unsaved refused rows .xlsx tells the failure") << "failures" << "no/such/failed.xlsx" << false << 1;
        QTest::newRow("unopened refused rows CSV ends quietly") << "failures" << "no/such/failed.csv" << false << -1;
        QTest::newRow("refused rows cancelled") << "failures" << "" << false << -1;
        QTest::newRow("template") << "template" << "." << true << 0;
        QTest::newRow("template cancelled") << "template" << "" << false << -1;
        QTest::newRow("template into a missing folder ends quietly") << "template" << "no/such" << false << -1;
    }
    void actions()
    {
        QFETCH(QString, operation);
        QFETCH(QString, answer);
        QFETCH(bool, written);
        QFETCH(int, kind);
        // An empty path is what a cancelled dialog gives. cleanPath turns the "." of the template
        // case into the bare folder, so that the path expected in the notice has no "/." in it.
        const QString path = answer.isEmpty() ? QString() : QDir::cleanPath(Path(answer));
        QStringList asked;
        // Takes the place of the file dialog: it notes what it was asked and answers at once, so
        // the test needs no user. The list starts empty, so the checks below also prove that the
        // question was asked just once.
        const PlateFileActions::AskPath ask = [&](QWidget*, const QString& caption, const QString& start, const QString& filter) {
            asked << caption << start << filter;
            return path;
        };
        auto* notices = INFRA::NotifierManager::instance();
        notices->ResetLast();
        const int before = notices->NoticeCount();
        QWidget parent;
        bool ok = false;
        QString file = path;
        if (operation == "export") {
            ok = PlateFileActions::ExportPlates(&parent, ThreePlates(), ask);
        } else if (operation == "failures") {
            ok = PlateFileActions::ExportFailures(&parent, {PlateImportRecord()}, [](int c) { return QString::number(c); }, ask);
        } else {
            ok = PlateFileActions::SaveTemplate(&parent, ask);
            // For the template the answer is a folder, and both the file check and the notice text
            // use the file made inside it.
            file = path + "/Template.csv";
        }
        QCOMPARE(ok, written);
        QCOMPARE(asked.value(0), QString("K3723_Export"));
        // The template asks for a folder, so it passes no start path and no filter. The two
        // exports start in the home folder and offer both formats.
        QCOMPARE(asked.mid(1), operation == "template" ? (QStringList{"", ""})
                                                       : (QStringList{QDir::homePath(), "XLSX Files (*.xlsx);;CSV Files (*.csv)"}));
        QCOMPARE(QFileInfo::exists(file), written);
        if (kind < 0) {
            QCOMPARE(notices->NoticeCount(), before);
            return;
        }
        QCOMPARE(notices->NoticeCount(), before + 1);
        const INFRA::NotifierManager::Notice notice = notices->LastNotice();
        QCOMPARE(notice.kind, kind);
        // A kind of 0 is the success notice with the path of the file, and 1 is the warning with
        // the path that failed.
        QCOMPARE(notice.title, QString(kind ? "K4604_LbWarning" : "K4602_LbTitle"));
        QCOMPARE(notice.text, QString(kind ? "K4711_Fail: %1" : "K6485_Filepath: %1").arg(file));
        QCOMPARE(notice.link, QString("#"));
    }

    // A file the import cannot use tells its code; one it can read tells nothing.
    void importNotice()
    {
        auto* notices = INFRA::NotifierManager::instance();
        const int before = notices->NoticeCount();
        QVERIFY(WriteAll(Path("three.csv"), "Plate No,Owner Name,Start Time\n"));
        QVector<PlateImportRecord> records(1);
        QCOMPARE(PlateFileActions::ReadImportFile(Path("three.csv"), &records), -3);
        QVERIFY(records.isEmpty());
        QCOMPARE(notices->NoticeCount(), before + 1);
        QCOMPARE(notices->LastNotice().title, QString("K4604_LbWarning"));
        QCOMPARE(notices->LastNotice().text, QString("K4711_Fail, ret = -3"));
        QCOMPARE(notices->LastNotice().kind, 1);
        QVERIFY(WriteAll(Path("one.csv"), "Plate No,Owner Name,Start Time,End Time\nAB1,Ann,-,-\n"));
        QCOMPARE(PlateFileActions::ReadImportFile(Path("one.csv"), &records), 1);
        // Still one more than at the start: the refused file added its notice and the good import
        // added none.
        QCOMPARE(notices->NoticeCount(), before + 1);
    }
};

// Creates the application object, which the QWidget in actions needs, and runs the slots. The moc
// code is included after it because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TestPlateFile)
#include "tst_platefile.moc"
