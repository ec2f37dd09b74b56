// The day's time bar of the classic playback page on a 620 x 45 widget: its bar runs from x 10
// to 450 (440 px), so x 230 is noon.

#include <SightInfra/TimeBar2.h>

#include "dorn/TextsWhole.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

class TestTimeBar2 : public QObject
{
    Q_OBJECT
private slots:
    void clickAnnouncesSecond_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("inTime");
        QTest::newRow("noon, in a span") << 230 << 43200 << true;
        QTest::newRow("left end") << 10 << 0 << false;
        QTest::newRow("right end is the day's last second") << 450 << 86399 << false;
        QTest::newRow("between spans") << 300 << 56945 << false;
        QTest::newRow("span's last pixel") << 251 << 47323 << true;
        QTest::newRow("left of the bar") << 5 << -1 << false;
        QTest::newRow("over the time edit") << 500 << -1 << false;
    }
    void clickAnnouncesSecond()
    {
        QFETCH(int, x);
        QFETCH(int, second);
        QFETCH(bool, inTime);
        TimeBar2 bar;
        bar.resize(620, 45);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // Wider by what the editor and the button need beyond 84 and 56 pixels for their texts
        // in this font: the bar keeps 10 to 450.
        bar.resize(620 + bar.TimeEdit()->width() - 84 + bar.SeekButton()->width() - 56, 45);
        QCOMPARE(bar.BarRect().left(), 10);
        QCOMPARE(bar.BarRect().right(), 450);
        bar.AddTime(0, 11 * 3600, 13 * 3600 + 9 * 60, QColor("#0CBFC2"));
        bar.AddTime(1, 0, 86399, QColor("#0CBFC2")); // another row's span does not count
        QSignalSpy spy(&bar, &TimeBar2::signalGetTime);
        QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(x, 30));
        QCOMPARE(spy.size(), second < 0 ? 0 : 1);
        if (second >= 0) {
            QCOMPARE(spy[0][0].toInt(), second);
            QCOMPARE(spy[0][1].toBool(), inTime);
        }
    }

    void spansByRowAndColour()
    {
        TimeBar2 bar;
        const QColor record("#0CBFC2"), alarm("#7D0000"), smart("#22AC38");
        QVERIFY(bar.AddTime(2, 100, 200, record));
        QVERIFY(bar.AddTime(2, 300, 400, alarm));
        QVERIFY(bar.AddTime(2, 150, 350, smart)); // a hit across the gap between recordings
        QVERIFY(bar.AddTime(0, -50, 90000, record)); // clamped to the day
        QVERIFY(!bar.AddTime(0, 500, 400, record));
        QVERIFY(!bar.AddTime(-1, 0, 10, record));
        QCOMPARE(bar.RowCount(), 3);
        QCOMPARE(bar.Spans(0).size(), 1);
        QCOMPARE(bar.Spans(0)[0].start, 0);
        QCOMPARE(bar.Spans(0)[0].end, 86399);

        bar.CropSmartPeroid(2, smart);
        QVector<QPair<int, int>> hits;
        for (const auto& s : bar.Spans(2))
            if (s.color == smart)
                hits.append({s.start, s.end});
        QCOMPARE(hits, (QVector<QPair<int, int>>{{150, 200}, {300, 350}}));

        bar.ClearTime(2, smart);
        QCOMPARE(bar.Spans(2).size(), 2);
        bar.ClearTime(2);
        QCOMPARE(bar.Spans(2).size(), 0);
        QCOMPARE(bar.Spans(0).size(), 1);
        bar.ClearTime(-1);
        QCOMPARE(bar.Spans(0).size(), 0);
    }

    void cursorAndSeek()
    {
        TimeBar2 bar;
        bar.resize(620, 45);
        QCOMPARE(bar.GetCurTime(), -1);
        bar.SetTime(3, 3723);
        bar.SetCurIndex(3);
        QCOMPARE(bar.GetCurIndex(), 3);
        QCOMPARE(bar.GetCurTime(), 3723);
        QCOMPARE(bar.TimeEdit()->time(), QTime(1, 2, 3));
        bar.SetTime(3, -1);
        QCOMPARE(bar.GetCurTime(3), -1);
        bar.TimeEdit()->setTime(QTime(14, 20, 5));
        QSignalSpy spy(&bar, &TimeBar2::signalSeekTimeBtnclicked);
        bar.SeekButton()->click();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][0].toTime(), QTime(14, 20, 5));
    }

    // The editor and the button show their texts whole beside the bar, in the plain style and
    // under the program's button rule (padding and a minimum width wider than the bar's own).
    void editorAndButtonShowTheirTexts_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::newRow("plain") << QString();
        QTest::newRow("button rule") << QStringLiteral("QPushButton { border: 1px solid gray; padding: 4px 16px; min-width: 64px; }");
    }
    void editorAndButtonShowTheirTexts()
    {
        QFETCH(QString, sheet);
        QWidget host;
        host.setStyleSheet(sheet);
        auto* bar = new TimeBar2(&host);
        host.resize(820, 54);
        bar->setGeometry(0, 0, 820, 54);
        bar->TimeEdit()->setTime(QTime(23, 59, 58));
        bar->SeekButton()->setText(QStringLiteral("Play")); // as the program's translation shows it
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QStringList cut = TextsWhole::CutTexts(&host);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String(" | "))));
        QVERIFY(bar->BarRect().right() < bar->TimeEdit()->x());
    }

    // A bar of under a pixel (a narrow or not yet laid out widget) picks nothing.
    void narrowBarPicksNothing_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("bar of 0 px") << 180;
        QTest::newRow("bar of no room") << 60;
    }
    void narrowBarPicksNothing()
    {
        QFETCH(int, width);
        TimeBar2 bar;
        bar.resize(width, 45);
        bar.AddTime(0, 0, 86399, QColor("#0CBFC2"));
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QSignalSpy spy(&bar, &TimeBar2::signalGetTime);
        for (int x = 0; x < width; ++x)
            QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(x, 30));
        QCOMPARE(spy.size(), 0);
        QCOMPARE(bar.SecondAt(10), -1);
        bar.grab();
    }
};

QTEST_MAIN(TestTimeBar2)
#include "tst_TimeBar2.moc"
