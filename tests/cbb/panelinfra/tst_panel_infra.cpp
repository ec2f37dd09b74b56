#include <SightInfra/VMSUtility.h>
#include <SightInfra/WardenLink.h>
#include <SightInfra/XlsxDocument.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <xlsxwriter.h>
#include <zip.h>

namespace {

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
        data.resize(int(st.size));
        zip_fread(file, data.data(), st.size);
        zip_fclose(file);
    }
    zip_close(zip);
    return data;
}

struct Cell
{
    QString ref;
    QString type;
    QString value;
    bool formula = false;
};

// The cells of the first sheet, strings resolved through the shared strings.
QList<Cell> SheetCells(const QString& archive)
{
    QStringList shared;
    QXmlStreamReader strings(ZipEntry(archive, "xl/sharedStrings.xml"));
    while (!strings.atEnd())
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == QLatin1String("t"))
            shared.append(strings.readElementText());
    QList<Cell> cells;
    QXmlStreamReader sheet(ZipEntry(archive, "xl/worksheets/sheet1.xml"));
    Cell cell;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (sheet.isStartElement() && sheet.name() == QLatin1String("c")) {
            cell = Cell();
            cell.ref = sheet.attributes().value("r").toString();
            cell.type = sheet.attributes().value("t").toString();
        } else if (sheet.isStartElement() && sheet.name() == QLatin1String("f")) {
            cell.formula = true;
        } else if (sheet.isStartElement() && sheet.name() == QLatin1String("v")) {
            const QString v = sheet.readElementText();
            cell.value = cell.type == "s" ? shared.value(v.toInt()) : v;
        } else if (sheet.isEndElement() && sheet.name() == QLatin1String("c")) {
            cells.append(cell);
        }
    }
    return cells;
}

} // namespace

class TestPanelInfra : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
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
        XlsxDocument doc;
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
        XlsxDocument doc;
        QVERIFY(!doc.write(0, 1, "x"));
        QVERIFY(!doc.write(1, 0, "x"));
        QVERIFY(!doc.write(1048577, 1, "x"));
        QVERIFY(doc.write(1, 1, "K4552_HvIP"));
        QVERIFY(doc.write(1, 2, "K4553_HvAccount"));
        QVERIFY(doc.write(1, 3, "K4554_HvLogTime"));
        QCOMPARE(doc.rowCount(), 1);
        QCOMPARE(doc.columnCount(), 3);
        const QString path = m_dir.filePath("header.xlsx");
        QVERIFY(doc.saveAs(path));
        const QList<Cell> cells = SheetCells(path);
        QCOMPARE(cells.size(), 3);
        QCOMPARE(cells.at(0).ref, QString("A1"));
        QCOMPARE(cells.at(2).ref, QString("C1"));
        QCOMPARE(cells.at(2).value, QString("K4554_HvLogTime"));
    }

    void xlsxFailedSaveKeepsOldFile()
    {
        const QString path = m_dir.filePath("keep.xlsx");
        XlsxDocument first;
        first.write(1, 1, "old");
        QVERIFY(first.saveAs(path));
        const QByteArray before = ZipEntry(path, "xl/sharedStrings.xml");
        XlsxDocument second;
        second.write(1, 1, "new");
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
        worksheet_write_string(sheet, 9, 27, "far", nullptr); // AB10
        QCOMPARE(int(workbook_close(book)), int(LXW_NO_ERROR));
        XlsxDocument doc;
        QVERIFY(doc.load(path));
        QCOMPARE(doc.read(1, 1), QString("name"));
        QCOMPARE(doc.read(2, 1), QString("42"));
        QCOMPARE(doc.read(10, 28), QString("far"));
        QCOMPARE(doc.rowCount(), 10);
        QCOMPARE(doc.columnCount(), 28);
        // Written back, every cell is there as a text cell.
        QVERIFY(doc.write(1, 1, "=1+1"));
        QVERIFY(doc.saveAs(path));
        XlsxDocument again;
        QVERIFY(again.load(path));
        QCOMPARE(again.read(1, 1), QString("=1+1"));
        QCOMPARE(again.read(10, 28), QString("far"));
    }

    void xlsxLoadRefuses()
    {
        const QString two = m_dir.filePath("two.xlsx");
        lxw_workbook* book = workbook_new(QFile::encodeName(two).constData());
        worksheet_write_string(workbook_add_worksheet(book, nullptr), 0, 0, "a", nullptr);
        worksheet_write_string(workbook_add_worksheet(book, nullptr), 0, 0, "b", nullptr);
        QCOMPARE(int(workbook_close(book)), int(LXW_NO_ERROR));
        const QString text = m_dir.filePath("text.xlsx");
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a workbook");
        file.close();
        for (const QString& path : {two, text, m_dir.filePath("missing.xlsx")}) {
            XlsxDocument doc;
            doc.write(3, 3, "kept");
            QVERIFY(!doc.load(path));
            QCOMPARE(doc.read(3, 3), QString("kept"));
        }
    }

    void sealedSecrets_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("password") << "Admin#2026";
        QTest::newRow("empty") << "";
        QTest::newRow("non-ASCII") << QString::fromUtf8("pässwörd");
    }
    void sealedSecrets()
    {
        QFETCH(QString, plain);
        QString sealed;
        QVERIFY(VMSUtility::EncryptStringEx(plain, sealed));
        QVERIFY(sealed.startsWith("{kse1}"));
        QVERIFY(plain.isEmpty() || !sealed.contains(plain));
        QString opened = "junk";
        QVERIFY(VMSUtility::DecryptStringEx(sealed, opened));
        QCOMPARE(opened, plain);
        const QFileInfo key(VMSUtility::CipherKeyFile());
        QVERIFY(key.exists());
        QCOMPARE(int(key.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)), 0);
    }

    void unsealableSecrets()
    {
        QString sealed;
        QVERIFY(VMSUtility::EncryptStringEx("secret", sealed));
        QString opened = "junk";
        QVERIFY(VMSUtility::DecryptStringEx(QString(), opened));
        QVERIFY(opened.isEmpty());
        // Damage, a plain stored text, and a text sealed under another installation's key.
        QString damaged = sealed;
        // A character inside the sealed bytes (the last ones may carry only padding bits).
        const int at = 6 + 20;
        damaged[at] = damaged[at] == 'A' ? 'B' : 'A';
        for (const QString& bad : {damaged, QString("secret"), QString("{kse1}AAAA")}) {
            opened = "junk";
            QVERIFY(!VMSUtility::DecryptStringEx(bad, opened));
            QVERIFY(opened.isEmpty());
        }
        QFile key(VMSUtility::CipherKeyFile());
        QVERIFY(key.remove());
        QString other;
        QVERIFY(VMSUtility::EncryptStringEx("x", other)); // a new key
        QVERIFY(!VMSUtility::DecryptStringEx(sealed, opened));
    }

    void localChars()
    {
        char buffer[8];
        memset(buffer, 'x', sizeof buffer);
        QCOMPARE(VMSUtility::getLocalChar("abcdefghij", buffer, 7), 7);
        QCOMPARE(QByteArray(buffer), QByteArray("abcdefg"));
        QCOMPARE(VMSUtility::getLocalChar("", buffer, 7), 0);
        QCOMPARE(buffer[0], '\0');
        QCOMPARE(VMSUtility::getLocalChar("a", nullptr, 7), 0);
    }

    void wardenList()
    {
        WardenLink link;
        QVERIFY(link.Init("/opt/sight/SightServer", 4242));
        QVERIFY(link.Init("/opt/sight/SightRecorder", 17));
        QList<WardenLink::Entry> list = WardenLink::Registered();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).pid, qint64(17));
        QCOMPARE(list.at(1).program, QString("/opt/sight/SightServer"));
        QVERIFY(link.TearDown(4242));
        QVERIFY(link.TearDown(4242));
        list = WardenLink::Registered();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).program, QString("/opt/sight/SightRecorder"));
        QVERIFY(!link.Init("x", 0));
    }
};

QTEST_MAIN(TestPanelInfra)
#include "tst_panel_infra.moc"
