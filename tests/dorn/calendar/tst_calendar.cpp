// Calendar pop-ups of the client core: Gregorian <-> Jalaali arithmetic, both month windows,
// the toolkit calendar's day marks and the customisation switch between the windows.
#include <core/CalendarStack.h>
#include <core/CalendarWnd.h>
#include <core/JCalendarDelegate.h>
#include <core/JCalendarWnd.h>
#include <SightInfra/JalaaliCalendar.h>
#include <core/VMSMainWindow.h>

#include <SightInfra/CalendarCtrl.h>

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

// Registers JalaaliDate with the meta-type system, so that addColumn and QFETCH can carry it
// through the test tables as a QVariant.
Q_DECLARE_METATYPE(JalaaliDate)

namespace {

// The search covers the whole subtree of w by object name. Callers click the result at once, so
// the name has to match a push button that the window really has.
QPushButton* navButton(QWidget* w, const char* name)
{
    auto* b = w->findChild<QPushButton*>(QLatin1String(name));
    Q_ASSERT(b);
    return b;
}

// A label that is not found gives an empty string, so a renamed label shows up as a failed text
// comparison and not as a crash.
QString labelText(QWidget* w, const char* name)
{
    auto* l = w->findChild<QLabel*>(QLatin1String(name));
    return l ? l->text() : QString();
}

// True when the image holds more than one colour.
bool hasContent(const QImage& img)
{
    // A null image has no pixel (0, 0) to compare with, so a failed grab counts as blank.
    if (img.isNull())
        return false;
    // The first pixel is the reference. One differing pixel settles the answer and ends the scan;
    // only a blank image is read to its end.
    const QRgb first = img.pixel(0, 0);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != first)
                return true;
    return false;
}

// Looks a date up by year, month and day together, because a day number can stand twice in one
// grid. On the page of 1404-01 the number 3 appears for 1404-01-03 and again for 1404-02-03. A
// date that is not on the page gives an invalid index, which callers check with isValid().
QModelIndex findCell(QStandardItemModel* m, int year, int month, int day)
{
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c) {
            const QModelIndex i = m->index(r, c);
            if (i.data(JCalendarYearRole).toInt() == year && i.data(JCalendarMonthRole).toInt() == month
                && i.data(JCalendarDayRole).toInt() == day)
                return i;
        }
    return QModelIndex();
}

// visualRect answers in viewport coordinates, so the click has to go to the viewport and not to
// the view. The cell must have its final geometry by then, which is why the callers show the
// window and wait for it first.
void clickIndex(QAbstractItemView* view, const QModelIndex& index)
{
    const QRect r = view->visualRect(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data fills the table for the slot of the same name without the ending, which then runs once for
// each row.
class TestCalendar : public QObject
{
    Q_OBJECT

private slots:
    void conversion_data();
    void conversion();
    void roundTripOverDays();
    void monthLengths_data();
    void monthLengths();
    void firstColumn_data();
    void firstColumn();

    void jalaaliGrid();
    void jalaaliNavigation_data();
    void jalaaliNavigation();
    void jalaaliClickNeighbourMonth();

    void gregorianNavigation_data();
    void gregorianNavigation();
    void gregorianYearBounds();
    void gregorianDayClick();
    void dayMarks();

    void switchChoosesWindow_data();
    void switchChoosesWindow();
    void screenshots();
    void navigationFitsUnderTheShippedStyle();

private:
    // Shared by switchChoosesWindow and screenshots, which write their files here. The directory
    // is removed together with the test object.
    QTemporaryDir m_tmp;
};

// Each row is one pair of equal dates that conversion() checks in both directions. Several rows
// sit on either side of a year's end, where a wrong leap rule shows: it moves the next 1 Farvardin
// by a day.
void TestCalendar::conversion_data()
{
    QTest::addColumn<QDate>("gregorian");
    QTest::addColumn<JalaaliDate>("jalaali");

    auto row = [](const char* name, QDate g, int jy, int jm, int jd) {
        QTest::newRow(name) << g << JalaaliDate{jy, jm, jd};
    };
    row("nowruz 1402", QDate(2023, 3, 21), 1402, 1, 1);
    // 1402 has 365 days, so 29 Esfand is followed by the next row's 1403-01-01. A converter that
    // took 1402 for a leap year would turn 20 March 2024 into 1402-12-30 instead.
    row("last day 1402 (common)", QDate(2024, 3, 19), 1402, 12, 29);
    row("nowruz 1403", QDate(2024, 3, 20), 1403, 1, 1);
    row("last day 1403 (leap)", QDate(2025, 3, 20), 1403, 12, 30);
    row("nowruz 1404", QDate(2025, 3, 21), 1404, 1, 1);
    row("nowruz 1395", QDate(2016, 3, 20), 1395, 1, 1);
    row("nowruz 1396", QDate(2017, 3, 21), 1396, 1, 1);
    row("last day 1399 (leap)", QDate(2021, 3, 20), 1399, 12, 30);
    row("nowruz 1400", QDate(2021, 3, 21), 1400, 1, 1);
    row("nowruz 1369", QDate(1990, 3, 21), 1369, 1, 1);
    row("1979-02-11", QDate(1979, 2, 11), 1357, 11, 22);
    row("epoch", QDate(1970, 1, 1), 1348, 10, 11);
    row("2000-01-01", QDate(2000, 1, 1), 1378, 10, 11);
    row("gregorian leap day", QDate(2012, 2, 29), 1390, 12, 10);
    // The same Jalaali day as 2000-01-01 above, yet one Gregorian day earlier. 11 Dey is 286 days
    // after 1 Farvardin, and 1403 began on 20 March while 1378 began on 21 March.
    row("2024-12-31", QDate(2024, 12, 31), 1403, 10, 11);
    // Month starts of 1403: six 31-day months, then five of 30.
    row("1403-02", QDate(2024, 4, 20), 1403, 2, 1);
    row("1403-03", QDate(2024, 5, 21), 1403, 3, 1);
    row("1403-06", QDate(2024, 8, 22), 1403, 6, 1);
    // The last 31-day month ends here and the next row starts the first 30-day month. From 1
    // Farvardin to 1 Mehr are 6 * 31 = 186 days, which leads from 20 March to 22 September 2024.
    row("1403-06-31", QDate(2024, 9, 21), 1403, 6, 31);
    row("1403-07", QDate(2024, 9, 22), 1403, 7, 1);
    row("1403-09", QDate(2024, 11, 21), 1403, 9, 1);
    row("1403-11", QDate(2025, 1, 20), 1403, 11, 1);
    // 186 days of the first half and 5 * 30 of the next five months put 1 Esfand 336 days after 20
    // March 2024.
    row("1403-12", QDate(2025, 2, 19), 1403, 12, 1);
}

void TestCalendar::conversion()
{
    QFETCH(QDate, gregorian);
    QFETCH(JalaaliDate, jalaali);

    // The fields are compared one by one, so a failure names the part of the date that is wrong.
    const JalaaliDate j = JalaaliCalendar::FromGregorian(gregorian);
    QCOMPARE(j.year, jalaali.year);
    QCOMPARE(j.month, jalaali.month);
    QCOMPARE(j.day, jalaali.day);
    QCOMPARE(JalaaliCalendar::ToGregorian(jalaali), gregorian);

    // The overload with output arguments has to agree with the one that takes a JalaaliDate. The
    // zeros make an invalid QDate, so a call that wrote nothing would fail the comparison.
    int gy = 0, gm = 0, gd = 0;
    JalaaliCalendar::ToGregorian(jalaali.year, jalaali.month, jalaali.day, gy, gm, gd);
    QCOMPARE(QDate(gy, gm, gd), gregorian);
}

void TestCalendar::roundTripOverDays()
{
    // Every day of two centuries: converts back to itself, and the Jalaali days run on one by
    // one, wrapping at the month lengths.
    QDate d(1900, 1, 1);
    const QDate end(2100, 12, 31);
    // Seeded with the day before the span, so that the first day of the loop already has a
    // predecessor to be checked against.
    JalaaliDate prev = JalaaliCalendar::FromGregorian(d.addDays(-1));
    for (; d <= end; d = d.addDays(1)) {
        const JalaaliDate j = JalaaliCalendar::FromGregorian(d);
        // The loop passes over 73,414 days, so it uses a plain comparison and builds the message
        // only for a day that fails.
        if (JalaaliCalendar::ToGregorian(j) != d)
            QFAIL(qPrintable(QStringLiteral("round trip fails at %1").arg(d.toString(Qt::ISODate))));
        // Works out the successor of the previous day by hand. After 1403-12-30 the day becomes
        // 31, which is more than 30, so day and month wrap and 1404-01-01 is expected. After
        // 1402-12-29 the same happens at 30, because that Esfand has 29 days.
        JalaaliDate expected = prev;
        // The length is asked for the previous day's month, so this loop also checks
        // JalaaliMonthDays: a wrong length would make the expected date part from the converted
        // one at the month's end.
        if (++expected.day > JalaaliCalendar::JalaaliMonthDays(prev.year, prev.month)) {
            expected.day = 1;
            if (++expected.month > 12) {
                expected.month = 1;
                ++expected.year;
            }
        }
        if (j != expected)
            QFAIL(qPrintable(QStringLiteral("%1 gives %2-%3-%4")
                                 .arg(d.toString(Qt::ISODate))
                                 .arg(j.year)
                                 .arg(j.month)
                                 .arg(j.day)));
        prev = j;
    }
}

void TestCalendar::monthLengths_data()
{
    QTest::addColumn<bool>("jalaali");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("days");

    QTest::newRow("J first half") << true << 1403 << 6 << 31;
    QTest::newRow("J second half") << true << 1403 << 7 << 30;
    QTest::newRow("J esfand leap") << true << 1403 << 12 << 30;
    QTest::newRow("J esfand common") << true << 1402 << 12 << 29;
    QTest::newRow("J esfand 1404") << true << 1404 << 12 << 29;
    // Leap years are not simply four years apart: 1399 and 1403 are, but the next one comes five
    // years later, in 1408.
    QTest::newRow("J esfand 1408 (leap)") << true << 1408 << 12 << 30;
    QTest::newRow("J negative year not leap") << true << -32 << 12 << 29;
    // A month outside 1 to 12 is answered with -1 in both calendars, not with a length of 0 or
    // that of a wrapped month.
    QTest::newRow("J month 0") << true << 1403 << 0 << -1;
    QTest::newRow("J month 13") << true << 1403 << 13 << -1;
    QTest::newRow("G feb leap") << false << 2024 << 2 << 29;
    // The century rule: 1900 divides by 100 but not by 400 and stays common, while 2000 divides by
    // 400 and has 29 days in February.
    QTest::newRow("G feb 1900") << false << 1900 << 2 << 28;
    QTest::newRow("G feb 2000") << false << 2000 << 2 << 29;
    QTest::newRow("G april") << false << 2023 << 4 << 30;
    QTest::newRow("G december") << false << 2023 << 12 << 31;
    QTest::newRow("G month 13") << false << 2023 << 13 << -1;
}

void TestCalendar::monthLengths()
{
    QFETCH(bool, jalaali);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, days);
    const int got = jalaali ? JalaaliCalendar::JalaaliMonthDays(year, month)
                            : JalaaliCalendar::GregorianMonthDays(year, month);
    QCOMPARE(got, days);
}

// The week starts on Saturday in column 0, so Friday is column 6.
void TestCalendar::firstColumn_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("column");
    QTest::newRow("farvardin 1404 on friday") << 1404 << 1 << 6;
    // 1405-01-01 is Saturday, 21 March 2026. 1 Azar comes 6 * 31 + 2 * 30 = 246 days later, and
    // 246 % 7 = 1 moves it to Sunday, column 1.
    QTest::newRow("azar 1405 second column") << 1405 << 9 << 1;
    QTest::newRow("farvardin 1403 on wednesday") << 1403 << 1 << 4;
}

void TestCalendar::firstColumn()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, column);
    QCOMPARE(JalaaliCalendar::FirstColumn(year, month), column);

    // The column agrees with the weekday of the converted date for every month of a span.
    for (int y = 1350; y <= 1420; ++y)
        for (int m = 1; m <= 12; ++m) {
            const QDate g = JalaaliCalendar::ToGregorian(y, m, 1);
            // QDate counts Monday as 1 and Sunday as 7. Adding one modulo 7 turns Saturday (6)
            // into 0, Sunday (7) into 1 and Friday (5) into 6. ToGregorian serves as the measure
            // here; the conversion tests above cover it.
            QCOMPARE(JalaaliCalendar::FirstColumn(y, m), (g.dayOfWeek() + 1) % 7);
        }
}

// Checks the cells of two pages. A page has 42 cells: the last days of the month before, the shown
// month, then the first days of the month after. For 1404-01 that is 6 + 31 + 5.
void TestCalendar::jalaaliGrid()
{
    JCalendarWnd w;
    w.setSelectedDate(QDate(2025, 3, 21)); // 1404-01-01, a Friday
    // The pointer is used again after the second setSelectedDate below, so the window has to
    // refill this model and not put a new one in its place.
    QStandardItemModel* m = w.model();
    QCOMPARE(m->rowCount(), 6);
    QCOMPARE(m->columnCount(), 7);
    QCOMPARE(labelText(&w, "labYear"), QStringLiteral("1404"));
    QCOMPARE(labelText(&w, "labMonth"), QStringLiteral("1"));

    // Six grey days of Esfand 1403 (30 days) come first.
    const QModelIndex lead = m->index(0, 0);
    // Six leading cells of a 30-day month begin at 30 - 6 + 1 = 25.
    QCOMPARE(lead.data(Qt::DisplayRole).toInt(), 25);
    QCOMPARE(lead.data(JCalendarYearRole).toInt(), 1403);
    QCOMPARE(lead.data(JCalendarMonthRole).toInt(), 12);
    QCOMPARE(lead.data(JCalendarInMonthRole).toBool(), false);
    QCOMPARE(m->index(0, 5).data(Qt::DisplayRole).toInt(), 30);

    const QModelIndex first = m->index(0, 6);
    QCOMPARE(first.data(Qt::DisplayRole).toInt(), 1);
    QCOMPARE(first.data(JCalendarInMonthRole).toBool(), true);
    QCOMPARE(first.data(JCalendarSelectedRole).toBool(), true);
    QCOMPARE(first.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));

    // Day 31 sits at cell 36; Ordibehesht follows from 1.
    QCOMPARE(m->index(5, 1).data(Qt::DisplayRole).toInt(), 31);
    QCOMPARE(m->index(5, 1).data(JCalendarInMonthRole).toBool(), true);
    const QModelIndex trail = m->index(5, 2);
    QCOMPARE(trail.data(Qt::DisplayRole).toInt(), 1);
    QCOMPARE(trail.data(JCalendarMonthRole).toInt(), 2);
    QCOMPARE(trail.data(JCalendarInMonthRole).toBool(), false);
    // The last cell is 41. Day 31 stands in cell 36, so five days of the next month follow it.
    QCOMPARE(m->index(5, 6).data(Qt::DisplayRole).toInt(), 5);

    // Exactly one cell is selected, and it is the shown month's day.
    int selected = 0;
    // Counts over the whole grid, because day 1 stands in it twice, in cells 6 and 37. A selection
    // that looked at the day number alone would mark both.
    for (int i = 0; i < 42; ++i)
        selected += m->index(i / 7, i % 7).data(JCalendarSelectedRole).toBool() ? 1 : 0;
    QCOMPARE(selected, 1);
    QCOMPARE(w.selectedDate(), QDate(2025, 3, 21));

    // Azar 1405 starts in the second column: one grey day of Aban (30 days) before it.
    w.setSelectedDate(JalaaliCalendar::ToGregorian(1405, 9, 10));
    QCOMPARE(m->index(0, 0).data(Qt::DisplayRole).toInt(), 30);
    QCOMPARE(m->index(0, 1).data(Qt::DisplayRole).toInt(), 1);
    QCOMPARE(m->index(0, 1).data(JCalendarInMonthRole).toBool(), true);
    // One leading cell plus nine earlier days put day 10 in cell 10: row 1, column 3.
    QCOMPARE(m->index(1, 3).data(JCalendarSelectedRole).toBool(), true); // day 10
}

// Turning a page takes the selected day along. The day number is kept where the new month has it
// and is cut to the month's last day where it has not.
void TestCalendar::jalaaliNavigation_data()
{
    QTest::addColumn<JalaaliDate>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<JalaaliDate>("result");

    // Day 31 is cut to 30, because 1403 is a leap year; the next row is cut to 29 by the common
    // year 1404.
    QTest::newRow("prev month into leap esfand") << JalaaliDate{1404, 1, 31} << "btnPrevMonth"
                                                 << JalaaliDate{1403, 12, 30};
    QTest::newRow("prev month into common esfand") << JalaaliDate{1405, 1, 31} << "btnPrevMonth"
                                                   << JalaaliDate{1404, 12, 29};
    QTest::newRow("prev month inside year") << JalaaliDate{1404, 8, 30} << "btnPrevMonth"
                                            << JalaaliDate{1404, 7, 30};
    QTest::newRow("next month into farvardin") << JalaaliDate{1403, 12, 30} << "btnNextMonth"
                                               << JalaaliDate{1404, 1, 30};
    QTest::newRow("next month clamps to 30") << JalaaliDate{1404, 6, 31} << "btnNextMonth"
                                             << JalaaliDate{1404, 7, 30};
    // A change of year can shorten the month too: 30 Esfand exists in 1403 but not in 1404.
    QTest::newRow("next year from leap day") << JalaaliDate{1403, 12, 30} << "btnNextYear"
                                             << JalaaliDate{1404, 12, 29};
    QTest::newRow("prev year") << JalaaliDate{1404, 5, 12} << "btnPrevYear" << JalaaliDate{1403, 5, 12};
}

void TestCalendar::jalaaliNavigation()
{
    QFETCH(JalaaliDate, start);
    QFETCH(QString, button);
    QFETCH(JalaaliDate, result);

    JCalendarWnd w;
    w.setSelectedDate(JalaaliCalendar::ToGregorian(start));
    // Makes sure that the window took the start date unchanged, so a wrong result below belongs to
    // the button and not to the setup.
    QCOMPARE(w.jalaaliDay(), start.day);
    navButton(&w, qPrintable(button))->click();

    QCOMPARE(w.jalaaliYear(), result.year);
    QCOMPARE(w.jalaaliMonth(), result.month);
    QCOMPARE(w.jalaaliDay(), result.day);
    QCOMPARE(labelText(&w, "labYear"), QString::number(result.year));
    QCOMPARE(labelText(&w, "labMonth"), QString::number(result.month));
    QCOMPARE(w.selectedDate(), JalaaliCalendar::ToGregorian(result));
    // Looked up after the click, because the grid has been filled anew for the page that the
    // button turned to.
    const QModelIndex sel = findCell(w.model(), result.year, result.month, result.day);
    QVERIFY(sel.isValid());
    QVERIFY(sel.data(JCalendarSelectedRole).toBool());
}

void TestCalendar::jalaaliClickNeighbourMonth()
{
    JCalendarWnd w;
    w.resize(280, 216);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setSelectedDate(QDate(2025, 3, 21)); // Farvardin 1404: the last row ends in Ordibehesht

    // The page of 1404-01 ends with five days of the next month; 1404-02-03 is the third of them,
    // in row 5, column 4.
    QModelIndex grey = findCell(w.model(), 1404, 2, 3);
    QVERIFY(grey.isValid());
    QVERIFY(!grey.data(JCalendarInMonthRole).toBool());
    clickIndex(w.tableView(), grey);

    QCOMPARE(w.jalaaliMonth(), 2);
    QCOMPARE(w.jalaaliDay(), 3);
    QCOMPARE(labelText(&w, "labMonth"), QStringLiteral("2"));
    // The old index is not used again: after the click the grid shows 1404-02, where 1 Ordibehesht
    // stands in column 2 and this day has moved to row 0, column 4.
    const QModelIndex now = findCell(w.model(), 1404, 2, 3);
    QVERIFY(now.data(JCalendarInMonthRole).toBool());
    QVERIFY(now.data(JCalendarSelectedRole).toBool());
    QCOMPARE(w.selectedDate(), JalaaliCalendar::ToGregorian(1404, 2, 3));

    // A day of the previous month turns the grid back.
    grey = findCell(w.model(), 1404, 1, 31);
    QVERIFY(grey.isValid());
    clickIndex(w.tableView(), grey);
    QCOMPARE(w.jalaaliMonth(), 1);
    QCOMPARE(w.jalaaliDay(), 31);
}

// The Gregorian window differs from the Jalaali one in two ways: a month button stays within the
// year, so January goes back to December of the same year, and the selected day does not follow
// the page.
void TestCalendar::gregorianNavigation_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");

    QTest::newRow("prev month wraps in year") << QDate(2024, 1, 15) << "btnPrevMonth" << 2024 << 12;
    QTest::newRow("next month wraps in year") << QDate(2024, 12, 15) << "btnNextMonth" << 2024 << 1;
    QTest::newRow("prev month") << QDate(2024, 6, 15) << "btnPrevMonth" << 2024 << 5;
    QTest::newRow("next month") << QDate(2024, 6, 15) << "btnNextMonth" << 2024 << 7;
    QTest::newRow("prev year") << QDate(2024, 6, 15) << "btnPrevYear" << 2023 << 6;
    QTest::newRow("next year") << QDate(2024, 6, 15) << "btnNextYear" << 2025 << 6;
}

void TestCalendar::gregorianNavigation()
{
    QFETCH(QDate, start);
    QFETCH(QString, button);
    QFETCH(int, year);
    QFETCH(int, month);

    CalendarWnd w;
    w.setSelectedDate(start);
    QCOMPARE(labelText(&w, "labYear"), QString::number(start.year()));
    QCOMPARE(labelText(&w, "labMonth"), QString::number(start.month()));

    // The spies are attached after setSelectedDate, so they count what the click causes and
    // nothing of the setup.
    QSignalSpy flip(&w, &CalendarWnd::SignalFlipingCalendar);
    QSignalSpy select(&w, &CalendarWnd::SignalSelectDateChanged);
    navButton(&w, qPrintable(button))->click();

    QCOMPARE(flip.count(), 1);
    QCOMPARE(flip.at(0).at(0).toInt(), year);
    QCOMPARE(flip.at(0).at(1).toInt(), month);
    QCOMPARE(select.count(), 0);
    QCOMPARE(labelText(&w, "labYear"), QString::number(year));
    QCOMPARE(labelText(&w, "labMonth"), QString::number(month));
    QCOMPARE(w.calendarCtrl()->yearShown(), year);
    QCOMPARE(w.calendarCtrl()->monthShown(), month);
    // Turning pages leaves the selected day alone.
    QCOMPARE(w.selectedDate(), start);
}

// At the end of the calendar's date range a year button leaves the page where it is but still
// reports it, with the unchanged year and month.
void TestCalendar::gregorianYearBounds()
{
    CalendarWnd w;
    w.calendarCtrl()->setDateRange(QDate(2020, 1, 1), QDate(2024, 12, 31));
    w.setSelectedDate(2024, 3, 5);
    QSignalSpy flip(&w, &CalendarWnd::SignalFlipingCalendar);

    navButton(&w, "btnNextYear")->click();
    QCOMPARE(flip.count(), 1);
    QCOMPARE(flip.at(0).at(0).toInt(), 2024);
    QCOMPARE(flip.at(0).at(1).toInt(), 3);
    QCOMPARE(labelText(&w, "labYear"), QStringLiteral("2024"));

    w.setSelectedDate(2020, 7, 5);
    navButton(&w, "btnPrevYear")->click();
    // The count rose by one over both the jump to 2020 and the click, so setSelectedDate itself
    // must not report a page turn, even to another year.
    QCOMPARE(flip.count(), 2);
    QCOMPARE(flip.at(1).at(0).toInt(), 2020);
    QCOMPARE(w.calendarCtrl()->yearShown(), 2020);
}

void TestCalendar::gregorianDayClick()
{
    CalendarWnd w;
    w.resize(280, 216);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setSelectedDate(QDate(2024, 5, 3));

    auto* view = w.calendarCtrl()->findChild<QTableView*>();
    QVERIFY(view);
    QModelIndex target;
    QAbstractItemModel* m = view->model();
    // The search goes by the text of the cell. The neighbouring months show their last and their
    // first days on this page, so among the day numbers 20 belongs to May.
    for (int r = 0; r < m->rowCount() && !target.isValid(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->index(r, c).data(Qt::DisplayRole).toString() == QLatin1String("20")) {
                target = m->index(r, c);
                break;
            }
    QVERIFY(target.isValid());

    QSignalSpy select(&w, &CalendarWnd::SignalSelectDateChanged);
    clickIndex(view, target);
    QCOMPARE(select.count(), 1);
    QCOMPARE(select.at(0).at(0).toDate(), QDate(2024, 5, 20));
    QCOMPARE(w.selectedDate(), QDate(2024, 5, 20));
    // A click on a day of the shown month changes the selection and leaves the page alone.
    QCOMPARE(w.pageYear(), 2024);
    QCOMPARE(w.pageMonth(), 5);
}

void TestCalendar::dayMarks()
{
    CalendarWnd w;
    w.resize(280, 216);
    w.setSelectedDate(QDate(2024, 5, 10));
    INFRA::CalendarCtrl* ctrl = w.calendarCtrl();
    QVERIFY(ctrl->IsMaskEnabled());

    // Taken before a mark is set, as the reference for the marked picture and for the one with the
    // marks switched off.
    const QImage plain = ctrl->grab().toImage();
    // Bit n stands for day n + 1, so bits 0, 14 and 30 mark the 1st, the 15th and the 31st.
    w.SetMask(2024, 5, (1 << 0) | (1 << 14) | (1 << 30));
    QCOMPARE(ctrl->GetMaskYear(), 2024);
    QCOMPARE(ctrl->GetMaskMonth(), 5);
    QVERIFY(ctrl->IsMarked(QDate(2024, 5, 1)));
    QVERIFY(ctrl->IsMarked(QDate(2024, 5, 15)));
    QVERIFY(ctrl->IsMarked(QDate(2024, 5, 31)));
    QVERIFY(!ctrl->IsMarked(QDate(2024, 5, 2)));
    // A mask belongs to one year and one month. The 1st is marked in May 2024 but not in the next
    // month or in the same month of another year.
    QVERIFY(!ctrl->IsMarked(QDate(2024, 6, 1)));
    QVERIFY(!ctrl->IsMarked(QDate(2023, 5, 1)));
    const QImage marked = ctrl->grab().toImage();
    QVERIFY(marked != plain);

    w.EnableMask(false);
    QVERIFY(!ctrl->IsMarked(QDate(2024, 5, 15)));
    // Switching the marks off has to give back exactly the picture from before, pixel for pixel.
    QCOMPARE(ctrl->grab().toImage(), plain);

    w.EnableMask(true);
    // Switching off only hides the marks: the mask is still there when they are switched on again.
    QVERIFY(ctrl->IsMarked(QDate(2024, 5, 15)));
    w.ClearMask();
    QCOMPARE(ctrl->GetMaskYear(), -1);
    QCOMPARE(ctrl->GetMaskMonth(), -1);
    // An int of -1 has every bit set, so the mask alone would mark the 15th. The check below holds
    // only if the cleared year and month count as well.
    QCOMPARE(ctrl->GetMask(), -1);
    QVERIFY(!ctrl->IsMarked(QDate(2024, 5, 15)));
}

// The option is looked for in the section Basic. A missing entry means off, and an entry in
// another section is not taken for it.
void TestCalendar::switchChoosesWindow_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<bool>("persian");

    QTest::newRow("on") << "[Basic]\npresianCalendar=1\n" << true;
    QTest::newRow("off") << "[Basic]\npresianCalendar=0\n" << false;
    QTest::newRow("missing") << "[Client]\nName=SightClient\n" << false;
    QTest::newRow("other section ignored") << "[Feature]\nPresianCalendar=1\n" << false;
}

void TestCalendar::switchChoosesWindow()
{
    QFETCH(QString, ini);
    QFETCH(bool, persian);

    QVERIFY(m_tmp.isValid());
    // The row's name is part of the file name, so a row cannot read what an earlier one wrote.
    const QString file = m_tmp.filePath(QStringLiteral("custom-%1.ini").arg(QTest::currentDataTag()));
    {
        // The file lives in its own scope: it is flushed and closed before CalendarStack opens the
        // path.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ini.toUtf8());
    }

    CalendarStack s(nullptr, file);
    QCOMPARE(s.persianCalendarEnabled(), persian);
    QStackedWidget* stk = s.findChild<QStackedWidget*>(QStringLiteral("stkcalendar"));
    QVERIFY(stk);
    QCOMPARE(stk->minimumHeight(), 216);
    QCOMPARE(stk->maximumHeight(), 216);
    // Both windows are in the stack whatever the option says; the option decides which one can be
    // shown.
    QCOMPARE(stk->count(), 2);
    QCOMPARE(stk->widget(0)->objectName(), QStringLiteral("calendarWnd"));
    QCOMPARE(stk->widget(1)->objectName(), QStringLiteral("jcalendarWnd"));
    QCOMPARE(s.isJalaaliShown(), persian);
    // isHidden() tells whether the button was hidden explicitly. isVisible() would be false in
    // both cases here, because the stack itself is not shown.
    QCOMPARE(s.switchButton()->isHidden(), !persian);

    const QDate day(2024, 8, 5);
    s.setSelectedDate(day);
    QCOMPARE(s.selectedDate(), day);

    // With the option the Jalaali window gives way to the Gregorian one and keeps the day;
    // without it the Jalaali window is never shown.
    s.showJalaali(!s.isJalaaliShown());
    // The call above asked for the other window. With the option on, that was the Gregorian one;
    // with it off, it was the Jalaali one and the request is refused. Both ways end here.
    QVERIFY(!s.isJalaaliShown());
    QCOMPARE(s.selectedDate(), day);
    if (persian) {
        s.switchButton()->click();
        QVERIFY(s.isJalaaliShown());
        s.jcalendarWnd()->findChild<QPushButton*>(QStringLiteral("btnNextMonth"))->click();
        // The Jalaali button has moved the selected day by a month. Switching back has to hand the
        // moved day to the Gregorian window, not the one that it showed before.
        const QDate moved = s.selectedDate();
        s.switchButton()->click();
        QVERIFY(!s.isJalaaliShown());
        QCOMPARE(s.calendarWnd()->selectedDate(), moved);
    }
}

void TestCalendar::screenshots()
{
    QVERIFY(m_tmp.isValid());

    CalendarWnd g;
    g.resize(280, 216);
    g.setSelectedDate(QDate(2024, 5, 10));
    // Bits 0 to 3 and 8 to 11 are set, which marks the days 1 to 4 and 9 to 12.
    g.SetMask(2024, 5, 0x0F0F);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    const QImage gImg = g.grab().toImage();
    QVERIFY(gImg.save(m_tmp.filePath(QStringLiteral("calendarwnd.png"))));
    QVERIFY(hasContent(gImg));

    JCalendarWnd j;
    j.resize(280, 216);
    j.setSelectedDate(QDate(2025, 3, 21));
    j.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    const QImage jImg = j.grab().toImage();
    QVERIFY(jImg.save(m_tmp.filePath(QStringLiteral("jcalendarwnd.png"))));
    QVERIFY(hasContent(jImg));

    // The selected day is painted in the selection blue, inside the 1-pixel inset.
    QTableView* view = j.tableView();
    // Row 0, column 6 is 1404-01-01, the selected day, as jalaaliGrid works out.
    const QRect cell = view->visualRect(view->model()->index(0, 6));
    const QPoint corner = view->viewport()->mapTo(&j, cell.topLeft() + QPoint(2, 2));
    // The grabbed image is measured in device pixels while widget coordinates are not, so a
    // position is multiplied by the ratio before the pixel is read.
    const qreal dpr = jImg.devicePixelRatio();
    QCOMPARE(QColor(jImg.pixel(int(corner.x() * dpr), int(corner.y() * dpr))), QColor("#1d6dc3"));
    // The counter-check: cell 16 holds day 11, which is not selected and must have another colour
    // at the same spot.
    const QRect other = view->visualRect(view->model()->index(2, 2));
    const QPoint otherCorner = view->viewport()->mapTo(&j, other.topLeft() + QPoint(2, 2));
    QVERIFY(QColor(jImg.pixel(int(otherCorner.x() * dpr), int(otherCorner.y() * dpr)))
            != QColor("#1d6dc3"));
}

// Under the program's style sheet the month and year arrows and their numbers sit side by side
// within the calendar's width, none over another.
void TestCalendar::navigationFitsUnderTheShippedStyle()
{
    // The environment has to name the program's directory, because the style sheet is built from
    // the files there. Without them the test fails instead of measuring unstyled widgets.
    const QString program = qEnvironmentVariable("DORN_TEST_PROGRAM_DIR");
    QVERIFY(QFileInfo::exists(program + QStringLiteral("/res/default/qss/default.qss")));
    // The style sheet belongs to the whole application, so the old one is kept and put back after
    // the measuring.
    const QString saved = qApp->styleSheet();
    qApp->setStyleSheet(VMSMainWindow::BuildStyleSheet(program));
    // The playback page gives its calendar a fixed width.
    QWidget host;
    host.setFixedSize(265, 216);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* cal = new CalendarWnd(&host);
    layout->addWidget(cal);
    cal->setSelectedDate(QDate(2026, 12, 27));
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QWidget& g = host;
    QStringList order;
    int right = 0;
    // Overlaps are noted and not asserted on the spot, so the loop goes on and the final message
    // can list the place of each widget.
    bool inside = true;
    // The names stand in the order expected from left to right; the test of each one against the
    // end of the one before relies on it.
    for (const char* name : {"btnPrevMonth", "labMonth", "btnNextMonth", "btnPrevYear", "labYear", "btnNextYear"}) {
        auto* w = g.findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(w, name);
        // The widgets may have different parents, so their positions are mapped to the host before
        // they are compared.
        const QRect r(w->mapTo(&g, QPoint(0, 0)), w->size());
        // QRect::right() is the last column inside the rectangle. A widget from 10 to 29 sets the
        // limit to 30, and the next one may start there but not at 29.
        if (r.left() < right || r.right() >= g.width())
            inside = false;
        order << QStringLiteral("%1 %2-%3").arg(QLatin1String(name)).arg(r.left()).arg(r.right());
        right = r.right() + 1;
    }
    auto* month = g.findChild<QLabel*>(QStringLiteral("labMonth"));
    auto* year = g.findChild<QLabel*>(QStringLiteral("labYear"));
    // A label squeezed below the width of its text would pass the overlap test with its number cut
    // off, so the width is checked as well.
    const bool wide = month->width() >= month->fontMetrics().horizontalAdvance(month->text())
                      && year->width() >= year->fontMetrics().horizontalAdvance(year->text());
    // Put back before the verdict, because a failed QVERIFY2 returns from the function at once.
    qApp->setStyleSheet(saved);
    QVERIFY2(inside && wide, qPrintable(order.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
