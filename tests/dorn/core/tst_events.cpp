// Application events, the dispatcher, the quiet-time trigger, the built-in tables and the
// stand-alone start-up steps.

#include "support/ShotDir.h"
#include "core/AppStartup.h"
#include "dorn/ShippedStyleSheet.h"
#include "core/DornDispatcher.h"
#include "core/DornSplash.h"
#include "core/MyNativeFilter.h"
#include "core/TaskRun.h"
#include "core/VMSAppEvent.h"
#include "core/VMSBuiltinTables.h"

#include <SightCore/VMSDataTypes.h>
#include <SightInfra/CLoginDlg.h>
#include <SightInfra/Customization.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QDir>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include "dorn/TextsWhole.h"

namespace {

// Records what reaches a dispatcher's handlers.
class Probe : public DornDispatcher
{
public:
    Probe(const QString& name, const QSet<int>& deps, bool late = false) : DornDispatcher(name, deps, late) {}
    QList<int> appEvents;
    QList<QSet<int>> initCategories;
    int changes = 0;
    int resets = 0;
    int serverReady = 0;
    std::function<void()> onInit;

    // This handler and the next two only record and do not call the base class. The reset and init
    // handlers below do pass the event on, so that the base class's own handling still takes
    // place.
    int OnAppEvent(VMSAppEvent* e) override { appEvents << e->GetType(); return 0; }
    int OnServerReady(VMSAppEvent*) override { ++serverReady; return 0; }
    int OnDataChangeEvent(VMSAppEvent*) override { ++changes; return 0; }
    int OnDataResetEvent(VMSAppEvent* e) override { ++resets; return DornDispatcher::OnDataResetEvent(e); }
    int OnDataInitEvent(VMSAppEvent* e) override
    {
        // The ids are recorded and the hook is run before the base class handles the event, so
        // `onInit` sees the dispatcher as it is when its turn comes.
        initCategories << e->GetIds();
        if (onInit)
            onInit();
        return DornDispatcher::OnDataInitEvent(e);
    }
};

// Catches the application events posted to the application object.
class PostedEvents : public QObject
{
public:
    // A filter on the application object sees the events of every object in the main thread, so
    // eventFilter() has to compare the receiver with qApp.
    PostedEvents() { qApp->installEventFilter(this); }
    ~PostedEvents() override { qApp->removeEventFilter(this); }
    QList<int> types;
    int Count(int type) const { return types.count(type); }
    void Drain()
    {
        // Only events addressed to the application object are delivered; those of other objects
        // stay in the queue.
        QCoreApplication::sendPostedEvents(qApp);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == qApp && VMSAppEvent::IsAppEventType(e->type())) {
            types << e->type();
            // Returning true keeps the event from going any further, so an AllInitialised event is
            // counted without having further effects in the test.
            return true;
        }
        return false;
    }
};

void dispatch(int type, const QSet<int>& categories, int code = 0, DornDispatcher* target = nullptr,
              IVMSData* payload = nullptr)
{
    VMSAppEvent e(type, target);
    // Replaces the system id that a new event starts with.
    e.SetIds(categories);
    e.SetCode(code);
    e.SetData(payload);
    // Routing is done directly and is finished on return. Only what the dispatcher itself posts,
    // such as AllInitialised, still has to be fetched with PostedEvents::Drain().
    DornDispatcher::Dispatch(&e);
}

} // namespace

class TestEvents : public QObject
{
    Q_OBJECT

private slots:
    // --- application events ---
    void newEventIsSystem()
    {
        VMSAppEvent e(VMSAppEventType::ServerAttached);
        QCOMPARE(e.GetSingleId(), 0x7FFF);
        // An event that is given no ids belongs to the system category, so senders of system
        // events need not set one.
        QVERIFY(e.HasId(0x7FFF));
        QCOMPARE(e.GetCode(), 0);
        QVERIFY(!e.GetData());
    }

    void singleId_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<int>("single");
        QTest::newRow("empty") << QList<int>{} << 0;
        QTest::newRow("one") << QList<int>{3} << 3;
        QTest::newRow("two") << QList<int>{3, 5} << 0;
    }
    void singleId()
    {
        QFETCH(QList<int>, ids);
        QFETCH(int, single);
        VMSAppEvent e(VMSAppEventType::DataChanged);
        e.SetIds(QSet<int>(ids.begin(), ids.end()));
        // A single id exists only when the set holds exactly one; both no ids and several give 0.
        // The dispatcher's rule for changes in two categories can be seen in
        // changesReachOnlyInitialisedDependants.
        QCOMPARE(e.GetSingleId(), single);
    }

    void fromEventRange_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("accepted");
        // The four rows stand on both sides of each end of the range: 2000 and 2013 belong to it,
        // 1999 and 2014 do not.
        QTest::newRow("1999") << 1999 << false;
        QTest::newRow("2000") << 2000 << true;
        QTest::newRow("2013") << 2013 << true;
        QTest::newRow("2014") << 2014 << false;
    }
    void fromEventRange()
    {
        QFETCH(int, type);
        QFETCH(bool, accepted);
        if (accepted) {
            VMSAppEvent e(type);
            QCOMPARE(VMSAppEvent::FromEvent(&e), &e);
        } else {
            // Outside the range a plain QEvent is used, since FromEvent must turn it down by its
            // type number alone.
            QEvent e(static_cast<QEvent::Type>(type));
            QVERIFY(!VMSAppEvent::FromEvent(&e));
        }
    }

    void cloneOwnsItsReferences()
    {
        IVMSDataDEV* dev = IVMSDataDEV::CreateObject();
        IVMSDataCHN* second = IVMSDataCHN::CreateObject();
        // The target address is a mere marker and is never dereferenced. It only has to be
        // non-null, so that the check on the clone shows that the target is not copied.
        auto* e = new VMSAppEvent(VMSAppEventType::DataChanged, reinterpret_cast<DornDispatcher*>(0x1));
        e->SetId(1);
        e->SetCode(2);
        e->SetData(dev, second, 77, 5);
        // One reference from CreateObject and one held by the event. The clone takes a third;
        // deleting the original brings the count to 2 and deleting the clone to 1.
        QCOMPARE(dev->GetRef(), 2);
        VMSAppEvent* clone = e->Clone();
        QCOMPARE(dev->GetRef(), 3);
        QCOMPARE(second->GetRef(), 3);
        delete e;
        QCOMPARE(dev->GetRef(), 2);
        QCOMPARE(clone->GetData(), static_cast<IVMSData*>(dev));
        QCOMPARE(clone->GetCode(), 2);
        QCOMPARE(clone->GetSingleId(), 1);
        // The clone keeps ids, code and both objects, but the value 77 and the extra 5 fall back
        // to 0.
        QCOMPARE(clone->GetValue(), quint64(0));
        QCOMPARE(clone->GetExtra(), 0);
        QVERIFY(!clone->GetTarget());
        delete clone;
        QCOMPARE(dev->GetRef(), 1);
        QCOMPARE(second->GetRef(), 1);
        dev->Release();
        second->Release();
        delete new VMSAppEvent(VMSAppEventType::ServerAttached); // null payload: nothing released
    }

    // --- dispatcher ---
    void twoPassInitAndSingle2001()
    {
        PostedEvents posted;
        // The set of ready categories is shared by all dispatchers and outlives a case. Each case
        // that marks categories ready therefore uses numbers of its own, here 103 and 105, so that
        // nothing is ready from an earlier one.
        Probe a("A", {103});
        Probe b("B", {103, 105});
        dispatch(VMSAppEventType::CategoryReady, {103});
        // A has all it needs but still waits: the dispatchers are initialised together, once the
        // dependencies of all of them are ready.
        QVERIFY(!a.IsInitialised());
        QVERIFY(!b.IsInitialised());
        dispatch(VMSAppEventType::CategoryReady, {105});
        QVERIFY(a.IsInitialised());
        QVERIFY(b.IsInitialised());
        QVERIFY(!a.IsDataPending());
        // The init event lists the ready categories that this dispatcher depends on. value(0)
        // gives an empty set if no init event came, so the check fails instead of reading past the
        // end.
        QCOMPARE(b.initCategories.value(0), (QSet<int>{103, 105}));
        posted.Drain();
        // Two dispatchers were initialised, yet the closing event is posted once for the whole
        // cycle.
        QCOMPARE(posted.Count(VMSAppEventType::AllInitialised), 1);
    }

    void lateDispatcherFollowsInSecondPass()
    {
        QStringList order;
        // The late dispatcher is created first, so the order of creation cannot explain why A is
        // initialised before it. Its category 210 never becomes ready and does not hold up the
        // cycle.
        Probe late("L", {210}, true);
        Probe early("A", {203});
        late.onInit = [&] { order << "L"; };
        early.onInit = [&] { order << "A"; };
        dispatch(VMSAppEventType::CategoryReady, {203});
        QCOMPARE(order, (QStringList{"A", "L"}));
        QCOMPARE(late.initCategories.value(0), QSet<int>{}); // its own category is not ready
    }

    void noDependenciesInitialisedByFirstCompleteCycle()
    {
        Probe free("Free", {});
        // Nobody depends on 301. The event only starts a check, and with no dependency open the
        // cycle is complete at once.
        dispatch(VMSAppEventType::CategoryReady, {301});
        QVERIFY(free.IsInitialised());
    }

    void changesReachOnlyInitialisedDependants()
    {
        Probe dep("Dep", {403});
        Probe other("Other", {405});
        dispatch(VMSAppEventType::CategoryReady, {403, 405});
        dispatch(VMSAppEventType::DataChanged, {403});
        QCOMPARE(dep.changes, 1);
        QCOMPARE(other.changes, 0);
        // With two ids the event has no single category, so it reaches not even the dispatchers
        // that depend on one of them.
        dispatch(VMSAppEventType::DataChanged, {403, 405}); // two categories: nobody
        QCOMPARE(dep.changes, 1);
        QCOMPARE(other.changes, 0);

        // Category 403 is already ready, but this dispatcher was registered after the cycle. Until
        // it has been initialised it must not be told of changes to data it has not loaded.
        Probe late("Newcomer", {403});
        dispatch(VMSAppEventType::DataChanged, {403});
        QCOMPARE(late.changes, 0); // not initialised until the next complete cycle
    }

    void resetAndReinitialise()
    {
        PostedEvents posted;
        Probe dep("Dep", {503});
        Probe other("Other", {});
        dispatch(VMSAppEventType::CategoryReady, {503});
        posted.Drain();
        // Forgets the event of the first cycle, so that the count of 1 at the end stands for the
        // second one alone.
        posted.types.clear();
        dispatch(VMSAppEventType::CategoryReset, {503}, 16);
        QCOMPARE(dep.resets, 1);
        QCOMPARE(other.resets, 0);
        QVERIFY(!dep.IsInitialised());
        QVERIFY(dep.IsDataPending());
        // A reset touches only the dispatchers that depend on the category; the others keep their
        // state.
        QVERIFY(other.IsInitialised());
        // The category leaves the ready set, so a later ready event is needed before the
        // dispatcher can be initialised again. The application's own mark is different:
        // IsCategorySynced stays true after a reset.
        QVERIFY(!DornDispatcher::GetReadySet().contains(503));
        dispatch(VMSAppEventType::CategoryReady, {503});
        QVERIFY(dep.IsInitialised());
        posted.Drain();
        QCOMPARE(posted.Count(VMSAppEventType::AllInitialised), 1);
    }

    void targetAndSubscriptions()
    {
        Probe a("A", {});
        Probe b("B", {});
        b.SetSubscriptions({VMSAppEventType::ConnectionLost});
        // An event with a target goes to that dispatcher alone.
        dispatch(VMSAppEventType::CurrentUserChanged, {0x7FFF}, 0, &a);
        QCOMPARE(a.appEvents, QList<int>{VMSAppEventType::CurrentUserChanged});
        QVERIFY(b.appEvents.isEmpty());
        dispatch(VMSAppEventType::CurrentUserChanged, {0x7FFF});
        dispatch(VMSAppEventType::ConnectionLost, {0x7FFF});
        // Once a dispatcher has subscriptions it gets only those types. A has none and gets every
        // type.
        QCOMPARE(b.appEvents, QList<int>{VMSAppEventType::ConnectionLost});
        // The targeted event and the two sent to all make three.
        QCOMPARE(a.appEvents.size(), 3);
        dispatch(VMSAppEventType::ServerAttached, {0x7FFF});
        // ServerAttached arrives through a handler of its own, OnServerReady.
        QCOMPARE(a.serverReady, 1);
    }

    void initLateOnlyForLateDispatchers()
    {
        Probe late("L", {999}, true);
        Probe early("E", {998});
        dispatch(VMSAppEventType::InitLate, {0x7FFF});
        // InitLate does not look at readiness: 999 was never marked ready. The early dispatcher is
        // left out although it is waiting as well.
        QVERIFY(late.IsInitialised());
        QVERIFY(!early.IsInitialised());
    }

    void registryChangesDuringRouting()
    {
        auto* victim = new Probe("Victim", {});
        Probe killer("Killer", {});
        Probe* created = nullptr;
        killer.SetSubscriptions({VMSAppEventType::ConnectionLost});
        // Whichever comes first in the walk, the victim must not be called once deleted.
        struct Killer : DornDispatcher
        {
            // Both pointers are taken by reference, so the handler can clear the test's own
            // variable after deleting the victim, and the test can see what was created.
            Killer(Probe*& v, Probe*& c) : DornDispatcher("K"), victim(v), created(c) {}
            Probe*& victim;
            Probe*& created;
            int OnAppEvent(VMSAppEvent*) override
            {
                delete victim;
                victim = nullptr;
                // Creates at most one new dispatcher, even if the handler were called again.
                if (!created)
                    created = new Probe("Created", {});
                return 0;
            }
        } k(victim, created);
        dispatch(VMSAppEventType::ConnectionLost, {0x7FFF});
        QVERIFY(!victim);
        QVERIFY(created);
        QVERIFY(created->appEvents.isEmpty()); // not part of the walk it was created in
        delete created;
    }

    void registerNullFails()
    {
        Probe a("A", {1});
        QCOMPARE(a.Register(nullptr, {2}), -1);
        // A failed registration leaves the old dependencies as they were. A successful one
        // replaces them instead of adding to them: {1} becomes {2, 3}.
        QCOMPARE(a.GetDependencies(), QSet<int>{1});
        QCOMPARE(a.Register(&a, {2, 3}), 0);
        QCOMPARE(a.GetDependencies(), (QSet<int>{2, 3}));
    }

    // --- quiet-time trigger ---
    void taskRunOneSignalAfterQuiet()
    {
        TaskRun run;
        QSignalSpy spy(&run, &TaskRun::SignalDoTask);
        QElapsedTimer clock;
        clock.start();
        run.Trigger();
        QVERIFY(spy.wait(3000));
        QVERIFY(clock.elapsed() >= TaskRun::QuietMs);
        // Waits a little longer after the signal to catch a second one that should not come.
        QTest::qWait(300);
        QCOMPARE(spy.count(), 1);
        QVERIFY(!run.IsPending());
    }

    void taskRunBurstFoldsIntoOne()
    {
        TaskRun run;
        QSignalSpy spy(&run, &TaskRun::SignalDoTask);
        QElapsedTimer sinceLast;
        // Gaps well inside the quiet time, so a loaded machine does not stretch one past it.
        for (int i = 0; i < 8; ++i) {
            run.Trigger();
            // Restarted after each trigger, so the check at the end measures the quiet time from
            // the last trigger, not from the first.
            sinceLast.start();
            // Eight triggers 50 ms apart make a burst of about 400 ms. Each one has to start the
            // quiet time afresh, and no signal may come in between.
            QTest::qWait(50);
            QCOMPARE(spy.count(), 0);
        }
        QVERIFY(spy.wait(3000));
        QVERIFY(sinceLast.elapsed() >= TaskRun::QuietMs);
        QCOMPARE(spy.count(), 1);
    }

    void taskRunSilentWithoutTrigger()
    {
        TaskRun run;
        QSignalSpy spy(&run, &TaskRun::SignalDoTask);
        // Creating the object must not start the quiet time by itself.
        QTest::qWait(700);
        QCOMPARE(spy.count(), 0);
    }

    // --- built-in tables ---
    void protocolTables()
    {
        const auto& protocols = VMSBuiltinTables::DeviceProtocols();
        // QMap returns its keys sorted, so the comparison does not depend on the order in which
        // the table was filled.
        QCOMPARE(protocols.keys(), (QList<int>{1, 2, 3}));
        QCOMPARE(protocols.value(2), QString("onvif"));
        QCOMPARE(protocols.value(3), QString("RTSP"));
        const auto& transports = VMSBuiltinTables::ProtocolTransports();
        // The lists are compared in order, 20 before 18 before 24. Both protocols use the same
        // numbers and differ only in the names.
        const QList<QPair<int, QString>> onvif{{20, "RTP/TCP"}, {18, "RTP/UDP"}, {24, "RTP/MULTICAST"}};
        const QList<QPair<int, QString>> rtsp{{20, "TCP"}, {18, "UDP"}, {24, "MULTICAST"}};
        QCOMPARE(transports.value(2), onvif);
        QCOMPARE(transports.value(3), rtsp);
        QCOMPARE(VMSBuiltinTables::WeekdayKeys().first(), QString("K3749_Monday"));
        // The week starts with Monday, so Sunday comes last although its key has the lower number.
        QCOMPARE(VMSBuiltinTables::WeekdayKeys().last(), QString("K3748_Sunday"));
        QCOMPARE(VMSBuiltinTables::WeekdayKeys().size(), 7);
        // Valid days run from 0 to 6; the first number beyond them gives an empty text, not an
        // error.
        QVERIFY(VMSBuiltinTables::WeekdayName(7).isEmpty());
    }

    void customProtocolNameAppliedOnce()
    {
        QVERIFY(VMSBuiltinTables::ApplyCustomProtocolName("Private"));
        // The name can be set once per process. A second call returns false and changes nothing,
        // and as the tables are shared, the new name stays for the cases that follow.
        QVERIFY(!VMSBuiltinTables::ApplyCustomProtocolName("Other"));
        QCOMPARE(VMSBuiltinTables::DeviceProtocols().value(1), QString("Private"));
        // The name is changed in both tables, as the text of protocol 1 and as that of its first
        // transport. The other protocols keep theirs.
        QCOMPARE(VMSBuiltinTables::ProtocolTransports().value(1).first(), qMakePair(1, QString("Private")));
        QCOMPARE(VMSBuiltinTables::ProtocolTransports().value(2).first().second, QString("RTP/TCP"));
    }

    // --- start-up steps ---
    void styleSheetPlaceholders_data()
    {
        QTest::addColumn<QString>("defaultQss");
        QTest::addColumn<QString>("pictureQss");
        QTest::addColumn<QString>("expected");
        // The # signs on both sides are part of the placeholder and are replaced with it. The
        // colour is written with its alpha first, so an opaque 10 20 30 becomes #ff102030.
        QTest::newRow("replaced") << "a{color:#UX_FONT#}" << "" << "a{color:#ff102030}";
        // The picture sheet is added behind the default sheet as it is; placeholders are replaced
        // only in the default one.
        QTest::newRow("picture kept") << "" << "b{color:#UX_FONT#}" << "b{color:#UX_FONT#}";
        QTest::newRow("case-sensitive") << "a{color:#ux_font#}" << "" << "a{color:#ux_font#}";
        QTest::newRow("unknown key") << "a{color:#UX_Nope#}" << "" << "a{color:#UX_Nope#}";
        QTest::newRow("every occurrence") << "#UX_FONT##UX_FONT#" << "" << "#ff102030#ff102030";
        // An alpha of 128 is 80 in hexadecimal, which gives #80ffffff.
        QTest::newRow("alpha") << "a{c:#UX_Glass#}" << "p" << "a{c:#80ffffff}p";
    }
    void styleSheetPlaceholders()
    {
        QFETCH(QString, defaultQss);
        QFETCH(QString, pictureQss);
        QFETCH(QString, expected);
        const QMap<QString, QColor> colors{{"UX_FONT", QColor(0x10, 0x20, 0x30)}, {"UX_Glass", QColor(255, 255, 255, 128)}};
        QCOMPARE(BuildAppStyleSheet(defaultQss, pictureQss, colors), expected);
    }

    // The shipped style sheet with the shipped colours: every placeholder is known, Qt accepts
    // the sheet, and the login dialog renders in the window colour.
    void shippedStyleSheetRenders()
    {
        const QString sheet = ShippedStyleSheet();
        QVERIFY2(!sheet.isEmpty(), "no shipped style sheet in the program folder");
        // On failure the message shows 40 characters from the first placeholder left over, which
        // names the missing colour.
        QVERIFY2(!sheet.contains("#UX_"), qPrintable(sheet.mid(sheet.indexOf("#UX_"), 40)));

        qApp->setStyleSheet(sheet);
        CLoginDlg dialog;
        dialog.resize(420, 300);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QImage shot = dialog.grab().toImage();
        const QTemporaryDir dir;
        QVERIFY(shot.save(dir.filePath("login.png")));
        VERIFY_TEXTS_WHOLE(&dialog);
        const INFRA::Customization custom(QDir(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")).filePath("custom.ini"));
        // The point lies near the lower left corner, where only the background is drawn. name()
        // leaves out the alpha, so only red, green and blue are compared.
        QCOMPARE(shot.pixelColor(2, shot.height() - 3).name(), custom.GetUxColor("UX_WindowBackground").name());
        qApp->setStyleSheet(QString());
    }

    // A tree under the shipped style sheet: the check box of a checked row stands apart from
    // the selection colour when the row is selected, and an unselected checked box keeps the
    // highlight fill.
    void checkedBoxOnASelectedRowShows()
    {
        const QString sheet = ShippedStyleSheet();
        QVERIFY2(!sheet.isEmpty(), "no shipped style sheet in the program folder");
        qApp->setStyleSheet(sheet);
        // The style sheet belongs to the application. The guard takes it off even when a check
        // returns early, so the other cases start without it.
        auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        const INFRA::Customization custom(QDir(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")).filePath("custom.ini"));
        const QColor highlight = custom.GetUxColor("UX_Highlight");
        QVERIFY(highlight.isValid());

        QTreeWidget tree;
        tree.setHeaderHidden(true);
        tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
        QList<QTreeWidgetItem*> rows;
        // Three rows: checked and selected, unchecked and selected, checked and not selected.
        for (Qt::CheckState state : {Qt::Checked, Qt::Unchecked, Qt::Checked}) {
            auto* item = new QTreeWidgetItem(&tree);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, state);
            rows << item;
        }
        rows[0]->setSelected(true);
        rows[1]->setSelected(true);
        tree.resize(200, 120);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        // visualItemRect gives viewport coordinates, so the viewport is grabbed and not the whole
        // tree; the rectangles then fit the picture directly.
        const QImage shot = tree.viewport()->grab().toImage();
        QVERIFY(shot.save(ShotPath(QStringLiteral("tree-checked-selected.png"))));

        // Pixels of a row's left part that are far from the highlight colour: the visible parts
        // of its check box (the rows carry no text).
        auto apart = [&](QTreeWidgetItem* item) {
            // Only the left 40 pixels count, which is where the box is drawn.
            const QRect row = tree.visualItemRect(item).intersected(QRect(0, 0, 40, shot.height()));
            int n = 0;
            for (int y = row.top(); y <= row.bottom(); ++y) {
                for (int x = row.left(); x <= row.right(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    // The distance is the sum over the three channels. A colour that differs by 40
                    // in each gives 120 and is not counted, one that differs by 41 gives 123 and
                    // is. Slight blending at the edges thus does not count.
                    const int d = qAbs(c.red() - highlight.red()) + qAbs(c.green() - highlight.green())
                                  + qAbs(c.blue() - highlight.blue());
                    n += d > 120 ? 1 : 0;
                }
            }
            return n;
        };
        // A filled 13 x 13 box: far more than its outline.
        QVERIFY2(apart(rows[0]) > 100, qPrintable(QString::number(apart(rows[0]))));
        // The unchecked selected box stays apart too, and differs from the checked one.
        QVERIFY2(apart(rows[1]) > 100, qPrintable(QString::number(apart(rows[1]))));
        // Both boxes are compared at the same offset from the corner of their own row, so the
        // different height of the rows in the picture does not matter. One differing pixel is
        // enough.
        const QPoint box0 = tree.visualItemRect(rows[0]).topLeft(), box1 = tree.visualItemRect(rows[1]).topLeft();
        bool differ = false;
        for (int y = 0; y < tree.visualItemRect(rows[0]).height() && !differ; ++y)
            for (int x = 0; x < 40 && !differ; ++x)
                differ = shot.pixel(box0 + QPoint(x, y)) != shot.pixel(box1 + QPoint(x, y));
        QVERIFY(differ);
        // Unselected, a checked box keeps its highlight fill.
        const QRect row2 = tree.visualItemRect(rows[2]).intersected(QRect(0, 0, 40, shot.height()));
        int filled = 0;
        for (int y = row2.top(); y <= row2.bottom(); ++y)
            for (int x = row2.left(); x <= row2.right(); ++x)
                filled += shot.pixelColor(x, y) == highlight ? 1 : 0;
        // A full 13 x 13 box has 169 pixels and its outline only 48, so more than 100 exact
        // matches mean that the box is filled.
        QVERIFY2(filled > 100, qPrintable(QString::number(filled)));
    }

    void splashImageByLanguage()
    {
        QCOMPARE(SplashImageFor("chinese"), QString(":res/default/image/splash-cn.png"));
        QCOMPARE(SplashImageFor("english"), QString(":res/default/image/splash-other.png"));
        // The language name is compared exactly; any other spelling gets the general image.
        QCOMPARE(SplashImageFor("Chinese"), QString(":res/default/image/splash-other.png"));
        // The text is centred and rounded down: (400 - 101) / 2 is 149. The height fits four
        // fifths of the image: 240 of 300, and 240 again for 301, where 240.8 is rounded down.
        QCOMPARE(DornSplash::MessageOrigin(QSize(400, 300), 101), QPoint(149, 240));
        QCOMPARE(DornSplash::MessageOrigin(QSize(401, 301), 100), QPoint(150, 240));
    }

    void nativeFilterSwallowsAccessibilityQueries()
    {
        // Laid out like the start of a Windows MSG, since the filter receives only a raw pointer
        // and reads the message number from it.
        struct Msg { void* hwnd; unsigned message; unsigned long long w, l; } msg{nullptr, 61, 0, 0};
        MyNativeFilter filter;
        long result = 0;
        QVERIFY(filter.nativeEventFilter("windows_generic_MSG", &msg, &result));
        msg.message = 15;
        QVERIFY(!filter.nativeEventFilter("windows_generic_MSG", &msg, &result));
        QVERIFY(!filter.nativeEventFilter("xcb_generic_event_t", &msg, &result));
    }

    void configurationImportTakesOnlySettings()
    {
        QTemporaryDir program;
        QDir dir(program.path());
        QVERIFY(dir.mkpath("TempBak/sub"));
        auto write = [&](const QString& rel, const QByteArray& data) {
            QFile f(dir.filePath(rel));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(data);
        };
        // A harmless settings file lies beside the programs, to show that it is not imported
        // either when the folder is refused.
        write("TempBak/PageConfig.ini", "[a]\nb=1\n");
        write("TempBak/SightClient", "#!/bin/sh\n");
        QFile::setPermissions(dir.filePath("TempBak/SightClient"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        write("TempBak/libDornClient.so", "ELF");
        // The program already installed has the same name as the one in the folder and must keep
        // its content.
        write("SightClient", "original");
        // A "TempBak" that holds programs (and that no finished import made) is refused whole.
        QCOMPARE(ApplyConfigurationImport(program.path()), -1);
        // The folder is removed even though nothing was taken from it, so the next start does not
        // find it again.
        QVERIFY(!dir.exists("TempBak"));
        QVERIFY(!QFile::exists(dir.filePath("PageConfig.ini")));
        QVERIFY(!QFile::exists(dir.filePath("libDornClient.so")));
        QFile original(dir.filePath("SightClient"));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(original.readAll(), QByteArray("original"));
    }
};

// The application object here is a plain QApplication, so no server notices are involved and the
// cases drive the dispatcher through dispatch().
QTEST_MAIN(TestEvents)
#include "tst_events.moc"
