/*
 * Exercises the day timeline: the ruler alone for scale, painting, labels and time texts, and the
 * whole bar for zooming, paging, clicks and stored segments. The painting tests render the ruler
 * into an image and compare single pixels. The bar tests add segments under a key, make that key
 * current, then move the time and read back page, cursor, tip and signals. A key needs an entry
 * before it is made current, otherwise the bar reports -1 as its channel. Times are seconds of the
 * day from 0 to 86400, both ends allowed.
 */
#include "TimeControlBar.h"
#include "TimeCtrlCursor.h"
#include "TimeCtrlInner.h"
#include "TimeCtrlLegend.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

// Lets test tables carry segment lists as column values. It has to stand in the global namespace
// and ahead of the first addColumn or QFETCH with this type.
Q_DECLARE_METATYPE(TimeSegments)

namespace {

const QColor Normal(0, 200, 0);
const QColor Event(220, 0, 0);
const QColor Result(0, 0, 230);
const QColor Bar(60, 60, 60);

QImage Render(TimeCtrlInner& ruler)
{
    QImage img(ruler.size(), QImage::Format_ARGB32);
    img.fill(Qt::black);
    // The flags leave out the window background, so pixels that the ruler does not paint stay
    // black. The scale test finds the end of the base line that way.
    ruler.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

// Colour of the record strip at column x.
QColor StripAt(const QImage& img, int x) { return img.pixelColor(x, 49); }

void Hover(QWidget* w, int x)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(x, 30), w->mapToGlobal(QPoint(x, 30)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent delivers within the call, so the tip text can be read right after it, wherever the
    // real pointer is.
    QApplication::sendEvent(w, &move);
}

// A bar whose ruler is exactly rulerWidth wide.
std::unique_ptr<TimeControlBar> MakeBar(int rulerWidth = 600)
{
    auto bar = std::make_unique<TimeControlBar>();
    bar->resize(rulerWidth + 44, 80);
    bar->show();
    return bar;
}

} // namespace

class TestTimeline : public QObject
{
    Q_OBJECT
private slots:
    void scale_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("tick");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("margin");
        // 28 pixels are set aside on each side and the rest is shared by 12 ticks. 600 - 56 = 544
        // is 12 * 45 + 4, so the scale is 540 and the right margin 600 - 28 - 540 = 32. For 607
        // the rest is 551 = 12 * 45 + 11, which goes up to tick 46: the scale grows to 552 and the
        // margin shrinks to 27.
        QTest::newRow("600: remainder 4") << 600 << 45 << 540 << 32;
        QTest::newRow("610: remainder 2") << 610 << 46 << 552 << 30;
        QTest::newRow("607: remainder 11 rounds up") << 607 << 46 << 552 << 27;
    }
    void scale()
    {
        QFETCH(int, width);
        QFETCH(int, tick);
        QFETCH(int, scale);
        QFETCH(int, margin);
        TimeCtrlInner ruler;
        ruler.resize(width, 54);
        QCOMPARE(ruler.TickWidth(), tick);
        QCOMPARE(ruler.ScaleWidth(), scale);
        QCOMPARE(ruler.RightMargin(), margin);
        // The painted base line ends where the scale does.
        const QImage img = Render(ruler);
        QVERIFY(img.pixelColor(28 + scale - 1, 38) != QColor(Qt::black));
        QCOMPARE(img.pixelColor(28 + scale + 2, 38), QColor(Qt::black));
    }

    void painting_data()
    {
        QTest::addColumn<TimeSegments>("segments");
        QTest::addColumn<QColor>("priority");
        // column -> expected colour
        QTest::addColumn<QVector<QPair<int, QColor>>>("expect");

        // On a 600 pixel ruler a column covers 86400 / 540 = 160 s, so second s falls in column 28
        // + s / 160. Here 1000 and 1050 both fall in column 34, which the priority colour holds,
        // and the normal segment shows in 35 instead of vanishing.
        QTest::newRow("normal beside priority shows as one column")
            << TimeSegments{{0, 1000, Event}, {1000, 1050, Normal}} << Event
            << QVector<QPair<int, QColor>>{{28, Event}, {34, Event}, {35, Normal}, {36, Bar}};
        QTest::newRow("normal inside priority is hidden")
            << TimeSegments{{0, 16000, Event}, {3200, 6400, Normal}} << Event
            << QVector<QPair<int, QColor>>{{28, Event}, {40, Event}, {60, Event}, {127, Event}, {128, Bar}};
        // Second 12000 is column 28 + 75 = 103, so the priority colour ends at 102 and the normal
        // segment shows from there up to 127, the last column before second 16000.
        QTest::newRow("normal sticking out of priority shows outside it")
            << TimeSegments{{8000, 16000, Normal}, {0, 12000, Event}} << Event
            << QVector<QPair<int, QColor>>{{28, Event}, {102, Event}, {103, Normal}, {127, Normal}, {128, Bar}};
        QTest::newRow("one second still paints a column")
            << TimeSegments{{43200, 43201, Normal}} << QColor()
            << QVector<QPair<int, QColor>>{{297, Bar}, {298, Normal}, {299, Bar}};
        QTest::newRow("no priority: later paints over earlier")
            << TimeSegments{{0, 86400, Normal}, {0, 43200, Result}} << QColor()
            << QVector<QPair<int, QColor>>{{28, Result}, {297, Result}, {298, Normal}, {567, Normal}};
        QTest::newRow("priority wins over a later normal segment")
            << TimeSegments{{0, 43200, Event}, {0, 86400, Normal}} << Event
            << QVector<QPair<int, QColor>>{{28, Event}, {297, Event}, {298, Normal}, {567, Normal}};
        // Columns 31 and 28 are where second 500 and second 100 fall. Segments with equal or
        // reversed ends do not get the one column that a single second gets.
        QTest::newRow("empty segment is never painted")
            << TimeSegments{{500, 500, Normal}, {900, 100, Normal}} << QColor()
            << QVector<QPair<int, QColor>>{{28, Bar}, {31, Bar}};
    }
    void painting()
    {
        QFETCH(TimeSegments, segments);
        QFETCH(QColor, priority);
        using Expect = QVector<QPair<int, QColor>>;
        // The alias hides the comma in the type, which the QFETCH macro would take for the end of
        // its first argument.
        QFETCH(Expect, expect);
        TimeCtrlInner ruler;
        ruler.resize(600, 54);
        ruler.SetPriorityColor(priority);
        for (const TimeSegment& s : segments)
            ruler.AddSegment(s.start, s.end, s.color);
        const QImage img = Render(ruler);
        for (const auto& e : expect)
            QCOMPARE(StripAt(img, e.first), e.second);
    }

    void texts_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0 << "00:00:00";
        QTest::newRow("last second") << 86399 << "23:59:59";
        QTest::newRow("end of day wraps") << 86400 << "00:00:00";
        QTest::newRow("negative wraps") << -1 << "23:59:59";
        QTest::newRow("mid") << 3723 << "01:02:03";
    }
    void texts()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(TimeCtrlInner::FormatSeconds(seconds), text);
    }

    void labelsPerLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("last");
        // A page has 12 steps and so 13 labels. Level 3 cuts the day into 12 pages of 2 hours with
        // steps of 10 minutes; level 5 has 120 pages of 12 minutes with steps of 1 minute.
        QTest::newRow("0") << 0 << 1 << "02:00" << "24:00";
        QTest::newRow("3") << 3 << 12 << "00:10" << "02:00";
        QTest::newRow("5") << 5 << 120 << "00:01" << "00:12";
    }
    void labelsPerLevel()
    {
        QFETCH(int, level);
        QFETCH(int, pages);
        QFETCH(QString, second);
        QFETCH(QString, last);
        TimeCtrlInner ruler;
        ruler.SetZoomLevel(level);
        QCOMPARE(ruler.PageCount(), pages);
        QCOMPARE(ruler.Labels().size(), 13);
        QCOMPARE(ruler.Labels().at(1), second);
        QCOMPARE(ruler.Labels().at(12), last);
        // Level 6 is refused and not clamped to 5, which the rows for levels 0 and 3 can tell
        // apart.
        ruler.SetZoomLevel(6);
        QCOMPARE(ruler.ZoomLevel(), level);
    }

    void cursorTime()
    {
        auto bar = MakeBar();
        bar->AddSegments(0, {{0, 3600, Normal}});
        bar->SetCurrentChannel(0, 1800);
        QCOMPARE(bar->Time(), 1800);
        for (int bad : {-1, 86401}) {
            bar->SetCursorTime(0, bad);
            QCOMPARE(bar->Time(), 1800);
        }
        // Another key than the current one is ignored.
        bar->SetCursorTime(1, 100);
        QCOMPARE(bar->Time(), 1800);
        for (int i = 0; i < 5; ++i)
            bar->Zoom(1);
        QCOMPARE(bar->Ruler()->ZoomLevel(), 5);
        bar->SetCursorTime(0, 86400);
        // A page is 720 s long here, and 86400 / 720 = 120 would be past the last page. The end of
        // the day therefore belongs to the right edge of page 119, at x 28 + 540.
        QCOMPARE(bar->Ruler()->Page(), 119);
        QCOMPARE(bar->TimeLabel()->text(), QStringLiteral("00:00:00"));
        QCOMPARE(bar->Cursor()->x(), 28 + 540);
        // The hover tip at the right end of the last page.
        Hover(bar->Ruler(), 28 + 540);
        QCOMPARE(bar->TipText(), QStringLiteral("00:00:00"));
        Hover(bar->Ruler(), 28 + 270);
        // Page 119 starts at 119 * 720 = 85680 s. Half the scale adds 360 s, which gives 86040 s
        // or 23:54:00.
        QCOMPARE(bar->TipText(), QStringLiteral("23:54:00"));
        // Past the scale reads as its end.
        Hover(bar->Ruler(), 599);
        QCOMPARE(bar->TipText(), QStringLiteral("00:00:00"));
    }

    void zoomLimits()
    {
        auto bar = MakeBar();
        // Code 1 zooms in and 2 zooms out. A step beyond level 0 or level 5 is ignored, and so is
        // code 3.
        bar->Zoom(2);
        QCOMPARE(bar->Ruler()->ZoomLevel(), 0);
        for (int i = 0; i < 7; ++i)
            bar->Zoom(1);
        QCOMPARE(bar->Ruler()->ZoomLevel(), 5);
        bar->Zoom(3);
        QCOMPARE(bar->Ruler()->ZoomLevel(), 5);
        // A zoom keeps the time and shows its page.
        bar->AddSegments(2, {});
        bar->SetCurrentChannel(2, 0);
        bar->SetCursorTime(2, 7 * 3600 + 100);
        QCOMPARE(bar->Ruler()->Page(), 35);
        bar->Zoom(2);
        QCOMPARE(bar->Ruler()->Page(), 7);
        QCOMPARE(bar->Time(), 7 * 3600 + 100);
    }

    void click_data()
    {
        QTest::addColumn<bool>("hasEntry");
        QTest::addColumn<TimeSegments>("segments");
        QTest::addColumn<int>("emitted");
        QTest::addColumn<bool>("inRecord");
        // x = 128 is second 16000 at level 0 on a 600 px ruler.
        QTest::newRow("no entry: no signal") << false << TimeSegments{} << 0 << false;
        QTest::newRow("empty vector: outside") << true << TimeSegments{} << 1 << false;
        // A click counts the end second as recorded, although painting leaves column 128 free for
        // a segment that ends at 16000.
        QTest::newRow("on the end second: inside") << true << TimeSegments{{8000, 16000, Normal}} << 1 << true;
        QTest::newRow("one past the end: outside") << true << TimeSegments{{8000, 15999, Normal}} << 1 << false;
    }
    void click()
    {
        QFETCH(bool, hasEntry);
        QFETCH(TimeSegments, segments);
        QFETCH(int, emitted);
        QFETCH(bool, inRecord);
        auto bar = MakeBar();
        if (hasEntry) {
            bar->AddSegments(4, segments);
            bar->SetCurrentChannel(4, 0);
        } else {
            bar->SetCurrentChannel(4, 0);
            QCOMPARE(bar->GetCurrentChannel(), -1);
        }
        QSignalSpy spy(bar.get(), &TimeControlBar::sigSelectTime);
        QTest::mouseClick(bar->Ruler(), Qt::LeftButton, {}, QPoint(128, 48));
        // The click moves the time and the cursor even when no channel is current. Just the signal
        // depends on an entry.
        QCOMPARE(bar->Time(), 16000);
        QCOMPARE(bar->Cursor()->x(), 128);
        QCOMPARE(spy.count(), emitted);
        if (emitted) {
            QCOMPARE(spy.at(0).at(0).toInt(), 16000);
            QCOMPARE(spy.at(0).at(1).toBool(), inRecord);
        }
        // A click left of the scale is clamped to its start.
        QTest::mouseClick(bar->Ruler(), Qt::LeftButton, {}, QPoint(3, 48));
        QCOMPARE(bar->Time(), 0);
    }

    void pages()
    {
        auto bar = MakeBar();
        bar->AddSegments(0, {});
        bar->SetCurrentChannel(0, 0);
        bar->ShowPrevPage();
        QCOMPARE(bar->Ruler()->Page(), 0);
        QCOMPARE(bar->PageOffset(), 0);
        bar->Zoom(1);
        bar->ShowNextPage();
        QCOMPARE(bar->Ruler()->Page(), 1);
        QVERIFY(bar->Cursor()->isHidden());
        bar->ShowNextPage(); // already the last page
        QCOMPARE(bar->Ruler()->Page(), 1);
        // The offset is the page shown minus the page of the current time, 1 - 0 here.
        QCOMPARE(bar->PageOffset(), 1);
        // The page poll keeps the cursor hidden while the operator looks at another page ...
        bar->SetCursorTime(0, 100);
        QVERIFY(bar->Cursor()->isHidden());
        QCOMPARE(bar->Ruler()->Page(), 1);
        // ... until the position comes onto the page shown.
        bar->SetCursorTime(0, 13 * 3600);
        QVERIFY(!bar->Cursor()->isHidden());
        QCOMPARE(bar->PageOffset(), 0);
        bar->ShowPrevPage();
        QVERIFY(bar->Cursor()->isHidden());
        bar->ShowNextPage();
        QVERIFY(!bar->Cursor()->isHidden());
        QVERIFY(!bar->TimeLabel()->isHidden());
    }

    void keys()
    {
        auto bar = MakeBar();
        bar->AddSegments(1, {{0, 100, Normal}, {50, 60, Event}});
        bar->AddSegments(2, {{200, 300, Normal}});
        bar->SetCurrentChannel(1, 50);
        QCOMPARE(bar->Ruler()->Shown().size(), 2);
        QCOMPARE(bar->Time(), 50);
        bar->AddSegments(1, {{400, 500, Result}});
        QCOMPARE(bar->Segments(1).size(), 3);
        bar->RemoveSegmentsByColor(1, Event);
        QCOMPARE(bar->Segments(1), (TimeSegments{{0, 100, Normal}, {400, 500, Result}}));
        QCOMPARE(bar->Ruler()->Shown(), bar->Segments(1));
        // Switching keys resets the view to the start of the day.
        bar->Zoom(1);
        // The zoom level survives the change of key: 43300 s is just past 43200 s, and it is on
        // page 1 because the day is still cut in two.
        bar->SetCurrentChannel(2, 43300);
        QCOMPARE(bar->Ruler()->Shown(), bar->Segments(2));
        QCOMPARE(bar->Time(), 43300);
        QCOMPARE(bar->Ruler()->Page(), 1);
        bar->RemoveChannel(1);
        QCOMPARE(bar->GetCurrentChannel(), 2);
        QCOMPARE(bar->Ruler()->Shown().size(), 1);
        // Removing the current key empties the ruler and resets time and page, while removing key
        // 1 above left the view alone.
        bar->RemoveChannel(2);
        QVERIFY(bar->Ruler()->Shown().isEmpty());
        QCOMPARE(bar->Time(), 0);
        QCOMPARE(bar->Ruler()->Page(), 0);
        bar->AddSegments(3, {{1, 2, Normal}});
        // Passing -1 removes key 3 as well, so it is not looked up as a key of its own.
        bar->RemoveChannel(-1);
        QVERIFY(!bar->HasKey(3));
    }

    void clipByColor()
    {
        TimeControlBar bar;
        QVERIFY(bar.AddSegment(7, 100, 200, Normal));
        QVERIFY(bar.AddSegment(7, 180, 300, Normal));
        QVERIFY(bar.AddSegment(7, 500, 600, Normal));
        QVERIFY(bar.AddSegment(7, 50, 550, Event));
        // Refused in turn: an end before the start, a start below 0 and an end above 86400.
        QVERIFY(!bar.AddSegment(7, 10, 5, Event));
        QVERIFY(!bar.AddSegment(7, -1, 5, Event));
        QVERIFY(!bar.AddSegment(7, 0, 86401, Event));
        // Cuts the segments of the given colour down to the parts that lie over other segments. 50
        // to 550 against 100 to 200, 180 to 300 and 500 to 600 leaves 100 to 300 and 500 to 550.
        // The two overlapping normal segments act as one for the cut but stay separate in the
        // list, and the pieces follow at its end.
        bar.ClipSegmentsByColor(7, Event);
        QCOMPARE(bar.Segments(7), (TimeSegments{{100, 200, Normal}, {180, 300, Normal}, {500, 600, Normal},
                                                {100, 300, Event}, {500, 550, Event}}));
    }

    void legend()
    {
        TimeCtrlLegend legend(QStringLiteral("K3761_MD"), Event);
        QCOMPARE(legend.size(), QSize(64, 14));
        QImage img(legend.size(), QImage::Format_ARGB32);
        img.fill(Qt::black);
        legend.render(&img);
        QCOMPARE(img.pixelColor(6, 7), Event);
    }
};

QObject* NewTimelineTest() { return new TestTimeline; }

#include "tst_timeline.moc"
