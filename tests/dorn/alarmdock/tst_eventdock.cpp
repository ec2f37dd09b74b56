// The event dock at the bottom of the main window and its title bar.

#include "../ShippedPictures.h"

#include "eventcenter/EQADockWidget.h"
#include "eventcenter/EQATitleBar.h"
#include "eventcenter/EventCenterModule.h"
#include "eventcenter/EventQuickAccessDock.h"
#include "eventcenter/PageEventRealtime.h"
#include "eventcenter/RealtimeEventStore.h"

#include <SightInfra/Applicatioin.h>
#include <SightInfra/Customization.h>
#include <SightInfra/PageMainWindow.h>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <memory>
#include "dorn/TextsWhole.h"

namespace {

// A main window whose pages come from a public map, so a test decides which page ids exist. An id
// that is not in the map gives null, which is how a window without the alarm centre is played.
class DockMainWindow : public INFRA::PageMainWindow
{
    Q_OBJECT
public:
    using INFRA::PageMainWindow::PageMainWindow;
    QObject* GetPage(int pageId) override { return pages.value(pageId, nullptr); }
    QMap<int, QObject*> pages;
};

// GetMainWindow() hands out whatever the test last put into window. The pointer is not owned, so
// it has to be set back to null before the window it names is destroyed.
class DockTestApp : public INFRA::Applicatioin
{
    Q_OBJECT
public:
    using INFRA::Applicatioin::Applicatioin;
    QWidget* GetMainWindow() const override { return window; }
    QWidget* window = nullptr;
};

// Looks a key up in the title bar's own translation context, so expected tool tips are compared in
// the language that is installed. A key without a translation comes back unchanged, as
// QCoreApplication::translate() does.
QString T(const char* key)
{
    return QCoreApplication::translate("EQATitleBar", key);
}

// The cast is unchecked and holds because main() builds a DockTestApp as the one application
// object.
DockTestApp* testApp()
{
    return static_cast<DockTestApp*>(INFRA::Applicatioin::GetApp());
}

} // namespace

// The tests share one window and one dock, built in initTestCase(), which QtTest runs first
// wherever it is declared. Clicks therefore act on state that earlier tests have touched, and
// init() brings the dock back to collapsed.
class TestEventDock : public QObject
{
    Q_OBJECT

    DockMainWindow* m_window = nullptr;
    QWidget* m_eventPage = nullptr;
    // Handed out by GetEventQuickAccessDock() and sitting in the window's bottom dock area, so it
    // goes with m_window and is not deleted on its own.
    EQADockWidget* m_dock = nullptr;
    std::unique_ptr<ShippedEnglish> m_shipped;
    std::unique_ptr<ShippedPictures> m_pictures;

    EQATitleBar* bar() const { return m_dock->TitleBar(); }
    QLabel* label() const { return bar()->findChild<QLabel*>(QStringLiteral("lblevent")); }

    // Sends the press straight to the main window, whatever widget lies under the point, so the
    // global position alone tells inside from outside. sendEvent() delivers before it returns, so
    // the caller can check the dock at once.
    void pressAt(const QPoint& global)
    {
        QWidget* target = m_window;
        QMouseEvent press(QEvent::MouseButtonPress, target->mapFromGlobal(global), global, Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }

private slots:
    // Covers three ways to get no dock: a null window, no main window at all, and a window with an
    // empty page map. It runs after initTestCase() has made a dock, so the answer must follow the
    // current main window. Later tests reach the dock through m_dock.
    void noDockWithoutTheAlarmCentre()
    {
        QVERIFY(!AttachEventDock(nullptr));
        testApp()->window = nullptr;
        QVERIFY(!GetEventQuickAccessDock());
        DockMainWindow window;
        testApp()->window = &window;
        QVERIFY(!GetEventQuickAccessDock());
        testApp()->window = nullptr;
    }

    void initTestCase()
    {
        // English texts and the shipped pictures, as the operator sees the dock.
        m_shipped = std::make_unique<ShippedEnglish>();
        QVERIFY(m_shipped->loaded);
        m_pictures = std::make_unique<ShippedPictures>();
        QVERIFY(m_pictures->loaded);
        m_window = new DockMainWindow;
        m_window->resize(1280, 720);
        m_eventPage = new QWidget(m_window);
        m_window->setCentralWidget(m_eventPage);
        // The page has to be registered under 108 before the dock is asked for; a window whose
        // GetPage() gives null gets no dock.
        m_window->pages.insert(108, m_eventPage);
        testApp()->window = m_window;
        m_dock = qobject_cast<EQADockWidget*>(GetEventQuickAccessDock());
        QVERIFY(m_dock);
        // A second call must return the same dock instead of adding another one to the window.
        QCOMPARE(GetEventQuickAccessDock(), m_dock);
        QCOMPARE(m_window->dockWidgetArea(m_dock), Qt::BottomDockWidgetArea);
        QVERIFY(!(m_dock->features() & (QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable)));
        auto* page = qobject_cast<PageEventRealtime*>(m_dock->widget());
        // The cast result is tested first, so a widget of another type fails the check instead of
        // being dereferenced.
        QVERIFY(page && page->IsDockMode() && page->IsLate());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    // The application forgets the window before it is deleted, and the pictures and texts are
    // released last because the window's widgets use them until then.
    void cleanupTestCase()
    {
        testApp()->window = nullptr;
        delete m_window;
        m_pictures.reset();
        m_shipped.reset();
    }

    // Runs before every test and every data row, so a dock left open, as by the pinned row of
    // outsidePressCollapses(), does not change the start of the next one.
    void init()
    {
        m_dock->Collapse();
    }

    // Collapsed, the dock is just as high as the title bar's size hint; expanded it is 320. The
    // height is read straight after the click, so the resize must be done within it. The tool tip
    // names what the next click will do: Show while collapsed, Hide while expanded.
    void startsCollapsedAndExpandsTo320()
    {
        QVERIFY(!m_dock->IsExpanded());
        QCOMPARE(m_dock->height(), bar()->sizeHint().height());
        QVERIFY(bar()->IsUpState());
        QCOMPARE(bar()->GetPinState(), int(EQATitleBar::Unpinned));
        QCOMPARE(bar()->property("pinstatus").toString(), QStringLiteral("unpin"));
        bar()->findChild<QToolButton*>(QStringLiteral("btnDirection"))->click();
        QVERIFY(m_dock->IsExpanded());
        QCOMPARE(m_dock->height(), 320);
        QCOMPARE(bar()->findChild<QToolButton*>(QStringLiteral("btnDirection"))->property("UpState").toInt(), 0);
        // The alarm button toggles too, and its tool tip follows.
        auto* alarm = bar()->findChild<QToolButton*>(QStringLiteral("btnAlarm"));
        alarm->click();
        QVERIFY(!m_dock->IsExpanded());
        QCOMPARE(alarm->toolTip(), T("K8547_Show"));
        alarm->click();
        QCOMPARE(alarm->toolTip(), T("K8548_Hide"));
    }

    void pinAndMaximise()
    {
        auto* pin = bar()->findChild<QPushButton*>(QStringLiteral("eqapinbutton"));
        pin->click(); // collapsed: expand and pin
        QVERIFY(m_dock->IsExpanded());
        QCOMPARE(bar()->GetPinState(), int(EQATitleBar::Pinned));
        QCOMPARE(bar()->property("pinstatus").toString(), QStringLiteral("pin"));
        pin->click(); // expanded: unpin
        QCOMPARE(bar()->GetPinState(), int(EQATitleBar::Unpinned));
        // Collapsed by hand so that the first click on the maximise button starts from a closed
        // dock and opens it; the second click then finds it open.
        m_dock->Collapse();
        auto* maximise = bar()->findChild<QPushButton*>(QStringLiteral("btnMaximize"));
        maximise->click();
        QVERIFY(m_dock->IsExpanded());
        maximise->click(); // opens the alarm centre and collapses
        QVERIFY(!m_dock->IsExpanded());
    }

    void outsidePressCollapses_data()
    {
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<bool>("modal");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<bool>("collapsed");
        // Only this row collapses the dock. The other three change one condition each, a press
        // inside, a pin or a modal dialog, and each of these alone keeps it open.
        QTest::newRow("unpinned, outside") << false << false << false << true;
        QTest::newRow("unpinned, inside") << false << false << true << false;
        QTest::newRow("pinned, outside") << true << false << false << false;
        QTest::newRow("modal dialog open") << false << true << false << false;
    }
    void outsidePressCollapses()
    {
        QFETCH(bool, pinned);
        QFETCH(bool, modal);
        QFETCH(bool, inside);
        QFETCH(bool, collapsed);
        m_dock->Expand();
        if (pinned)
            bar()->SetPinState(EQATitleBar::Pinned);
        QDialog dialog(m_window);
        if (modal) {
            dialog.setModal(true);
            dialog.show();
            // The press may be sent only once Qt reports the dialog as modal, otherwise this row
            // would behave like the first one.
            QTRY_VERIFY(QApplication::activeModalWidget());
        }
        // The point (10, 10) of a 720 high window lies well above a 320 high dock at its bottom.
        const QPoint global = inside ? m_dock->mapToGlobal(QPoint(5, 5)) : m_window->mapToGlobal(QPoint(10, 10));
        pressAt(global);
        QCOMPARE(!m_dock->IsExpanded(), collapsed);
        dialog.hide();
    }

    void newEventRestartsTheBlink()
    {
        bar()->OnEvtData(QStringLiteral("gate  Motion Detection"));
        QCOMPARE(label()->text(), QStringLiteral("gate  Motion Detection"));
        QVERIFY(bar()->IsBlinking());
        // The timer's slot is called by hand, so frames are counted without waiting. Four calls
        // give frame 4, a new event starts again at 0, and nine further calls end the blinking
        // with the frame back at 0.
        for (int i = 0; i < 4; ++i)
            bar()->handleTimeout();
        QCOMPARE(bar()->BlinkFrame(), 4);
        bar()->OnEvtData(QStringLiteral("hall  Alarm Input"));
        QCOMPARE(bar()->BlinkFrame(), 0);
        QVERIFY(bar()->IsBlinking());
        for (int i = 0; i < 9; ++i)
            bar()->handleTimeout();
        QVERIFY(!bar()->IsBlinking());
        QCOMPARE(bar()->BlinkFrame(), 0);
    }

    // The title holds no lasting copy of its own: clearing the process-wide store has to empty the
    // label within the same call.
    void clearingTheStoreEmptiesTheTitle()
    {
        bar()->OnEvtData(QStringLiteral("gate  Motion Detection"));
        RealtimeEventStore::Instance()->Clear();
        QVERIFY(label()->text().isEmpty());
    }

    // The linkage action drives the audio box from outside: 2 clears it and 3 sets it. The
    // switches are clicked a second time after their checks, so the shared title bar is left as it
    // was found.
    void switchesFollowAndSayWhatTheyDo()
    {
        auto* audio = bar()->findChild<QCheckBox*>(QStringLiteral("btnaudio"));
        QVERIFY(audio->isChecked());
        bar()->OnLinkageActionChanged(2);
        QVERIFY(!audio->isChecked());
        bar()->OnLinkageActionChanged(3);
        QVERIFY(audio->isChecked());
        audio->click();
        QCOMPARE(audio->toolTip(), T("K8549_SoundOpen"));
        audio->click();
        auto* preview = bar()->findChild<QCheckBox*>(QStringLiteral("btnalarmpreview"));
        QSignalSpy previewSpy(bar(), &EQATitleBar::OnAlarmPreview);
        preview->click();
        QCOMPARE(previewSpy.count(), 1);
        QCOMPARE(preview->toolTip(), T("K8552_CloseAlarmPreview"));
        preview->click();
        auto* stop = bar()->findChild<QCheckBox*>(QStringLiteral("btnStopAlarmUpdate"));
        QSignalSpy stopSpy(bar(), &EQATitleBar::OnStopAlarmUpdate);
        stop->click();
        QCOMPARE(stopSpy.count(), 1);
        QCOMPARE(stop->toolTip(), T("K9382_StopRefresh"));
        stop->click();
        // isHidden() asks for the button's own hidden flag, so the answer does not depend on
        // whether the dock around it is showing.
        QVERIFY(bar()->findChild<QToolButton*>(QStringLiteral("btnbatch"))->isHidden());
        const bool popup = INFRA::Customization().GetShowAlarmPopup() != 0;
        QCOMPARE(bar()->findChild<QToolButton*>(QStringLiteral("btnpopup")) != nullptr, popup);
    }

    void screenshotOfTheOpenDock()
    {
        m_dock->Expand();
        bar()->OnEvtData(QStringLiteral("gate  Motion Detection"));
        QCoreApplication::processEvents();
        const QImage shot = m_window->grab().toImage();
        QCOMPARE(shot.size(), QSize(1280, 720));
        // The label must be at least as wide as its text, or the event's name would be cut in the
        // title.
        QVERIFY(label()->width() >= label()->fontMetrics().horizontalAdvance(label()->text()));
        const QString out = qEnvironmentVariable("DORN_SCREENSHOT_DIR");
        QVERIFY(shot.save((out.isEmpty() ? QDir::tempPath() : out) + QStringLiteral("/eventdock.png")));
        VERIFY_TEXTS_WHOLE(m_window);
        // The title bar's buttons draw their pictures.
        QVERIFY(!bar()->findChild<QToolButton*>(QStringLiteral("btnAlarm"))->icon().pixmap(20, 20).isNull());
        QVERIFY(!bar()->findChild<QPushButton*>(QStringLiteral("eqapinbutton"))->icon().pixmap(20, 20).isNull());
    }
};

int main(int argc, char** argv)
{
    // Qt reads this variable when the application object is built, so it is set before that; the
    // offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterEventCenterModule();
    DockTestApp app(argc, argv);
    TestEventDock test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_eventdock.moc"
