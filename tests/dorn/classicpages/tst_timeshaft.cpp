// The classic playback page's time shaft on a 620 x 45 widget: the bar runs from x 10 to 610
// (600 px) and y 24 to 45, so on the whole-day scale one pixel is 144 s.

#include "TimeShaft.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

// Drives the TimeShaft widget through its public calls and synthetic mouse and wheel events, then
// checks the times, windows, labels, rectangles and pixels it yields. A test builds its own Shaft,
// which loads one day's records into a fresh widget and routes pick callbacks into a Picks list
// that the test reads back. The table-driven tests take their rows from the function of the same
// name ending in _data, and each QFETCH must match a column there in name and type. TimeShaftTime
// is registered as a metatype because such columns store it in a QVariant.
Q_DECLARE_METATYPE(TimeShaftTime)

namespace {

TimeShaftTime at(int y, int mo, int d, int h, int mi, int s)
{
    TimeShaftTime t;
    t.year = y;
    t.month = mo;
    t.day = d;
    t.hour = h;
    t.minute = mi;
    t.second = s;
    return t;
}

// A time on the same date as kDay, the day that Shaft loads, so records built from it need no
// clipping at midnight.
TimeShaftTime hms(int h, int mi, int s)
{
    return at(2026, 12, 20, h, mi, s);
}

QString text(const TimeShaftTime& t)
{
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// Collects picks in the order they are reported. The list's size matters as much as its contents,
// since several tests check that exactly one pick, or none, arrived.
struct Picks
{
    QList<QPair<int, TimeShaftTime>> got;
    // Static, so that it can be passed as a plain function pointer; the context argument brings
    // back the Picks instance. The time is copied out of the pointer, so an entry stays usable
    // after the callback has returned.
    static void onPick(int row, const TimeShaftTime* time, void* context)
    {
        static_cast<Picks*>(context)->got.append({row, *time});
    }
};

const TimeShaftTime kDay = at(2026, 12, 20, 0, 0, 0);

// A shaft of 620 x 45 showing one row (id 0) with the given records of 2026-12-20.
struct Shaft
{
    TimeShaft widget;
    Picks picks;
    explicit Shaft(const QList<TimeShaftRecord>& records, int rows = 1)
    {
        widget.resize(620, 45);
        widget.SetCallback(&Picks::onPick, &picks);
        std::vector<TimeShaftRow> ids;
        for (int i = 0; i < rows; ++i)
            ids.push_back({i, QString()});
        widget.SetRows(ids);
        widget.SetCurrentRow(0);
        // The set is freed when this constructor ends, so every later click or paint counts on the
        // widget having taken over what it needs during SetRecordPeriods.
        auto set = std::make_unique<TimeShaftRecordSet>();
        // Records go to row 0 only. With more rows, as in shiftPage, the others stay without
        // records.
        set->rowId = 0;
        set->count = uint16_t(records.size());
        for (int i = 0; i < records.size(); ++i)
            set->records[i] = records[i];
        widget.SetRecordPeriods(&kDay, 1, set.get());
    }
};

TimeShaftRecord rec(int type, const TimeShaftTime& start, const TimeShaftTime& end)
{
    TimeShaftRecord r;
    r.type = type;
    r.start = start;
    r.end = end;
    return r;
}

// 08:00-10:00 scheduled, 13:00-14:00 alarm.
QList<TimeShaftRecord> twoPeriods()
{
    return {rec(0, hms(8, 0, 0), hms(10, 0, 0)), rec(1, hms(13, 0, 0), hms(14, 0, 0))};
}

// Sends one wheel event at a point over the bar, with delta as the vertical angle; 120 is one
// notch of an ordinary wheel. sendEvent delivers synchronously, so the caller can check the result
// on the next line.
void wheel(QWidget* w, int delta)
{
    QWheelEvent event(QPointF(300, 30), w->mapToGlobal(QPoint(300, 30)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

} // namespace

// Qt Test runs the private slots as tests, apart from initTestCase and the _data functions. No
// widget state passes from one test or table row to the next, as each makes a new Shaft.
class TestTimeShaft : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Colours come from custom.ini in the current folder: none there, the defaults hold.
        QVERIFY(m_folder.isValid());
        QVERIFY(QDir::setCurrent(m_folder.path()));
    }

    // Expected times are (x - 10) * 144 s: x 235 gives 225 * 144 = 32400 s, which is 09:00:00, and
    // x 340 gives 47520 s, which is 13:12:00. At x 300 the result is 11:36, in the gap between the
    // two records. The row at x 210 falls exactly on 08:00:00 and shows that a period includes its
    // start.
    void clickPicks_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QString>("time");
        QTest::newRow("inside the first period") << 235 << true << "2026-12-20 09:00:00";
        QTest::newRow("period's left edge") << 210 << true << "2026-12-20 08:00:00";
        QTest::newRow("inside the alarm period") << 340 << true << "2026-12-20 13:12:00";
        QTest::newRow("between the periods") << 300 << false << "";
        QTest::newRow("left of the bar") << 5 << false << "";
        QTest::newRow("right of the bar") << 615 << false << "";
    }
    void clickPicks()
    {
        QFETCH(int, x);
        QFETCH(bool, picked);
        QFETCH(QString, time);
        Shaft s(twoPeriods());
        s.widget.show();
        QTest::mouseClick(&s.widget, Qt::LeftButton, Qt::NoModifier, QPoint(x, 30));
        QCOMPARE(s.picks.got.size(), picked ? 1 : 0);
        if (picked) {
            QCOMPARE(s.picks.got[0].first, 0);
            QCOMPARE(text(s.picks.got[0].second), time);
            // Dropping the first 11 characters, the date and the space, leaves the form that
            // TimeText returns.
            QCOMPARE(s.widget.TimeText(0), time.mid(11));
        } else {
            QVERIFY(s.widget.TimeText(0).isEmpty());
        }
    }

    // A drag follows the pointer inside the period of the press and stays put outside it.
    void dragStaysInPeriod()
    {
        Shaft s(twoPeriods());
        s.widget.show();
        QTest::mousePress(&s.widget, Qt::LeftButton, Qt::NoModifier, QPoint(235, 30));
        QCOMPARE(s.widget.TimeText(0), QStringLiteral("09:00:00"));
        // Builds the move by hand so that the accepted flag can be read afterwards. The held
        // button goes into the buttons argument, while the button argument is NoButton, as Qt has
        // it for moves. The event starts out accepted, so false means that the widget ignored it.
        auto move = [&](int x, int y) {
            QMouseEvent e(QEvent::MouseMove, QPoint(x, y), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&s.widget, &e);
            return e.isAccepted();
        };
        QVERIFY(move(250, 30));
        QCOMPARE(s.widget.TimeText(0), QStringLiteral("09:36:00"));
        // x 290 stands for 280 * 144 s = 11:12, after the 10:00 end of the pressed period. The
        // move is refused and the time stays at the last good position instead of being clamped to
        // 10:00.
        QVERIFY(!move(290, 30)); // past the period's end
        QCOMPARE(s.widget.TimeText(0), QStringLiteral("09:36:00"));
        // y 2 lies above the bar, which starts at 24, yet the move still counts: 230 * 144 s =
        // 09:12.
        QVERIFY(move(240, 2)); // the press's row, whatever the pointer's height
        QCOMPARE(s.widget.TimeText(0), QStringLiteral("09:12:00"));
        // Press and moves alone change the shown time without reporting a pick. The button is
        // never released here; a full click, as in clickPicks, reports one.
        QCOMPARE(s.picks.got.size(), 0);
    }

    void recordsOnTheDay_data()
    {
        QTest::addColumn<TimeShaftTime>("start");
        QTest::addColumn<TimeShaftTime>("end");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // A record reaching over both midnights is cut to the day. Its end becomes 23:59:59, not
        // 00:00:00 of the next day, so it keeps the searched date.
        QTest::newRow("previous to next day") << at(2026, 12, 19, 22, 0, 0) << at(2026, 12, 21, 2, 0, 0) << true
                                              << "2026-12-20 00:00:00" << "2026-12-20 23:59:59";
        QTest::newRow("wholly the day before") << at(2026, 12, 19, 1, 0, 0) << at(2026, 12, 19, 2, 0, 0) << false
                                               << "" << "";
        QTest::newRow("wholly the day after") << at(2026, 12, 21, 1, 0, 0) << at(2026, 12, 21, 2, 0, 0) << false
                                              << "" << "";
        // A record with no length is dropped, unlike a zero-length smart hit, which paintsColours
        // expects to see drawn.
        QTest::newRow("empty") << hms(5, 0, 0) << hms(5, 0, 0) << false << "" << "";
        QTest::newRow("reversed") << hms(6, 0, 0) << hms(5, 0, 0) << false << "" << "";
    }
    void recordsOnTheDay()
    {
        QFETCH(TimeShaftTime, start);
        QFETCH(TimeShaftTime, end);
        QFETCH(bool, added);
        QFETCH(QString, from);
        QFETCH(QString, to);
        Shaft s({rec(0, start, end)});
        const QList<TimeShaftPeriod> periods = s.widget.Periods(0);
        QCOMPARE(periods.size(), added ? 1 : 0);
        if (!added)
            return;
        QCOMPARE(text(periods[0].start), from);
        QCOMPARE(text(periods[0].end), to);
        QVERIFY(periods[0].valid);
        QCOMPARE(periods[0].rect.left(), 10);
        // QRect::right() is left + width - 1, so 609 means the full 600 px although the record
        // ends one second short of midnight.
        QCOMPARE(periods[0].rect.right(), 609);
        // A time picked in it carries the searched day's date.
        s.widget.show();
        QTest::mouseClick(&s.widget, Qt::LeftButton, Qt::NoModifier, QPoint(310, 30));
        QCOMPARE(s.picks.got.size(), 1);
        QCOMPARE(text(s.picks.got[0].second), QStringLiteral("2026-12-20 12:00:00"));
    }

    void zoomWindows_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<TimeShaftTime>("now");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("firstLabel");
        QTest::addColumn<QString>("lastLabel");
        QTest::addColumn<int>("labels");
        // The label counts include both ends of the window: 25 is one an hour over the day, 13 is
        // one every 10 minutes over two hours or every 5 over one hour, and 11 is one every 3
        // minutes over half an hour.
        QTest::newRow("day") << 0 << hms(14, 20, 0) << "00:00:00-23:59:59" << "0" << "24" << 25;
        QTest::newRow("2h even hour") << 1 << hms(14, 20, 0) << "14:00:00-16:00:00" << "14:00" << "16:00" << 13;
        // Two-hour windows start on even hours, so 15:50 falls back to 14:00 instead of opening at
        // 15:00.
        QTest::newRow("2h odd hour") << 1 << hms(15, 50, 0) << "14:00:00-16:00:00" << "14:00" << "16:00" << 13;
        QTest::newRow("2h late") << 1 << hms(23, 10, 0) << "22:00:00-23:59:59" << "22:00" << "00:00" << 13;
        QTest::newRow("1h") << 2 << hms(14, 20, 0) << "14:00:00-15:00:00" << "14:00" << "15:00" << 13;
        // The last one-hour window ends at hour 24, whereas the day and two-hour windows that
        // reach midnight end at 23:59:59. Code that reads ViewEnd has to cope with both forms; the
        // label reads 00:00 either way.
        QTest::newRow("1h last hour") << 2 << hms(23, 30, 0) << "23:00:00-24:00:00" << "23:00" << "00:00" << 13;
        QTest::newRow("30m first half") << 3 << hms(14, 20, 0) << "14:00:00-14:30:00" << "14:00" << "14:30" << 11;
        QTest::newRow("30m second half") << 3 << hms(14, 40, 0) << "14:30:00-15:00:00" << "14:30" << "15:00" << 11;
    }
    void zoomWindows()
    {
        QFETCH(int, scale);
        QFETCH(TimeShaftTime, now);
        QFETCH(QString, window);
        QFETCH(QString, firstLabel);
        QFETCH(QString, lastLabel);
        QFETCH(int, labels);
        Shaft s(twoPeriods());
        s.widget.timeBGClickEvent(scale, true);
        // Setting a time outside the window moves the window onto it.
        QVERIFY(s.widget.SetCurrentTime(0, &now));
        const auto w = [](const TimeShaftTime& t) { return QString::asprintf("%02d:%02d:%02d", t.hour, t.minute, t.second); };
        QCOMPARE(w(s.widget.ViewStart()) + '-' + w(s.widget.ViewEnd()), window);
        QCOMPARE(s.widget.Labels().size(), labels);
        QCOMPARE(s.widget.Labels().first(), firstLabel);
        QCOMPARE(s.widget.Labels().last(), lastLabel);
        s.widget.timeBGClickEvent(0, false); // an unchecked button changes nothing
        QCOMPARE(s.widget.Scale(), scale);
    }

    // On the 30-minute window of the second half hour a pick is a valid time of day.
    void halfHourPickIsValidTime()
    {
        Shaft s({rec(0, hms(14, 0, 0), hms(16, 0, 0))});
        s.widget.show();
        s.widget.timeBGClickEvent(3, true);
        const TimeShaftTime now = hms(14, 40, 0);
        QVERIFY(s.widget.SetCurrentTime(0, &now));
        // 500 px of 600 over 1800 s: 1500 s after 14:30; the bar's right end is the hour.
        QTest::mouseClick(&s.widget, Qt::LeftButton, Qt::NoModifier, QPoint(510, 30));
        // x 610 is the bar's right end and still counts as on it: 600 of 600 px is the whole 1800
        // s. clickPicks shows that 615 is outside.
        QTest::mouseClick(&s.widget, Qt::LeftButton, Qt::NoModifier, QPoint(610, 30));
        QCOMPARE(s.picks.got.size(), 2);
        QCOMPARE(text(s.picks.got[0].second), QStringLiteral("2026-12-20 14:55:00"));
        QCOMPARE(text(s.picks.got[1].second), QStringLiteral("2026-12-20 15:00:00"));
    }

    void cursorText_data()
    {
        QTest::addColumn<TimeShaftTime>("time");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("x");
        // 07:05:09 is 25509 s, and 600 * 25509 / 86400 = 177.1, cut to 177, which puts the cursor
        // at x 187. The cut also keeps 23:59:59 at 609 instead of 610.
        QTest::newRow("padded") << hms(7, 5, 9) << "07:05:09" << 10 + int(600.0 * (7 * 3600 + 5 * 60 + 9) / 86400);
        QTest::newRow("noon") << hms(12, 0, 0) << "12:00:00" << 310;
        QTest::newRow("end of day") << hms(23, 59, 59) << "23:59:59" << 609;
    }
    void cursorText()
    {
        QFETCH(TimeShaftTime, time);
        QFETCH(QString, text);
        QFETCH(int, x);
        Shaft s(twoPeriods());
        QVERIFY(s.widget.SetCurrentTime(0, &time));
        QCOMPARE(s.widget.TimeText(0), text);
        QCOMPARE(s.widget.CursorRect(0).left(), x);
        QVERIFY(!s.widget.SetCurrentTime(-1, &time));
        QVERIFY(!s.widget.SetCurrentTime(5, &time)); // not a row of the shaft
        // A null time is a valid request that clears the row's time, so it returns true, unlike
        // the unknown rows above.
        QVERIFY(s.widget.SetCurrentTime(0, nullptr));
        QVERIFY(s.widget.TimeText(0).isEmpty());
    }

    // Direction 1 goes on, 0 goes back, and the value 7 changes nothing. Paging wraps at both
    // ends: with three rows, 0 leads from row 0 to row 2, and a following 1 leads back to row 0.
    void shiftPage_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("directions");
        QTest::addColumn<int>("firstRow");
        QTest::newRow("one row stays") << 1 << QList<int>{1, 1} << 0;
        QTest::newRow("three rows, back from the first") << 3 << QList<int>{0} << 2;
        QTest::newRow("three rows, on from the last") << 3 << QList<int>{0, 1} << 0;
        QTest::newRow("three rows, on twice") << 3 << QList<int>{1, 1} << 2;
        QTest::newRow("other direction") << 3 << QList<int>{7} << 0;
    }
    void shiftPage()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, directions);
        QFETCH(int, firstRow);
        Shaft s(twoPeriods(), rows);
        for (int d : directions)
            s.widget.ShiftPage(d);
        QCOMPARE(s.widget.FirstRow(), firstRow);
        if (rows > 1) {
            QVERIFY(s.widget.IsRowVisible(firstRow));
            // At a height of 45 the shaft shows one row at a time, so the next row, counted with
            // wrap-around, must be hidden.
            QVERIFY(!s.widget.IsRowVisible((firstRow + 1) % rows));
        }
    }

    // A notch moves ten pixels: 60 s on the one-hour scale and 1440 s on the day scale, so both
    // rows would step past the end of their window. The hour ending at 24:00 has nowhere to go and
    // keeps its time, while the day wraps to its start.
    void wheelAtWindowEnd_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<TimeShaftTime>("now");
        QTest::addColumn<QString>("windowStart");
        QTest::addColumn<QString>("timeAfter");
        QTest::newRow("1h 23:00-24:00 keeps its window") << 2 << hms(23, 59, 30) << "23:00" << "23:59:30";
        QTest::newRow("day wraps to 00:09:59") << 0 << hms(23, 59, 0) << "00:00" << "00:09:59";
    }
    void wheelAtWindowEnd()
    {
        QFETCH(int, scale);
        QFETCH(TimeShaftTime, now);
        QFETCH(QString, windowStart);
        QFETCH(QString, timeAfter);
        Shaft s({rec(0, hms(22, 0, 0), hms(23, 59, 59))});
        s.widget.timeBGClickEvent(scale, true);
        QVERIFY(s.widget.SetCurrentTime(0, &now));
        QVERIFY(s.widget.SetCurrentTime(0, &now));
        wheel(&s.widget, 120);
        TimeShaftTime after;
        s.widget.GetCurrentTime(0, &after);
        QCOMPARE(QString::asprintf("%02d:%02d", s.widget.ViewStart().hour, s.widget.ViewStart().minute), windowStart);
        QCOMPARE(QString::asprintf("%02d:%02d:%02d", after.hour, after.minute, after.second), timeAfter);
        // No pick in either case: the first row's time does not change, and 00:09:59 lies before
        // the record's start at 22:00.
        QCOMPARE(s.picks.got.size(), 0);
    }

    // Over a record, a step past an edge of the window picks the fixed time past that edge,
    // whatever width the bar has.
    void wheelPastAnEdgePicksTheEdgeTime_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("delta");
        QTest::addColumn<TimeShaftTime>("now");
        QTest::addColumn<QString>("picked");
        QTest::newRow("day end, 620 px") << 0 << 620 << 120 << hms(23, 59, 59) << "00:09:59";
        QTest::newRow("day end, 1000 px") << 0 << 1000 << 120 << hms(23, 59, 59) << "00:09:59";
        QTest::newRow("2 h end") << 1 << 620 << 120 << hms(11, 59, 50) << "12:10:00";
        QTest::newRow("1 h start, 800 px") << 2 << 800 << -120 << hms(10, 0, 5) << "09:30:00";
    }
    void wheelPastAnEdgePicksTheEdgeTime()
    {
        QFETCH(int, scale);
        QFETCH(int, width);
        QFETCH(int, delta);
        QFETCH(TimeShaftTime, now);
        // The record covers the whole day so that the time past the edge always lies on a record,
        // which a wheel step needs to report a pick.
        Shaft s({rec(0, hms(0, 0, 0), hms(23, 59, 59))});
        s.widget.resize(width, 45);
        s.widget.timeBGClickEvent(scale, true);
        QVERIFY(s.widget.SetCurrentTime(0, &now));
        wheel(&s.widget, delta);
        QCOMPARE(s.picks.got.size(), 1);
        const TimeShaftTime& t = s.picks.got[0].second;
        // QTEST compares the value with the table column named here, so that column needs no
        // QFETCH.
        QTEST(QString::asprintf("%02d:%02d:%02d", t.hour, t.minute, t.second), "picked");
        TimeShaftTime after;
        s.widget.GetCurrentTime(0, &after);
        QCOMPARE(text(after), text(t));
    }

    void wheelInsidePeriodPicks()
    {
        Shaft s(twoPeriods());
        const TimeShaftTime now = hms(9, 0, 0);
        QVERIFY(s.widget.SetCurrentTime(0, &now));
        wheel(&s.widget, 120); // ten pixels on: 1440 s
        QCOMPARE(s.picks.got.size(), 1);
        QCOMPARE(text(s.picks.got[0].second), QStringLiteral("2026-12-20 09:24:00"));
    }

    // Too narrow a widget has a bar of no width: a click there picks nothing (and does not
    // divide by the width).
    void narrowBarPicksNothing_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("bar of 0 px") << 20;
        QTest::newRow("bar of -5 px") << 15;
        QTest::newRow("bar of 1 px") << 21;
    }
    void narrowBarPicksNothing()
    {
        QFETCH(int, width);
        Shaft s({rec(0, hms(0, 0, 0), hms(23, 59, 59))});
        s.widget.resize(width, 45);
        s.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.widget));
        // Shaft's constructor supplied rows and records at 620 px. Giving them again here
        // exercises that path with the bar already narrow.
        s.widget.Clear();
        s.widget.SetRows({{0, QString()}});
        s.widget.SetCurrentRow(0);
        auto set = std::make_unique<TimeShaftRecordSet>();
        set->rowId = 0;
        set->count = 1;
        set->records[0] = rec(0, hms(0, 0, 0), hms(23, 59, 59));
        s.widget.SetRecordPeriods(&kDay, 1, set.get());
        for (int x = 0; x < width; ++x)
            QTest::mouseClick(&s.widget, Qt::LeftButton, Qt::NoModifier, QPoint(x, 30));
        wheel(&s.widget, 120);
        // At 21 px there is one pixel of bar over a record that fills the day, so a pick is
        // legitimate; that row only has to get through the clicks, the wheel and the painting.
        if (width <= 20)
            QCOMPARE(s.picks.got.size(), 0);
        s.widget.grab(); // paints without a fault
    }

    // Colours: periods by record type, smart hits (a zero-length one a second long), the
    // cursor; custom.ini overrides the record colour.
    void paintsColours()
    {
        QTemporaryDir folder;
        {
            QSettings ini(folder.filePath(QStringLiteral("custom.ini")), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Color/ColorNormal"), QStringLiteral("#123456"));
        }
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        // The current folder is switched only around this construction, so the test relies on the
        // colours being read while the widget is being built.
        Shaft s(twoPeriods());
        QVERIFY(QDir::setCurrent(before));
        TimeShaftRange hit;
        // Start and end are equal, and only the hour is set explicitly, not a date. One second is
        // far less than a pixel at 144 s each, yet the hit must still show at x 310.
        hit.start = hit.end = TimeShaftTime();
        hit.start.hour = hit.end.hour = 12;
        s.widget.SetSmartRanges({hit});
        const QImage image = s.widget.grab().toImage();
        // y 35 is inside the bar, and the x values fall at 09:00 in the scheduled record, 13:24 in
        // the alarm, 12:00 on the hit and 11:36 on the empty bar. Only the first colour comes from
        // custom.ini; the alarm keeps its default.
        QCOMPARE(image.pixelColor(235, 35), QColor("#123456"));
        QCOMPARE(image.pixelColor(345, 35), QColor("#7D0000"));
        QCOMPARE(image.pixelColor(310, 35), QColor("#22AC38"));
        QCOMPARE(image.pixelColor(300, 35), QColor("#3c3c3c"));
    }

private:
    // A member, so that the folder stays the current one for the whole run and is deleted with the
    // test object.
    QTemporaryDir m_folder;
};

// Supplies a main that creates the application object before any test runs, since a QWidget cannot
// be constructed without one. The class is defined in a .cpp file, so its moc output has to be
// included after it.
QTEST_MAIN(TestTimeShaft)
#include "tst_timeshaft.moc"
