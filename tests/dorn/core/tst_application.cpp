// The application object: notice routing, event delivery rules, login and restart, and the
// pieces that need it (event-feed subscriber, channel lookup, linkage services).

#include "core/CVMSApplication.h"
#include "core/DornDispatcher.h"
#include "core/MessageCenter.h"
#include "core/TalkChannelRef.h"
#include "core/VMSAppEvent.h"
#include "core/VMSMainWindow.h"
#include "eventcenter/IVMSLinkAgeManager.h"
#include "eventcenter/VMSFacility.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <Platform/PlatformHooks.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/CLoginDlg.h>
#include <SightInfra/VMSPermWidget.h>

#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <thread>

namespace {

// The two pointers are kept without taking a reference, so once the event is gone they serve only
// for comparing addresses. A test that checks them holds its own reference to the objects
// meanwhile.
struct Seen
{
    int type;
    QSet<int> ids;
    int code;
    IVMSData* payload;
    IKelRef* second;
};

// Records every application event on its way to the dispatcher.
class TestApp : public CVMSApplication
{
public:
    using CVMSApplication::CVMSApplication;
    QList<Seen> seen;
    bool notify(QObject* receiver, QEvent* event) override
    {
        // The fields are copied before the event is passed on, because Qt deletes a posted event
        // after its delivery. Recording first also means an event is listed whatever the base
        // class then does with it.
        if (VMSAppEvent* e = VMSAppEvent::FromEvent(event))
            seen.append({e->GetType(), e->GetIds(), e->GetCode(), e->GetData(), e->GetSecond()});
        return CVMSApplication::notify(receiver, event);
    }
};

TestApp* app()
{
    // The cast holds because main() builds a TestApp as the application object before any case
    // runs.
    return static_cast<TestApp*>(qApp);
}

QList<Seen> drain()
{
    // Only the record is cleared here, not Qt's queue: an event posted earlier and still waiting
    // is delivered below and shows up in the result. That is why cases call drain() once at the
    // start and ignore what it returns.
    app()->seen.clear();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return app()->seen;
}

void notice(unsigned category, unsigned kind, IVMSData* obj = nullptr, IKelRef* second = nullptr)
{
    // The static callback is called directly, as the client library would call it, on whatever
    // thread runs this function. What it posts is seen only after a drain().
    CVMSApplication::OnServerNotify(app(), VMSNotice::Code(category, kind), nullptr, obj, second);
}

class Widget : public QWidget
{
public:
    int presses = 0;
    int doubleClicks = 0;
    int stateChanges = 0;
protected:
    // The handlers only count and do not call the base class, so the counters tell exactly what
    // got past the application's notify().
    void mouseDoubleClickEvent(QMouseEvent*) override { ++doubleClicks; }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void changeEvent(QEvent* e) override
    {
        if (e->type() == QEvent::WindowStateChange)
            ++stateChanges;
    }
};

// A logged-in embedded store in a temporary folder.
struct Store
{
    QTemporaryDir dir;
    DORN_HANDLE handle = nullptr;
    Store()
    {
        const QByteArray path = dir.filePath("store.db").toUtf8();
        // The order is fixed: the first call fills in the handle, the second creates the account,
        // and the login needs that account to exist.
        QCOMPARE(DornCreateServer(path.constData(), &handle), 0);
        QCOMPARE(DornCreateFirstAdmin(handle, "correct horse"), 0);
        QCOMPARE(DornUserLogin(handle, "admin", "correct horse", nullptr), 0);
    }
    // The destructor body runs before the members are destroyed, so the store is closed before
    // QTemporaryDir removes the folder that holds its file.
    ~Store() { DornDeleteServer(handle); }
};

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        DornInitialize();
        // Right 4 is the one the event feed asks for: with {9} alone MessageCenter::OnEvent
        // returns -1, as droppedWhenDisabledOrWithoutRight shows.
        INFRA::VMSPermWidget::SetCurrentRights({4, 9}, 3);
    }
    void cleanupTestCase() { DornInvalidate(); }
    // The main window applies the current user's rights; each case starts from the event right.
    void init() { INFRA::VMSPermWidget::SetCurrentRights({4, 9}, 3); }

    void noticeRouting_data()
    {
        QTest::addColumn<unsigned>("category");
        QTest::addColumn<unsigned>("kind");
        QTest::addColumn<int>("expectedType"); // 0 = nothing posted
        QTest::addColumn<int>("expectedCode");
        // For the system category, kinds 3 and 5 both become type 2009 with code 0, while 4 and 7
        // post nothing. The reset and synchronised rows instead carry their kind on as the code,
        // 16 and 32.
        QTest::newRow("system data 3") << 0x7FFFu << 3u << 2009 << 0;
        QTest::newRow("system data 5") << 0x7FFFu << 5u << 2009 << 0;
        QTest::newRow("system 4 ignored") << 0x7FFFu << 4u << 0 << 0;
        QTest::newRow("system 7 ignored") << 0x7FFFu << 7u << 0 << 0;
        QTest::newRow("reset") << 5u << 16u << 2004 << 16;
        QTest::newRow("synchronised") << 12u << 32u << 2005 << 32;
        QTest::newRow("unknown kind") << 3u << 7u << 0 << 0;
    }
    void noticeRouting()
    {
        QFETCH(unsigned, category);
        QFETCH(unsigned, kind);
        QFETCH(int, expectedType);
        QFETCH(int, expectedCode);
        drain();
        // CreateObject returns an object with one reference and Adopt takes it over without adding
        // another. The count is therefore 1 here, and any reference taken for the event shows as a
        // higher number until it is released.
        KelRefPtr<IVMSDataDEV> obj = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        KelRefPtr<IVMSDataDEV> second = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        notice(category, kind, obj.Get(), second.Get());
        const QList<Seen> seen = drain();
        if (!expectedType) {
            QVERIFY(seen.isEmpty());
            return;
        }
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].type, expectedType);
        QCOMPARE(seen[0].code, expectedCode);
        // Both objects must arrive as the same pointers, not as copies, with the first as the
        // payload and the second beside it.
        QCOMPARE(seen[0].payload, static_cast<IVMSData*>(obj.Get()));
        QCOMPARE(seen[0].second, static_cast<IKelRef*>(second.Get()));
        // A 2009 event names the system category, the others the category of the notice: the reset
        // row gives {5}, the synchronised row {12}.
        QCOMPARE(seen[0].ids, expectedType == 2009 ? QSet<int>{0x7FFF} : QSet<int>{int(category)});
        QCOMPARE(obj->GetRef(), 1); // the event released its reference
    }

    void changesDroppedUntilCategorySynchronised()
    {
        // This needs category 3 to be still unsynchronised. The application object is shared by
        // all cases and Qt Test runs them in the order they are declared; before this one only
        // category 12 has been synchronised.
        drain();
        notice(3, VMSNotice::Added);
        QVERIFY(drain().isEmpty());
        QVERIFY(!app()->IsCategorySynced(3));
        notice(3, VMSNotice::Synchronised);
        // Checked before any drain(): the mark is set within the callback itself, so the changes
        // that follow at once are let through without waiting for the 2005 event.
        QVERIFY(app()->IsCategorySynced(3));
        notice(3, VMSNotice::Added);
        notice(3, VMSNotice::Removed);
        notice(3, VMSNotice::Changed);
        const QList<Seen> seen = drain();
        // One 2005 event from the synchronisation and three 2006 events from the changes. The
        // change dropped earlier is not kept back and replayed.
        QCOMPARE(seen.size(), 4);
        QCOMPARE(seen[0].type, 2005);
        for (int i = 1; i < 4; ++i) {
            QCOMPARE(seen[i].type, 2006);
            QCOMPARE(seen[i].ids, QSet<int>{3});
            // The codes follow the order of the notices: Added gives 0, Removed 1 and Changed 2,
            // at positions 1, 2 and 3.
            QCOMPARE(seen[i].code, i - 1);
        }
        notice(5, VMSNotice::Synchronised);
        notice(5, VMSNotice::Reset);
        drain();
        QVERIFY(app()->IsCategorySynced(5)); // a reset leaves the category marked
    }

    void connectionLostOnlyInActiveSession()
    {
        drain();
        QVERIFY(!app()->IsSessionActive()); // no login dialog, no handle
        // The same notice kind is dropped here only because no session is active; nothing may be
        // posted for a connection that was never logged in.
        notice(0x7FFF, VMSNotice::ConnectionLost);
        QVERIFY(drain().isEmpty());
    }

    void noticesFromAnotherThread()
    {
        drain();
        std::thread worker([] {
            for (int i = 0; i < 20; ++i)
                notice(0x7FFF, VMSNotice::SystemData);
        });
        // Joining first guarantees that all 20 notices are posted before the drain. The record
        // needs no lock, because the worker only posts and notify() runs later on the main thread.
        worker.join();
        QCOMPARE(drain().size(), 20);
    }

    void currentUserReplacedBeforeItsEvent()
    {
        drain();
        KelRefPtr<IVMSDataUSR> user = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
        user->SetID(7);
        user->SetName("operator");
        notice(0x7FFF, VMSNotice::CurrentUserChanged, user.Get());
        QVERIFY(!app()->GetCurrentUser()); // replaced on the UI thread, not in the callback
        // A dispatcher that asks for the current user from inside the 2007 event. It proves that
        // the user is replaced before the dispatchers are called, so a handler may rely on
        // GetCurrentUser().
        struct Watch : DornDispatcher
        {
            Watch() : DornDispatcher("Watch") { SetSubscriptions({2007}); }
            QString nameAtEvent;
            int OnAppEvent(VMSAppEvent*) override
            {
                IVMSDataUSR* u = CVMSApplication::GetInstance()->GetCurrentUser();
                nameAtEvent = u ? u->GetName() : "none";
                return 0;
            }
        } watch;
        drain();
        QCOMPARE(watch.nameAtEvent, QString("operator"));
        QVERIFY(app()->GetCurrentUser() != user.Get()); // a private copy
        // The count is back to 1, so neither the delivered event nor the application still holds
        // the caller's object.
        QCOMPARE(user->GetRef(), 1);

        // The current user now has id 7, so a notice that brings a user with id 8 must leave it as
        // it is.
        KelRefPtr<IVMSDataUSR> other = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
        other->SetID(8);
        other->SetName("intruder");
        notice(0x7FFF, VMSNotice::CurrentUserChanged, other.Get());
        drain();
        QCOMPARE(app()->GetCurrentUser()->GetName(), QString("operator"));
    }

    void rightDoubleClickSwallowed()
    {
        Widget w;
        w.resize(50, 50);
        w.show();
        QTest::mouseDClick(&w, Qt::RightButton);
        QCOMPARE(w.doubleClicks, 0);
        // The left button is the control: it shows that this widget does count double clicks, so
        // the zero above comes from the application and not from the widget.
        QTest::mouseDClick(&w, Qt::LeftButton);
        QCOMPARE(w.doubleClicks, 1);
    }

    void playWindowStateChangesSwallowed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("delivered");
        QTest::newRow("play window") << "CPlayWindow" << 0;
        QTest::newRow("alarm preview") << "CAlarmPreiviewWindow" << 0;
        QTest::newRow("other") << "SomeWindow" << 1;
    }
    void playWindowStateChangesSwallowed()
    {
        QFETCH(QString, name);
        QFETCH(int, delivered);
        Widget w;
        // All rows use the same widget class and differ in the object name alone, so the name is
        // what decides whether the state change is delivered.
        w.setObjectName(name);
        QEvent change(QEvent::WindowStateChange);
        // sendEvent goes through the application's notify() at once, so the counter can be read
        // straight afterwards.
        QApplication::sendEvent(&w, &change);
        QCOMPARE(w.stateChanges, delivered);
    }

    void escapeLeavesFullScreen()
    {
        // The window made here stays alive and is used by mainWindowShowsWhenAllInitialised, so
        // that case depends on running after this one.
        QVERIFY(app()->CreateMainWindow());
        auto* window = static_cast<VMSMainWindow*>(app()->GetMainWindow());
        struct Catch : QObject
        {
            int hits = 0;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == VMSMainWindow::GetExitFullScreenEventType())
                    ++hits;
                // Returning false lets the event go on to the window; the filter only counts it.
                return false;
            }
        } catcher;
        window->installEventFilter(&catcher);
        QWidget other;
        other.show();
        // The key goes to an unrelated widget on purpose: Escape must reach the main window
        // whichever window of the program has the focus.
        QTest::keyClick(&other, Qt::Key_Escape);
        QCoreApplication::processEvents();
        QCOMPARE(catcher.hits, 1);
        window->removeEventFilter(&catcher);
    }

    void mainWindowShowsWhenAllInitialised()
    {
        auto* window = app()->GetMainWindow();
        QVERIFY(window);
        // Creating the window does not show it. It appears only after the categories its pages
        // depend on have been synchronised.
        QVERIFY(!window->isVisible());
        // The window's module pages wait for their own categories: synchronise them all.
        for (unsigned category = 1; category <= 16; ++category)
            notice(category, VMSNotice::Synchronised);
        // The notices only post events, so the check has to keep the event loop running until the
        // window has handled them.
        QTRY_VERIFY(window->isVisible());
    }

    void loadMetaNeedsHandle()
    {
        app()->SetServerHandle(nullptr);
        QCOMPARE(app()->LoadMeta(), -1);
    }

    void cancelledLoginFails()
    {
        // The timer is set before ShowLogin() because that call returns only once the dialog is
        // closed. It fires inside the dialog's own event loop and rejects it from there.
        QTimer::singleShot(100, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dlg = qobject_cast<CLoginDlg*>(w); dlg && dlg->isVisible())
                    dlg->reject();
        });
        QVERIFY(!app()->ShowLogin());
        QVERIFY(!app()->GetServerHandle());
    }

    void restartEndsLoopWith551AfterPause()
    {
        QElapsedTimer clock;
        clock.start();
        // Restart() has to run while exec() is active, since ending a loop that has not started
        // has no effect. The zero timer makes it the first thing the loop does.
        QTimer::singleShot(0, [] { app()->Restart(); });
        QCOMPARE(QCoreApplication::exec(), CVMSApplication::RestartCode);
        QVERIFY(clock.elapsed() >= 3000);
        QVERIFY(!app()->GetServerHandle());
        QVERIFY(!app()->IsCategorySynced(3)); // teardown forgets the synchronised categories
    }

    // Which local programs are started, from where, given what already runs.
    void localServersStart_data()
    {
        QTest::addColumn<QStringList>("running");
        QTest::addColumn<bool>("installPath");
        QTest::addColumn<QStringList>("expected"); // program names relative to the start folder
        // A running SightServer stops everything, even though SightEvents is not in the list. A
        // running SightEvents only takes itself off the list, and other programs such as bash
        // count for nothing.
        QTest::newRow("server runs") << QStringList{"SightServer"} << true << QStringList{};
        QTest::newRow("events run") << QStringList{"SightEvents"} << true << QStringList{"SightServer"};
        QTest::newRow("nothing runs") << QStringList{"bash"} << true << QStringList{"SightServer", "SightEvents"};
        QTest::newRow("no install path") << QStringList{} << false << QStringList{"SightServer", "SightEvents"};
    }
    void localServersStart()
    {
        QFETCH(QStringList, running);
        QFETCH(bool, installPath);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        // The folder is never created; only the paths built from it are compared.
        const QString install = dir.filePath("install");
        QStringList started; // each start as "program [arguments]"
        // The checks below return early when they fail, so the hooks are reset in a destructor. It
        // is declared after `started` and therefore destroyed before it, which matters because the
        // starter hook holds a reference to that list.
        struct Restore
        {
            ~Restore()
            {
                Platform::SetProcessStarter({});
                Platform::SetProcessLister({});
                Platform::SetRegistryFile(QString());
            }
        } restore;
        Platform::SetRegistryFile(dir.filePath("registry.ini"));
        if (installPath)
            Platform::SetRegistryValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\SightServer", "InstallPath", install);
        Platform::SetProcessLister([running] {
            QList<Platform::ProcessInfo> list;
            qint64 pid = 100;
            for (const QString& name : running)
                list.append({name, pid++});
            return list;
        });
        Platform::SetProcessStarter([&](const QString& program, const QStringList& args, const QString&, qint64*) {
            // Arguments are joined to the program path, so a start with any argument would differ
            // from the bare paths in `wanted`. No real process is started.
            started << (QStringList{program} + args).join(' ');
            return true;
        });
        QCOMPARE(app()->StartLocalServers(), 0);
        // Without the registry value the programs are looked for beside the running executable.
        const QString folder = installPath ? install : QCoreApplication::applicationDirPath();
        QStringList wanted;
        for (const QString& name : expected)
            wanted << QDir(folder).filePath(name);
        // The lists are compared in order, so with nothing running SightServer must be started
        // before SightEvents.
        QCOMPARE(started, wanted);
    }

    // --- event-feed subscriber ---
    void singleModeEmitsEachEventWithReference()
    {
        MessageCenter center(false);
        QSignalSpy spy(&center, &MessageCenter::OnMessage);
        KelRefPtr<IVMSEvent> event = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
        QCOMPARE(MessageCenter::OnEvent(&center, 1, nullptr, event.Get(), nullptr), 0);
        QCOMPARE(spy.count(), 1);
        // One reference belongs to the test and one travels with the signal. The signal carries a
        // plain void*, so the receiver has to release that reference itself, as the next line
        // does.
        QCOMPARE(event->GetRef(), 2);
        static_cast<IVMSData*>(spy.at(0).at(0).value<void*>())->Release();
    }

    void batchOf51DeliveredOnThe51st()
    {
        MessageCenter center(true);
        QList<IVMSList*> batches;
        // `this` as context object makes the lambda run on the main thread even when the signal is
        // emitted on the feeding thread. The list is thus touched by one thread only, and delivery
        // needs the event loop.
        connect(&center, &MessageCenter::OnMessage, this, [&](void* p) { batches << static_cast<IVMSList*>(p); });
        std::thread feed([&] {
            for (int i = 0; i < 51; ++i) {
                KelRefPtr<IVMSEvent> e = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
                MessageCenter::OnEvent(&center, 1, nullptr, e.Get(), nullptr);
            }
        });
        feed.join();
        QTRY_COMPARE(batches.size(), 1);
        // All 51 events arrive in one list, including the one that completed the batch. The
        // receiver owns the list and releases it.
        QCOMPARE(batches[0]->GetCount(), 51);
        for (IVMSList* b : batches)
            b->Release();
    }

    void smallBatchFlushedWhenOld()
    {
        MessageCenter center(true);
        QList<IVMSList*> batches;
        connect(&center, &MessageCenter::OnMessage, this, [&](void* p) { batches << static_cast<IVMSList*>(p); });
        KelRefPtr<IVMSEvent> e = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
        MessageCenter::OnEvent(&center, 1, nullptr, e.Get(), nullptr);
        // The same event is added twice and counts twice, so a batch does not merge duplicates.
        MessageCenter::OnEvent(&center, 1, nullptr, e.Get(), nullptr);
        QCoreApplication::processEvents();
        QVERIFY(batches.isEmpty());
        // No further event arrives: the batch still goes out once it is old enough.
        QTRY_COMPARE_WITH_TIMEOUT(batches.size(), 1, 8000);
        QCOMPARE(batches[0]->GetCount(), 2);
        batches[0]->Release();
        // Releasing the list also gave back the references it held on the event, which leaves only
        // the test's own.
        QCOMPARE(e->GetRef(), 1);
    }

    void droppedWhenDisabledOrWithoutRight()
    {
        MessageCenter center(false);
        QSignalSpy spy(&center, &MessageCenter::OnMessage);
        KelRefPtr<IVMSEvent> e = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
        center.Disable();
        QCOMPARE(MessageCenter::OnEvent(&center, 1, nullptr, e.Get(), nullptr), 0);
        center.Enable();
        INFRA::VMSPermWidget::SetCurrentRights({9}, 3);
        // A missing right gives -1, while a disabled center and a null event both return 0. In
        // none of the three cases is a signal sent or a reference kept.
        QCOMPARE(MessageCenter::OnEvent(&center, 1, nullptr, e.Get(), nullptr), -1);
        // The right is put back first, so that the null event is the only reason left for the next
        // call to deliver nothing.
        INFRA::VMSPermWidget::SetCurrentRights({4, 9}, 3);
        QCOMPARE(MessageCenter::OnEvent(&center, 1, nullptr, nullptr, nullptr), 0);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(e->GetRef(), 1);
    }

    void destroyedWithPartialBatchDeliversNothing()
    {
        KelRefPtr<IVMSEvent> e = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
        int delivered = 0;
        {
            MessageCenter center(true);
            connect(&center, &MessageCenter::OnMessage, this, [&](void*) { ++delivered; });
            MessageCenter::OnEvent(&center, 1, nullptr, e.Get(), nullptr);
            // The second reference belongs to the waiting batch. The center has to give it back
            // when it is destroyed, without sending the partial batch.
            QCOMPARE(e->GetRef(), 2);
        }
        QCOMPARE(e->GetRef(), 1);
        QCOMPARE(delivered, 0);
    }

    void linkageManagerStartsOnceAndStops()
    {
        VMSFacility facility;
        IVMSLinkAgeManager* manager = facility.GetLinkAgeManager();
        QVERIFY(manager);
        facility.Start();
        MessageCenter* first = manager->GetMessageCenter();
        QVERIFY(first && first->IsBatchMode());
        facility.Start();
        // A second Start() keeps the running center; a new one would cut off whatever is connected
        // to the first.
        QCOMPARE(manager->GetMessageCenter(), first);
        QPointer<QObject> service = new QObject;
        manager->AddService(service);
        manager->Stop();
        QVERIFY(!manager->IsStarted());
        // The manager owns the services added to it and deletes them within Stop(), not later
        // through the event loop: the QPointer is already null here.
        QVERIFY(service.isNull());
        manager->Stop(); // nothing runs: still fine
    }

    // --- channel lookup ---
    void channelLookupRules()
    {
        Store store;
        app()->SetServerHandle(store.handle);
        KelRefPtr<IVMSDataDEV> dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName("door");
        QCOMPARE(DornCreateData(store.handle, VMSCategory::Device, dev.Get()), 0);
        KelRefPtr<IVMSDataCHN> chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        // The device must be stored first, because DornCreateData writes the new id into the
        // object and the channel refers to it.
        chn->SetDeviceId(dev->GetID());
        chn->SetChnIndex(2);
        QCOMPARE(DornCreateData(store.handle, VMSCategory::Channel, chn.Get()), 0);

        TalkChannelRef byObject{0, 0, chn->GetID(), 0};
        KelRefPtr<IVMSDataCHN> found = KelRefPtr<IVMSDataCHN>::Adopt(byObject.GetChannel());
        QVERIFY(found);
        QCOMPARE(found->GetID(), chn->GetID());
        // GetChannel hands its caller a reference of its own, which is why each result is adopted
        // and not merely wrapped.
        QCOMPARE(found->GetRef(), 1);

        TalkChannelRef byIndex{0, dev->GetID(), 0, 2};
        found = KelRefPtr<IVMSDataCHN>::Adopt(byIndex.GetChannel());
        QVERIFY(found);
        QCOMPARE(found->GetChnIndex(), 2);

        // Device and index alone would find the channel, as `byIndex` just did. With an unknown
        // object id set there is no falling back to them.
        TalkChannelRef unknownObject{0, dev->GetID(), chn->GetID() + 100, 2};
        QVERIFY(!unknownObject.GetChannel()); // the object id decides alone
        // Index 0 means that no index is given, so a device id alone finds nothing.
        TalkChannelRef noIndex{0, dev->GetID(), 0, 0};
        QVERIFY(!noIndex.GetChannel());
        QVERIFY(!TalkChannelRef{}.GetChannel());
        // The application must let go of the handle before `store` deletes it at the end of the
        // scope.
        app()->SetServerHandle(nullptr);
    }
};

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is constructed, so the variable
    // has to be set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A main() of its own instead of QTEST_MAIN, because the cases need the recording TestApp as
    // qApp.
    TestApp app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_application.moc"
