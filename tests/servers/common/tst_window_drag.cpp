// The panels' frameless window handling: the window follows a drag begun on it with the left
// button held, and a double click on the title bar runs the maximise toggle.
#include "WindowDrag.h"

#include <QMouseEvent>
#include <QtTest>

namespace {

// A mouse event as the window system delivers it: at global, with buttons held.
void Send(QWidget* to, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, to->mapFromGlobal(global), global, button, held, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

} // namespace

class TestWindowDrag : public QObject
{
    Q_OBJECT

private slots:
    // Moves with the left button alone follow the press; other buttons, a release, or a move
    // without a press leave the window where it is.
    void dragFollowsTheLeftButton_data()
    {
        QTest::addColumn<bool>("press");
        QTest::addColumn<int>("held");
        QTest::addColumn<bool>("releaseFirst");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("left held") << true << int(Qt::LeftButton) << false << QPoint(230, 160);
        QTest::newRow("no press") << false << int(Qt::LeftButton) << false << QPoint(200, 150);
        QTest::newRow("right held") << true << int(Qt::RightButton) << false << QPoint(200, 150);
        QTest::newRow("left and right") << true << int(Qt::LeftButton | Qt::RightButton) << false << QPoint(200, 150);
        QTest::newRow("released") << true << int(Qt::LeftButton) << true << QPoint(200, 150);
    }
    void dragFollowsTheLeftButton()
    {
        QFETCH(bool, press);
        QFETCH(int, held);
        QFETCH(bool, releaseFirst);
        QFETCH(QPoint, expected);
        QWidget window;
        window.resize(300, 200);
        window.move(200, 150);
        QWidget* child = new QWidget(&window);
        child->setGeometry(10, 10, 50, 50);
        auto* drag = new WindowDrag(&window);
        const QPoint start = window.pos() + QPoint(20, 20);
        if (press)
            Send(&window, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        if (releaseFirst)
            Send(&window, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(drag->Dragging(), press && !releaseFirst);
        Send(&window, QEvent::MouseMove, start + QPoint(30, 10), Qt::NoButton, Qt::MouseButtons(held));
        QCOMPARE(window.pos(), expected);
    }

    // The title bar's double click toggles; a double click elsewhere does not, and a window
    // without a toggle only drags.
    void titleDoubleClickToggles()
    {
        QWidget window;
        QWidget* title = new QWidget(&window);
        QWidget* body = new QWidget(&window);
        int toggles = 0;
        new WindowDrag(&window, title, [&] { ++toggles; });
        QTest::mouseDClick(title, Qt::LeftButton);
        QCOMPARE(toggles, 1);
        QTest::mouseDClick(body, Qt::LeftButton);
        QCOMPARE(toggles, 1);

        QWidget plain;
        QWidget* plainTitle = new QWidget(&plain);
        new WindowDrag(&plain, plainTitle);
        QTest::mouseDClick(plainTitle, Qt::LeftButton); // nothing to run, nothing breaks
        QCOMPARE(toggles, 1);
    }
};

QTEST_MAIN(TestWindowDrag)
#include "tst_window_drag.moc"
