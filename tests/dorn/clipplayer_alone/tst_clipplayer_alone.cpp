#include "DornPlayer.h"
#include "PlayerWidget.h"

#include <QtTest>

// The clip player is a part other programs (the recorder) link: it stands on the cbb layers and
// the settings signal alone, never on the client's core or its cells.
class TestClipPlayerAlone : public QObject
{
    Q_OBJECT

private slots:
    void linksNoClientLibrary_data()
    {
        QTest::addColumn<QString>("library");
        QTest::newRow("client core") << "dorn_core";
        QTest::newRow("video cells") << "dorn_cells";
        QTest::newRow("download dialogs") << "dorn_download";
        QTest::newRow("devices") << "dorn_devices";
    }

    void linksNoClientLibrary()
    {
        QFETCH(QString, library);
        const QStringList links = QStringLiteral(CLIPPLAYER_LINKS).split(QLatin1Char(','));
        QVERIFY2(links.contains(QStringLiteral("dorn_clipplayer")), CLIPPLAYER_LINKS);
        QVERIFY2(!links.contains(library), CLIPPLAYER_LINKS);
    }

    void playerOpensOnItsOwn()
    {
        DornPlayer player;
        QVERIFY(player.GetPlayerWidget());
        player.GetPlayerWidget()->SetPlayMode(1);
    }
};

QTEST_MAIN(TestClipPlayerAlone)
#include "tst_clipplayer_alone.moc"
