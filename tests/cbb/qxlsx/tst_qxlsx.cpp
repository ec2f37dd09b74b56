/*
 * Checks QXlsx::Document from both sides. What it saves is taken apart with libzip and an XML
 * reader instead of being trusted to its own loader, and what it loads was written by
 * libxlsxwriter or put together by hand. For the latter, Workbook, Rels, Sheet and OneCell build
 * the XML parts, OneSheet gathers them as entries and MakeZip packs them, so a test can damage a
 * single part. Every file goes to one temporary folder shared by the tests, which keep apart by
 * using different file names.
 */
#include <QXlsx/Document.h>
#include <test/QXlsxTest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <xlsxwriter.h>
#include <zip.h>

namespace {

// Gives an empty array both when the archive does not open and when it has no such entry.
// SheetCells then finds no XML to read and returns no cells, so a bad file shows up as a wrong
// cell count.
QByteArray ZipEntry(const QString& archive, const char* name)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return QByteArray();
    QByteArray data;
    zip_stat_t st;
    if (zip_stat(zip, name, 0, &st) == 0) {
        zip_file_t* file = zip_fopen(zip, name, 0);
        // The size reported is the unpacked one, so a single read fills the buffer with the whole
        // entry.
        data.resize(int(st.size));
        zip_fread(file, data.data(), st.size);
        zip_fclose(file);
    }
    zip_close(zip);
    return data;
}

// A cell as the file stores it, apart from value, where an index into the shared strings has
// already been replaced by the text.
struct Cell
{
    QString ref;
    // The cell's t attribute: "s" marks a shared string, and it is empty when the file gives no
    // type.
    QString type;
    QString value;
    bool formula = false;
};

// The cells of the first sheet, strings resolved through the shared strings.
QList<Cell> SheetCells(const QString& archive)
{
    // Every t element takes the next place in the list. That agrees with the file's own numbering
    // only while each string consists of a single t, so this helper suits plain strings and not
    // rich text in several runs.
    QStringList shared;
    QXmlStreamReader strings(ZipEntry(archive, "xl/sharedStrings.xml"));
    while (!strings.atEnd())
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == QLatin1String("t"))
            shared.append(strings.readElementText());
    QList<Cell> cells;
    QXmlStreamReader sheet(ZipEntry(archive, "xl/worksheets/sheet1.xml"));
    // Filled over several events: the start of a cell resets it, f and v add to it, and the end of
    // the cell appends it.
    Cell cell;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (sheet.isStartElement() && sheet.name() == QLatin1String("c")) {
            // Without the reset, a cell without a value or formula would inherit those of the cell
            // before it.
            cell = Cell();
            cell.ref = sheet.attributes().value("r").toString();
            cell.type = sheet.attributes().value("t").toString();
        } else if (sheet.isStartElement() && sheet.name() == QLatin1String("f")) {
            cell.formula = true;
        } else if (sheet.isStartElement() && sheet.name() == QLatin1String("v")) {
            const QString v = sheet.readElementText();
            // value() gives an empty string for an index beyond the list, so a wrong index fails a
            // comparison instead of stopping the program.
            cell.value = cell.type == "s" ? shared.value(v.toInt()) : v;
        } else if (sheet.isEndElement() && sheet.name() == QLatin1String("c")) {
            cells.append(cell);
        }
    }
    return cells;
}

using Entries = QList<QPair<QString, QByteArray>>;

// A zip of the given entries, stored as written.
bool MakeZip(const QString& path, const Entries& entries)
{
    int error = 0;
    // Truncating lets the rows of a test write the same path again without keeping entries of the
    // previous archive.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (const auto& entry : entries) {
        // libzip does not copy this buffer and reads it only in zip_close, so entries must stay
        // alive and unchanged until then. The final 0 tells it not to free the memory.
        zip_source_t* source = zip_source_buffer(zip, entry.second.constData(), zip_uint64_t(entry.second.size()), 0);
        if (!source || zip_file_add(zip, entry.first.toUtf8().constData(), source, ZIP_FL_OVERWRITE) < 0) {
            // A source belongs to the archive only once it has been added, so after a failed add
            // it is still ours to free. zip_discard then drops the archive without writing it.
            zip_source_free(source);
            zip_discard(zip);
            return false;
        }
    }
    // The file is written here, so an error in writing shows up only in this result.
    return zip_close(zip) == 0;
}

const char* const MainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// pr is placed before the views, where the format wants the workbookPr element; cellKinds uses it
// to switch to the 1904 date system. activeTab counts the sheets from 0.
QByteArray Workbook(const QByteArray& sheets, int activeTab = 0, const QByteArray& pr = QByteArray())
{
    return QByteArray("<?xml version=\"1.0\"?><workbook xmlns=\"") + MainNs
        + "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" + pr
        + "<bookViews><workbookView activeTab=\"" + QByteArray::number(activeTab) + "\"/></bookViews><sheets>"
        + sheets + "</sheets></workbook>";
}

QByteArray Rels(const QByteArray& relations)
{
    return "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        + relations + "</Relationships>";
}

// inner goes in without any check or escaping, which lets the refusal tests hand over broken XML.
QByteArray Sheet(const QByteArray& inner)
{
    return QByteArray("<?xml version=\"1.0\"?><worksheet xmlns=\"") + MainNs + "\">" + inner + "</worksheet>";
}

// A workbook of one sheet "S" with the given sheet data, shared strings and styles.
Entries OneSheet(const QByteArray& sheetData, const QByteArray& shared = QByteArray(),
               const QByteArray& styles = QByteArray(), const QByteArray& workbookPr = QByteArray())
{
    // Callers rely on this order: index 0 is the workbook, 1 its relations and 2 the sheet, which
    // is also the last entry when neither strings nor styles are given.
    Entries entries{
        {"xl/workbook.xml", Workbook("<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>", 0, workbookPr)},
        {"xl/_rels/workbook.xml.rels", Rels("<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>")},
        {"xl/worksheets/sheet1.xml", Sheet(sheetData)}};
    // Null and empty differ here: a null argument leaves the whole entry out, while an empty one
    // would add a table without strings.
    if (!shared.isNull())
        entries.append({"xl/sharedStrings.xml", QByteArray("<sst xmlns=\"") + MainNs + "\">" + shared + "</sst>"});
    if (!styles.isNull())
        entries.append({"xl/styles.xml", QByteArray("<styleSheet xmlns=\"") + MainNs + "\">" + styles + "</styleSheet>"});
    return entries;
}

// The row is always numbered 1, whatever row the reference inside the cell names.
QByteArray OneCell(const QByteArray& cell)
{
    return "<sheetData><row r=\"1\">" + cell + "</row></sheetData>";
}

} // namespace

// Qt Test calls the slots on one object, so m_dir lasts for the whole run and is deleted with the
// object at the end.
class TestQXlsx : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Texts that a spreadsheet would take for something else when typed in: "=1+1" for a formula,
    // "0012" for the number 12.
    void xlsxTextCells_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("formula-looking account") << "=1+1";
        QTest::newRow("command-looking") << "=cmd|' /C calc'!A0";
        QTest::newRow("number-looking") << "0012";
        QTest::newRow("plus") << "+41";
        QTest::newRow("non-ASCII") << QString::fromUtf8("Zoë 管理员");
    }
    void xlsxTextCells()
    {
        QFETCH(QString, text);
        QXlsx::Document doc;
        // Fills A1 first, so the text under test is the second cell and the second string. An
        // index wrongly read as 0 would give this header instead.
        QVERIFY(doc.write(1, 1, "K4553_HvAccount"));
        QVERIFY(doc.write(2, 1, text));
        const QString path = m_dir.filePath("cells.xlsx");
        QVERIFY(doc.saveAs(path));
        const QList<Cell> cells = SheetCells(path);
        QCOMPARE(cells.size(), 2);
        QCOMPARE(cells.at(1).ref, QString("A2"));
        QCOMPARE(cells.at(1).type, QString("s"));
        QVERIFY(!cells.at(1).formula);
        QCOMPARE(cells.at(1).value, text);
    }

    void xlsxLayout()
    {
        QXlsx::Document doc;
        // Rows and columns count from 1, and 1048576 is the last row of the format, so these three
        // lie just outside the sheet.
        QVERIFY(!doc.write(0, 1, "x"));
        QVERIFY(!doc.write(1, 0, "x"));
        QVERIFY(!doc.write(1048577, 1, "x"));
        QVERIFY(doc.write(1, 1, "K4552_HvIP"));
        QVERIFY(doc.write(1, 2, "K4553_HvAccount"));
        QVERIFY(doc.write(1, 3, "K4554_HvLogTime"));
        // The refused writes must leave no trace: the dimension ends at row 1, not at 1048577.
        QCOMPARE(doc.dimension().lastRow(), 1);
        QCOMPARE(doc.dimension().lastColumn(), 3);
        const QString path = m_dir.filePath("header.xlsx");
        QVERIFY(doc.saveAs(path));
        const QList<Cell> cells = SheetCells(path);
        QCOMPARE(cells.size(), 3);
        QCOMPARE(cells.at(0).ref, QString("A1"));
        QCOMPARE(cells.at(2).ref, QString("C1"));
        QCOMPARE(cells.at(2).value, QString("K4554_HvLogTime"));
    }

    // Cells written out of row order, or written again, are saved in sheet order with their
    // last value, and read back where they were written.
    void xlsxCellsOutOfOrder()
    {
        // Seven writes to five cells. The first goes to row 3, so the order of writing cannot pass
        // for the order of the sheet.
        QXlsx::Document doc;
        QVERIFY(doc.write(3, 2, "C"));
        QVERIFY(doc.write(1, 3, "first"));
        QVERIFY(doc.write(3, 1, "B"));
        QVERIFY(doc.write(1, 1, "A"));
        QVERIFY(doc.write(2, 2, "middle"));
        QVERIFY(doc.write(1, 3, "again")); // over an earlier cell
        QVERIFY(doc.write(3, 2, "last"));  // over the last cell
        QCOMPARE(doc.read(1, 3).toString(), QString("again"));
        // An unwritten cell within the used area reads as an invalid QVariant, not as an empty
        // text.
        QCOMPARE(doc.read(2, 1), QVariant());
        // Column 1 was first written by the third call, so the dimension must also grow to the
        // left.
        QCOMPARE(doc.dimension().firstColumn(), 1);
        QCOMPARE(doc.dimension().lastRow(), 3);
        const QString path = m_dir.filePath("order.xlsx");
        QVERIFY(doc.saveAs(path));
        QStringList cells;
        for (const Cell& c : SheetCells(path))
            cells << c.ref + QLatin1Char('=') + c.value;
        // Sheet order is by row and then by column, and C1 and B3 appear once each with their
        // later value.
        QCOMPARE(cells, QStringList({"A1=A", "C1=again", "B2=middle", "A3=B", "B3=last"}));
        QXlsx::Document back(path);
        QCOMPARE(back.read(3, 2).toString(), QString("last"));
        QCOMPARE(back.read(2, 2).toString(), QString("middle"));
    }

    void xlsxFailedSaveKeepsOldFile()
    {
        const QString path = m_dir.filePath("keep.xlsx");
        QXlsx::Document first;
        first.write(1, 1, "old");
        QVERIFY(first.saveAs(path));
        // The strings entry holds the only text of this workbook, so comparing it before and after
        // tells "old" from "new".
        const QByteArray before = ZipEntry(path, "xl/sharedStrings.xml");
        QXlsx::Document second;
        second.write(1, 1, "new");
        // The folder does not exist, so the save must report failure, and so must the empty name
        // on the next line.
        QVERIFY(!second.saveAs(m_dir.filePath("no/such/folder/keep.xlsx")));
        QVERIFY(!second.saveAs(QString()));
        QCOMPARE(ZipEntry(path, "xl/sharedStrings.xml"), before);
    }

    // A workbook read back: strings (shared and inline) and numbers as texts, by reference.
    void xlsxLoad()
    {
        const QString path = m_dir.filePath("other.xlsx");
        lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        worksheet_write_string(sheet, 0, 0, "name", nullptr);
        worksheet_write_number(sheet, 1, 0, 42, nullptr);
        // libxlsxwriter counts from 0 and Document from 1, so row 9, column 27 is read back below
        // as row 10, column 28. AB is column 28 because 1 * 26 + 2 = 28.
        worksheet_write_string(sheet, 9, 27, "far", nullptr); // AB10
        // workbook_close writes the file and also frees book and its sheets, so neither pointer
        // may be used afterwards.
        QCOMPARE(int(workbook_close(book)), int(LXW_NO_ERROR));
        QXlsx::Document doc;
        QVERIFY(doc.load(path));
        QCOMPARE(doc.read(1, 1).toString(), QString("name"));
        QCOMPARE(doc.read(2, 1).toDouble(), 42.0);
        // As text, the number shows no decimals: "42", not "42.0".
        QCOMPARE(doc.read(2, 1).toString(), QString("42"));
        QCOMPARE(doc.read(10, 28).toString(), QString("far"));
        QCOMPARE(doc.dimension().lastRow(), 10);
        QCOMPARE(doc.dimension().lastColumn(), 28);
        // Written back, every cell is there as a text cell.
        QVERIFY(doc.write(1, 1, "=1+1"));
        // Saves over the very file the document was loaded from.
        QVERIFY(doc.saveAs(path));
        QXlsx::Document again;
        QVERIFY(again.load(path));
        QCOMPARE(again.read(1, 1).toString(), QString("=1+1"));
        QCOMPARE(again.read(2, 1).toString(), QString("42"));
        QCOMPARE(again.read(10, 28).toString(), QString("far"));
    }

    // A workbook of several sheets is read from the sheet it marks active; the caller sees them all.
    void xlsxLoadSeveralSheets()
    {
        const QString two = m_dir.filePath("two.xlsx");
        lxw_workbook* book = workbook_new(QFile::encodeName(two).constData());
        worksheet_write_string(workbook_add_worksheet(book, nullptr), 0, 0, "a", nullptr);
        lxw_worksheet* second = workbook_add_worksheet(book, "Plates");
        worksheet_write_string(second, 0, 0, "b", nullptr);
        // Without this call the first sheet would be the active one and the read below would give
        // "a".
        worksheet_activate(second);
        QCOMPARE(int(workbook_close(book)), int(LXW_NO_ERROR));
        QXlsx::Document doc(two);
        QVERIFY(doc.isLoadPackage());
        // The first sheet was added without a name and got the library's default, Sheet1.
        QCOMPARE(doc.sheetNames(), (QStringList{"Sheet1", "Plates"}));
        QCOMPARE(doc.read(1, 1).toString(), QString("b"));
    }

    void xlsxLoadRefuses()
    {
        const QString text = m_dir.filePath("text.xlsx");
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a workbook");
        file.close();
        // One path is a file that is no zip, the other does not exist. Each round starts with a
        // new document, so the second cannot profit from the first.
        for (const QString& path : {text, m_dir.filePath("missing.xlsx")}) {
            QXlsx::Document doc;
            doc.write(3, 3, "kept");
            QVERIFY(!doc.load(path));
            QVERIFY(!doc.isLoadPackage());
            QCOMPARE(doc.read(3, 3).toString(), QString("kept"));
        }
    }

    // Each row takes a workbook that would load and breaks one thing in it, so a refusal can be
    // traced to that one fault. The rows that edit entries by index depend on the order OneSheet
    // gives them.
    void refusals_data()
    {
        QTest::addColumn<Entries>("entries");
        const QByteArray ok = OneCell("<c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is></c>");
        QTest::newRow("no workbook entry") << Entries{{"notes.txt", "hello"}};
        Entries noSheet = OneSheet(ok);
        // Drops the sheet itself; the workbook and its relations still point to it.
        noSheet.removeLast();
        QTest::newRow("sheet entry missing") << noSheet;
        Entries noSheets = OneSheet(ok);
        noSheets[0].second = Workbook("");
        QTest::newRow("workbook of no sheet") << noSheets;
        Entries badBook = OneSheet(ok);
        // The closing workbook tag has 11 characters, so cutting 12 also takes the last bracket of
        // the closing sheets tag.
        badBook[0].second.chop(12);
        QTest::newRow("malformed workbook XML") << badBook;
        Entries badRels = OneSheet(ok);
        badRels[1].second.replace("</Relationships>", "<Relationship");
        QTest::newRow("malformed relations XML") << badRels;
        // The sheetData element is never closed, so the closing worksheet tag meets the wrong open
        // element.
        QTest::newRow("malformed sheet XML") << OneSheet("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is></c></row>");
        QTest::newRow("mismatched sheet tags") << OneSheet("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</c></v></row></sheetData>");
        QTest::newRow("malformed shared strings") << OneSheet(OneCell("<c r=\"A1\" t=\"s\"><v>0</v></c>"), "<si><t>a</si>");
        // The table holds one string, so 0 is the only valid index and 1 is just past the end.
        QTest::newRow("shared string not there") << OneSheet(OneCell("<c r=\"A1\" t=\"s\"><v>1</v></c>"), "<si><t>a</t></si>");
        QTest::newRow("shared string index no number") << OneSheet(OneCell("<c r=\"A1\" t=\"s\"><v>x</v></c>"), "<si><t>a</t></si>");
        // The cell uses no style at all, yet broken styles must still refuse the workbook.
        QTest::newRow("malformed styles") << OneSheet(ok, QByteArray(), "<cellXfs><xf numFmtId=\"14\"></cellXfs>");
        QTest::newRow("number no number") << OneSheet(OneCell("<c r=\"A1\"><v>12abc</v></c>"));
        QTest::newRow("row 0 reference") << OneSheet(OneCell("<c r=\"A0\"><v>1</v></c>"));
        QTest::newRow("no column letters") << OneSheet(OneCell("<c r=\"12\"><v>1</v></c>"));
        QTest::newRow("digits first") << OneSheet(OneCell("<c r=\"1A\"><v>1</v></c>"));
        QTest::newRow("lower-case letters") << OneSheet(OneCell("<c r=\"a1\"><v>1</v></c>"));
        // XFD is the last column: 24 * 676 + 6 * 26 + 4 = 16384. XFE is therefore 16385, the first
        // one outside.
        QTest::newRow("column past XFD") << OneSheet(OneCell("<c r=\"XFE1\"><v>1</v></c>"));
        QTest::newRow("four letters") << OneSheet(OneCell("<c r=\"AAAA1\"><v>1</v></c>"));
        QTest::newRow("row past the limit") << OneSheet(OneCell("<c r=\"A1048577\"><v>1</v></c>"));
        // Too large for a 32-bit integer, so the row number must be refused instead of wrapping
        // round to some valid row.
        QTest::newRow("row of many digits") << OneSheet(OneCell("<c r=\"A99999999999\"><v>1</v></c>"));
        QTest::newRow("empty reference") << OneSheet(OneCell("<c r=\"\"><v>1</v></c>"));
        // The cell has no reference and would take its row from the row element, whose number
        // cannot be read.
        QTest::newRow("malformed row number") << OneSheet("<sheetData><row r=\"x\"><c><v>1</v></c></row></sheetData>");
        // The range has a colon but no second corner. The cells after it are fine, so the record
        // alone must cause the refusal.
        QTest::newRow("malformed dimension") << OneSheet("<dimension ref=\"A1:\"/>" + ok);
        QTest::newRow("cell outside a row") << OneSheet("<sheetData><c><v>1</v></c></sheetData>");
    }
    // Each refusal leaves the cells held as they were and says why.
    void refusals()
    {
        QFETCH(Entries, entries);
        // The row's name becomes part of the file name, so a new row must not have a slash in its
        // name.
        const QString path = m_dir.filePath(QStringLiteral("refused-%1.xlsx").arg(QTest::currentDataTag()));
        QVERIFY(MakeZip(path, entries));
        QXlsx::Document doc;
        // This cell has to survive the failed load. It lies at row 3 so that the dimension checked
        // below also tells the old contents from the loaded ones, which mostly sit in row 1.
        doc.write(3, 3, "kept");
        QVERIFY(!doc.load(path));
        QVERIFY(!doc.isLoadPackage());
        QVERIFY(!doc.errorString().isEmpty());
        QCOMPARE(doc.read(3, 3).toString(), QString("kept"));
        QCOMPARE(doc.dimension().lastRow(), 3);
        // Opening through the constructor has no earlier cells to keep, so a refused file leaves
        // an empty document with an invalid dimension.
        QXlsx::Document opened(path);
        QVERIFY(!opened.isLoadPackage());
        QVERIFY(!opened.dimension().isValid());
    }

    // A workbook cut short anywhere is no zip to read.
    void truncatedZip_data()
    {
        // The share is the part of the file that is kept, so 0.02 leaves only the first fiftieth.
        QTest::addColumn<double>("share");
        QTest::newRow("half") << 0.5;
        QTest::newRow("all but the last bytes") << 0.98;
        QTest::newRow("first bytes") << 0.02;
    }
    void truncatedZip()
    {
        QFETCH(double, share);
        const QString path = m_dir.filePath("whole.xlsx");
        QXlsx::Document doc;
        for (int r = 1; r <= 200; ++r)
            doc.write(r, 1, QStringLiteral("plate %1").arg(r));
        QVERIFY(doc.saveAs(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // A zip keeps its directory and the closing record at the end of the file. Even the 0.98
        // row loses that record, although nearly all of the data is still there.
        QVERIFY(file.resize(qint64(file.size() * share)));
        file.close();
        QXlsx::Document cut(path);
        QVERIFY(!cut.isLoadPackage());
        QVERIFY(!cut.dimension().isValid());
    }

    // A sheet that unpacks past the cap is refused however small the file is; under it, read.
    void unpackCap()
    {
        // The 500 rows differ only in their numbers, so they compress very well: small on disk,
        // large once unpacked.
        QByteArray rows = "<sheetData>";
        for (int r = 1; r <= 500; ++r)
            rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>" + QByteArray::number(r) + "</v></c></row>";
        rows += "</sheetData>";
        const QString path = m_dir.filePath("big.xlsx");
        int error = 0;
        zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        QVERIFY(zip);
        // Must stay alive until zip_close, which reads the buffers handed over in the loop below.
        const Entries entries = OneSheet(rows);
        for (const auto& entry : entries) {
            zip_source_t* source = zip_source_buffer(zip, entry.second.constData(), zip_uint64_t(entry.second.size()), 0);
            const zip_int64_t index = zip_file_add(zip, entry.first.toUtf8().constData(), source, ZIP_FL_OVERWRITE);
            QVERIFY(index >= 0);
            // Asks for deflate at the highest level. MakeZip leaves this choice to libzip, which
            // is why the archive is put together here.
            zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
        }
        QCOMPARE(zip_close(zip), 0);
        QVERIFY(QFileInfo(path).size() < 8000);
        // The cap applies to the entries taken together, so the exact limit is the sum of all
        // three sizes.
        const qint64 unpacked = entries[0].second.size() + entries[1].second.size() + entries[2].second.size();

        // The two limits are one byte apart: a total of one byte more than the limit is refused,
        // and a total equal to the limit is read.
        QXlsxTest::SetUnpackLimit(unpacked - 1);
        QXlsx::Document over(path);
        QXlsxTest::SetUnpackLimit(unpacked);
        QXlsx::Document at(path);
        // 0 brings back the default. It is set before the checks, so that a failing one cannot
        // leave the small limit to later tests.
        QXlsxTest::SetUnpackLimit(0);
        QVERIFY(!over.isLoadPackage());
        QVERIFY(over.errorString().contains("cap"));
        QVERIFY(at.isLoadPackage());
        QCOMPARE(at.dimension().lastRow(), 500);
        QCOMPARE(at.read(500, 1).toDouble(), 500.0);
        // 64 MiB, or 67108864 bytes, is the limit in force when none has been set.
        QCOMPARE(QXlsx::Document::unpackLimit(), 64ll * 1024 * 1024);
    }

    // The sheet the workbook marks active, found through its relations.
    void activeSheet_data()
    {
        QTest::addColumn<int>("activeTab");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first") << 0 << "one";
        QTest::newRow("second, absolute target") << 1 << "two";
        // There are two sheets, so the valid indexes are 0 and 1.
        QTest::newRow("out of range falls back to the first") << 7 << "one";
    }
    void activeSheet()
    {
        QFETCH(int, activeTab);
        QFETCH(QString, expected);
        // The ids and the order of the relations run against the order of the sheets, so a choice
        // by position would read the wrong one. With activeTab 1 the path is sheet B, rId3, then
        // "/xl/worksheets/other.xml", which gives "two". The leading slash counts from the root of
        // the archive, while the other target is relative to the xl folder.
        const Entries entries{
            {"xl/workbook.xml", Workbook("<sheet name=\"A\" sheetId=\"1\" r:id=\"rId7\"/><sheet name=\"B\" sheetId=\"2\" r:id=\"rId3\"/>", activeTab)},
            {"xl/_rels/workbook.xml.rels", Rels("<Relationship Id=\"rId3\" Target=\"/xl/worksheets/other.xml\"/>"
                                                "<Relationship Id=\"rId7\" Target=\"worksheets/first.xml\"/>")},
            {"xl/worksheets/first.xml", Sheet(OneCell("<c r=\"A1\" t=\"inlineStr\"><is><t>one</t></is></c>"))},
            {"xl/worksheets/other.xml", Sheet(OneCell("<c r=\"A1\" t=\"inlineStr\"><is><t>two</t></is></c>"))}};
        const QString path = m_dir.filePath("active.xlsx");
        QVERIFY(MakeZip(path, entries));
        QXlsx::Document doc(path);
        QVERIFY2(doc.isLoadPackage(), qPrintable(doc.errorString()));
        QCOMPARE(doc.sheetNames(), (QStringList{"A", "B"}));
        QCOMPARE(doc.read(1, 1).toString(), expected);
    }

    // Strings, numbers and dates as a reader of a plate list needs them.
    void cellKinds_data()
    {
        // The s attribute of a cell is an index, counted from 0, into the cellXfs list that
        // cellKinds builds: s="4" is the fifth entry, format 165, "0.00". Only cells whose format
        // shows a date or time come back as date text, the others as plain numbers.
        QTest::addColumn<QByteArray>("cell");
        QTest::addColumn<QByteArray>("workbookPr");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("shared rich text, phonetic run left out") << QByteArray("<c r=\"A1\" t=\"s\"><v>1</v></c>") << QByteArray() << QVariant("AB12");
        QTest::newRow("shared plain") << QByteArray("<c r=\"A1\" t=\"s\"><v>0</v></c>") << QByteArray() << QVariant(QString::fromUtf8("粤B 12345"));
        QTest::newRow("inline") << QByteArray("<c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> Fleet 7 </t></is></c>") << QByteArray() << QVariant(" Fleet 7 ");
        QTest::newRow("number") << QByteArray("<c r=\"A1\"><v>42</v></c>") << QByteArray() << QVariant(42.0);
        // Larger than a 32-bit integer can hold, as long phone numbers are.
        QTest::newRow("typed number, long") << QByteArray("<c r=\"A1\" t=\"n\"><v>13800138000</v></c>") << QByteArray() << QVariant(13800138000.0);
        QTest::newRow("decimal format is no date") << QByteArray("<c r=\"A1\" s=\"4\"><v>3.5</v></c>") << QByteArray() << QVariant(3.5);
        // The d in "[Red]" names a colour and no day. The bracket in "[h]:mm" further down does
        // mean a time, so brackets cannot simply be skipped.
        QTest::newRow("colour bracket is no date") << QByteArray("<c r=\"A1\" s=\"5\"><v>7</v></c>") << QByteArray() << QVariant(7.0);
        QTest::newRow("quoted d is no date") << QByteArray("<c r=\"A1\" s=\"7\"><v>8</v></c>") << QByteArray() << QVariant(8.0);
        // Serial 46023 counts days in the 1900 system and falls on 1 January 2026; a fraction is
        // the time of day, so .5 in the next row is noon.
        QTest::newRow("built-in date") << QByteArray("<c r=\"A1\" s=\"1\"><v>46023</v></c>") << QByteArray() << QVariant("2026-01-01 00:00:00");
        QTest::newRow("built-in date and time") << QByteArray("<c r=\"A1\" s=\"2\"><v>46023.5</v></c>") << QByteArray() << QVariant("2026-01-01 12:00:00");
        // The missing 0.000001 of a day is less than a tenth of a second, so rounding carries the
        // time over midnight into the next day, 2 January. Cutting off would give 23:59:59 on the
        // 1st.
        QTest::newRow("custom format rounds to the second") << QByteArray("<c r=\"A1\" s=\"3\"><v>45658.999999</v></c>") << QByteArray() << QVariant("2025-01-02 00:00:00");
        QTest::newRow("elapsed time") << QByteArray("<c r=\"A1\" s=\"6\"><v>46023.25</v></c>") << QByteArray() << QVariant("2026-01-01 06:00:00");
        // In this system day 0 is 1 January 1904, so the same serial means a different date than
        // in the 1900 system.
        QTest::newRow("1904 system") << QByteArray("<c r=\"A1\" s=\"1\"><v>0</v></c>") << QByteArray("<workbookPr date1904=\"1\"/>") << QVariant("1904-01-01 00:00:00");
        QTest::newRow("ISO date cell") << QByteArray("<c r=\"A1\" t=\"d\"><v>2026-03-04T05:06:07</v></c>") << QByteArray() << QVariant("2026-03-04 05:06:07");
        QTest::newRow("formula gives its value only") << QByteArray("<c r=\"A1\" t=\"str\"><f>B1&amp;\"x\"</f><v>cached</v></c>") << QByteArray() << QVariant("cached");
        // A date format alone makes no value: a cell without a v element reads as an invalid
        // QVariant.
        QTest::newRow("empty cell") << QByteArray("<c r=\"A1\" s=\"1\"/>") << QByteArray() << QVariant();
    }
    void cellKinds()
    {
        QFETCH(QByteArray, cell);
        QFETCH(QByteArray, workbookPr);
        QFETCH(QVariant, expected);
        // String 1 is made of two runs that must be joined to "AB12", and its phonetic part must
        // not add "ignored" to them.
        const QByteArray shared = QString::fromUtf8("<si><t>粤B 12345</t></si><si><r><t>AB</t></r><r><t>12</t></r><rPh><t>ignored</t></rPh></si>").toUtf8();
        // The cellStyleXfs entry is a trap: if it were counted along with cellXfs, every index
        // would move by one, and s="4" would land on the date format 164 instead of 165.
        const QByteArray styles = "<numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd hh:mm:ss\"/>"
                                  "<numFmt numFmtId=\"165\" formatCode=\"0.00\"/><numFmt numFmtId=\"166\" formatCode=\"[Red]0.0\"/>"
                                  "<numFmt numFmtId=\"167\" formatCode=\"[h]:mm\"/><numFmt numFmtId=\"168\" formatCode=\"&quot;d&quot;0\"/></numFmts>"
                                  "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
                                  "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"22\"/><xf numFmtId=\"164\"/>"
                                  "<xf numFmtId=\"165\"/><xf numFmtId=\"166\"/><xf numFmtId=\"167\"/><xf numFmtId=\"168\"/></cellXfs>";
        const QString path = m_dir.filePath("kinds.xlsx");
        QVERIFY(MakeZip(path, OneSheet(OneCell(cell), shared, styles, workbookPr)));
        QXlsx::Document doc(path);
        QVERIFY2(doc.isLoadPackage(), qPrintable(doc.errorString()));
        QCOMPARE(doc.read(1, 1), expected);
    }

    // The sheet's dimension: its own record widened by the cells; cells without references
    // take their places from the row and the cell before them.
    void dimension_data()
    {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<int>("lastColumn");
        // The single cell is C1, yet the record reaches to E5, so the last row and column are both
        // 5.
        QTest::newRow("record wider than the cells") << QByteArray("<dimension ref=\"A1:E5\"/>" + OneCell("<c r=\"C1\"><v>1</v></c>")) << 1 << 5 << 5;
        // The record ends at B2 and the cell lies at D9, so the end moves to row 9, column 4,
        // while the first row stays 1 as recorded.
        QTest::newRow("cells past the record") << QByteArray("<dimension ref=\"A1:B2\"/><sheetData><row r=\"9\"><c r=\"D9\"><v>1</v></c></row></sheetData>") << 1 << 9 << 4;
        // A record of just A1 without any cell means an empty sheet, not one used cell.
        QTest::newRow("empty sheet") << QByteArray("<dimension ref=\"A1\"/><sheetData/>") << 0 << 0 << 0;
        // Cells without content still take up a place: the two empty ones in the second row push
        // the 3 to column 3.
        QTest::newRow("cells placed by order") << QByteArray("<sheetData><row><c><v>1</v></c><c><v>2</v></c></row><row><c/><c/><c><v>3</v></c></row></sheetData>") << 1 << 2 << 3;
        QTest::newRow("from row 3") << QByteArray("<sheetData><row r=\"3\"><c r=\"A3\"><v>1</v></c></row></sheetData>") << 3 << 3 << 1;
    }
    void dimension()
    {
        QFETCH(QByteArray, sheet);
        QFETCH(int, firstRow);
        QFETCH(int, lastRow);
        QFETCH(int, lastColumn);
        const QString path = m_dir.filePath("dimension.xlsx");
        QVERIFY(MakeZip(path, OneSheet(sheet)));
        QXlsx::Document doc(path);
        QVERIFY2(doc.isLoadPackage(), qPrintable(doc.errorString()));
        QCOMPARE(doc.dimension().firstRow(), firstRow);
        QCOMPARE(doc.dimension().lastRow(), lastRow);
        QCOMPARE(doc.dimension().lastColumn(), lastColumn);
        // An empty sheet has 0 rows, while the plain formula would give 0 - 0 + 1 = 1. For the row
        // starting at 3 it gives 3 - 3 + 1 = 1.
        QCOMPARE(doc.dimension().rowCount(), lastRow ? lastRow - firstRow + 1 : 0);
    }

    // What is written reads back the same, as texts, whatever it looks like.
    void roundTrip()
    {
        // Four rows of five texts, chosen for what could get lost: leading zeros, a formula look,
        // a line break, blanks at both ends, quotes and an empty text.
        const QList<QStringList> rows{
            {"K9235_ANPR_Plate", "K9600_ANPR_OwenerName", "K3703_StartTime", "K3704_EndTime", "K6208_Status"},
            {"AB12CD", QString::fromUtf8("Zoë 管理员"), "2026-01-01 00:00:00", "2026-04-01 00:00:00", "Active"},
            {"0012", "=HYPERLINK(\"x\")", "--", "--", "-1"},
            {"A,B", "line\nbreak", " padded ", "\"quoted\"", ""}};
        QXlsx::Document doc;
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                QVERIFY(doc.write(r + 1, c + 1, rows[r][c]));
        // The list fills rows 1 to 4, so the values that are no strings go to row 5.
        QVERIFY(doc.write(5, 1, QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6))));
        QVERIFY(doc.write(5, 2, 17));
        const QString path = m_dir.filePath("round.xlsx");
        QVERIFY(doc.saveAs(path));
        QXlsx::Document back(path);
        QVERIFY2(back.isLoadPackage(), qPrintable(back.errorString()));
        QCOMPARE(back.dimension().rowCount(), 5);
        QCOMPARE(back.dimension().columnCount(), 5);
        // Compared as text, so the empty string in the last place matches whether its cell was
        // saved empty or not at all.
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                QCOMPARE(back.read(r + 1, c + 1).toString(), rows[r][c]);
        // The date was saved as text in the same form that cellKinds expects for real date cells,
        // so both kinds read alike after loading.
        QCOMPARE(back.read(5, 1), QVariant("2026-02-03 04:05:06"));
        QCOMPARE(back.read(5, 2), QVariant("17"));
        // Looks into the file itself: the date and the number 17 must be shared strings too, and
        // "=HYPERLINK" must not have become a formula.
        for (const Cell& cell : SheetCells(path))
            QVERIFY2(cell.type == "s" && !cell.formula, qPrintable(cell.ref));
    }
};

// Runs the tests with a QCoreApplication only, so no display is needed.
QTEST_GUILESS_MAIN(TestQXlsx)
#include "tst_qxlsx.moc"
