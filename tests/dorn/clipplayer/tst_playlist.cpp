/*
 * Checks the play list on two levels: the delegate's text functions are called directly, while
 * flags, the played colour and the delete button go through a PlayListWidget. Tests that read
 * pixels or click need real geometry, so they size and show the list and wait for its window
 * first.
 */
#include "ClipTestSupport.h"

#include "KelPlayListItemDelegate.h"
#include "PlayListWidget.h"

#include <QSignalSpy>
#include <QtTest>

class TestPlayList : public QObject
{
    Q_OBJECT
private slots:
    void sizeText_data()
    {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("exactly 1024 stays bytes") << quint64(1024) << "1024.0 B";
        // The digits after the dot are the plain remainder and no decimal fraction: 1025 is 1 KB
        // and 1 byte, hence 1.1, and 1536 is 1 KB and 512 bytes, hence 1.512. A value is divided
        // only when it exceeds 1024.
        QTest::newRow("1025") << quint64(1025) << "1.1 KB";
        QTest::newRow("1536: the remainder in bytes") << quint64(1536) << "1.512 KB";
        QTest::newRow("2 GiB") << quint64(2) * 1024 * 1024 * 1024 << "2.0 GB";
        QTest::newRow("no unit beyond GB") << quint64(5000) * 1024 * 1024 * 1024 << "5000.0 GB";
    }
    void sizeText()
    {
        QFETCH(quint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(KelPlayListItemDelegate::SizeText(bytes), text);
    }

    void nameAndTimeLines_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("cut");
        QTest::newRow("38 characters whole") << 38 << false;
        QTest::newRow("39 characters cut") << 39 << true;
    }
    void nameAndTimeLines()
    {
        QFETCH(int, length);
        QFETCH(bool, cut);
        QString name;
        for (int i = 0; i < length; ++i)
            name += QChar('a' + i % 26);
        const QString shown = KelPlayListItemDelegate::NameText(name);
        // A cut name keeps 28 characters plus three dots, 31 in all, and so ends up shorter than
        // the longest name shown whole.
        QCOMPARE(shown, cut ? name.left(28) + "..." : name);

        const QDateTime s(QDate(2026, 3, 1), QTime(10, 0, 0)), e(QDate(2026, 3, 1), QTime(11, 2, 5));
        // The end gives only its time of day. An invalid start drops out together with the
        // underscore, and two invalid times give an empty text.
        QCOMPARE(KelPlayListItemDelegate::TimeText(s, e), QString("2026/03/01 10:00:00_11:02:05"));
        QCOMPARE(KelPlayListItemDelegate::TimeText(QDateTime(), e), QString("11:02:05"));
        QCOMPARE(KelPlayListItemDelegate::TimeText(QDateTime(), QDateTime()), QString());
    }

    void rowsAndFlags()
    {
        PlayListWidget list;
        const QDateTime s(QDate(2026, 3, 1), QTime(10, 0, 0));
        list.AddPlayItem(7, "a.dav", s, s.addSecs(60), 1536);
        list.AddPlayItem(9, "b.dav", s.addSecs(60), s.addSecs(120), 2048);
        QCOMPARE(list.GetItemId(1), quint64(9));
        QCOMPARE(list.GetItemName(0), QString("a.dav"));
        QCOMPARE(list.item(0)->toolTip(), QString("a.dav"));
        // A row that does not exist gives 0 or an empty name, and a null item has no flags.
        QCOMPARE(list.GetItemId(2), quint64(0));
        QCOMPARE(list.GetItemName(-1), QString());
        QCOMPARE(list.GetItemFlags(nullptr), quint64(0));

        // The second argument is a bit number. 17 is out of range and row 5 does not exist, so
        // both calls are ignored.
        list.SetItemFlag(0, 17, true);
        list.SetItemFlag(5, 1, true);
        QCOMPARE(list.GetItemFlags(list.item(0)), quint64(0));
        list.SetItemFlag(0, 16, true);
        list.SetItemFlag(0, 2, true);
        // Bits 16 and 2 make 0x10000 + 0x4; clearing 16 must leave the other one set.
        QCOMPARE(list.GetItemFlags(list.item(0)), quint64(0x10004));
        list.SetItemFlag(0, 16, false);
        QCOMPARE(list.GetItemFlags(list.item(0)), quint64(0x4));
    }

    // A played row is drawn in the played colour; the same row unplayed is not.
    void playedRowColour()
    {
        PlayListWidget list;
        list.resize(240, 160);
        // None of the other colours passed below is strong in red and weak in green and blue, so
        // the pixels counted can only come from the played colour.
        const QColor played(255, 0, 0);
        list.SetColors(Qt::black, Qt::blue, Qt::darkGreen, played, Qt::yellow, Qt::gray);
        const QDateTime s(QDate(2026, 3, 1), QTime(10, 0, 0));
        list.AddPlayItem(1, "MMMMMMMMMM.dav", s, s.addSecs(60), 4096);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        auto redPixels = [&] {
            const QImage img = list.viewport()->grab().toImage();
            int n = 0;
            for (int y = 0; y < 70; ++y)
                for (int x = 0; x < img.width(); ++x)
                    n += qRed(img.pixel(x, y)) > 180 && qGreen(img.pixel(x, y)) < 90 && qBlue(img.pixel(x, y)) < 90;
            return n;
        };
        QCOMPARE(redPixels(), 0);
        // Flag 0 selects the played colour. The grab draws the list afresh, so there is no need to
        // wait for a repaint.
        list.SetItemFlag(0, 0, true);
        QVERIFY(redPixels() > 20);
    }

    void deleteButton_data()
    {
        QTest::addColumn<int>("buttonCode");
        QTest::addColumn<bool>("onButton");
        QTest::addColumn<int>("emitted");
        QTest::newRow("left release on the button") << int(Qt::LeftButton) << true << 1;
        QTest::newRow("right release on the button") << int(Qt::RightButton) << true << 0;
        QTest::newRow("left release beside it") << int(Qt::LeftButton) << false << 0;
    }
    void deleteButton()
    {
        QFETCH(int, buttonCode);
        const auto button = Qt::MouseButton(buttonCode);
        QFETCH(bool, onButton);
        QFETCH(int, emitted);
        PlayListWidget list;
        list.resize(260, 200);
        const QDateTime s(QDate(2026, 3, 1), QTime(10, 0, 0));
        list.AddPlayItem(1, "a.dav", s, s.addSecs(60), 10);
        list.AddPlayItem(2, "b.dav", s, s.addSecs(60), 10);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QSignalSpy spy(&list, &PlayListWidget::deleteItem);
        // The second of two rows is used, so that a signal with a wrong or default row would be
        // noticed.
        const QRect row = list.visualItemRect(list.item(1));
        const QPoint at = onButton ? KelPlayListItemDelegate::DeleteButtonRect(row).center() : row.topLeft() + QPoint(30, 10);
        QTest::mousePress(list.viewport(), button, {}, at);
        QTest::mouseRelease(list.viewport(), button, {}, at);
        QCOMPARE(spy.count(), emitted);
        if (emitted)
            QCOMPARE(spy.at(0).at(0).value<QModelIndex>().row(), 1);
        // The click only emits the signal; the row stays until the receiver removes it.
        QCOMPARE(list.count(), 2);
    }
};

QObject* NewPlayListTest()
{
    return new TestPlayList;
}

#include "tst_playlist.moc"
