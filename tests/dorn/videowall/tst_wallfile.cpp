// The wall file: what is written byte for byte, and what the reader makes of files it did not
// write itself.
#include "videowall/VideoWall.h"
#include "videowall/WallConfigFile.h"

#include <QTemporaryDir>
#include <cstring>

#include <csignal>
#include <sys/resource.h>
#include <QtTest>

namespace {

// The arguments run in the same order as the eight fields of a cell line in the file, so a fixture
// can be read against the line it has to produce.
WallCellPtr Cell(uint32_t channel, const char* name, uint32_t decoder, const char* display, uint32_t split,
                 uint32_t output, uint32_t position, uint32_t window)
{
    auto c = std::make_shared<WallCell>();
    c->channelIndex = channel;
    c->SetName(name);
    c->decoderId = decoder;
    c->SetDisplay(display);
    c->splitMode = split;
    c->outputId = output;
    c->position = position;
    c->windowId = window;
    return c;
}

// The id comes before the name here, while the file and Describe put the name first. No cell count
// is passed: the count in the file follows from the cells given.
VideoWallPtr Wall(int id, const QString& name, int rows, int columns, QVector<WallCellPtr> cells)
{
    auto w = std::make_shared<VideoWall>();
    w->id = id;
    w->name = name;
    w->rows = rows;
    w->columns = columns;
    w->cells = std::move(cells);
    return w;
}

// "name|id|rows|columns|cells" with each cell as its eight fields joined by ':'.
QString Describe(const QList<VideoWallPtr>& walls)
{
    // Flattening to text makes the comparison one of values. The lists hold shared pointers, and
    // comparing those would compare addresses, which differ between a saved and a loaded wall.
    QStringList out;
    for (const VideoWallPtr& w : walls) {
        QStringList cells;
        for (const WallCellPtr& c : w->cells)
            cells << QStringLiteral("%1:%2:%3:%4:%5:%6:%7:%8")
                         .arg(c->channelIndex)
                         .arg(QString::fromUtf8(c->Name()))
                         .arg(c->decoderId)
                         .arg(QString::fromUtf8(c->Display()))
                         .arg(c->splitMode)
                         .arg(c->outputId)
                         .arg(c->position)
                         .arg(c->windowId);
        // Chained arg calls fill the lowest marker still left, so a fixture name must not contain
        // a percent sign followed by a digit. A wall without cells ends in a bare bar, as in
        // "Bare|4|1|3|".
        out << QStringLiteral("%1|%2|%3|%4|%5").arg(w->name).arg(w->id).arg(w->rows).arg(w->columns).arg(cells.join(' '));
    }
    return out.join(QStringLiteral(" / "));
}

} // namespace

// One temporary folder serves all test functions and goes away with the object. Files stay in it
// from one function to the next, so each function uses file names of its own.
class TestWallFile : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const char* name) { return m_dir.filePath(QString::fromLatin1(name)); }
    QByteArray read(const QString& p)
    {
        // The marker text keeps a file that cannot be opened apart from an empty one, which
        // emptyListAndCountZero relies on.
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void write(const QString& p, const QByteArray& bytes)
    {
        // A failed open marks the test as failed but returns only from this helper. The file is
        // closed when f goes out of scope, so the bytes are there for the Load that follows.
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

private slots:
    void twoWallsByteExact()
    {
        // The fixtures cover an empty display, an empty name, two decoders in one wall, a name
        // outside ASCII, and 4294967295 as window id, which a signed 32-bit conversion would lose.
        const QList<VideoWallPtr> walls{
            Wall(1, QStringLiteral("Hall"), 2, 2,
                 {Cell(1, "HDMI1", 7, "1920x1080", 1, 1, 1, 11), Cell(2, "HDMI2", 7, "1280x720", 0, 2, 2, 12),
                  Cell(1, "Out", 9, "", 4, 1, 3, 21), Cell(3, "", 7, "x", 3, 3, 4, 13)}),
            Wall(2, QStringLiteral("Kontrollraum \u00fc"), 2, 2,
                 {Cell(1, "A", 9, "d", 2, 1, 4, 4294967295u), Cell(2, "B", 9, "e", 0, 2, 1, 0)})};
        const QString p = path("two.cfg");
        QVERIFY(WallConfigFile::Save(p, walls));
        // A wall line holds name, id, rows, columns and cell count. A blank line closes each
        // block, the last one included. The hex escapes end at the comma because it is no hex
        // digit; a letter from a to f there would be taken into the escape.
        const QByteArray expected = "Hall,1,2,2,4\r\n"
                                    "1,HDMI1,7,1920x1080,1,1,1,11\r\n"
                                    "2,HDMI2,7,1280x720,0,2,2,12\r\n"
                                    "1,Out,9,,4,1,3,21\r\n"
                                    "3,,7,x,3,3,4,13\r\n"
                                    "\r\n"
                                    "Kontrollraum \xc3\xbc,2,2,2,2\r\n"
                                    "1,A,9,d,2,1,4,4294967295\r\n"
                                    "2,B,9,e,0,2,1,0\r\n"
                                    "\r\n";
        QCOMPARE(read(p), expected);
        QCOMPARE(Describe(WallConfigFile::Load(p)), Describe(walls));
        // The same file with bare line feeds reads the same.
        write(path("lf.cfg"), QByteArray(expected).replace("\r\n", "\n"));
        QCOMPARE(Describe(WallConfigFile::Load(path("lf.cfg"))), Describe(walls));
    }

    void emptyListAndCountZero()
    {
        // Saving no walls succeeds and leaves a file of zero bytes.
        QVERIFY(WallConfigFile::Save(path("empty.cfg"), {}));
        QCOMPARE(read(path("empty.cfg")), QByteArray());
        QVERIFY(WallConfigFile::Load(path("empty.cfg")).isEmpty());
        // A file that does not exist loads like an empty one.
        QVERIFY(WallConfigFile::Load(path("none.cfg")).isEmpty());
        QVERIFY(WallConfigFile::Save(path("zero.cfg"), {Wall(4, QStringLiteral("Bare"), 1, 3, {})}));
        QCOMPARE(read(path("zero.cfg")), QByteArray("Bare,4,1,3,0\r\n\r\n"));
        QCOMPARE(Describe(WallConfigFile::Load(path("zero.cfg"))), QStringLiteral("Bare|4|1|3|"));
    }

    void reader_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("walls");
        // Rows and columns differ, 2 and 3, so that swapping them shows.
        QTest::newRow("third field is rows, fourth columns") << QByteArray("Hall,1,2,3,0\n\n") << "Hall|1|2|3|";
        QTest::newRow("blank lines before and between blocks")
            << QByteArray("\r\n\r\nA,1,1,1,1\r\n1,n,2,d,0,1,1,5\r\n\r\n\r\n\nB,2,1,1,0\r\n\r\n")
            << "A|1|1|1|1:n:2:d:0:1:1:5 / B|2|1|1|";
        // A wall counts only once its blank line is reached: B has the one cell it announced and
        // is still dropped.
        QTest::newRow("unclosed last block dropped")
            << QByteArray("A,1,1,1,0\r\n\r\nB,2,1,1,1\r\n1,n,2,d,0,1,1,5\r\n") << "A|1|1|1|";
        QTest::newRow("unclosed block without a final line feed")
            << QByteArray("A,1,1,1,0\r\n\r\nB,2,1,1,0") << "A|1|1|1|";
        // Where a wall line is due, "A,3,2,2" lacks the fifth field. X, already closed, is kept,
        // and the well-formed B after it is not reached.
        QTest::newRow("four-field line stops the reading")
            << QByteArray("X,1,1,1,0\r\n\r\nA,3,2,2\r\nB,4,1,1,0\r\n\r\n") << "X|1|1|1|";
        QTest::newRow("cell lines beyond the count ignored")
            << QByteArray("A,1,1,2,1\r\n1,a,2,d,0,1,1,5\r\n2,b,2,d,0,2,2,6\r\n\r\n") << "A|1|1|2|1:a:2:d:0:1:1:5";
        // The count is an upper bound: one cell of the announced four gives a list of one, not one
        // padded to four.
        QTest::newRow("block short of its count keeps the cells read")
            << QByteArray("A,1,2,2,4\r\n1,a,2,d,0,1,1,5\r\n\r\n") << "A|1|2|2|1:a:2:d:0:1:1:5";
        QTest::newRow("short cell line reads missing fields as 0 or empty")
            << QByteArray("A,1,1,1,2\r\n3,abc\r\n7\r\n\r\n") << "A|1|1|1|3:abc:0::0:0:0:0 7::0::0:0:0:0";
        // Besides the words, -2, -1 and 99999999999, which is beyond 32 bits, come out as 0. The
        // rest of each line is read as usual.
        QTest::newRow("numbers that are not numbers read 0")
            << QByteArray("A,x,-2,99999999999,1\r\nq,n,-1,d,z,1,1,5\r\n\r\n") << "A|0|0|0|0:n:0:d:0:1:1:5";
        // Sizing the list from the count up front would ask for over four thousand million
        // entries.
        QTest::newRow("huge count allocates as lines come")
            << QByteArray("A,1,1,1,4294967295\r\n1,a,2,d,0,1,1,5\r\n\r\n") << "A|1|1|1|1:a:2:d:0:1:1:5";
        // The name keeps its 30 letters and loses both two-byte characters, as 30 + 2 bytes are
        // already too many. The display keeps 14 and loses the three-byte one.
        QTest::newRow("long texts cut at a character boundary")
            << QByteArray("A,1,1,1,1\r\n1,") + QByteArray(30, 'n') + "\xc3\xa4\xc3\xa4,2," + QByteArray(14, 'd')
                   + "\xe2\x82\xac,0,1,1,5\r\n\r\n"
            << QStringLiteral("A|1|1|1|1:") + QString(30, 'n') + QStringLiteral(":2:") + QString(14, 'd')
                   + QStringLiteral(":0:1:1:5");
    }
    void reader()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, walls);
        write(path("in.cfg"), file);
        // This local hides the read() helper for the rest of the function.
        const QList<VideoWallPtr> read = WallConfigFile::Load(path("in.cfg"));
        QCOMPARE(Describe(read), walls);
        for (const VideoWallPtr& w : read)
            for (const WallCellPtr& c : w->cells)
                QVERIFY(c); // no empty entry after reading
    }

    // Fixed fields (wall cells, the bind record's address, user and password) never overflow
    // and never end in half a character.
    void fixedFields_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("fits") << QByteArray("admin") << QByteArray("admin");
        QTest::newRow("31 bytes") << QByteArray(31, 'a') << QByteArray(31, 'a');
        // The terminator takes one of the 32 bytes, so 31 remain for text.
        QTest::newRow("32 bytes") << QByteArray(32, 'a') << QByteArray(31, 'a');
        // 30 + 2 is 32, one more than the 31 available, so both bytes of the character go.
        QTest::newRow("two-byte character across the end")
            << QByteArray(30, 'a') + "\xc3\xa4" << QByteArray(30, 'a');
        QTest::newRow("three-byte character across the end")
            << QByteArray(29, 'a') + "\xe2\x82\xac" << QByteArray(29, 'a');
        // 29 + 2 is exactly 31, so the character stays whole.
        QTest::newRow("character ending at the field") << QByteArray(29, 'a') + "\xc3\xa4" << QByteArray(29, 'a') + "\xc3\xa4";
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void fixedFields()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, kept);
        // The 32-byte field sits at offset 1 with one guard byte on either side, 0 and 33. Filling
        // all with 'x' makes a write past either end show.
        char field[34];
        std::memset(field, 'x', sizeof field);
        CopyUtf8Field(field + 1, 32, text);
        QCOMPARE(field[0], 'x');
        QCOMPARE(field[33], 'x');
        // Last byte of the field: it must be zero for short texts too, where the 'x' would
        // otherwise remain.
        QCOMPARE(field[32], '\0');
        QCOMPARE(ReadField(field + 1, 32), kept);
    }

    void separatorsInTextsWrittenAsBlanks()
    {
        const QString p = path("sep.cfg");
        // Each separator becomes one blank. The comma in "Hall, east" is followed by a blank
        // already, hence two in the result. Left as it is, a comma would shift the later fields
        // and a line feed would split the line.
        QVERIFY(WallConfigFile::Save(p, {Wall(1, QStringLiteral("Hall, east\nside"), 1, 1,
                                              {Cell(1, "Out,1\r", 2, "a,b", 0, 1, 1, 5)})}));
        QCOMPARE(read(p), QByteArray("Hall  east side,1,1,1,1\r\n1,Out 1 ,2,a b,0,1,1,5\r\n\r\n"));
        QCOMPARE(Describe(WallConfigFile::Load(p)), QStringLiteral("Hall  east side|1|1|1|1:Out 1 :2:a b:0:1:1:5"));
    }

    void failedWriteKeepsTheOldFile()
    {
        const QString p = path("keep.cfg");
        QVERIFY(WallConfigFile::Save(p, {Wall(1, QStringLiteral("Old"), 1, 1, {})}));
        // Files of this process may not grow past 64 bytes for a moment: the write fails midway
        // (also for an administrator, whom folder rights would not stop).
        struct rlimit old;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // lets the write return an error instead.
        const auto previous = signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        // Only the soft limit is lowered: an ordinary process could not raise a lowered hard limit
        // again.
        small.rlim_cur = 64;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        // The result is kept and checked later, because a failing check returns at once and would
        // leave the limit and the signal setting in place for the rest of the run.
        const bool saved = WallConfigFile::Save(p, {Wall(2, QString(200, QLatin1Char('N')), 1, 1, {})});
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, previous);
        QVERIFY2(!saved, read(p).constData());
        QCOMPARE(read(p), QByteArray("Old,1,1,1,0\r\n\r\n"));
        // The wildcard also finds a partly written file left beside the target under a longer
        // name.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("keep.cfg*")}, QDir::Files), QStringList{"keep.cfg"});
    }
};

QTEST_GUILESS_MAIN(TestWallFile)
#include "tst_wallfile.moc"
