// The full-screen strip of the video panel: how it looks, what its buttons report, and how a
// full-screen panel shows it at the top edge, hides it when the mouse leaves, pages with it and
// leaves full screen by it or by Escape.

#include "dorn/TextsWhole.h"
#include "support/ProgramDir.h"
#include "support/ShotDir.h"
#include <SightInfra/FullScreenToolbar.h>
#include <SightInfra/VideoPanel.h>

#include <QAbstractButton>
#include <QDir>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

using INFRA::VideoPanel;

// Every test builds its own window or area, so no strip or panel state passes from one slot to the
// next. The slots ending in _data feed rows to the slot of the same name, which runs once per row.
class TestFullScreenToolbar : public QObject
{
    Q_OBJECT

private slots:
    void looksWhole()
    {
        QWidget area;
        // The program's English texts, as the operator reads them.
        QTranslator english;
        // The translator goes in before the strip is built, and the label compared further down
        // depends on it. As a local object it leaves the application again when the slot ends, so
        // the other tests run without it.
        QVERIFY(english.load(QDir(ProgramDir()).filePath(QStringLiteral("res/translations/sight_en.qm"))));
        QCoreApplication::installTranslator(&english);
        area.resize(1280, 720);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        FullScreenToolbar bar(&area);
        bar.ShowOver(&area);
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QVERIFY(bar.isWindow());
        QVERIFY(bar.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(bar.windowFlags() & Qt::FramelessWindowHint);
        // The strip is a window of its own by now, so its geometry is in screen coordinates. The
        // area's corner has to be mapped to the screen before the two can be compared.
        QCOMPARE(bar.geometry(), QRect(area.mapToGlobal(QPoint(0, 0)), QSize(1280, FullScreenToolbar::kHeight)));

        const QImage shot = bar.grab().toImage();
        // Saved before the checks that follow, so the picture is there to look at when one of them
        // fails.
        QVERIFY(shot.save(ShotPath(QStringLiteral("fullscreen_toolbar.png"))));
        VERIFY_TEXTS_WHOLE(&bar);
        // A grabbed image is measured in device pixels, so this holds at a scale factor of 1; at 2
        // the image would be 2560 wide.
        QCOMPARE(shot.size(), QSize(1280, FullScreenToolbar::kHeight));
        // The strip's own colour between the page buttons and the right-hand group.
        QCOMPARE(shot.pixelColor(640, 30), QColor(0x20, 0x24, 0x2a));
        // Every button shows its whole text, and none overlaps another.
        QRect previous;
        // Each button is compared with the one visited before it. The first meets a null
        // rectangle, which intersects nothing, and so passes.
        for (int type : {1, 2, 3, 0}) {
            QAbstractButton* b = bar.GetButton(type);
            QVERIFY(b);
            QVERIFY(b->isVisible());
            QVERIFY(!b->text().isEmpty());
            QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) <= b->width(), qPrintable(b->text()));
            QVERIFY(!b->geometry().intersects(previous));
            previous = b->geometry();
        }
        QCOMPARE(bar.GetButton(0)->text(), QStringLiteral("Exit Full Screen"));
        // Numbers just outside 0 to 3 give null, so callers can tell an unknown button from a real
        // one.
        QVERIFY(!bar.GetButton(4));
        QVERIFY(!bar.GetButton(-1));

        bar.Dismiss();
        QVERIFY(!bar.isVisible());
        // Dismissing does more than hide: the strip gives up its window flags and is an ordinary
        // child of the area again.
        QVERIFY(!bar.isWindow());
    }

    void buttonsReportTheirType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("checked");
        QTest::newRow("exit") << int(FullScreenToolbar::BtnExitFullScreen) << false;
        QTest::newRow("previous page") << int(FullScreenToolbar::BtnPrevPage) << false;
        QTest::newRow("next page") << int(FullScreenToolbar::BtnNextPage) << false;
        // Pin is the one button that toggles. The strip starts unpinned, so a single click reports
        // checked as true, while the others report false.
        QTest::newRow("pin") << int(FullScreenToolbar::BtnPin) << true;
    }
    void buttonsReportTheirType()
    {
        QFETCH(int, type);
        QFETCH(bool, checked);
        QWidget area;
        area.resize(800, 600);
        FullScreenToolbar bar(&area);
        bar.ShowOver(&area);
        QSignalSpy clicks(&bar, &FullScreenToolbar::btnClicked);
        QTest::mouseClick(bar.GetButton(type), Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.at(0).at(0).toInt(), type);
        QCOMPARE(clicks.at(0).at(1).toBool(), checked);
        QCOMPARE(bar.IsPinned(), type == FullScreenToolbar::BtnPin);
    }

    void panelShowsTheStripAtTheTopEdge()
    {
        QWidget window;
        window.resize(1280, 720);
        auto* panel = new VideoPanel(&window);
        panel->setGeometry(0, 0, 1280, 720);
        panel->SetGridLayout(2, 2);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The strip is made on demand: before the first FullScreen call there is none, and callers
        // must expect null.
        QVERIFY(!panel->GetFullScreenToolbar());

        QSignalSpy entered(panel, &VideoPanel::SignalPanelFullScreen);
        panel->FullScreen();
        QCOMPARE(entered.count(), 1);
        QVERIFY(panel->IsFullScreen());
        FullScreenToolbar* bar = panel->GetFullScreenToolbar();
        QVERIFY(bar);
        QVERIFY(!bar->isVisible());

        // Below the edge nothing shows; at the edge (a move over a cell) the strip appears.
        QWidget* cell = panel->GetIndexGrid(0, false);
        // Cell 0 touches the panel's top, so a small y in the cell is also a small y in the panel.
        QVERIFY(cell);
        QTest::mouseMove(cell, QPoint(100, 100));
        // The event is built by hand and sent directly. The panel has reacted by the time
        // sendEvent returns, whatever the window system does with the real cursor.
        QMouseEvent below(QEvent::MouseMove, QPointF(100, 100), QPointF(cell->mapToGlobal(QPoint(100, 100))),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(cell, &below);
        QVERIFY(!bar->isVisible());
        // sendEvent does not take the event over, so this one object can be sent again further
        // down.
        QMouseEvent edge(QEvent::MouseMove, QPointF(100, 2), QPointF(cell->mapToGlobal(QPoint(100, 2))),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(cell, &edge);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->width(), panel->width());

        // Leaving the strip hides it, unless it is pinned.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(bar, &leave);
        QVERIFY(!bar->isVisible());
        QApplication::sendEvent(cell, &edge);
        QVERIFY(bar->isVisible());
        bar->SetPinned(true);
        QApplication::sendEvent(bar, &leave);
        QVERIFY(bar->isVisible());
        bar->SetPinned(false);

        // The exit button leaves full screen and takes the strip along.
        QSignalSpy left(panel, &VideoPanel::SignalPanelExitFullScreen);
        QTest::mouseClick(bar->GetButton(FullScreenToolbar::BtnExitFullScreen), Qt::LeftButton);
        QCOMPARE(left.count(), 1);
        QVERIFY(!panel->IsFullScreen());
        QVERIFY(!bar->isVisible());
        QVERIFY(!(window.windowState() & Qt::WindowFullScreen));
        // Out of full screen the edge brings nothing.
        QApplication::sendEvent(cell, &edge);
        // The strip is still asked here, so it must outlive full screen as a hidden widget;
        // deleting it on exit would leave this pointer dangling.
        QVERIFY(!bar->isVisible());
    }

    // Pages count from 0 to 2. Next from 2 goes to 0 and previous from 0 goes to 2, so paging has
    // no dead end.
    void pageButtonsWrap_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("next") << int(FullScreenToolbar::BtnNextPage) << 0 << 1;
        QTest::newRow("next from the last wraps") << int(FullScreenToolbar::BtnNextPage) << 2 << 0;
        QTest::newRow("previous") << int(FullScreenToolbar::BtnPrevPage) << 2 << 1;
        QTest::newRow("previous from the first wraps") << int(FullScreenToolbar::BtnPrevPage) << 0 << 2;
    }
    void pageButtonsWrap()
    {
        QFETCH(int, button);
        QFETCH(int, from);
        QFETCH(int, to);
        QWidget window;
        window.resize(640, 480);
        auto* panel = new VideoPanel(&window);
        panel->setGeometry(0, 0, 640, 480);
        // A 2 by 2 grid shows four cells, so 12 cells make 12 / 4 = 3 pages. The third argument is
        // the page to start on, as the next checks confirm.
        panel->SetGridLayout(2, 2, from, 12); // three pages of four
        QCOMPARE(panel->GetPageCount(), 3);
        QCOMPARE(panel->GetCurrentPage(), from);
        window.show();
        panel->FullScreen();
        // The click goes straight to the button with no move to the edge before it: paging does
        // not depend on how the strip was brought up.
        QTest::mouseClick(panel->GetFullScreenToolbar()->GetButton(button), Qt::LeftButton);
        QCOMPARE(panel->GetCurrentPage(), to);
        QVERIFY(panel->IsFullScreen());
    }

    void escapeLeavesFullScreen()
    {
        QWidget window;
        window.resize(640, 480);
        auto* panel = new VideoPanel(&window);
        panel->setGeometry(0, 0, 640, 480);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        panel->FullScreen();
        QSignalSpy left(panel, &VideoPanel::SignalPanelExitFullScreen);
        // The key goes to a cell and not to the panel, so the panel must notice Escape wherever
        // the focus lies inside it.
        QTest::keyClick(panel->GetIndexGrid(0), Qt::Key_Escape);
        QCOMPARE(left.count(), 1);
        QVERIFY(!panel->IsFullScreen());
        // A second Escape out of full screen does nothing more.
        QTest::keyClick(panel->GetIndexGrid(0), Qt::Key_Escape);
        QCOMPARE(left.count(), 1);
    }

    void panelGoesWhileInFullScreen()
    {
        // The application filter goes with the panel; later events reach nothing freed.
        QWidget window;
        auto* panel = new VideoPanel(&window);
        window.show();
        panel->FullScreen();
        // Deleting a child takes it off its parent's list, so the window does not delete it a
        // second time.
        delete panel;
        // There is nothing to compare after this; the test passes by getting through both events.
        // The move at y 1 is nearer the top than the one that raises the strip in the edge test.
        QTest::keyClick(&window, Qt::Key_Escape);
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 1), QPointF(window.mapToGlobal(QPoint(5, 1))), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &move);
    }
};

QTEST_MAIN(TestFullScreenToolbar)
#include "tst_FullScreenToolbar.moc"
