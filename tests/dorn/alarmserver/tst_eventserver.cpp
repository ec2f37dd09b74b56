// The event-server page: the built-in server, assignments, state refresh, filter and tables.

#include "core/CVMSApplication.h"
#include "dorn/ShippedPictures.h"
#include "core/VMSAppEvent.h"
#include "eventcenter/EventCenterModule.h"
#include "eventcenter/EventDeviceDelegate.h"
#include "eventcenter/EventDeviceModel.h"
#include "eventcenter/EventServerDelegate.h"
#include "eventcenter/EventServerModel.h"
#include "eventcenter/PageEventServerManager.h"
#include "devices/adddevice/AddDeviceDialog.h"
#include "devices/adddevice/AddDeviceWidgetBase.h"
#include "devices/details/DeviceDetailInfo.h"
#include "devices/details/RecordStatusModel.h"
#include "devices/preview/PreviewForm.h"
#include "devices/remoteconfig/RemoteConfigurationDialog.h"

#include <DevSimPorts.h>
#include <DornClient/DornClient.h>
#include <PellEvent/PellEService.h>
#include <Platform/Platform.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/MultiMessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSDelegate.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VMSUtility.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QHeaderView>
#include <QTranslator>
#include <QPainter>
#include <QPointer>
#include <QtTest>

#include <functional>
#include <memory>
#include "dorn/TextsWhole.h"

namespace {

// The cast is unchecked. It holds because main constructs a CVMSApplication before the test
// object, so qApp points to one whenever a case runs.
CVMSApplication* app()
{
    return static_cast<CVMSApplication*>(qApp);
}

// Asks the store for its devices anew on each call and keeps those of type 51, in the order the
// store lists them. Cases lean on that order through first() and last(), so check the size before
// using either.
QList<KelRefPtr<IVMSDataDEV>> EventServers(DORN_HANDLE h)
{
    auto all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVMSObjectAll(h, VMSType::Device, all.Get());
    QList<KelRefPtr<IVMSDataDEV>> servers;
    for (IVMSData* data : all->GetTable()) {
        auto* dev = VMSDataCast<IVMSDataDEV>(data);
        // The list's pointers are only borrowed while the list lives. Retain gives each result its
        // own reference, so the returned servers outlast the local list.
        if (dev && dev->GetType() == 51)
            servers << KelRefPtr<IVMSDataDEV>::Retain(dev);
    }
    return servers;
}

// Upper bound in milliseconds for the polling waits. A wait ends as soon as its condition holds,
// so only a failing case takes the whole time.
constexpr int WaitMs = 20000;

// Runs f on the next modal dialog, whatever its kind, once it shows; a watch that saw none
// stops when it goes out of scope.
struct ModalWatch
{
    // The timer deletes itself once it has seen a dialog. QPointer then turns null, and the
    // destructor's delete does nothing instead of freeing the timer twice.
    QPointer<QTimer> poll;
    ~ModalWatch() { delete poll.data(); }
};

// Call this before the action that opens the dialog. A modal dialog keeps its opener waiting in a
// nested event loop, and the timer fires inside that loop. The function itself returns at once,
// and the watch must stay in scope until the action is done.
void OnNextModal(ModalWatch& watch, std::function<void(QWidget*)> f)
{
    auto* poll = new QTimer(qApp);
    watch.poll = poll;
    // The lambda copies f and the pointer, since it runs after this function has returned. The
    // timer stops before f is called: f may spin the event loop while it waits, and a running
    // timer would then call f again on the same dialog. deleteLater is needed because the timer is
    // still inside its own timeout signal.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, f] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            f(dialog);
        }
    });
    poll->start(10);
}

// Stands in for the browser: keeps the pages it was asked to open.
class BrowserSink : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices finds this slot by the name "open", given as a string in rowDialogs.
    // Renaming it, or changing its QUrl parameter, breaks the link without a compile error.
    void open(const QUrl& url) { opened << url; }
};

} // namespace

// Each case gets an empty store from init, adds the devices it needs, and builds a
// PageEventServerManager on it. What a running client would deliver as events is passed to the
// page by hand, through settle or OnAppEvent. Results are then read from three places: the page's
// models and server box, the last notice shown, and the store itself, where objects are fetched
// again so that the page's own copies cannot hide a missing write.
class TestEventServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    int m_port = 41000;
    int m_localPort = 0; // the local SightEvents' port, held by this process

    // The local SightEvents' event service, in this process on its port.
    struct LocalEvents
    {
        // Declared first so that it is destroyed last. The destructor body stops the service
        // before the members go, so the folder is removed only after the service using it has been
        // stopped.
        QTemporaryDir dir;
        quint16 port;
        PELLE_HANDLE h;
        explicit LocalEvents(int p) : port(quint16(p))
        {
            const QByteArray folder = dir.path().toLocal8Bit();
            h = PellEStart(port, 65535, 1, 0, folder.constData(), folder.constData());
        }
        ~LocalEvents() { PellEStop(port); }
    };
    // Reads the store anew on each call, so it can be polled. Only state 1 counts as online. It
    // also returns false when no server has the local address and port, so a negated check alone
    // does not prove that the server exists.
    bool LocalServerOnline()
    {
        for (const KelRefPtr<IVMSDataDEV>& server : EventServers(h())) {
            if (server->GetAddress() == QLatin1String("127.0.0.1") && server->GetIPPort() == m_localPort)
                return server->IsOnline() == 1;
        }
        return false;
    }

    // Dereferences m_store without a check, so it may be used only after freshStore has built a
    // store and before cleanupTestCase drops it.
    DORN_HANDLE h() const { return m_store->h; }

    // Stores a new device and returns its id, or 0 if the store refuses it, so callers can pass
    // the result straight to QVERIFY. The record is created disabled, unlike the one rowDialogs
    // builds by hand for a device that is really linked.
    unsigned AddDevice(const QString& name, int type, const QString& address = QStringLiteral("127.0.0.1"),
                       int port = 0, bool deletable = true, bool shared = false)
    {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(name);
        dev->SetAddress(address);
        // Port 0 means "take the next free number": two cameras added in a row without a port get,
        // for example, 41001 and 41002. An explicit port such as 8432 leaves the counter alone.
        dev->SetIPPort(port ? port : ++m_port);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(false);
        dev->SetType(type);
        dev->SetEnableDele(deletable);
        dev->SetFromShare(shared);
        if (DornCreateData(h(), VMSCategory::Device, dev.Get()) != 0)
            return 0;
        return dev->GetID();
    }

    // A fresh store for each case: the built-in server's cases start from nothing.
    void freshStore()
    {
        // The application drops its handle before the store behind it is destroyed, so it does not
        // hold a handle to a closed store in between.
        app()->SetServerHandle(nullptr);
        // Resetting first matters: assigning the new store directly would construct it while the
        // old one was still open, and destroy the old one only afterwards.
        m_store.reset();
        m_store = std::make_unique<DornTestStore>();
        QVERIFY(m_store->ok());
        app()->SetServerHandle(h());
        app()->SetCurrentUser(m_store->user.Get());
    }

    // Hands the page what the store announces (the tests run no dispatcher).
    void settle(PageEventServerManager& page, unsigned devId, int kind = 2)
    {
        KelRefPtr<IVMSData> dev = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Device, devId));
        VMSAppEvent event(VMSAppEventType::DataChanged);
        event.SetCode(kind);
        // Kind 2 passes the device twice, as for a changed object. Any other kind passes null as
        // the second object; kind 0 is used for a server that was just added. The device comes
        // fresh from the store, so the page sees what was really saved.
        event.SetData(dev.Get(), kind == 2 ? dev.Get() : nullptr);
        page.OnDataChangeEvent(&event);
    }

    // Sets the checks in the model and not by clicks in the table. Rows are those of the source
    // model, so sorting or filtering the view does not change which ones are checked. A case that
    // needs the page's reaction to a check calls its slot itself.
    void checkAll(PageEventServerManager& page)
    {
        for (int row = 0; row < page.DeviceModel()->GetRowCount(); ++row)
            page.DeviceModel()->SetRowChecked(row, true);
    }

private slots:
    // Runs once, before the first init. The local port must be reserved and written to the
    // settings file here, before any page or store looks up where the local event service listens.
    void initTestCase()
    {
        // A short recheck interval lets changes of device state show up quickly, so the polling
        // waits end early.
        DornTest::SetDeviceRecheckInterval(50);
        PellEInitialize(0);
        m_localPort = DevSimPorts::Reserve();
        QVERIFY(m_localPort > 0);
        // The QSettings object is local, and its destructor writes pending values to the file. The
        // port is therefore on disk when this function returns.
        QSettings events(Platform::SuiteConfigFolder() + QStringLiteral("/SightEvents.ini"), QSettings::IniFormat);
        events.setValue(QStringLiteral("port"), m_localPort);
    }

    // Runs before each data row as well as each plain case. Simulated devices go first, then the
    // store is replaced, and finally the last notice is cleared, so that a notice found at the end
    // of a case was raised by that case.
    void init()
    {
        DeviceWorldTest::Clear();
        freshStore();
        // Some cases narrow the rights or switch to an operator. Setting them again here keeps
        // that from carrying over into the next case.
        INFRA::VMSPermWidget::SetCurrentRights({1, 4, 12}, 1);
        INFRA::NotifierManager::instance()->ResetLast();
    }

    // Same order as in freshStore: the application lets go of the handle before the store behind
    // it is closed.
    void cleanupTestCase()
    {
        app()->SetServerHandle(nullptr);
        m_store.reset();
    }

    // The last column speaks of the first listed server only. A deletable built-in record is
    // expected to become undeletable in place, so the count stays 1. With another undeletable
    // server already present, no local one is added, so the only server is the remote one and the
    // flag is false.
    void builtInServerIsMadeOnce_data()
    {
        QTest::addColumn<int>("existing"); // 0 none, 1 built-in but deletable, 2 another undeletable first
        QTest::addColumn<int>("servers");
        QTest::addColumn<bool>("builtInUndeletable");
        QTest::newRow("fresh system") << 0 << 1 << true;
        QTest::newRow("deletable built-in") << 1 << 1 << true;
        QTest::newRow("other undeletable first") << 2 << 1 << false;
    }
    void builtInServerIsMadeOnce()
    {
        QFETCH(int, existing);
        QFETCH(int, servers);
        QFETCH(bool, builtInUndeletable);
        if (existing == 1)
            QVERIFY(AddDevice(QStringLiteral("Event Server"), 51, QStringLiteral("127.0.0.1"), m_localPort, true));
        if (existing == 2)
            QVERIFY(AddDevice(QStringLiteral("Remote events"), 51, QStringLiteral("127.0.0.2"), 8432, false));
        PageEventServerManager page;
        // Called twice on purpose: the second call has to recognise what the first one left behind
        // and add nothing.
        page.EnsureLocalEventServer();
        page.EnsureLocalEventServer();
        QList<KelRefPtr<IVMSDataDEV>> list = EventServers(h());
        QCOMPARE(list.size(), servers);
        const bool builtIn = list.first()->GetAddress() == QLatin1String("127.0.0.1") && list.first()->GetIPPort() == m_localPort;
        QCOMPARE(builtIn && !list.first()->GetEnableDele(), builtInUndeletable);
        if (existing == 0) {
            QCOMPARE(list.first()->GetName(), QStringLiteral("Event Server"));
            QCOMPARE(list.first()->GetUser(), QStringLiteral("admin"));
            QVERIFY(list.first()->GetPwd().isEmpty());
            QCOMPARE(list.first()->GetProtocal(), QStringLiteral("vesk"));
        }
        // Loaded into the page: listed in the table and the server box, with a greyed delete.
        page.OnDataInitEvent(nullptr);
        QCOMPARE(page.ServerModel()->GetRowCount(), servers);
        QCOMPARE(page.ServerBox()->count(), servers);
        QCOMPARE(page.ServerModel()->index(0, EventServerModel::ColName).data().toString(), list.first()->GetName());
    }

    // The local server's row is the SightEvents program's: online while its service answers on
    // the port of its settings file, offline once it stops; another server's state is its own.
    void localServerFollowsSightEvents()
    {
        // This server is added as deletable, so the page still creates its own local one beside
        // it. With an undeletable server present, as in builtInServerIsMadeOnce, it would not.
        const unsigned remote = AddDevice(QStringLiteral("remote events"), 51, QStringLiteral("127.0.0.2"), 8432);
        QVERIFY(remote);
        PageEventServerManager page;
        page.EnsureLocalEventServer();
        // The management server's own reading of device events does not make it online.
        QCOMPARE(DornEStartDeviceEvents(DornEVTGetHandle(h())), 0);
        // A check that something does not happen needs a fixed wait. Polling for "not online"
        // would pass at once, before a wrong online state had time to arrive.
        QTest::qWait(300);
        QVERIFY(!LocalServerOnline());
        {
            // The service lives as long as this block. Leaving the block stops it, and that is the
            // event the final wait for offline depends on.
            LocalEvents events(m_localPort);
            QVERIFY(events.h);
            QTRY_VERIFY_WITH_TIMEOUT(LocalServerOnline(), WaitMs);
            for (const KelRefPtr<IVMSDataDEV>& server : EventServers(h())) {
                if (server->GetID() == remote)
                    QCOMPARE(server->IsOnline(), 0);
            }
            // The page is loaded only after the store has reported the server online, so the row
            // is built from the new state and needs no change event.
            page.OnDataInitEvent(nullptr);
            // Without this flag the loop would pass even if the local server's row were absent and
            // nothing had been compared.
            bool sawLocal = false;
            for (int row = 0; row < page.ServerModel()->GetRowCount(); ++row) {
                if (page.ServerModel()->index(row, EventServerModel::ColName).data().toString() != QLatin1String("Event Server"))
                    continue;
                sawLocal = true;
                QCOMPARE(page.ServerModel()->index(row, EventServerModel::ColOnline).data().toInt(), 1);
            }
            QVERIFY(sawLocal);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!LocalServerOnline(), WaitMs);
    }

    // The toasts are bare text keys because no translator is installed in this case. In the limit
    // row two cameras are checked against a limit of 1, and the whole assignment is refused, not
    // just the second camera. In the shared row the shared device raises a notice while the two
    // others are still assigned.
    void assignment_data()
    {
        QTest::addColumn<int>("serverKind"); // 0 local (SightEvents running), 1 offline remote, 2 a missing device, 3 local with SightEvents down
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("withShared");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("assigned");
        QTest::newRow("assigned") << 0 << 256 << false << QString() << true;
        QTest::newRow("past the device limit") << 0 << 1 << false << "K5343_AssignExceedMaxDev" << false;
        QTest::newRow("server offline") << 1 << 256 << false << "K10351_Allocatetfailed" << false;
        QTest::newRow("no such server") << 2 << 256 << false << "K5342_AssignServerFail" << false;
        QTest::newRow("shared device skipped") << 0 << 256 << true << "K8682_SharedDeviceNoSupport" << true;
        QTest::newRow("local server not running") << 3 << 256 << false << "K10351_Allocatetfailed" << false;
    }
    void assignment()
    {
        QFETCH(int, serverKind);
        QFETCH(int, limit);
        QFETCH(bool, withShared);
        QFETCH(QString, toast);
        QFETCH(bool, assigned);
        const unsigned cam1 = AddDevice(QStringLiteral("cam one"), 0);
        const unsigned cam2 = AddDevice(QStringLiteral("cam two"), 1);
        if (withShared)
            QVERIFY(AddDevice(QStringLiteral("shared cam"), 0, QStringLiteral("127.0.0.1"), 0, true, true));
        const unsigned remote = AddDevice(QStringLiteral("remote events"), 51, QStringLiteral("127.0.0.3"), 8432);
        PageEventServerManager page;
        page.OnDataInitEvent(nullptr);
        // Only one server was added by the case. The second entry is the built-in one, which
        // loading the page creates.
        QCOMPARE(page.ServerBox()->count(), 2);
        // Held outside the if block, so that the service keeps running through the assignment and
        // the clear that follow.
        std::unique_ptr<LocalEvents> events;
        if (serverKind == 0) {
            events = std::make_unique<LocalEvents>(m_localPort);
            QVERIFY(events->h);
            QTRY_VERIFY_WITH_TIMEOUT(LocalServerOnline(), WaitMs);
        }
        m_store->SetEventServerDeviceLimit(limit);
        // Kinds 0 and 3 choose the same entry and differ only in whether the service runs. For
        // kind 2 an entry is appended whose id matches no stored server. The box held two entries,
        // so the new one has index 2.
        if (serverKind == 0 || serverKind == 3)
            page.ServerBox()->setCurrentIndex(page.ServerBox()->findText(QStringLiteral("Event Server")));
        else if (serverKind == 1)
            page.ServerBox()->setCurrentIndex(page.ServerBox()->findData(remote));
        else
            page.ServerBox()->addItem(QStringLiteral("gone"), 987654u), page.ServerBox()->setCurrentIndex(2);
        checkAll(page);
        page.OnModifyEvtServer();
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, toast);
        const unsigned server = page.ServerBox()->currentData().toUInt();
        // The cameras are read back from the store, not from the page's model. For refused rows
        // the comparison shows that the camera did not get the chosen server's id.
        for (unsigned id : {cam1, cam2}) {
            KelRefPtr<IVMSData> dev = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Device, id));
            QCOMPARE(static_cast<IVMSDataDEV*>(dev.Get())->GetEventSVR() == server, assigned);
        }
        // Restored before the early return below, so that the refused rows reset the limit too.
        m_store->SetEventServerDeviceLimit(256);
        if (!assigned)
            return;
        // The table names the server once the change comes back; clear takes it away again.
        settle(page, cam1);
        const int row = page.DeviceModel()->FindDataByID(cam1);
        QCOMPARE(page.DeviceModel()->index(row, EventDeviceModel::ColServer).data().toString(), QStringLiteral("Event Server"));
        INFRA::NotifierManager::instance()->ResetLast();
        page.OnClearEvtServer();
        QVERIFY(INFRA::NotifierManager::instance()->LastNotice().text.isEmpty());
        KelRefPtr<IVMSData> cleared = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Device, cam1));
        // An id of 0 stands for "no event server". The camera is fetched again, so this checks
        // that the clear was saved and not merely shown.
        QCOMPARE(static_cast<IVMSDataDEV*>(cleared.Get())->GetEventSVR(), 0u);
    }

    void failedClearIsNotSilent()
    {
        AddDevice(QStringLiteral("cam one"), 0);
        PageEventServerManager page;
        page.OnDataInitEvent(nullptr);
        checkAll(page);
        // Makes the next DornUpdateData call return -1, which is how the clear is made to fail. It
        // has to be set after the devices are added and the page is loaded, right before the
        // clear.
        DornTest::FailNext("DornUpdateData", -1);
        page.OnClearEvtServer();
        // Cleared before the comparison, because a failing QCOMPARE leaves the function at once
        // and would let the setting reach later cases.
        DornTest::ClearFailures();
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K5342_AssignServerFail"));
    }

    void assignNeedsAServerAndACheckedRow()
    {
        AddDevice(QStringLiteral("cam one"), 0);
        PageEventServerManager page;
        page.OnDataInitEvent(nullptr);
        auto* assign = page.findChild<QPushButton*>(QStringLiteral("m_BtnModifyServer"));
        // The box already holds a server, since loading the page creates one, so the missing
        // checked row is what keeps the button disabled.
        QVERIFY(!assign->isEnabled());
        checkAll(page);
        // checkAll bypasses the view, so the slot that a click would trigger is called here
        // directly. The index passed is invalid; the button must follow from the rows' checks and
        // the server box, not from the index.
        page.OnsigItemCheckStateChange(page.findChild<QTableView*>(QStringLiteral("m_TableDevice")), QModelIndex());
        QVERIFY(assign->isEnabled());
        // The row stays checked while the servers go, which tests the second condition on its own.
        page.ServerBox()->clear();
        page.OnsigItemCheckStateChange(page.findChild<QTableView*>(QStringLiteral("m_TableDevice")), QModelIndex());
        QVERIFY(!assign->isEnabled());
    }

    void stateBurstRepaintsOnce()
    {
        const unsigned cam = AddDevice(QStringLiteral("cam one"), 0);
        PageEventServerManager page;
        page.OnDataInitEvent(nullptr);
        // Loading the page may already have repainted the column, so the count is measured from
        // here and not from zero.
        const int before = page.StateRepaints();
        for (int i = 0; i < 20; ++i) {
            auto evt = KelRefPtr<IVMSDataEVT>::Adopt(IVMSDataEVT::CreateObject());
            evt->SetDevice(cam);
            // Even steps send 29 and odd steps send 28. The loop ends with i = 19, which is odd,
            // so the last event is 28 and the device must end up online.
            evt->SetType(i % 2 ? 28 : 29);
            evt->SetCode(7);
            VMSAppEvent event(VMSAppEventType::SystemData);
            event.SetData(evt.Get());
            page.OnAppEvent(&event);
        }
        // The last one (online) stands; the column repaints once after the burst.
        auto* dev = VMSDataCast<IVMSDataDEV>(page.DeviceModel()->GetRowDataByID(cam));
        // Checked before any events are processed: the state itself has to be stored as each event
        // comes in, and only the repaint may be put off.
        QCOMPARE(dev->IsOnline(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(page.StateRepaints(), before + 1, 20000);
        // The wait above ends at the first repaint. One more pass through the event loop gives a
        // second queued repaint the chance to show up before the count is compared again.
        QCoreApplication::processEvents();
        QCOMPARE(page.StateRepaints(), before + 1);
    }

    // Words are alternatives: "lobby    garage" finds the lobby and the garage camera, 2 of 3. An
    // empty word taken from the repeated spaces would match every row and give 3. "lob+y" fits
    // "lobby" only when read as an expression. "(park" has an unclosed group, so it is searched as
    // plain text and finds "(park cam".
    void filterWords_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("shown");
        QTest::newRow("empty") << "" << 3;
        QTest::newRow("two words, several spaces") << "lobby    garage" << 2;
        QTest::newRow("expression") << "lob+y" << 1;
        QTest::newRow("case-sensitive") << "Lobby" << 0;
        QTest::newRow("invalid expression is literal") << "(park" << 1;
    }
    void filterWords()
    {
        QFETCH(QString, filter);
        QFETCH(int, shown);
        AddDevice(QStringLiteral("lobby cam"), 0);
        AddDevice(QStringLiteral("garage cam"), 0);
        AddDevice(QStringLiteral("(park cam"), 0);
        PageEventServerManager page;
        page.OnDataInitEvent(nullptr);
        page.findChild<QLineEdit*>(QStringLiteral("m_DeviceFilter"))->setText(filter);
        // Counted straight after the text is set, so the filter has to be applied at once and not
        // after a delay.
        QCOMPARE(page.DeviceFilter()->rowCount(), shown);
        QCOMPARE(page.findChild<QLabel*>(QStringLiteral("lblSearchSelTotal"))->text(),
                 QStringLiteral("K0446_TotalSelection"));
    }

    // A cloud device hides its address and port only with login type 2; with type 4 it shows both,
    // although its cloud id is the same 5. A device that points to a deleted server reads as
    // unallocated, just like one with no server.
    void deviceRows_data()
    {
        QTest::addColumn<unsigned>("cloud");
        QTest::addColumn<int>("loginType");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("server"); // 0 none, 1 built-in, 2 a deleted one
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("typeText");
        QTest::addColumn<QString>("serverText");
        QTest::newRow("plain, none") << 0u << 0 << 0 << 0 << "127.0.0.1" << "K0503_DevTypeIPC" << "K5020_Unallocated";
        QTest::newRow("cloud type 2") << 5u << 2 << 1 << 1 << "N/A" << "K0504_DevTypeNVR" << "Event Server";
        QTest::newRow("cloud type 4") << 5u << 4 << 3 << 2 << "127.0.0.1" << "K8741_DeviceTypeIOT" << "K5020_Unallocated";
        QTest::newRow("unknown type") << 0u << 0 << 9 << 0 << "127.0.0.1" << "K0508_DevTypeUNK" << "K5020_Unallocated";
    }
    void deviceRows()
    {
        QFETCH(unsigned, cloud);
        QFETCH(int, loginType);
        QFETCH(int, type);
        QFETCH(int, server);
        QFETCH(QString, address);
        QFETCH(QString, typeText);
        QFETCH(QString, serverText);
        PageEventServerManager page;
        page.EnsureLocalEventServer();
        // Added only to be deleted again. That yields an id the store once gave out but no longer
        // knows, which is closer to real use than an invented number.
        const unsigned gone = AddDevice(QStringLiteral("gone"), 51, QStringLiteral("127.0.0.9"), 8432);
        DornDeleteDev(h(), gone);
        // This device is never stored. The model is built directly on a list holding it, so the
        // columns can be tested without the page or any device events. The server name still has
        // to be looked up in the store through its id.
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(QStringLiteral("row"));
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(8000);
        dev->SetCloud(cloud);
        dev->SetCloudLoginType(loginType);
        dev->SetType(type);
        // The server "gone" is already deleted, so the first remaining event server is the
        // built-in one.
        dev->SetEventSVR(server == 1 ? EventServers(h()).first()->GetID() : server == 2 ? gone : 0);
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        list->Add(dev.Get());
        EventDeviceModel model(list.Get());
        QCOMPARE(model.columnCount(), 10);
        QCOMPARE(model.index(0, EventDeviceModel::ColAddress).data().toString(), address);
        QCOMPARE(model.index(0, EventDeviceModel::ColPort).data().toString(), address == "N/A" ? address : QStringLiteral("8000"));
        QCOMPARE(model.index(0, EventDeviceModel::ColType).data().toString(), typeText);
        QCOMPARE(model.index(0, EventDeviceModel::ColServer).data().toString(), serverText);
    }

    // The expected number is the top edge of a 22-pixel-high piece in the sprite. It does not grow
    // with the value: 1 maps to 0, 0 maps to 22 and 2 maps to 44. Any other device value, such as
    // 3, gives -1 for "no piece". The server delegate is tested with true and false only.
    void onlineSprite_data()
    {
        QTest::addColumn<bool>("deviceTable");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("top");
        QTest::newRow("device online") << true << QVariant(1) << 0;
        QTest::newRow("device offline") << true << QVariant(0) << 22;
        QTest::newRow("device third state") << true << QVariant(2) << 44;
        QTest::newRow("device value 3") << true << QVariant(3) << -1;
        QTest::newRow("server online") << false << QVariant(true) << 0;
        QTest::newRow("server offline") << false << QVariant(false) << 22;
    }
    void onlineSprite()
    {
        QFETCH(bool, deviceTable);
        QFETCH(QVariant, value);
        QFETCH(int, top);
        QCOMPARE(deviceTable ? EventDeviceDelegate::SpriteTop(value) : EventServerDelegate::SpriteTop(value), top);
    }

    // The device table's online column, sorted so that its rows are not the model's: each row
    // paints the sprite piece of its own device's state, across the cell, with its state text.
    void deviceOnlineColumnPaintsEachRowsState()
    {
        struct Row
        {
            QString name;
            int online;
            bool manual;
            int top;
            QString text;
        };
        // "cam b" and "cam e" are both offline with the same piece at 22. Only the manual flag
        // differs, and it changes the text, not the picture. "cam d" has a value without a piece
        // or a text, so its cell must stay empty.
        const QList<Row> rows{{QStringLiteral("cam a"), 1, false, 0, QStringLiteral("K0475_Online")},
                              {QStringLiteral("cam b"), 0, true, 22, QStringLiteral("K6557_Disconnect")},
                              {QStringLiteral("cam c"), 2, false, 44, QStringLiteral("K0429_Offline")},
                              {QStringLiteral("cam d"), 3, false, -1, QString()},
                              {QStringLiteral("cam e"), 0, false, 22, QStringLiteral("K0429_Offline")}};
        // The program's pictures, as the program registers them.
        const QString pictures = QDir(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")).filePath(QStringLiteral("vmsres.xdll"));
        // Must come before the page is painted and before the sprite is loaded below, since both
        // take the picture from this file.
        QVERIFY(QResource::registerResource(pictures));
        struct Unregister
        {
            QString path;
            // Runs on every way out of the case, including a failed check. Declared before the
            // page, it is destroyed after it, so the pictures stay registered while the page
            // exists.
            ~Unregister() { QResource::unregisterResource(path); }
        } unregister{pictures};
        QList<unsigned> ids;
        for (const Row& r : rows)
            ids << AddDevice(r.name, 0);
        PageEventServerManager page;
        page.OnDataInitEvent(nullptr);
        for (int i = 0; i < rows.size(); ++i) {
            // States are written straight into the objects the model holds, with no event sent.
            // That has to happen after the page is loaded and before it is first shown, so the
            // first paint already uses them.
            auto* dev = VMSDataCast<IVMSDataDEV>(page.DeviceModel()->GetRowDataByID(ids[i]));
            QVERIFY(dev);
            dev->SetOnline(rows[i].online);
            dev->SetManualDisc(rows[i].manual);
        }
        auto* table = page.findChild<QTableView*>(QStringLiteral("m_TableDevice"));
        // Names descending put the rows in the order e, d, c, b, a. A delegate that took the
        // view's row number for the model's would now paint another device's state.
        table->sortByColumn(EventDeviceModel::ColName, Qt::DescendingOrder);
        page.resize(1280, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* delegate = qobject_cast<EventDeviceDelegate*>(table->itemDelegate());
        QVERIFY(delegate);

        // The viewport is grabbed, not the whole table, because visualRect answers in viewport
        // coordinates. Pixels can then be looked up without adding the header's offset.
        const QImage shot = table->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString out = qEnvironmentVariable("DORN_SCREENSHOT_DIR");
        QVERIFY(page.grab().save((out.isEmpty() ? QDir::tempPath() : out) + QStringLiteral("/eventdevicestates.png")));
        const QImage sprite = QImage(QStringLiteral(":res/default/image/icons/dev/table/OnlineStatus.png")).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!sprite.isNull());
        QAbstractItemModel* shown = table->model();
        QCOMPARE(shown->index(0, EventDeviceModel::ColName).data().toString(), QStringLiteral("cam e"));
        // "cam e" is shown first. This makes sure it is not also row 0 of the source model, as the
        // sort would otherwise prove nothing for it.
        QVERIFY(page.DeviceModel()->FindDataByID(ids.last()) != 0);
        for (const Row& r : rows) {
            const QModelIndexList found = shown->match(shown->index(0, EventDeviceModel::ColName), Qt::DisplayRole, r.name, 1, Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            const QModelIndex cell = shown->index(found.first().row(), EventDeviceModel::ColOnline);
            QCOMPARE(delegate->StateText(cell), r.text);
            const QRect rect = table->visualRect(cell);
            // Centres a 22-pixel-high piece in the cell. For a cell that starts at 40 and is 30
            // high, the top is 40 + 15 - 11 = 44.
            const int pieceTop = rect.top() + rect.height() / 2 - 11;
            // The pill's fill, left of where any text is drawn.
            const int fillX = 8;
            const QPoint fill(rect.left() + fillX, pieceTop + 11);
            // Guards the pixel reads below: the far corner of the 70 by 22 piece has to lie inside
            // the picture, or the reads would fall outside it.
            QVERIFY(shot.rect().contains(rect.left() + 70, pieceTop + 22));
            // The row's own background, above the piece.
            const QRgb background = shot.pixel(fill.x(), rect.top() + 2);
            // For a value without a piece, the spot where the fill would be must look just like
            // the empty background, which shows that nothing was painted there.
            if (r.top < 0) {
                QCOMPARE(QColor(shot.pixel(fill)), QColor(background));
                continue;
            }
            // The piece is partly transparent: it shows over the row's own background.
            QImage piece(70, 22, QImage::Format_RGB32);
            piece.fill(background);
            // Draws the expected piece the way the cell should show it, blended over the
            // background. The painter is a temporary that ends with this statement, so drawing is
            // finished before the pixels are read.
            QPainter(&piece).drawImage(0, 0, sprite, 0, r.top, 70, 22);
            QCOMPARE(QColor(shot.pixel(fill)), QColor(piece.pixel(fillX, 11)));
            // Its text is drawn over the piece's middle.
            bool drawn = false;
            // One pixel that differs from the bare piece is enough to show that text is there. The
            // search stays inside the piece, from 10 to 60 across and 4 to 18 down, so its edges
            // cannot be mistaken for text.
            for (int x = rect.left() + 10; x < rect.left() + 60 && !drawn; ++x)
                for (int y = pieceTop + 4; y < pieceTop + 18 && !drawn; ++y)
                    drawn = QColor(shot.pixel(x, y)) != QColor(piece.pixel(x - rect.left(), y - pieceTop));
            QVERIFY2(drawn, qPrintable(r.name));
        }
        QVERIFY(qobject_cast<EventServerDelegate*>(page.findChild<QTableView*>(QStringLiteral("m_TableEvtServer"))->itemDelegate()));

        // The shipped texts name the states.
        ShippedEnglish shipped;
        QVERIFY(shipped.loaded);
        QStringList texts;
        for (int row = 0; row < shown->rowCount(); ++row)
            texts << delegate->StateText(shown->index(row, EventDeviceModel::ColOnline));
        // Removed before the comparison, so a failure there does not leave English texts installed
        // for cases that expect the bare keys.
        qApp->removeTranslator(&shipped.translator);
        // In view order these are cameras e, d, c, b and a. States 0 and 2 both read "Offline",
        // the manual disconnect has its own word, and the unknown value 3 stays empty.
        QCOMPARE(texts, (QStringList{"Offline", QString(), "Offline", "Disconnected", "Online"}));
    }

    // A device's row actions open the suite's own dialogs, or are refused.
    void rowDialogs_data()
    {
        // Preview is tied to right 1 and remote configuration to right 12, so each of those rows
        // removes just that one right. For the web page and the status only the device's own state
        // or sharing leads to a refusal here.
        QTest::addColumn<int>("action"); // 0 preview, 1 remote configuration, 2 web page, 3 status
        QTest::addColumn<QList<int>>("rights");
        QTest::addColumn<int>("device"); // 0 online, 1 offline, 2 online but shared
        QTest::addColumn<QString>("opened"); // the dialog's class, "browser", or nothing
        QTest::addColumn<QString>("toast");
        const QList<int> all{1, 4, 12};
        QTest::newRow("preview") << 0 << all << 0 << "PreviewForm" << "";
        QTest::newRow("preview without right 1") << 0 << QList<int>{4, 12} << 0 << "" << "K4755_ErrNoPri";
        QTest::newRow("preview offline") << 0 << all << 1 << "" << "K1005_DevOffline";
        QTest::newRow("remote configuration") << 1 << all << 0 << "RemoteConfigurationDialog" << "";
        QTest::newRow("remote configuration without right 12") << 1 << QList<int>{1, 4} << 0 << "" << "K4755_ErrNoPri";
        QTest::newRow("remote configuration offline") << 1 << all << 1 << "" << "K1005_DevOffline";
        QTest::newRow("web page") << 2 << all << 0 << "browser" << "";
        QTest::newRow("web page offline") << 2 << all << 1 << "" << "K1005_DevOffline";
        QTest::newRow("status") << 3 << all << 0 << "DeviceDetailInfo" << "";
        QTest::newRow("status offline") << 3 << all << 1 << "" << "K1005_DevOffline";
        QTest::newRow("status of a shared device") << 3 << all << 2 << "" << "K8682_SharedDeviceNoSupport";
    }
    void rowDialogs()
    {
        QFETCH(int, action);
        QFETCH(QList<int>, rights);
        QFETCH(int, device);
        QFETCH(QString, opened);
        QFETCH(QString, toast);
        unsigned id = 0;
        if (device == 0) {
            // A device the simulator serves, linked by the store.
            KelWorldDevice world;
            world.name = QStringLiteral("hall recorder");
            world.port = DeviceWorldTest::FreePort();
            world.type = 1;
            world.password = QStringLiteral("Hall-Phrase-7");
            world.channels << KelWorldChannel(QStringLiteral("Gate")) << KelWorldChannel(QStringLiteral("Yard"));
            QCOMPARE(DeviceWorldTest::AddDevice(world), 0);
            auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            dev->SetName(world.name);
            dev->SetAddress(world.address);
            dev->SetIPPort(world.port);
            dev->SetUser(QStringLiteral("admin"));
            dev->SetPwd(world.password);
            dev->SetProtocal(QStringLiteral("vesk"));
            dev->SetType(1);
            dev->SetEnabled(true);
            dev->SetAddressMode(1);
            QCOMPARE(DornCreateData(h(), VMSCategory::Device, dev.Get()), 0);
            id = dev->GetID();
            // The store has to report the device online before the page is built, as the dialogs
            // opened later read from the real link and not from the event sent by hand.
            QVERIFY(DornTest::WaitDeviceState(h(), id, 28, 0, WaitMs));
        } else {
            id = AddDevice(QStringLiteral("yard camera"), 0, QStringLiteral("127.0.0.1"), 0, true, device == 2);
        }
        AddDevice(QStringLiteral("another camera"), 0);
        PageEventServerManager page;
        page.OnDataInitEvent(nullptr);
        page.resize(1100, 700);
        if (device != 1) {
            // The state events the page would be sent (the tests run no dispatcher).
            auto evt = KelRefPtr<IVMSDataEVT>::Adopt(IVMSDataEVT::CreateObject());
            evt->SetDevice(id);
            evt->SetType(28);
            VMSAppEvent event(VMSAppEventType::SystemData);
            event.SetData(evt.Get());
            page.OnAppEvent(&event);
        }
        // Sorted by name descending, the row shown is not the model's row.
        auto* table = page.findChild<QTableView*>(QStringLiteral("m_TableDevice"));
        table->sortByColumn(EventDeviceModel::ColName, Qt::DescendingOrder);
        const QModelIndex source = page.DeviceModel()->index(page.DeviceModel()->FindDataByID(id), EventDeviceModel::ColAction);
        const QModelIndex shown = page.DeviceFilter()->mapFromSource(source);
        QVERIFY(shown.isValid());

        // An operator: only the rights listed.
        INFRA::VMSPermWidget::SetCurrentRights(rights, IVMSDataUSR::Operator);
        // init resets only the notifier. The web page action reports through this second box, so
        // it needs its own reset.
        INFRA::MultiMessageBox::Instance()->ResetLast();
        BrowserSink browser;
        // Both schemes are redirected, so no real browser starts whichever one the device's page
        // uses.
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &browser, "open");
        QString seen;
        unsigned seenDevice = 0;
        // Stays at -1 unless the details dialog was opened and read, which keeps "not read" apart
        // from "read with no channels".
        int channelRows = -1;
        bool settled = true; // the dialog finished its loading before it was closed
        ModalWatch watch;
        // The callback refers to the locals above by reference. The watch is declared after them
        // and so destroyed before them, taking an unused timer with it, and the references cannot
        // outlive their targets. Every branch must close its dialog, or the action that opened it
        // would not return.
        OnNextModal(watch, [&](QWidget* dialog) {
            seen = QString::fromLatin1(dialog->metaObject()->className());
            if (auto* preview = qobject_cast<PreviewForm*>(dialog)) {
                seenDevice = preview->GetDeviceId();
                preview->OnClose();
            } else if (auto* remote = qobject_cast<RemoteConfigurationDialog*>(dialog)) {
                // The dialog is closed only after loading ends. A timeout is kept in settled and
                // checked later, so the dialog is still closed.
                settled = QTest::qWaitFor([remote] { return remote->IsLoadFinished(); }, WaitMs);
                seenDevice = id;
                remote->OnClose();
            } else if (auto* details = qobject_cast<DeviceDetailInfo*>(dialog)) {
                seenDevice = details->GetDevice() ? details->GetDevice()->GetID() : 0;
                // Idle once the read is over and its busy overlay gone.
                auto idle = [details] { return !details->IsLoading() && !details->findChild<INFRA::BusyLoading*>(); };
                settled = QTest::qWaitFor(idle, WaitMs);
                // The client's device manager page answers the CGI address; here the store does.
                details->SetCgiUrlSource([this](unsigned devId) {
                    KelRefPtr<IVMSData> stored = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Device, devId));
                    auto* dev = VMSDataCast<IVMSDataDEV>(stored.Get());
                    return dev ? dev->GetCgiUrl() : QString();
                });
                // The first read ran before the address source was set. Dropping its notice here
                // means the notice compared at the end comes from the refresh.
                INFRA::NotifierManager::instance()->ResetLast();
                details->OnRefreshBtnClick();
                // The first wait's result is carried along, so a timeout there is not covered up
                // by a good second wait.
                settled = settled && QTest::qWaitFor(idle, WaitMs);
                channelRows = details->GetRecordStatusModel()->rowCount();
                details->OnClose();
            } else if (auto* other = qobject_cast<QDialog*>(dialog)) {
                other->reject();
            }
        });
        // Returns after the dialog has been closed by the callback, or at once if the action is
        // refused. In the second case seen stays empty.
        page.OnRowIconAction(table, shown, action);
        for (const char* scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        // Like removing the URL handlers, this is done before the first check, since a failed
        // check returns and would skip the cleanup.
        RemoteConfigurationDialog::ReleaseWidget();
        QVERIFY(settled);
        if (opened == QLatin1String("browser")) {
            QVERIFY(seen.isEmpty());
            QCOMPARE(browser.opened.size(), 1);
            QCOMPARE(browser.opened.first().host(), QStringLiteral("127.0.0.1"));
        } else {
            QCOMPARE(seen, opened);
            QVERIFY(browser.opened.isEmpty());
            if (!opened.isEmpty())
                QCOMPARE(seenDevice, id);
        }
        // The web page's refusals are the device services' own notices.
        const QString shownToast = action == 2 ? INFRA::MultiMessageBox::Instance()->LastNotice().text
                                               : INFRA::NotifierManager::instance()->LastNotice().text;
        QCOMPARE(shownToast, toast);
        // The details read the device of the row.
        if (opened == QLatin1String("DeviceDetailInfo"))
            QCOMPARE(channelRows, 2);
        // Dialogs that are kept are made once.
        if (opened == QLatin1String("PreviewForm"))
            QCOMPARE(page.findChildren<PreviewForm*>().size(), 1);
    }

    // The server table's actions and the Add button open the add-device dialog's server forms.
    void serverDialogs_data()
    {
        // Mode 8 is the form for a new server and 9 the one for editing. Mode 0 means no
        // add-device dialog came up, because seenMode starts at 0.
        QTest::addColumn<int>("how"); // 0 Add button, 1 edit action, 2 remote configuration
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("toast");
        QTest::newRow("add") << 0 << 8 << "";
        QTest::newRow("edit") << 1 << 9 << "";
        QTest::newRow("remote configuration of a server") << 2 << 0 << "K1006_OprNotSupport";
    }
    void serverDialogs()
    {
        QFETCH(int, how);
        QFETCH(int, mode);
        QFETCH(QString, toast);
        PageEventServerManager page;
        page.EnsureLocalEventServer();
        page.OnDataInitEvent(nullptr);
        QCOMPARE(page.ServerModel()->GetRowCount(), 1);
        int seenMode = 0;
        QString seenName;
        ModalWatch watch;
        OnNextModal(watch, [&](QWidget* dialog) {
            if (auto* add = qobject_cast<AddDeviceDialog*>(dialog)) {
                seenMode = add->CurrentMode();
                // The name field is looked up in the current page of the dialog, so the value read
                // belongs to the form that is actually shown.
                if (auto* name = add->CurrentPage()->findChild<QLineEdit*>(QStringLiteral("m_EdtDevName")))
                    seenName = name->text();
                add->OnCancel();
            } else if (auto* other = qobject_cast<QDialog*>(dialog)) {
                other->reject();
            }
        });
        auto* table = page.findChild<QTableView*>(QStringLiteral("m_TableEvtServer"));
        // The first way clicks the real button and so tests its connection too. The other two call
        // the page's slots directly: action 0 on the server table is edit, and remote
        // configuration is refused with a notice and no dialog.
        if (how == 0)
            page.findChild<QPushButton*>(QStringLiteral("m_BtnAdd"))->click();
        else if (how == 1)
            page.OnRowIconAction(table, page.ServerModel()->index(0, EventServerModel::ColAction), 0);
        else
            page.OnEvtServerRemote(0);
        QCOMPARE(seenMode, mode);
        if (how == 1)
            QCOMPARE(seenName, QStringLiteral("Event Server"));
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, toast);
        // Nothing was stored by a cancelled dialog.
        QCOMPARE(EventServers(h()).size(), 1);
    }

    // A click on a row's icon reaches the action the icon stands for.
    void deviceIconsReachTheirActions_data()
    {
        // The setup makes each icon fail differently, so a click that reached the wrong action
        // would show. Preview is refused for the missing right even though the device is offline
        // too, so the right is checked first. The web page gives the same text as remote
        // configuration but in the other message box. Status needs an online device to get as far
        // as the sharing refusal.
        QTest::addColumn<int>("icon");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("deviceServices"); // refused with the device services' notice
        QTest::addColumn<QString>("toast");
        // Rights: 12 but not 1. Each icon is refused its own way.
        QTest::newRow("preview") << 0 << false << false << "K4755_ErrNoPri";
        QTest::newRow("remote configuration") << 1 << false << false << "K1005_DevOffline";
        QTest::newRow("web page") << 2 << false << true << "K1005_DevOffline";
        QTest::newRow("status") << 3 << true << false << "K8682_SharedDeviceNoSupport";
    }
    void deviceIconsReachTheirActions()
    {
        QFETCH(int, icon);
        QFETCH(bool, online);
        QFETCH(bool, deviceServices);
        QFETCH(QString, toast);
        const unsigned id = AddDevice(QStringLiteral("shared camera"), 0, QStringLiteral("127.0.0.1"), 0, true, true);
        PageEventServerManager page;
        page.OnDataInitEvent(nullptr);
        if (online) {
            auto evt = KelRefPtr<IVMSDataEVT>::Adopt(IVMSDataEVT::CreateObject());
            evt->SetDevice(id);
            evt->SetType(28);
            VMSAppEvent event(VMSAppEventType::SystemData);
            event.SetData(evt.Get());
            page.OnAppEvent(&event);
        }
        page.resize(1280, 720);
        page.show();
        // Cell rectangles are only meaningful once the page has its size and has been laid out on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        INFRA::VMSPermWidget::SetCurrentRights({12}, IVMSDataUSR::Operator);
        INFRA::MultiMessageBox::Instance()->ResetLast();
        auto* table = page.findChild<QTableView*>(QStringLiteral("m_TableDevice"));
        const QModelIndex index = page.DeviceFilter()->mapFromSource(
            page.DeviceModel()->index(page.DeviceModel()->FindDataByID(id), EventDeviceModel::ColAction));
        // Brings the action cell into view first, since a click outside the viewport would not
        // reach the icon.
        table->scrollTo(index);
        auto* delegate = qobject_cast<VMSDelegate*>(table->itemDelegate());
        QVERIFY(delegate);
        // Rebuilds by hand the options the view would pass for a hovered cell, so that the
        // delegate returns the same icon places it uses for real clicks. The rectangles come back
        // in icon order, which lets the data rows pick one by number.
        QStyleOptionViewItem option;
        option.rect = table->visualRect(index);
        option.widget = table;
        option.state |= QStyle::State_MouseOver;
        const QVector<QRect> icons = delegate->GetActionRects(option, index);
        QCOMPARE(icons.size(), 4);
        QVERIFY(table->viewport()->rect().contains(icons.at(icon)));
        // Sent to the viewport, because that is the widget of an item view that receives mouse
        // events.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, icons.at(icon).center());
        const QString shown = deviceServices ? INFRA::MultiMessageBox::Instance()->LastNotice().text
                                             : INFRA::NotifierManager::instance()->LastNotice().text;
        QCOMPARE(shown, toast);
    }

    // The server row's icons: edit opens the address form, the built-in server's delete asks nothing.
    void serverIconsReachTheirActions()
    {
        PageEventServerManager page;
        page.EnsureLocalEventServer();
        page.OnDataInitEvent(nullptr);
        page.resize(1280, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        int asked = 0;
        // Counts how often the page asks and always answers no, so the server would survive even
        // if the question did come up. The comma expression raises the counter and then returns
        // false.
        PageEventServerManager::SetConfirm([&asked](QWidget*) { return ++asked, false; });
        auto* table = page.findChild<QTableView*>(QStringLiteral("m_TableEvtServer"));
        const QModelIndex index = page.ServerModel()->index(0, EventServerModel::ColAction);
        auto* delegate = qobject_cast<VMSDelegate*>(table->itemDelegate());
        QStyleOptionViewItem option;
        option.rect = table->visualRect(index);
        option.widget = table;
        option.state |= QStyle::State_MouseOver;
        const QVector<QRect> icons = delegate->GetActionRects(option, index);
        QCOMPARE(icons.size(), 2);
        int mode = 0;
        {
            ModalWatch watch;
            OnNextModal(watch, [&mode](QWidget* dialog) {
                if (auto* add = qobject_cast<AddDeviceDialog*>(dialog))
                    mode = add->CurrentMode();
                // Any dialog is rejected, whatever its class, because the click below does not
                // return until it closes. A wrong dialog then shows up as mode 0 in the
                // comparison.
                static_cast<QDialog*>(dialog)->reject();
            });
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, icons.at(0).center());
        }
        QCOMPARE(mode, 9);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, icons.at(1).center());
        // Zero questions shows that the delete was refused before the confirmation, not that it
        // was asked and declined.
        QCOMPARE(asked, 0);
        QCOMPARE(EventServers(h()).size(), 1);
        // The confirmation is set on the class, not on this page, so it would stay in force for
        // later cases. It also holds a reference to a local variable.
        PageEventServerManager::SetConfirm({});
    }

    // A server added through the dialog reaches the table and the server box, and an edit
    // through it renames both.
    void serverAddedAndEditedThroughTheDialog()
    {
        PageEventServerManager page;
        page.EnsureLocalEventServer();
        page.OnDataInitEvent(nullptr);
        // Builds a callback for OnNextModal. Name and address are captured by value, since the
        // callback runs after fill has returned. An empty address leaves the field as it is, which
        // the edit step uses to change the name only.
        auto fill = [](const QString& name, const QString& address) {
            return [name, address](QWidget* dialog) {
                auto* add = qobject_cast<AddDeviceDialog*>(dialog);
                if (!add)
                    return static_cast<QDialog*>(dialog)->reject();
                QWidget* form = add->CurrentPage();
                form->findChild<QLineEdit*>(QStringLiteral("m_EdtDevName"))->setText(name);
                if (!address.isEmpty())
                    form->findChild<QLineEdit*>(QStringLiteral("m_EdtDevAddress"))->setText(address);
                // Presses the dialog's own button, so the input goes through the same checks and
                // saving as a user's would.
                QTest::mouseClick(add->findChild<QPushButton*>(QStringLiteral("btnAdd")), Qt::LeftButton);
            };
        };
        {
            ModalWatch watch;
            OnNextModal(watch, fill(QStringLiteral("Remote events"), QStringLiteral("127.0.0.5")));
            page.OnServerAdd();
        }
        QList<KelRefPtr<IVMSDataDEV>> servers = EventServers(h());
        QCOMPARE(servers.size(), 2);
        // The new server comes last in the store's list, after the built-in one. Its id is kept to
        // find the same record again after sorting and renaming.
        const unsigned added = servers.last()->GetID();
        QCOMPARE(servers.last()->GetAddress(), QStringLiteral("127.0.0.5"));
        settle(page, added, 0);
        QCOMPARE(page.ServerModel()->GetRowCount(), 2);
        QCOMPARE(page.ServerBox()->count(), 2);
        // Index 0 is the built-in server. The box carries the server's id as item data, which is
        // what an assignment reads.
        QCOMPARE(page.ServerBox()->itemData(1).toUInt(), added);

        // The edit action on the added server's row, with the table sorted so that it comes first.
        auto* table = page.findChild<QTableView*>(QStringLiteral("m_TableEvtServer"));
        table->sortByColumn(EventServerModel::ColName, Qt::DescendingOrder);
        // Looked up by id after the sort, because the row number may have moved.
        const int row = page.ServerModel()->FindDataByID(added);
        QCOMPARE(page.ServerModel()->index(row, EventServerModel::ColName).data().toString(), QStringLiteral("Remote events"));
        {
            ModalWatch watch;
            OnNextModal(watch, fill(QStringLiteral("Yard events"), QString()));
            page.OnRowIconAction(table, page.ServerModel()->index(row, EventServerModel::ColAction), 0);
        }
        settle(page, added, 2);
        QCOMPARE(EventServers(h()).size(), 2);
        // The new name may move the row in the sorted table, so it is searched again. The server
        // box keeps its own order, and the entry is still expected at index 1 there.
        const int edited = page.ServerModel()->FindDataByID(added);
        QCOMPARE(page.ServerModel()->index(edited, EventServerModel::ColName).data().toString(), QStringLiteral("Yard events"));
        QCOMPARE(page.ServerBox()->count(), 2);
        QCOMPARE(page.ServerBox()->itemText(1), QStringLiteral("Yard events"));
    }

    void screenshotOfTheEventServers()
    {
        // i % 2 alternates the type between 1 and 0, so both device types appear in the table.
        for (int i = 1; i <= 6; ++i)
            AddDevice(QStringLiteral("camera %1").arg(i), i % 2);
        // The translator has to be in place before the page is built, so that its labels and
        // columns are created and measured with the English texts.
        ShippedEnglish shipped;
        QVERIFY(shipped.loaded);
        PageEventServerManager page;
        page.OnDataInitEvent(nullptr);
        page.resize(1280, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QImage shot = page.grab().toImage();
        QCOMPARE(shot.size(), QSize(1280, 720));
        for (QPushButton* b : page.findChildren<QPushButton*>())
            QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()), qPrintable(b->text()));
        // Header and cell texts whole.
        for (QTableView* table : page.findChildren<QTableView*>()) {
            QAbstractItemModel* model = table->model();
            // Leaves out the first and the last column and checks those in between. Headers need
            // 20 pixels more than their text, while cells need only the width of the text itself.
            for (int c = 1; c < model->columnCount() - 1; ++c) {
                const QString head = model->headerData(c, Qt::Horizontal).toString();
                QVERIFY2(table->columnWidth(c) >= table->horizontalHeader()->fontMetrics().horizontalAdvance(head) + 20, qPrintable(head));
                for (int r = 0; r < model->rowCount(); ++r) {
                    const QString text = model->index(r, c).data().toString();
                    QVERIFY2(table->columnWidth(c) >= table->fontMetrics().horizontalAdvance(text), qPrintable(text));
                }
            }
        }
        // Without the variable the picture goes to the system's temporary folder, so the case also
        // runs where no screenshot folder is set up.
        const QString out = qEnvironmentVariable("DORN_SCREENSHOT_DIR");
        QVERIFY(shot.save((out.isEmpty() ? QDir::tempPath() : out) + QStringLiteral("/eventservers.png")));
        VERIFY_TEXTS_WHOLE(&page);
        qApp->removeTranslator(&shipped.translator);
    }
};

int main(int argc, char** argv)
{
    // Has to come before the application is constructed, because Qt chooses its platform plugin at
    // that moment. It lets the windows be shown and grabbed without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterEventCenterModule();
    CVMSApplication app(argc, argv);
    // Created after the application and so destroyed before it, which keeps the application alive
    // for as long as the test object is.
    TestEventServer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_eventserver.moc"
