// The render view's 3D positioning drag, the engine's pictures it presents, the frameless
// dialog's icon and restore, and the free-space query with its full-disk test entry.
#include <DeviceSimulator.h>
#include <KelCore/KelPlayer.h>
#include <SightInfra/FrameLessDialog.h>
#include <SightInfra/RenderView.h>
#include <SightInfra/VMSUtility.h>
#include <test/DeviceWorldTest.h>
#include <test/SightInfraTest.h>

#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The widget under a render view: counts the presses that reach it.
class Below : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

void Press(QWidget* w, const QPoint& p)
{
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, p);
}

void Move(QWidget* w, const QPoint& p)
{
    // QTest::mouseMove sends no button state; a drag needs it.
    QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void Release(QWidget* w, const QPoint& p)
{
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, p);
}

} // namespace

class TestRenderView : public QObject
{
    Q_OBJECT

private slots:
    void ptz3DDrag_data();
    void ptz3DDrag();
    void presentedFramesCountNewPictures();
    void diskFreeOverride();
    void frameLessIcon();
    void frameLessRestore_data();
    void frameLessRestore();
};

void TestRenderView::ptz3DDrag_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("viewId");
    QTest::addColumn<bool>("offDuringDrag");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("end");
    // The view is 200 x 100.
    QTest::newRow("box left to right") << true << 0 << false << QPoint(10, 10) << QPoint(120, 60) << true << QPoint(10, 10) << QPoint(120, 60);
    QTest::newRow("box right to left") << true << 0 << false << QPoint(150, 80) << QPoint(20, 5) << true << QPoint(150, 80) << QPoint(20, 5);
    QTest::newRow("click") << true << 0 << false << QPoint(50, 50) << QPoint(50, 50) << true << QPoint(50, 50) << QPoint(50, 50);
    QTest::newRow("released outside the view") << true << 0 << false << QPoint(10, 10) << QPoint(500, -30) << true << QPoint(10, 10) << QPoint(199, 0);
    QTest::newRow("off") << false << 0 << false << QPoint(10, 10) << QPoint(120, 60) << false << QPoint() << QPoint();
    QTest::newRow("switched off during the drag") << true << 0 << true << QPoint(10, 10) << QPoint(120, 60) << false << QPoint() << QPoint();
    // A dewarped view keeps its own gestures.
    QTest::newRow("dewarped view") << true << 1 << false << QPoint(10, 10) << QPoint(120, 60) << false << QPoint() << QPoint();
}

void TestRenderView::ptz3DDrag()
{
    QFETCH(bool, enabled);
    QFETCH(int, viewId);
    QFETCH(bool, offDuringDrag);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(bool, reported);
    QFETCH(QPoint, start);
    QFETCH(QPoint, end);
    Below below;
    below.resize(300, 200);
    auto* view = new INFRA::RenderView(&below);
    view->setGeometry(0, 0, 200, 100);
    view->SetFEViewId(viewId);
    view->GetViewCtrl()->SetPTZ3DEnable(enabled);
    QCOMPARE(view->GetViewCtrl()->IsPTZ3DEnable(), enabled);
    below.show();
    QVERIFY(QTest::qWaitForWindowExposed(&below));
    QSignalSpy located(view->GetViewCtrl(), &INFRA::RenderViewCtrl::sigPTZ3DLocate);
    QSignalSpy moved(view->GetViewCtrl(), &INFRA::RenderViewCtrl::sigFEDewarpMove);
    Press(view, from);
    Move(view, (from + to) / 2);
    if (offDuringDrag)
        view->GetViewCtrl()->SetPTZ3DEnable(false);
    Move(view, to);
    Release(view, to);
    QCOMPARE(located.count(), reported ? 1 : 0);
    if (reported) {
        QCOMPARE(located.at(0).at(0).toPoint(), start);
        QCOMPARE(located.at(0).at(1).toPoint(), end);
    }
    // While 3D positioning is on, a plain view keeps the press from the widget below; otherwise
    // the press goes on to it (a dewarped view takes its own).
    const bool boxes = enabled && viewId == 0;
    QCOMPARE(below.presses, boxes || viewId > 0 ? 0 : 1);
    QCOMPARE(moved.isEmpty(), viewId == 0);
}

void TestRenderView::presentedFramesCountNewPictures()
{
    KelWorldDevice d;
    d.name = QStringLiteral("Cam");
    d.port = DeviceWorldTest::FreePort();
    d.password = QStringLiteral("present-pass-1");
    d.mainWidth = 320;
    d.mainHeight = 180;
    d.subWidth = 160;
    d.subHeight = 90;
    d.fps = 10;
    d.channels.append(KelWorldChannel(QStringLiteral("Ch1")));
    QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
    INFRA::RenderView view;
    view.resize(320, 180);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(SightInfraTest::PresentedFrames(&view), 0);
    KEL_PLAYER p = nullptr;
    QCOMPARE(KelPlayerCreate(&p, KelPlayerWindow(&view), nullptr), 0);
    const QByteArray url = QStringLiteral("vesk://admin:present-pass-1@127.0.0.1:%1/mode=real&idc=1&ids=2").arg(d.port).toLatin1();
    QCOMPARE(KelPlayerOpen(p, url.constData(), 0), 0);
    QCOMPARE(KelPlayerStart(p), 0);
    QTRY_VERIFY_WITH_TIMEOUT(SightInfraTest::PresentedFrames(&view) >= 10, 20000);
    KelPlayerStop(p);
    // Let the last pictures in flight be painted, then paint again: the same picture adds nothing.
    QTest::qWait(300);
    const qint64 shown = SightInfraTest::PresentedFrames(&view);
    view.repaint();
    view.repaint();
    QCOMPARE(SightInfraTest::PresentedFrames(&view), shown);
    // Another widget has its own count.
    QWidget other;
    QCOMPARE(SightInfraTest::PresentedFrames(&other), 0);
    KelPlayerDelete(p);
    DeviceWorldTest::Clear();
}

void TestRenderView::diskFreeOverride()
{
    QTemporaryDir dir;
    const QString notYet = dir.filePath(QStringLiteral("a/b/c"));
    // A folder that does not exist yet is measured on its nearest existing parent.
    QVERIFY(VMSUtility::GetDiskFreeSpace(notYet) > 0);
    SightInfraTest::SetDiskFree(0);
    QCOMPARE(VMSUtility::GetDiskFreeSpace(notYet), qint64(0));
    SightInfraTest::SetDiskFree(qint64(3) << 30);
    QCOMPARE(VMSUtility::GetDiskFreeSpace(dir.path()), qint64(3) << 30);
    SightInfraTest::SetDiskFree(-1);
    QVERIFY(VMSUtility::GetDiskFreeSpace(dir.path()) > 0);
}

void TestRenderView::frameLessIcon()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("icon.png"));
    QImage icon(24, 24, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    QVERIFY(icon.save(path));
    INFRA::FrameLessDialog dialog;
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("FrameLessIcon"));
    QVERIFY(label);
    dialog.show();
    QVERIFY(label->isHidden());
    dialog.SetIcon(path);
    QVERIFY(!dialog.windowIcon().isNull());
    QVERIFY(label->isVisible());
    QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(16, 16));
    QCOMPARE(label->pixmap(Qt::ReturnByValue).toImage().pixelColor(8, 8), QColor(Qt::red));
    QCOMPARE(dialog.windowIcon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    // A path that does not load takes the icon away (the window falls back to the program's).
    dialog.SetIcon(dir.filePath(QStringLiteral("missing.png")));
    QVERIFY(label->isHidden());
    QVERIFY(dialog.windowIcon().pixmap(16, 16).toImage().pixelColor(8, 8) != QColor(Qt::red));
}

void TestRenderView::frameLessRestore_data()
{
    QTest::addColumn<int>("state");
    QTest::newRow("maximised") << int(Qt::WindowMaximized);
    QTest::newRow("minimised") << int(Qt::WindowMinimized);
    QTest::newRow("full screen") << int(Qt::WindowFullScreen);
    QTest::newRow("normal") << int(Qt::WindowNoState);
}

void TestRenderView::frameLessRestore()
{
    QFETCH(int, state);
    INFRA::FrameLessDialog dialog;
    dialog.resize(400, 300);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.setWindowState(Qt::WindowStates(state));
    QTRY_COMPARE(int(dialog.windowState()), state);
    dialog.Resotre();
    QTRY_COMPARE(int(dialog.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)), 0);
    QVERIFY(dialog.isVisible());
}

QTEST_MAIN(TestRenderView)
#include "tst_renderview.moc"
