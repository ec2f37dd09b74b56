// The real-time event page, the alarm centre, the alarm popup and the alarm preview window,
// fed by the embedded event service of a store in a temporary folder.

#include "../alarm/AlarmTestSupport.h"
#include "../ShippedPictures.h"
#include "../TextsWhole.h"
#include "support/UiLatency.h"

#include "core/CVMSApplication.h"
#include "eventcenter/AlarmPopup.h"
#include "eventcenter/AlarmPopupPanel.h"
#include "eventcenter/AlarmPreview.h"
#include "eventcenter/EventCodes.h"
#include "eventcenter/EventDetailLoad.h"
#include "eventcenter/EventCenterModule.h"
#include "eventcenter/EventDelegate.h"
#include "eventcenter/EventHandleModel.h"
#include "eventcenter/EventModel.h"
#include "eventcenter/PagePicView.h"
#include "eventcenter/IVMSLinkAgeManager.h"
#include "eventcenter/PageEventCenter.h"
#include "eventcenter/PageEventRealtime.h"
#include "eventcenter/RealtimeEventStore.h"
#include "eventcenter/VMSFacility.h"

#include <DornClient/DornClient.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/AutoFitButton.h>
#include <SightInfra/EventHandleMsgWidget.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/VMSTableDelegate.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VideoPanel.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QBuffer>
#include <QTranslator>
#include <QVBoxLayout>
#include <QToolButton>
#include <QtTest>

#include <thread>

// Makes the event pointer usable inside a QVariant; together with the qRegisterMetaType call in
// initTestCase it lets Qt carry the pointer as a signal argument.
Q_DECLARE_METATYPE(IVMSEvent*)

namespace {

// The cast is unchecked. It holds because main() constructs a CVMSApplication before it runs the
// tests, so qApp points to that type.
CVMSApplication* app()
{
    return static_cast<CVMSApplication*>(qApp);
}

// Finds a check box by its object name anywhere below the page. The result is null for an unknown
// name and the callers use it directly, so the names must match the page's object names exactly.
QCheckBox* Check(QWidget* page, const char* name)
{
    return page->findChild<QCheckBox*>(QLatin1String(name));
}

QPushButton* Button(QWidget* page, const char* name)
{
    return page->findChild<QPushButton*>(QLatin1String(name));
}

using TextsWhole::CutTexts;

} // namespace

// Events reach a page in two ways here. Raise() sends them through the event service and the
// shared store, as in the running program; MakeEvent() with OnSharedEventInserted() or
// OnSharedEventUpdated() hands them straight to one page and leaves the store alone. The store,
// the application and the popup are shared by all tests, so init() resets the shared store before
// each test and the popup tests rebuild the popup themselves.
class TestAlarmPage : public QObject
{
    Q_OBJECT

    DornTestStore* m_store = nullptr;
    // Taken from the store's handle in initTestCase; events are raised and event entries are read
    // and changed through it.
    DORN_EVT_HANDLE m_evt = nullptr;
    unsigned m_ipc = 0;   // type 0, event server 1
    unsigned m_nvr = 0;   // type 1, event server 2
    int m_simPort = 0;    // the gate camera's port in the simulator

    // Stores a device with four channels on the loopback address and returns its ID, which is read
    // back from the same object after the create call. The password also decides whether the
    // device is enabled: without one it is a plain record in the store. The result of the create
    // call is not looked at here; initTestCase checks that the IDs are set and differ.
    unsigned AddDevice(const QString& name, int type, unsigned eventServer, int port,
                       const QString& password = QString())
    {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(password);
        dev->SetProtocal(QStringLiteral("vesk"));
        // Only the simulated device is looked after by the device link.
        dev->SetEnabled(!password.isEmpty());
        dev->SetType(type);
        dev->SetChanNumber(4);
        dev->SetEventSVR(eventServer);
        DornCreateData(m_store->h, VMSCategory::Device, dev.Get());
        return dev->GetID();
    }

    // Raises an event through the service and waits until the store has it.
    KelRefPtr<IVMSEvent> Raise(unsigned devId, unsigned code, int state = 1, int source = 1)
    {
        // No ID is set on the new event. Tests look up rows by the ID of the returned object, so
        // they rely on the raise call filling it in.
        auto e = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
        e->SetDevID(devId);
        e->SetEvent(code);
        e->SetCode(state);
        e->SetSrcID(source);
        e->SetChnID(source);
        RealtimeEventStore* store = RealtimeEventStore::Instance();
        // The spy is connected before the event is raised, so a quick arrival is counted too.
        // State 1 is awaited as an insertion, any other state as an update of a row that the store
        // already has; an update without such a row would run into the timeout.
        QSignalSpy arrived(store, state == 1 ? &RealtimeEventStore::EventInserted : &RealtimeEventStore::EventUpdated);
        if (DornERaiseEvent(m_evt, e.Get()) != 0)
            return nullptr;
        // The wait runs the event loop, which lets the arrival be delivered on this thread. A
        // failed raise and a timeout after 20 seconds both return null, so callers check the
        // result before they use it.
        if (!QTest::qWaitFor([&] { return arrived.count() > 0; }, 20000))
            return nullptr;
        return e;
    }

    void SetPriority(unsigned devId, unsigned code, int source, int priority)
    {
        DornECreateDeviceEntries(m_evt, devId);
        auto entry = KelRefPtr<IVMSEventCFG>::Adopt(IVMSEventCFG::CreateObject());
        QCOMPARE(DornEGetConfig(m_evt, devId, IVMSEvent::GetEventID(code, source), entry.Get()), 0);
        entry->SetPriority(priority);
        QCOMPARE(DornEUpdateConfig(m_evt, entry.Get()), 0);
    }

    // Lists the IDs in the order of the page's source model, past the text filter and the paging
    // of its proxy: with 45 events it gives 45 IDs although the table shows 20.
    QList<unsigned> Ids(PageEventRealtime& page)
    {
        QList<unsigned> ids;
        for (int i = 0; i < page.GetEventModel()->GetRowCount(); ++i)
            ids << page.GetEventModel()->GetRowData(i)->GetID();
        return ids;
    }

private slots:
    // Builds the world for all tests in a fixed order: the store and its handle come first, then
    // the application's handle and user, then the event handle, the simulated camera and last the
    // two stored devices that the events refer to.
    void initTestCase()
    {
        qRegisterMetaType<IVMSEvent*>();
        m_store = new DornTestStore();
        QVERIFY(m_store->ok());
        app()->SetServerHandle(m_store->h);
        app()->SetCurrentUser(m_store->user.Get());
        // Set before any page is built, because the state of permission widgets depends on the
        // current rights.
        INFRA::VMSPermWidget::SetCurrentRights({1, 4}, 1);
        m_evt = DornEVTGetHandle(m_store->h);
        // The gate camera is a simulated device on loopback; the hall recorder is only stored.
        DornTest::SetDeviceRecheckInterval(200);
        KelWorldDevice sim;
        sim.name = QStringLiteral("gate");
        // A free port is asked for at run time instead of a fixed one, so that test programs
        // running side by side do not meet on the same port.
        sim.port = DeviceWorldTest::FreePort();
        sim.password = QStringLiteral("alarm-page-1");
        sim.channels = {KelWorldChannel(QStringLiteral("Gate 1")), KelWorldChannel(QStringLiteral("Gate 2"))};
        // The simulator listens before the device is stored, so the device link finds it at its
        // first attempts.
        QCOMPARE(DeviceWorldTest::AddDevice(sim), 0);
        m_simPort = sim.port;
        m_ipc = AddDevice(QStringLiteral("gate"), 0, 1, sim.port, sim.password);
        // The hall recorder gets no password and so stays disabled; nothing has to answer on its
        // port.
        m_nvr = AddDevice(QStringLiteral("hall"), 1, 2, 13);
        QVERIFY(m_ipc && m_nvr && m_ipc != m_nvr);
        // The device link connects in the background, so its state is polled for up to a minute.
        // Later tests open live channels of this camera and need the link to be up.
        QVERIFY(DornTest::WaitDeviceState(m_store->h, m_ipc, 28, 0, 60000));
        QVERIFY(app()->GetFacility());
    }

    void cleanupTestCase()
    {
        // The server and its connection threads end before the program does.
        RealtimeEventStore::Instance()->Clear();
        // The application lets go of the handle before the store behind it is deleted; the other
        // order would leave it holding a handle to a closed store.
        app()->SetServerHandle(nullptr);
        delete m_store;
        m_store = nullptr;
    }

    // Qt Test calls this before each test function and each data row. Rows, the pause flag, the
    // dialog runner and the last notice live in singletons or statics and would otherwise carry
    // over. Resetting the runner matters most: the tests install lambdas that refer to their own
    // local variables, which are gone once the test returns.
    void init()
    {
        RealtimeEventStore::Instance()->Clear();
        RealtimeEventStore::Instance()->SetPaused(false);
        PageEventRealtime::SetDialogRunner({});
        INFRA::NotifierManager::instance()->ResetLast();
    }

    // --- filters ---
    void filterBoxesDecideWhatIsAdded_data()
    {
        // A row switches one box off and offers one event. Two conditions are covered, device type
        // and priority, and an event must pass both. Types 3 and 50 still get in with the box of
        // another type off, and priority 3 gets in with the normal box off.
        QTest::addColumn<QString>("unchecked");
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<int>("priority");
        QTest::addColumn<bool>("added");
        QTest::newRow("DVR off drops UVR") << "m_ChkUVR" << 2 << 2 << false;
        QTest::newRow("DVR off keeps IoT") << "m_ChkUVR" << 3 << 2 << true;
        QTest::newRow("recording servers always") << "m_ChkIPC" << 50 << 2 << true;
        QTest::newRow("IPC off drops IPC") << "m_ChkIPC" << 0 << 1 << false;
        QTest::newRow("urgent off") << "m_ChkUrgent" << 0 << 0 << false;
        QTest::newRow("important off keeps normal") << "m_ChImportant" << 1 << 2 << true;
        QTest::newRow("priority 3 always") << "m_ChkNormal" << 0 << 3 << true;
    }
    void filterBoxesDecideWhatIsAdded()
    {
        QFETCH(QString, unchecked);
        QFETCH(int, deviceType);
        QFETCH(int, priority);
        QFETCH(bool, added);
        PageEventRealtime page;
        // The box is changed before the event is offered, since the filter decides at arrival.
        Check(&page, unchecked.toLatin1().constData())->setChecked(false);
        KelRefPtr<IVMSEvent> e = MakeEvent(9001, 0x3010002, 1, priority, deviceType);
        page.OnSharedEventInserted(e.Get());
        QCOMPARE(page.GetEventModel()->GetRowCount(), added ? 1 : 0);
    }

    void refusedEventsStayOutCopiedOnesComeBack()
    {
        // Raised before the page exists, so this row reaches the page through the copy made at
        // construction and not through a signal.
        KelRefPtr<IVMSEvent> kept = Raise(m_nvr, 0x3010002);
        QVERIFY(kept);
        PageEventRealtime page;
        QCOMPARE(Ids(page), QList<unsigned>{kept->GetID()});
        Check(&page, "m_ChkIPC")->setChecked(false);
        KelRefPtr<IVMSEvent> refused = Raise(m_ipc, 0x3010002);
        QVERIFY(refused);
        // Ticking the box again affects later arrivals; it does not fetch what was refused
        // meanwhile, as the unchanged list shows.
        Check(&page, "m_ChkIPC")->setChecked(true);
        QCOMPARE(Ids(page), QList<unsigned>{kept->GetID()});
        // A page made now copies the store's rows, the refused event among them.
        PageEventRealtime later;
        QCOMPARE(later.GetEventModel()->GetRowCount(), 2);

        // An update that no longer passes takes the row out of the page, not out of the store.
        Check(&page, "m_ChkNormal")->setChecked(false);
        // The update carries the same ID, state 0, priority 2 and device type 1. With the normal
        // box off, priority 2 no longer passes. It is handed to this page alone, so the store
        // still has both of its rows, the kept and the refused one.
        KelRefPtr<IVMSEvent> updated = MakeEvent(kept->GetID(), 0x3010002, 0, 2, 1);
        page.OnSharedEventUpdated(updated.Get());
        QVERIFY(Ids(page).isEmpty());
        QCOMPARE(RealtimeEventStore::Instance()->GetModel()->GetRowCount(), 2);
    }

    void textFilterMatchesEitherWordCaseSensitive()
    {
        // The text is split at blanks and tabs, each word is escaped and wrapped in wildcards, and
        // the words are joined as alternatives. The dot in "a.b" is thus matched literally. Text
        // of nothing but blanks gives an empty pattern.
        QCOMPARE(PageEventRealtime::BuildFilterPattern(QStringLiteral("  gate \t a.b ")),
                 QStringLiteral(".*gate.*|.*a\\.b.*"));
        QCOMPARE(PageEventRealtime::BuildFilterPattern(QStringLiteral("   ")), QString());
        PageEventRealtime page;
        KelRefPtr<IVMSEvent> a = MakeEvent(1);
        a->SetDeviceName(QStringLiteral("North"));
        KelRefPtr<IVMSEvent> b = MakeEvent(2);
        b->SetDeviceName(QStringLiteral("south"));
        KelRefPtr<IVMSEvent> c = MakeEvent(3);
        c->SetDeviceName(QStringLiteral("west"));
        for (IVMSEvent* e : {a.Get(), b.Get(), c.Get()})
            page.OnSharedEventInserted(e);
        // "North west" finds the devices North and west and leaves out south, which makes two
        // rows. The lower-case "north" then finds none, because the device name starts with a
        // capital.
        page.findChild<QLineEdit*>(QStringLiteral("m_EventFilter"))->setText(QStringLiteral("North west"));
        QCOMPARE(page.GetProxy()->rowCount(), 2);
        page.findChild<QLineEdit*>(QStringLiteral("m_EventFilter"))->setText(QStringLiteral("north"));
        QCOMPARE(page.GetProxy()->rowCount(), 0);
    }

    // A burst from the feed past the store's 512 rows: each page keeps exactly the store's rows
    // that its filter accepts, in the store's order, also when the rows that make room are
    // spread over the page's rows (here the urgent ones are filtered out).
    void pageFollowsTheStoreThroughABurst_data()
    {
        // The priorities of the burst are the ID modulo 3, so the 900 events hold 300 each of the
        // priorities 0, 1 and 2. With the newest 512 in the store (389 to 900, less the base of
        // 300000), a page that refuses urgent events, priority 0, keeps 512 - 171 = 341 rows.
        QTest::addColumn<QString>("unchecked");
        QTest::newRow("every row") << QString();
        QTest::newRow("urgent filtered out") << QStringLiteral("m_ChkUrgent");
        QTest::newRow("normal filtered out") << QStringLiteral("m_ChkNormal");
    }
    void pageFollowsTheStoreThroughABurst()
    {
        QFETCH(QString, unchecked);
        RealtimeEventStore* store = RealtimeEventStore::Instance();
        store->Clear();
        PageEventRealtime page;
        if (!unchecked.isEmpty())
            Check(&page, qPrintable(unchecked))->setChecked(false);
        QSignalSpy inserted(store, &RealtimeEventStore::EventInserted);
        // The events are posted from a thread of their own, as a feed outside the UI thread would
        // do it, so the path across threads is exercised as well.
        std::thread worker([this] {
            for (unsigned id = 1; id <= 900; ++id) {
                KelRefPtr<IVMSEvent> e = MakeEvent(300000 + id, 0x3010002, 1, int(id % 3));
                DornTest::PostEvent(m_store->h, e->GetEvent(), e.Get());
            }
        });
        // The UI thread blocks here until all 900 events are posted. Its event loop has not run in
        // between, so the burst is waiting as a whole when the next line starts to process events.
        worker.join();
        // The signal counts insertions, not the rows that remain: 900 are expected although the
        // store ends with 512.
        QTRY_COMPARE_WITH_TIMEOUT(inserted.count(), 900, 30000);
        // The store keeps arrival order; the page shows the newest first.
        QList<unsigned> expected;
        // The expected list is built from the store's rows and the page's own AcceptEvent(), read
        // from the last row to the first. This catches both a row the page failed to drop and one
        // it dropped too early.
        for (int i = store->GetModel()->GetRowCount() - 1; i >= 0; --i) {
            auto* e = static_cast<IVMSEvent*>(store->GetModel()->GetRowData(i));
            if (page.AcceptEvent(e))
                expected << e->GetID();
        }
        QList<unsigned> shown;
        for (int i = 0; i < page.GetEventModel()->GetRowCount(); ++i)
            shown << page.GetEventModel()->GetRowData(i)->GetID();
        QCOMPARE(store->GetModel()->GetRowCount(), RealtimeEventStore::MaxRows);
        QCOMPARE(shown, expected);
        // GetTotalItems() counts over all pages of the proxy, whereas rowCount() would stop at the
        // 20 rows of the current page.
        QCOMPARE(page.GetProxy()->GetTotalItems(), expected.size());
        store->Clear();
    }

    // In one window, the alarm centre's list and the dock's list both change with every block of
    // a burst; the dock's list repaints in a later pass of its own, so the window is not held by
    // both paints at once, and it does show the block.
    void dockListRepaintsInAPassOfItsOwn()
    {
        RealtimeEventStore* store = RealtimeEventStore::Instance();
        store->Clear();
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* centre = new PageEventRealtime(&window);
        // The second argument makes this a page for the dock; the layout calls below give it the
        // compact table that is looked up as "tblquickevent".
        auto* dock = new PageEventRealtime(&window, true);
        dock->SetCompactLayout();
        dock->SetDockMode(true);
        dock->ShowDetailArea(false);
        layout->addWidget(centre);
        layout->addWidget(dock);
        window.resize(1280, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Which pass of the window's repaint each list's rows were painted in.
        struct PassLog : QObject
        {
            // Counts the update requests seen by the filter. Qt sends one to the top-level window
            // for each round of repainting, so paint events logged under the same number were
            // handled in the same round.
            int pass = 0;
            QList<int> centrePasses, dockPasses;
            QWidget *centreView = nullptr, *dockView = nullptr;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() == QEvent::UpdateRequest)
                    ++pass;
                else if (event->type() == QEvent::Paint && watched == centreView)
                    centrePasses << pass;
                else if (event->type() == QEvent::Paint && watched == dockView)
                    dockPasses << pass;
                // Nothing is swallowed: the filter watches the events and lets them go on, so the
                // painting itself is not changed.
                return false;
            }
        } log;
        // Rows are painted on the viewport of a table, not on the table widget, so the paint
        // events have to be watched there.
        log.centreView = centre->findChild<QTableView*>(QStringLiteral("m_EventTable"))->viewport();
        log.dockView = dock->findChild<QTableView*>(QStringLiteral("tblquickevent"))->viewport();
        // The filters go in after the window has been exposed, which keeps most of its first
        // painting out of the log.
        window.installEventFilter(&log);
        log.centreView->installEventFilter(&log);
        log.dockView->installEventFilter(&log);
        QSignalSpy inserted(store, &RealtimeEventStore::EventInserted);
        for (unsigned id = 1; id <= 40; ++id) {
            KelRefPtr<IVMSEvent> e = MakeEvent(400000 + id, 0x3010002, 1, 1);
            DornTest::PostEvent(m_store->h, e->GetEvent(), e.Get());
        }
        QTRY_COMPARE_WITH_TIMEOUT(inserted.count(), 40, 10000);
        // Both lists must have painted at least once, or the comparison of passes below would hold
        // without proving anything, and first() and last() would be called on empty lists.
        QTRY_VERIFY(!log.centrePasses.isEmpty() && !log.dockPasses.isEmpty());
        // Waits until the dock's viewport takes updates again. The further 50 ms leave time for a
        // late paint, so that it is in the log before the passes are compared.
        QTRY_VERIFY(log.dockView->updatesEnabled());
        QTest::qWait(50);
        QCOMPARE(dock->GetEventModel()->GetRowCount(), 40);
        for (int pass : qAsConst(log.dockPasses))
            QVERIFY2(!log.centrePasses.contains(pass), qPrintable(QString::number(pass)));
        // The dock's list shows the block: its last paint came after the last row went in.
        QVERIFY(log.dockPasses.last() >= log.centrePasses.first());
        store->Clear();
    }

    // The event table draws its one-line texts itself, from texts kept across paints: they must
    // come out as the style draws them (same pixels), in a short cell (elided) and selected too.
    void textCellsLookAsTheStyleDrawsThem_data()
    {
        // The rows combine the column width, the selection and word wrap. At 40 pixels "Loading
        // bay north" does not fit: with wrapping off it is cut with an ellipsis, with wrapping on
        // it may be broken into lines, and both ways have to match the style.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("wrap");
        QTest::newRow("wide") << 180 << false << true;
        QTest::newRow("wide, selected") << 180 << true << true;
        QTest::newRow("short, wrapping view") << 40 << false << true;
        QTest::newRow("short: elided") << 40 << false << false;
        QTest::newRow("short, selected: elided") << 40 << true << false;
    }
    void textCellsLookAsTheStyleDrawsThem()
    {
        QFETCH(int, width);
        QFETCH(bool, selected);
        QFETCH(bool, wrap);
        EventModel model;
        KelRefPtr<IVMSEvent> e = MakeEvent(7);
        e->SetDeviceName(QStringLiteral("Loading bay north"));
        model.OnInsert(e.Get());
        // Draws the same model through a fresh view, either with the event table's delegate or
        // with the plain one, and returns the pictures of three columns for four paints, twelve in
        // all. Apart from the delegate both views are set up alike, so a difference in pixels
        // comes from the delegate.
        auto shot = [&](bool own) {
            QTableView view;
            view.setModel(&model);
            QStyledItemDelegate* delegate = own ? static_cast<QStyledItemDelegate*>(new EventDelegate(&view, &view))
                                                : new VMSTableDelegate(&view, &view, true);
            view.setItemDelegate(delegate);
            for (int c = 0; c < model.columnCount(); ++c)
                view.setColumnWidth(c, width);
            view.setWordWrap(wrap);
            // The view is wider than the sum of its columns, so no column is scrolled out and the
            // cells can be cut from the picture.
            view.resize(width * model.columnCount() + 40, 80);
            if (selected)
                view.selectRow(0);
            view.show();
            // Painted several times: a new text is laid out for one paint, one that comes back
            // is kept laid out; both must look the same.
            QList<QImage> cells;
            for (int pass = 0; pass < 4; ++pass) {
                QImage image(view.viewport()->size(), QImage::Format_ARGB32);
                image.fill(Qt::white);
                view.viewport()->render(&image);
                for (int c : {int(EventModel::ColName), int(EventModel::ColStart), int(EventModel::ColDevice)}) {
                    const QRect cell = view.visualRect(model.index(0, c));
                    // QFAIL contains a bare return and does not fit a lambda that returns a list.
                    // The function behind it marks the test as failed and lets the loop go on.
                    if (!image.rect().contains(cell))
                        QTest::qFail("cell outside the view", __FILE__, __LINE__);
                    cells << image.copy(cell);
                }
            }
            return cells;
        };
        const QList<QImage> ours = shot(true);
        const QList<QImage> style = shot(false);
        // The sizes are compared first, because the loop below uses one index for both lists.
        QCOMPARE(ours.size(), style.size());
        // The pictures are stored paint by paint with three cells each, so index 7 is reported as
        // pass 2, cell 1.
        for (int i = 0; i < ours.size(); ++i)
            QVERIFY2(ours[i] == style[i], qPrintable(QStringLiteral("pass %1, cell %2").arg(i / 3).arg(i % 3)));
    }

    // What arrives lands on the first page, above what arrived before: rows copied from the store
    // at construction and rows inserted afterwards alike.
    void newestEventsHeadTheFirstPage()
    {
        RealtimeEventStore* store = RealtimeEventStore::Instance();
        auto early = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        for (unsigned id = 1; id <= 3; ++id)
            early->Add(MakeEvent(id).Get());
        // The three events enter the store as one block, in ascending order. The page built next
        // copies them in reverse, which gives 3, 2, 1.
        store->InsertEvents(early.Get());
        PageEventRealtime page;
        QCOMPARE(Ids(page), (QList<unsigned>{3, 2, 1}));
        // These 42 events go straight to the page and not to the store, so 45 are shown while the
        // store still has three.
        for (unsigned id = 4; id <= 45; ++id)
            page.OnSharedEventInserted(MakeEvent(id).Get());
        // Lets work that the page has posted to itself run before the first page is read.
        QCoreApplication::processEvents();
        VMSPagedFilterModel* proxy = page.GetProxy();
        QCOMPARE(proxy->GetCurrentPage(), 1);
        QCOMPARE(proxy->rowCount(), 20);
        QList<unsigned> firstPage;
        // The rows are read through the proxy and mapped back to the source, so the result is what
        // the operator sees on the first page and not the plain order of the model.
        for (int r = 0; r < proxy->rowCount(); ++r)
            firstPage << page.GetEventModel()->GetRowData(proxy->MapToSourceRow(proxy->index(r, 0)))->GetID();
        QList<unsigned> newest;
        // The first page must hold the IDs 45 down to 26, which are the 20 newest.
        for (unsigned id = 45; id > 25; --id)
            newest << id;
        QCOMPARE(firstPage, newest);
        store->Clear();
    }

    // A click on a row of a later page keeps that page and that event selected while events
    // arrive and change: the selection never lands on a row the operator did not click.
    void clickedEventStaysSelected_data()
    {
        QTest::addColumn<int>("arrivals"); // events that arrive after the click
        QTest::addColumn<bool>("update");  // an earlier event changes (it ends) after the click
        QTest::newRow("an event ends") << 0 << true;
        QTest::newRow("an event arrives") << 1 << false;
        QTest::newRow("many arrive, one ends") << 25 << true;
    }
    void clickedEventStaysSelected()
    {
        QFETCH(int, arrivals);
        QFETCH(bool, update);
        PageEventRealtime page;
        page.resize(1280, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // With the newest first, page 1 shows the IDs 45 to 26 and page 2 shows 25 to 6. Row 3 of
        // page 2, which is clicked below, is therefore event 22.
        for (unsigned id = 1; id <= 45; ++id)
            page.OnSharedEventInserted(MakeEvent(id).Get());
        QCoreApplication::processEvents();
        QTableView* table = page.GetEventTable();
        auto* next = page.findChild<QToolButton*>(QStringLiteral("btnNextPage"));
        QVERIFY(next);
        next->click();
        QCoreApplication::processEvents();
        VMSPagedFilterModel* proxy = page.GetProxy();
        QCOMPARE(proxy->GetCurrentPage(), 2);
        // The index is valid for the moment of the click. Arrivals move the rows, so from here on
        // the event is recognised by its ID.
        const QModelIndex row = proxy->index(3, 2);
        const unsigned clicked = page.GetEventModel()->GetRowData(proxy->MapToSourceRow(row))->GetID();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(row).center());
        QCoreApplication::processEvents();

        // Resolves the selected rows to event IDs at the time of the call, so the same check works
        // before and after rows have moved.
        auto selectedIds = [&] {
            QList<unsigned> ids;
            for (const QModelIndex& index : table->selectionModel()->selectedRows())
                ids << page.GetEventModel()->GetRowData(proxy->MapToSourceRow(index))->GetID();
            return ids;
        };
        QCOMPARE(selectedIds(), QList<unsigned>{clicked});
        // The event that ends is 10 IDs below the clicked one, 12 in this case. It is on the same
        // page but is not the selected row.
        if (update)
            page.OnSharedEventUpdated(MakeEvent(clicked - 10, 0x3010002, 0).Get());
        // The new IDs start at 100, clear of the 45 already present, so they are arrivals and not
        // repeats.
        for (int i = 0; i < arrivals; ++i)
            page.OnSharedEventInserted(MakeEvent(100 + unsigned(i)).Get());
        // The second call gives work that was posted during the first one a chance to run as well.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();

        QCOMPARE(proxy->GetCurrentPage(), 2);
        const QList<unsigned> selected = selectedIds();
        // An empty selection is accepted because the clicked event may have left the page. After
        // 25 arrivals event 22 moves from source row 23 to 48, which is on page 3, while the view
        // stays on page 2. After one arrival it is at source row 24, still on page 2. What may not
        // happen is that another event is selected.
        QVERIFY2(selected.isEmpty() || selected == QList<unsigned>{clicked}, qPrintable(QString::number(selected.value(0))));
        // The current index is kept by the view apart from the selection, so it could land on a
        // wrong row on its own and is checked separately.
        const QModelIndex current = table->currentIndex();
        if (current.isValid())
            QCOMPARE(page.GetEventModel()->GetRowData(proxy->MapToSourceRow(current))->GetID(), clicked);
    }

    void pagesOfTwenty()
    {
        PageEventRealtime page;
        for (unsigned id = 1; id <= 45; ++id)
            page.OnSharedEventInserted(MakeEvent(id).Get());
        // The proxy is asked right after the insertions, without running the event loop, so paging
        // has to be up to date at once. The 45 rows make pages of 20, 20 and 5.
        QCOMPARE(page.GetProxy()->rowCount(), 20);
        QCOMPARE(page.GetProxy()->GetTotalPages(), 3);
    }

    void eventTextForTheDock_data()
    {
        QTest::addColumn<int>("priority");
        QTest::addColumn<QString>("urgency");
        QTest::newRow("normal") << 2 << "K5008_Normal";
        // Priority 3 has no urgency text. The separator before it is written all the same, so
        // receivers that split the text find the same number of fields.
        QTest::newRow("priority 3 ends in six blanks") << 3 << "";
    }
    void eventTextForTheDock()
    {
        QFETCH(int, priority);
        QFETCH(QString, urgency);
        // Built as a page for the dock, whose text line for an arriving event is checked here.
        PageEventRealtime page(nullptr, true);
        QSignalSpy texts(&page, &PageEventRealtime::OnSigEvtData);
        KelRefPtr<IVMSEvent> e = MakeEvent(5, 0x3010002, 1, priority);
        page.OnSharedEventInserted(e.Get());
        QCOMPARE(texts.count(), 1);
        const QString six(6, QLatin1Char(' '));
        // The fields are time, event name, source with device, and urgency, separated by six
        // blanks. The names appear as their text keys because this test loads no translation.
        QCOMPARE(texts[0][0].toString(), EventModel::TimeText(e->GetTimeS()) + six + "K6062_MotionDetection" + six
                                             + "cam 1_gate" + six + urgency);
    }

    // --- check boxes and buttons ---
    void checkAllFollowsTheRows()
    {
        PageEventRealtime page;
        page.OnSharedEventInserted(MakeEvent(1).Get());
        page.OnSharedEventInserted(MakeEvent(2).Get());
        // The unchecked cast relies on the page having installed its own header class on the event
        // table; checkState() does not exist in QHeaderView.
        auto* header = static_cast<INFRA::TableHeaderView*>(page.GetEventTable()->horizontalHeader());
        QSignalSpy checked(&page, &PageEventRealtime::OnSigTableItemChecked);
        page.OnHeaderCheckStateChange(true);
        // The header state is 2 when all rows are ticked, 1 when some are and 0 when none is. The
        // buttons follow a simpler rule: one ticked row is enough to enable them.
        QCOMPARE(header->checkState(), 2);
        QVERIFY(Button(&page, "m_BtnHandle")->isEnabled());
        QVERIFY(Button(&page, "m_BtnBatchHandle")->isEnabled());
        // The tick is changed in the model directly, so the page's slot is called by hand to bring
        // the header and the buttons up to date.
        page.GetEventModel()->SetRowChecked(0, false);
        page.OnTableItemCheckStateChange(page.GetEventTable(), QModelIndex());
        QCOMPARE(header->checkState(), 1);
        QVERIFY(Button(&page, "btnemail")->isEnabled());
        page.GetEventModel()->SetRowChecked(1, false);
        page.OnTableItemCheckStateChange(page.GetEventTable(), QModelIndex());
        QCOMPARE(header->checkState(), 0);
        QVERIFY(!Button(&page, "m_BtnHandle")->isEnabled());
        QVERIFY(!Button(&page, "btnemail")->isEnabled());
        QVERIFY(!Button(&page, "m_BtnBatchHandle")->isEnabled());
        QCOMPARE(checked.last()[0].toInt(), 0);
    }

    // An arriving event's alarm preview asks the event's entry of the event service on a worker:
    // a service that holds its answer does not hold the UI thread, and the preview opens with it.
    void alarmPreviewAsksItsEntryOffTheUiThread()
    {
        const unsigned motion = 0x3010002;
        DornECreateDeviceEntries(m_evt, m_nvr);
        auto entry = KelRefPtr<IVMSEventCFG>::Adopt(IVMSEventCFG::CreateObject());
        // The entry of an event is addressed by device and by an ID made from the group code and
        // the source, here channel 1, the same source that Raise() uses by default.
        QCOMPARE(DornEGetConfig(m_evt, m_nvr, IVMSEvent::GetEventID(EventGroupCode(motion), 1), entry.Get()), 0);
        // Written as device and channel joined by an underscore, the form in which
        // AlarmPreview::OpenChannels() takes its channels. Here it names channel 1 of the hall
        // recorder.
        entry->SetAlarmPreview(QByteArray::number(m_nvr).append("_1").constData());
        QCOMPARE(DornEUpdateConfig(m_evt, entry.Get()), 0);
        // Takes the preview out of the entry on every way out of the test, also when a check
        // returns early; otherwise later events of this device would still carry it. The guard is
        // declared after the entry and so runs while the entry is alive.
        auto restore = qScopeGuard([&] {
            entry->SetAlarmPreview("");
            DornEUpdateConfig(m_evt, entry.Get());
        });
        PageEventRealtime page;
        page.OnAlarmPreview(true);
        // Set just before the raise, after this test's own read of the entry, so that the call
        // that is held is the one made for the arriving event.
        DornTest::HoldNext("DornEGetConfig", 3000);
        UiLatencyProbe probe;
        // The measurement covers the raise, the arrival and the start of the lookup. A lookup made
        // on the UI thread would show up as a gap close to the length of the hold.
        probe.Start();
        QVERIFY(Raise(m_nvr, motion));
        // One held call proves that the lookup has really started. Without this wait a short
        // measurement could also mean that nothing had been asked yet.
        QTRY_COMPARE_WITH_TIMEOUT(DornTest::HeldCalls(), 1, 20000);
        const qint64 worst = probe.Stop();
        QVERIFY2(worst < 200, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(worst)));
        DornTest::ReleaseHolds();
        QTRY_COMPARE_WITH_TIMEOUT(EventDetailLoad::Running(), 0, 20000);
        AlarmPreview* preview = nullptr;
        // The page does not hand out the window it opens, so the visible top-level widgets are
        // searched until one of them is an AlarmPreview. The assignment inside the condition keeps
        // the pointer for the check that follows.
        QTRY_VERIFY_WITH_TIMEOUT((preview = [] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* p = qobject_cast<AlarmPreview*>(w); p && p->isVisible())
                    return p;
            }
            return static_cast<AlarmPreview*>(nullptr);
        }()) != nullptr, 20000);
        QCOMPARE(preview->GetChannels(), (QList<QPair<int, int>>{{int(m_nvr), 1}}));
        page.OnAlarmPreview(false);
    }

    // --- notes ---
    void singleNoteTravelsDoubledShowsAsTyped()
    {
        KelRefPtr<IVMSEvent> e = Raise(m_ipc, 0x3030008);
        QVERIFY(e);
        PageEventRealtime page;
        QList<bool> batches;
        // Stands in for the modal dialog, which would wait for an operator. It records whether the
        // single or the batch form was opened, fills in the note and returns 1, which the page
        // takes as confirmed.
        PageEventRealtime::SetDialogRunner([&](EventHandleMsgWidget* dialog, int) {
            batches << dialog->IsBatch();
            dialog->SetNotes(QStringLiteral("it's the cat"));
            return 1;
        });
        // With no row ticked, the page handles the current row, so one has to be set.
        page.GetEventTable()->setCurrentIndex(page.GetProxy()->index(0, 1));
        // The note goes to the event's server on a worker: a server that holds its answer does
        // not hold the UI thread, and the note shows with the answer.
        DornTest::HoldNext("DornEAddNote", 3000);
        QElapsedTimer clock;
        clock.start();
        // Returns while the request is still held by the service; the time taken is the cost of
        // the dialog runner and of starting the worker.
        page.OnEventHandle();
        const qint64 handleMs = clock.elapsed();
        QVERIFY2(handleMs < 100, qPrintable(QStringLiteral("the note held the UI thread %1 ms").arg(handleMs)));
        // Waits until the request has reached the service, so that the pending state below is
        // looked at while the answer is really outstanding.
        QTRY_COMPARE_WITH_TIMEOUT(DornTest::HeldCalls(), 1, 20000);
        QVERIFY(page.NotePending());
        // The note is not shown in advance: the list stays empty until the service has answered,
        // so a failed request leaves nothing to take back.
        QCOMPARE(page.GetNoteModel()->GetRowCount(), 0);
        DornTest::ReleaseHolds();
        QTRY_VERIFY_WITH_TIMEOUT(!page.NotePending(), 20000);
        QCOMPARE(batches, QList<bool>{false});
        QCOMPARE(page.GetNoteModel()->GetRowCount(), 1);
        QCOMPARE(page.GetNoteModel()->index(0, 3).data().toString(), QStringLiteral("it's the cat"));
        QCOMPARE(page.GetEventModel()->index(0, EventModel::ColHandled).data().toInt(), 1);
        // What the service stored reads back as typed (the doubling is undone there).
        page.LoadNotes(0);
        QTRY_VERIFY_WITH_TIMEOUT(!page.DetailPending(), 20000);
        QCOMPARE(page.GetNoteModel()->index(0, 3).data().toString(), QStringLiteral("it's the cat"));
        auto logs = DornTestLogs(m_store->h, 11);
        QVERIFY(logs->GetCount() > 0);
        // The newest log entry is the last one in the list, and it has to be the one that this
        // note produced.
        QCOMPARE(static_cast<IVMSDataLOG*>(logs->GetDataByIndex(logs->GetCount() - 1))->GetOperation(), 7);

        // With a row ticked, the handle button opens the batch dialog.
        batches.clear();
        page.GetEventModel()->SetRowChecked(0, true);
        // Returning 0 leaves the dialog without confirming, so no further note is sent; this part
        // is about which form is opened.
        PageEventRealtime::SetDialogRunner([&](EventHandleMsgWidget* dialog, int) {
            batches << dialog->IsBatch();
            return 0;
        });
        page.OnEventHandle();
        QCOMPARE(batches, QList<bool>{true});
    }

    void batchNotesPerEventServer()
    {
        // The two events belong to different event servers, since the gate camera is on server 1
        // and the hall recorder on server 2. The batch is sent as one request for each server.
        KelRefPtr<IVMSEvent> a = Raise(m_ipc, 0x3010002, 1, 2);
        KelRefPtr<IVMSEvent> b = Raise(m_nvr, 0x3010002, 1, 2);
        QVERIFY(a && b);
        PageEventRealtime page;
        // An event the service does not know, on server 1: that server's note fails.
        KelRefPtr<IVMSEvent> unknown = MakeEvent(777777);
        unknown->SetEVTDeviceID(1);
        page.OnSharedEventInserted(unknown.Get());
        page.GetEventModel()->SetAllItemCheckState(true);
        QList<double> progress;
        // With two servers a step is half of the work, which gives 50 and then 100. The failed
        // server counts as done too, so the progress reaches its end.
        connect(&page, &PageEventRealtime::OnSigBatchHandlePercent, this, [&](double p) { progress << p; });
        page.GetBatchDialog()->SetNotes(QStringLiteral("checked"));
        page.OnEventBatchHandleConfirmed();
        // The batch runs in the background; the handle button being enabled again marks its end,
        // and the results are read after that.
        QTRY_VERIFY_WITH_TIMEOUT(Button(&page, "m_BtnBatchHandle")->isEnabled(), 20000);
        QCOMPARE(progress, (QList<double>{50.0, 100.0}));
        // A server's events succeed or fail together. The unknown event spoils the request to
        // server 1, so the known event there stays unhandled as well, and the one on server 2 is
        // the single ID left.
        QCOMPARE(page.GetHandledIds(), std::set<unsigned>{b->GetID()});
        // Rows are looked up by ID because the newest event is at the top and every insertion
        // moves the others.
        const int rowB = page.GetEventModel()->FindDataByID(b->GetID());
        const int rowA = page.GetEventModel()->FindDataByID(a->GetID());
        QCOMPARE(page.GetEventModel()->index(rowB, EventModel::ColHandled).data().toInt(), 1);
        QCOMPARE(page.GetEventModel()->index(rowA, EventModel::ColHandled).data().toInt(), 0);
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K4712_Success"));
    }

    void batchLeavesOutEventsWithManyNotes()
    {
        PageEventRealtime page;
        KelRefPtr<IVMSEvent> many = MakeEvent(5);
        // An event with 21 notes is too full for another one and is left out of the batch.
        many->SetNoteNum(21);
        KelRefPtr<IVMSEvent> twenty = MakeEvent(6);
        twenty->SetNoteNum(20);
        page.OnSharedEventInserted(many.Get());
        page.GetEventModel()->SetAllItemCheckState(true);
        // Other tests write to the same log, so the count is taken first and the entry is
        // recognised by the growth of one.
        const int logs = DornTestLogs(m_store->h, 11)->GetCount();
        QList<double> progress;
        connect(&page, &PageEventRealtime::OnSigBatchHandlePercent, this, [&](double p) { progress << p; });
        page.OnEventBatchHandleConfirmed();
        QTRY_VERIFY_WITH_TIMEOUT(Button(&page, "m_BtnBatchHandle")->isEnabled(), 20000);
        // The one ticked event was left out, so no server is asked and no progress is reported.
        // The attempt is logged and ends with the failure notice all the same.
        QVERIFY(progress.isEmpty());
        QCOMPARE(DornTestLogs(m_store->h, 11)->GetCount(), logs + 1);
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().title, QStringLiteral("K4711_Fail"));
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().kind, 1);
    }

    // --- sound switch and row actions ---
    void soundSwitchFollowsTheManager()
    {
        PageEventRealtime page;
        auto* manager = qobject_cast<VMSFacility*>(app()->GetFacility())->GetManager();
        QCheckBox* sound = Check(&page, "btnclosesound");
        // Despite its object name the box is ticked while sound is on. Its state mirrors bit 0 of
        // the manager's GetFunc().
        QVERIFY(sound->isChecked());
        page.OnStopAudio();
        QCOMPARE(manager->GetFunc() & 1, 0);
        QVERIFY(!sound->isChecked());
        // The second call switches the sound back on. The manager belongs to the application and
        // outlives this page, so the test leaves the bit as it was for the tests after it.
        page.OnStopAudio();
        QCOMPARE(manager->GetFunc() & 1, 1);
        QVERIFY(sound->isChecked());
        manager->Stop();
    }

    void rowActionsRunTheRecordingOperations()
    {
        PageEventRealtime page;
        page.OnSharedEventInserted(MakeEvent(3).Get());
        // The event's channel is in no group: the playback stops there without a message.
        page.OnActionTriggered(page.GetEventTable(), page.GetProxy()->index(0, EventModel::ColAction), 0);
        QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), 0);
        // An invalid index has no event behind it; the action has to end quietly instead of
        // reading a row.
        page.OnActionTriggered(page.GetEventTable(), QModelIndex(), 1);
        QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), 0);
    }

    // --- popup ---
    void popupGrowsAndShrinks()
    {
        // The popup is a single instance. It is torn down and made anew, so that cells left by an
        // earlier test do not count here.
        AlarmPopup::DestroyInstance();
        AlarmPopup::CreateInstance(nullptr);
        auto* popup = qobject_cast<AlarmPopup*>(AlarmPopup::GetInstance());
        QVERIFY(popup);
        Dorn::PopupOption option;
        option.enabled = true;
        // Ten minutes are far longer than the test runs, so no cell closes by its own timer and
        // ExpireCell() decides when that happens.
        option.closeSeconds = 600;
        for (int c = 1; c <= 4; ++c)
            option.channels.append({m_ipc, c});
        option.channels.append({m_nvr, 1});
        popup->SetOptionSource([&option] { return option; });
        QList<int> counts;
        const QList<QPair<unsigned, int>> order{{m_ipc, 1}, {m_ipc, 2}, {m_ipc, 3}, {m_ipc, 4}, {m_nvr, 1}};
        for (const auto& key : order) {
            KelRefPtr<IVMSEvent> e = MakeEvent(1, 0x3010002, 1, 2, 0, key.first);
            e->SetChnID(key.second);
            AlarmPopup::Process(popup, e.Get());
            counts << popup->GetCellCount();
        }
        // The grid grows in squares: one channel takes a grid of 1, two to four channels a grid of
        // 4, and the fifth a grid of 9. GetCellCount() is the size of the grid, not the number of
        // channels shown.
        QCOMPARE(counts, (QList<int>{1, 4, 4, 4, 9}));
        QCOMPARE(popup->GetCellKey(4), qMakePair(int(m_nvr), 1));
        QVERIFY(popup->isVisible());

        // An alarm of a shown channel restarts its cell: it becomes the newest.
        KelRefPtr<IVMSEvent> again = MakeEvent(2, 0x3010002, 1, 2, 0, m_ipc);
        again->SetChnID(1);
        AlarmPopup::Process(popup, again.Get());
        // The list holds cell numbers from the oldest use to the newest. Cell 0 moves to the end
        // while the channels stay in their cells.
        QCOMPARE(popup->GetUseOrder(), (QList<int>{1, 2, 3, 4, 0}));
        // A channel not selected is ignored.
        KelRefPtr<IVMSEvent> other = MakeEvent(3, 0x3010002, 1, 2, 0, m_nvr);
        other->SetChnID(3);
        AlarmPopup::Process(popup, other.Get());
        QCOMPARE(popup->GetUseOrder().size(), 5);

        // Timers run out one after another: the count follows the cells in use and the cells left
        // move to the first positions in the order of their use.
        popup->ExpireCell(0);
        QCOMPARE(popup->GetCellCount(), 4);
        QCOMPARE(popup->GetCellKey(0), qMakePair(int(m_ipc), 2));
        QCOMPARE(popup->GetCellKey(3), qMakePair(int(m_nvr), 1));
        QCOMPARE(popup->GetUseOrder(), (QList<int>{0, 1, 2, 3}));
        QList<int> shrink;
        // The oldest cell is closed three times. That leaves three, two and then one channel, so
        // the grid stays at 4 twice before it drops to 1, with the hall recorder left in cell 0.
        for (int i = 0; i < 3; ++i) {
            popup->ExpireCell(popup->GetUseOrder().first());
            shrink << popup->GetCellCount();
        }
        QCOMPARE(shrink, (QList<int>{4, 4, 1}));
        QCOMPARE(popup->GetCellKey(0), qMakePair(int(m_nvr), 1));
        // Escape does more than hide the window: it also frees the last cell, so the use order is
        // empty afterwards.
        QTest::keyClick(popup, Qt::Key_Escape);
        QVERIFY(popup->isHidden());
        QVERIFY(popup->GetUseOrder().isEmpty());
        AlarmPopup::DestroyInstance();
    }

    // A locked one-cell popup hands its cell to the newest alarm. When that alarm's device cannot
    // be read, the cell is left closed: the old channel does not play on under the new key.
    void popupCellOfUnreadableDeviceStaysClosed()
    {
        AlarmPopup::DestroyInstance();
        AlarmPopup::CreateInstance(nullptr);
        // The popup reads this test's option, to its end: the option is made first, so that it
        // outlives the popup, which goes with the test, also when a check fails.
        Dorn::PopupOption option;
        struct PopupEnd
        {
            ~PopupEnd() { AlarmPopup::DestroyInstance(); }
        } popupEnd;
        auto* popup = qobject_cast<AlarmPopup*>(AlarmPopup::GetInstance());
        QVERIFY(popup);
        const unsigned gone = 987654; // no such device in the store
        option.enabled = true;
        // Locking holds the popup at one cell. The second alarm then has to take over the cell in
        // use, where an unlocked popup would add one.
        option.locked = true;
        option.closeSeconds = 600;
        option.channels.append({m_ipc, 1});
        option.channels.append({gone, 1});
        popup->SetOptionSource([&option] { return option; });
        QCOMPARE(popup->GetCellCount(), 1);

        KelRefPtr<IVMSEvent> first = MakeEvent(1, 0x3010002, 1, 2, 0, m_ipc);
        first->SetChnID(1);
        AlarmPopup::Process(popup, first.Get());
        // The pointer is kept across the second alarm on purpose, so that the checks below look at
        // the very cell that played the first channel.
        INFRA::VideoGrid* cell = popup->GetPanel()->GetIndexGrid(0, false);
        QVERIFY(cell && cell->GetGridData());
        QCOMPARE(unsigned(cell->GetGridData()->GetDevID()), m_ipc);
        QVERIFY(!cell->GetUrl().isEmpty());

        KelRefPtr<IVMSEvent> second = MakeEvent(2, 0x3010002, 1, 2, 0, gone);
        second->SetChnID(1);
        AlarmPopup::Process(popup, second.Get());
        QCOMPARE(popup->GetCellCount(), 1);
        // The key already names the new device although nothing is shown for it; the cell's data
        // and its playback have to be gone as well.
        QCOMPARE(popup->GetCellKey(0), qMakePair(int(gone), 1));
        QVERIFY(!cell->GetGridData());
        QVERIFY(!cell->IsPlaying());
        // The simulator is asked as well as the cell, since a stream could run on unseen. Both
        // streams of the channel are added up, whichever one the cell had opened, and the wait
        // allows for the session being closed in the background.
        QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(QStringLiteral("127.0.0.1"), m_simPort, 1, 0) +
                                      DeviceWorldTest::StreamSessions(QStringLiteral("127.0.0.1"), m_simPort, 1, 1),
                                  0, 20000);
    }

    // Each cell of the popup names the channel it shows, also after the cells move up when
    // others close; a freed cell names nothing.
    void popupCellsShowTheirChannelNames()
    {
        AlarmPopup::DestroyInstance();
        AlarmPopup::CreateInstance(nullptr);
        Dorn::PopupOption option;
        struct PopupEnd
        {
            ~PopupEnd() { AlarmPopup::DestroyInstance(); }
        } popupEnd;
        auto* popup = qobject_cast<AlarmPopup*>(AlarmPopup::GetInstance());
        QVERIFY(popup);
        option.enabled = true;
        option.closeSeconds = 600;
        option.channels = {{m_ipc, 1}, {m_ipc, 2}};
        popup->SetOptionSource([&option] { return option; });
        QStringList names;
        for (int c = 1; c <= 2; ++c) {
            // The expected names are read from the store, so they do not depend on how the
            // simulated channels are called.
            auto chn = KelRefPtr<IVMSDataCHN>::Adopt(DornQueryChanByIDX(m_store->h, m_ipc, c));
            QVERIFY(chn);
            names << chn->GetChnName();
        }
        // With equal or empty names a mix-up between the two cells could not be noticed.
        QVERIFY(!names[0].isEmpty() && names[0] != names[1]);
        // Looks for the label among the direct children of the cell, so labels deeper inside it
        // are not mistaken for the name. Null means that the cell or its label does not exist.
        const auto nameOf = [popup](int cell) -> QLabel* {
            INFRA::VideoGrid* grid = popup->GetPanel()->GetIndexGrid(cell, false);
            return grid ? grid->findChild<QLabel*>(QStringLiteral("nameItem"), Qt::FindDirectChildrenOnly) : nullptr;
        };
        for (int c = 1; c <= 2; ++c) {
            KelRefPtr<IVMSEvent> e = MakeEvent(c, 0x3010002, 1, 2, 0, m_ipc);
            e->SetChnID(c);
            AlarmPopup::Process(popup, e.Get());
        }
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        // Two channels take a grid of four, so the cells 2 and 3 are free and one of them can be
        // checked for showing no name.
        QCOMPARE(popup->GetCellCount(), 4);
        for (int cell = 0; cell < 2; ++cell) {
            // The cells in use are the ones on show.
            QVERIFY(popup->GetPanel()->GetIndexGrid(cell)->isVisible());
            QLabel* name = nameOf(cell);
            QVERIFY2(name, "the cell shows no name");
            // Once the window has laid its cells out.
            QTRY_COMPARE_WITH_TIMEOUT(name->text(), names[cell], 20000);
            QVERIFY(name->isVisible());
            // Inside its cell, in the corner.
            QVERIFY(popup->GetPanel()->GetIndexGrid(cell)->rect().contains(name->geometry()));
        }
        // A free cell may either have no label yet or have a hidden one; both count as naming
        // nothing.
        QVERIFY(!nameOf(2) || !nameOf(2)->isVisible());
        const QString out = qEnvironmentVariable("DORN_SCREENSHOT_DIR");
        QVERIFY(popup->grab().save((out.isEmpty() ? QDir::tempPath() : out) + QStringLiteral("/alarmpopup.png")));

        // The first channel's time runs out: the second moves to cell 0 and takes its name along.
        popup->ExpireCell(0);
        QCOMPARE(popup->GetCellCount(), 1);
        QCOMPARE(popup->GetCellKey(0), qMakePair(int(m_ipc), 2));
        QVERIFY(nameOf(0));
        QCOMPARE(nameOf(0)->text(), names[1]);
        // The last channel closes too. isHidden() is asked because isVisible() is also false when
        // merely the window around the label is closed.
        popup->ExpireCell(0);
        QVERIFY(nameOf(0)->isHidden());
    }

    void popupFedOnlyFromTheDock()
    {
        AlarmPopup::DestroyInstance();
        AlarmPopup::CreateInstance(nullptr);
        auto* popup = qobject_cast<AlarmPopup*>(AlarmPopup::GetInstance());
        Dorn::PopupOption option;
        option.enabled = true;
        option.channels.append({m_ipc, 1});
        popup->SetOptionSource([&option] { return option; });
        KelRefPtr<IVMSEvent> e = MakeEvent(1, 0x3010002, 1, 2, 0, m_ipc);
        {
            // The page ends with its block, so the alarm centre's page is gone before the dock's
            // page gets the same event.
            PageEventRealtime centre(nullptr, false);
            centre.OnSharedEventInserted(e.Get());
            QVERIFY(popup->GetUseOrder().isEmpty());
        }
        {
            PageEventRealtime dock(nullptr, true);
            // The same event and the same option now open a cell, so the flag given to the
            // constructor makes the difference.
            dock.OnSharedEventInserted(e.Get());
            QCOMPARE(popup->GetUseOrder().size(), 1);
        }
        AlarmPopup::DestroyInstance();
    }

    // --- alarm preview ---
    void previewWindowKeepsCellsThatStay()
    {
        AlarmPreview preview;
        QCOMPARE(preview.size(), QSize(400, 300));
        // The text lists device and channel pairs separated by commas; the second argument is not
        // part of what is checked here.
        preview.OpenChannels(QStringLiteral("%1_3").arg(m_ipc), QStringLiteral("t"));
        QCOMPARE(preview.GetPanel()->GetGridLayout().GetGridCount(), 1);
        QCOMPARE(preview.GetChannels(), (QList<QPair<int, int>>{{int(m_ipc), 3}}));
        preview.OpenChannels(QStringLiteral("%1_3,%2_1").arg(m_ipc).arg(m_nvr), QStringLiteral("t"));
        // The address of cell 0 is remembered while the second channel is exchanged below. An
        // unchanged address shows that the first cell kept its source.
        const QByteArray kept = preview.GetPanel()->GetIndexGrid(0)->GetUrl();
        preview.OpenChannels(QStringLiteral("%1_3,%1_4").arg(m_ipc), QStringLiteral("t"));
        QCOMPARE(preview.GetPanel()->GetGridLayout().GetGridCount(), 4);
        QCOMPARE(preview.GetPanel()->GetIndexGrid(0)->GetUrl(), kept);
        QCOMPARE(preview.GetChannels().at(1), qMakePair(int(m_ipc), 4));
        // Malformed entries are skipped; only the first four count.
        preview.OpenChannels(QStringLiteral("12,1_2_3,%1_1,%1_2,%1_3").arg(m_ipc), QStringLiteral("t"));
        // "12" has no channel and "1_2_3" has one part too many. Both still count towards the four
        // entries that are read, so the fifth entry, channel 3, is dropped and two channels
        // remain.
        QCOMPARE(preview.GetChannels(), (QList<QPair<int, int>>{{int(m_ipc), 1}, {int(m_ipc), 2}}));
        // An empty list closes the cells and goes back to a single one.
        preview.OpenChannels(QString(), QStringLiteral("t"));
        QCOMPARE(preview.GetPanel()->GetGridLayout().GetGridCount(), 1);
        QVERIFY(preview.GetChannels().isEmpty());
    }

    // --- alarm centre ---
    void alarmCentreTabsAndScreenshot()
    {
        ShippedEnglish shipped;
        QVERIFY(shipped.loaded);
        ShippedPictures pictures;
        QVERIFY(pictures.loaded);
        // The picture is drawn and encoded in memory, so the test needs no image file.
        QImage image(320, 180, QImage::Format_RGB32);
        image.fill(QColor(200, 40, 40));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        auto face = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
        face->SetDevID(m_ipc);
        face->SetEvent(0x3030008);
        face->SetCode(1);
        face->SetSrcID(1);
        face->SetChnID(1);
        QSignalSpy arrived(RealtimeEventStore::Instance(), &RealtimeEventStore::EventInserted);
        // Raised directly because Raise() takes no picture. As there, the spy is connected first.
        QCOMPARE(DornERaiseEvent(m_evt, face.Get(), jpeg), 0);
        QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 1, 20000);
        KelRefPtr<IVMSEvent> alarm = Raise(m_nvr, 0x2000001, 1, 513);
        KelRefPtr<IVMSEvent> motion = Raise(m_ipc, 0x3010002, 1, 2);
        QVERIFY(alarm && motion);
        PageEventCenter centre(107);
        auto* realtime = qobject_cast<PageEventRealtime*>(centre.GetTabPage(0));
        QVERIFY(realtime);
        QCOMPARE(centre.GetTabPage(1)->objectName(), QStringLiteral("PageEventSearch"));
        QCOMPARE(centre.GetTabPage(1)->GetId(), 109);
        QCOMPARE(realtime->GetEventModel()->GetRowCount(), 3);
        centre.resize(1280, 720);
        // Loaded before it is shown, so the window comes up with its pages in place for the
        // picture taken later.
        centre.Load();
        centre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&centre));
        // The row is found by ID and mapped through the proxy: the face event arrived first and
        // two later events were placed above it.
        const int faceRow = realtime->GetProxy()->mapFromSource(
            realtime->GetEventModel()->index(realtime->GetEventModel()->FindDataByID(face->GetID()), 1)).row();
        const QModelIndex index = realtime->GetProxy()->index(faceRow, 1);
        realtime->GetEventTable()->setCurrentIndex(index);
        // Setting the current index does not stand for a click, so the click handler is called as
        // well; it starts the loading of the details.
        realtime->OnEventRowClicked(index);
        // The picture and the notes come from the event's server, on a worker.
        QTRY_VERIFY_WITH_TIMEOUT(!realtime->DetailPending(), 20000);
        QCoreApplication::processEvents();
        // The face event's picture, and the event's name and icon in the detail line.
        QVERIFY(realtime->findChild<PagePicView*>(QStringLiteral("m_PicWidget"))->HasPicture());
        // The real text instead of a text key shows that the shipped translation is in use.
        QCOMPARE(realtime->findChild<QLabel*>(QStringLiteral("m_LblEvtName"))->text(), QStringLiteral("Face Recognition"));
        // The row's channel plays live in the preview cell.
        QCOMPARE(realtime->GetPreviewDevice(), m_ipc);
        QCOMPARE(realtime->GetPreviewChannel(), 1);
        const QImage shot = centre.grab().toImage();
        QCOMPARE(shot.size(), QSize(1280, 720));
        const QString out = qEnvironmentVariable("DORN_SCREENSHOT_DIR");
        QVERIFY(shot.save((out.isEmpty() ? QDir::tempPath() : out) + QStringLiteral("/alarmcentre.png")));
        // Collects the texts that do not fit their widgets in the shipped language; a failure
        // names them, separated by bars.
        const QStringList cut = CutTexts(&centre);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('|'))));
        // The translator applies to the whole application, and other tests compare plain text
        // keys.
        qApp->removeTranslator(&shipped.translator);
    }
};

int main(int argc, char** argv)
{
    // Set before the application object is constructed, because Qt chooses its platform plugin
    // there; this way the test runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterEventCenterModule();
    CVMSApplication app(argc, argv);
    // Declared after the application, so it is destroyed first, while the application still
    // exists.
    TestAlarmPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_alarm_page.moc"
