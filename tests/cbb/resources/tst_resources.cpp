// Every picture the programs and their style sheets name by resource path is in a resource pack
// and loads as a picture: a missing one shows as an empty button or tree item, and nothing else
// would notice.

#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QResource>
#include <QSet>
#include <QtTest>

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void namedPicturesLoad_data();
    void namedPicturesLoad();

private:
    QSet<QString> m_builtIn; // pictures compiled into the client itself
};

void TestResources::initTestCase()
{
    const QString pack = qEnvironmentVariable("DORN_TEST_PROGRAM_DIR") + QStringLiteral("/vmsres.xdll");
    QVERIFY2(QResource::registerResource(pack), qPrintable(pack));

    // The client's own resource list names the few pictures it carries itself.
    QFile qrc(QStringLiteral(DORN_SOURCE_DIR "/app/dorn/core/dorn_core.qrc"));
    QVERIFY(qrc.open(QIODevice::ReadOnly));
    static const QRegularExpression alias(QStringLiteral("alias=\"([^\"]+)\""));
    for (auto it = alias.globalMatch(QString::fromUtf8(qrc.readAll())); it.hasNext();)
        m_builtIn.insert(QStringLiteral("res/") + it.next().captured(1));
}

void TestResources::namedPicturesLoad_data()
{
    QTest::addColumn<QString>("path");
    static const QRegularExpression named(QStringLiteral("\":/?(res/[^\"]+\\.(?:png|ico))\""));
    QSet<QString> seen;
    QDirIterator it(QStringLiteral(DORN_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (!file.contains(QLatin1String("/app/")) && !file.contains(QLatin1String("/cbb/")))
            continue;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (auto m = named.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext();) {
            // "%1" is the skin folder, "default" unless a customisation names another.
            const QString path = m.next().captured(1).replace(QLatin1String("%1"), QLatin1String("default"));
            if (!seen.contains(path)) {
                seen.insert(path);
                QTest::newRow(qPrintable(path)) << path;
            }
        }
    }
    // The style sheets give many buttons their only picture, by url().
    static const QRegularExpression sheetUrl(QStringLiteral("url\\(\\s*:?/?(res/[^)\\s]+\\.(?:png|ico))\\s*\\)"));
    QDirIterator sheets(QStringLiteral(DORN_SOURCE_DIR "/res"), {QStringLiteral("*.qss")}, QDir::Files, QDirIterator::Subdirectories);
    int fromSheets = 0;
    while (sheets.hasNext()) {
        QFile f(sheets.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (auto m = sheetUrl.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext();) {
            const QString path = m.next().captured(1);
            ++fromSheets;
            if (!seen.contains(path)) {
                seen.insert(path);
                QTest::newRow(qPrintable(path)) << path;
            }
        }
    }
    QVERIFY(!seen.isEmpty());
    QVERIFY(fromSheets > 0);
}

void TestResources::namedPicturesLoad()
{
    QFETCH(QString, path);
    if (m_builtIn.contains(path))
        return; // compiled into the client; its build fails without the file
    const QString resource = QStringLiteral(":/") + path;
    QVERIFY2(QFile::exists(resource), "not in the resource pack");
    QImageReader reader(resource);
    QVERIFY2(!reader.read().isNull(), qPrintable(reader.errorString()));
}

QTEST_GUILESS_MAIN(TestResources)
#include "tst_resources.moc"
