// The device manager page over a temporary store: loading and syncing the table, state events
// and their notices, filters, tool bar states, the operations on checked rows, LAN search
// results and the device URL services.
#include "support/KeyTranslator.h"
#include "../ShippedPictures.h"
#include "../ShippedStyleSheet.h"
#include "../TextsWhole.h"
#include "support/ShotDir.h"
#include "core/PageCommonSettings.h"
#include "core/CVMSApplication.h"
#include "AllModules.h"
#include "core/VMSAppEvent.h"
#include "core/VMSMainWindow.h"
#include "download/DownLoadDialog.h"
#include "devices/DevManagerForm.h"
#include "devices/DeviceChanWidget.h"
#include "devices/DeviceTreeModel.h"
#include "devices/DornDeviceTreeView.h"
#include "devices/DeviceDataModel.h"
#include "devices/SearchDataModel.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSCloudAccount.h>
#include <SightCore/VMSCloudAccountNimbo.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/AutoFitButton.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/MultiMessageBox.h>
#include <SightInfra/QRDialog.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VMSTableDelegate.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QElapsedTimer>
#include <QtTest>

#include <memory>

namespace {

// Goes to the DornTestStore base each time a Store is built; the devices carry a password of their
// own.
const char* const Password = "Device-Page-Phrase1";

// The one application object, built in main before the tests run, so this must not be called while
// static objects are set up.
CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

// Translates every key of one context only, as "<context>:<key>".
class ContextTranslator : public QTranslator
{
public:
    // Keeps the pointer and not a copy, so the text must outlive the translator. A string literal
    // does.
    explicit ContextTranslator(const char* context)
        : m_context(context)
    {
    }
    // No catalogue is loaded, so the base class would report itself empty, and installTranslator
    // would then return false and send no language change event.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        // A null string makes Qt go on to the next installed translator, so keys of other contexts
        // still reach the KeyTranslator of initTestCase.
        if (qstrcmp(context, m_context) != 0)
            return QString();
        // Context "QObject" with key "K4505_Fail" gives "QObject:K4505_Fail", so a text looked up
        // under another context can be told apart.
        return QString::fromLatin1(context) + QLatin1Char(':') + QString::fromLatin1(source);
    }

private:
    const char* m_context;
};

// A store with "admin" logged in, as the application's connection.
struct Store : DornTestStore
{
    // The base constructor has already opened the store when the handle goes to the application.
    // Without a login user is null and the current user stays as it was; init then catches the
    // failure through rc.
    Store()
        : DornTestStore(Password)
    {
        app()->SetServerHandle(h);
        if (user)
            app()->SetCurrentUser(user.Get());
    }
    // This body runs before the base destructor, so the application lets go of the handle while
    // the store behind it still exists.
    ~Store()
    {
        app()->SetServerHandle(nullptr);
    }
};

// Unless a test names one, every device gets a port of its own: the store keeps one device per
// address and port.
KelRefPtr<IVMSDataDEV> makeDevice(const QVariantMap& fields)
{
    // Static, so the count runs on through the whole process and two tests do not share a default
    // port either. The first device gets 39000, the next 39001.
    static int nextPort = 39000;
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    QVariantMap all{{"name", "cam"}, {"addr", "127.0.0.1"}, {"port", nextPort++}, {"user", "admin"},
                    {"pwd", "dev-secret"}, {"type", 0}, {"protocol", "vesk"}, {"enabled", true},
                    {"manualdisc", true}, {"addrmode", 1}};
    // A given field replaces the default of the same key, and a key without a default, such as
    // "mac" or "cloudid", is added. {"manualdisc", false} therefore undoes the default that keeps
    // the device from logging in.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        all[it.key()] = it.value();
    dev->FromJson(QJsonObject::fromVariantMap(all));
    return dev;
}

// A device as the LAN search reports it. No managed device is named here, so a device id found on
// the row later comes from the page's own matching.
KelRefPtr<IVMSDataDEVSrh> makeResult(const QString& mac, const QString& ip, int port)
{
    auto srh = KelRefPtr<IVMSDataDEVSrh>::Adopt(IVMSDataDEVSrh::CreateObject());
    srh->SetMacAddr(mac);
    srh->SetIP(ip, 0, 0);
    srh->SetPort(port);
    srh->SetDeviceProtocol(QStringLiteral("vesk"));
    return srh;
}

// One state event for a device: the type says what is reported and the code gives the detail.
// forInit marks an initial status, which stateEvents expects to raise no notice.
KelRefPtr<IVMSDataEVT> makeState(unsigned devId, int type, int code, bool forInit = false)
{
    auto evt = KelRefPtr<IVMSDataEVT>::Adopt(IVMSDataEVT::CreateObject());
    evt->SetDevice(devId);
    evt->SetType(type);
    evt->SetCode(code);
    evt->SetForInit(forInit);
    return evt;
}

// Answers the next message box with button; the automatic closing stays as a safety net.
void answerNextBox(QMessageBox::StandardButton button)
{
    // The timer belongs to the application because this function returns before the box is open.
    // It has to be armed before the call that opens the box: that call blocks in the box's own
    // event loop, where the timer still fires.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, button] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // A box without the wanted button is left as it is, and the automatic closing ends it.
            if (QAbstractButton* b = box->button(button))
                b->click();
            // One call serves one box. Arm it only ahead of a step that opens one, since the timer
            // otherwise goes on polling and would answer a box of a later step.
            poll->deleteLater();
        }
    });
    poll->start(5);
}

} // namespace

// Qt Test runs the private slots in order, with init and cleanup around each test and each data
// row, so a test starts with a new store and a new page. Most tests store devices, call initPage,
// then hand events straight to the page's handlers and read the models at once. The tests that
// call LoadMeta let the client library and the dispatcher deliver the events instead, and so have
// to wait for the results.
class TestDevManager : public QObject
{
    Q_OBJECT

    std::unique_ptr<Store> m_store;
    // Declared after the store, so that the page is destroyed first also when the fixture itself
    // goes.
    std::unique_ptr<DevManagerForm> m_page;

    // Valid between init and cleanup. A test that resets m_page itself, as
    // keyChangeReachesTheDownloads does, must not use this or the helpers built on it afterwards.
    DevManagerForm& page() { return *m_page; }
    // Finds a widget by type and object name at any depth. The result is null when either does not
    // match, and most callers use it unchecked, so a widget renamed in the form has to be renamed
    // here too.
    template <typename T>
    T* child(const char* name) { return page().findChild<T*>(QString::fromLatin1(name)); }

    // Stores a device (devices are created manually disconnected, so no login runs) and gives
    // it its id.
    unsigned addStored(const QVariantMap& fields)
    {
        KelRefPtr<IVMSDataDEV> dev = makeDevice(fields);
        // The store writes the new id into the object it is given, which is why the id is read
        // after the call. A failure gives 0, so a test can check the id itself, as deviceUrls
        // does.
        if (DornCreateData(m_store->h, VMSCategory::Device, dev.Get()) != 0)
            return 0;
        return dev->GetID();
    }

    // Hands the page the event that makes it load its table from the store, then marks it
    // initialised. Devices the table should show must be stored before. A second call loads the
    // table again and drops the check marks.
    void initPage()
    {
        VMSAppEvent init(VMSAppEventType::AllInitialised);
        page().OnDataInitEvent(&init);
        page().SetInitialised(true);
    }

    // Calls the change handler directly, so the effect can be checked on the next line without an
    // event loop. The store is not touched. Changed also takes the object as it was before; the
    // others leave it null.
    void sendChange(int kind, IVMSData* now, IVMSData* before = nullptr)
    {
        VMSAppEvent change(VMSAppEventType::DataChanged);
        change.SetId(VMSCategory::Device);
        change.SetCode(kind);
        change.SetData(now, before);
        page().OnDataChangeEvent(&change);
    }

    // The page takes a single state event as well as a list of them, and the tests send both.
    void sendState(IVMSData* object)
    {
        VMSAppEvent event(VMSAppEventType::SystemData);
        event.SetData(object);
        page().OnAppEvent(&event);
    }

    // Gives the model's own object and not a copy: SetOnline on it changes what the page sees.
    // Look the row up again after an event or a reload instead of keeping the pointer.
    IVMSDataDEV* row(unsigned id)
    {
        return VMSDataCast<IVMSDataDEV>(page().GetDeviceModel()->GetRowDataByID(id));
    }

    // Marks the row in the model, then calls the page's slot for a changed check box, which brings
    // the tool bar up to date. The page must have loaded the device already.
    void checkRow(unsigned id)
    {
        DeviceDataModel* model = page().GetDeviceModel();
        model->SetRowChecked(model->FindDataByID(id), true);
        page().OnsigItemCheckStateChange(child<QTableView>("m_TblDevTable"), QModelIndex());
    }

private slots:
    void initTestCase()
    {
        // Static because Qt keeps only the pointer of an installed translator, which has to live
        // past this function. The numbers say how many arguments a key shows: with 2, the name
        // "yard" and the value 3 read "K9440_SecurityAccess_lock[yard][3]".
        static KeyTranslator translator{{"K8623_TipDeviceLocked", 1}, {"K8620_NotifyPasswordWrong", 1}, {"K8619_NotifyUsernameWrong", 1}, {"K9439_SecurityAccess_wrongusername", 2}, {"K9440_SecurityAccess_lock", 2}, {"K9441_CloudSecurityAccess_lock", 2}, {"K0446_TotalSelection", 2}};
        qApp->installTranslator(&translator);
        // A message box nobody answers closes after 3000 ms, so it cannot hang the run.
        INFRA::MessageBox::SetAutoCloseMs(3000);
    }

    // The rights and the last notice belong to the process and not to the page, so they are put
    // back before each test. The store comes before the page because the page works on the
    // application's connection.
    void init()
    {
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        // Without this, a row of stateEvents that expects no notice would read the text left by
        // the row before it.
        INFRA::MultiMessageBox::Instance()->ResetLast();
        // The new Store is built before reset drops an old one, whose destructor would then clear
        // the handle just set. It works because cleanup has already emptied the pointer.
        m_store.reset(new Store);
        // A failure here makes Qt Test skip the test function, so no test runs on a store that did
        // not open.
        QCOMPARE(m_store->rc, int(DornResult::Ok));
        m_page.reset(new DevManagerForm);
        page().resize(1100, 700);
    }

    // The reverse of init: the page goes first and so does not outlive the store it reads from.
    void cleanup()
    {
        m_page.reset();
        m_store.reset();
    }

    // Looks at the form as constructed, before data has arrived. Of the two protocol boxes one is
    // on, and searchWithoutProtocolChangesNothing relies on that when it clears just this one.
    void formStartsAsDesigned()
    {
        QVERIFY(!child<QPushButton>("m_BtnQR")->isEnabled());
        QVERIFY(!child<QPushButton>("m_btnUpgrade")->isEnabled());
        QVERIFY(!child<QPushButton>("m_btnExport")->isEnabled());
        QVERIFY(child<QCheckBox>("chkprovesk")->isChecked());
        QVERIFY(!child<QCheckBox>("chkpronvif")->isChecked());
        QVERIFY(!child<QPushButton>("m_BtnAddTo")->isEnabled());
    }

    void collapseButtonStaysCentredAtTheBottom()
    {
        page().show();
        page().resize(900, 500);
        // Lets the posted layout and resize events run, since the button's place is read next.
        QCoreApplication::processEvents();
        auto* button = child<QPushButton>("btnCollapse");
        QVERIFY(button);
        // Both halves are rounded down on their own, and the form has to round the same way. With
        // a page of 900 and a button of 61 this gives 450 - 30 = 420, where (900 - 61) / 2 would
        // give 419.
        QCOMPARE(button->x(), page().width() / 2 - button->width() / 2);
        QCOMPARE(button->y(), page().height() - button->height() - 8);
        button->click();
        QVERIFY(!page().IsSearchAreaShown());
        // This says something only because the page was shown above: isVisible is false for every
        // child of a hidden window.
        QVERIFY(!child<QWidget>("m_frmSearch")->isVisible());
    }

    // Each word becomes ".*word.*" and the words are joined by "|", so a row matches when it holds
    // one of them. "cam 10.1" splits into "cam" and "10.1", and the dot is escaped so that it
    // stands for itself.
    void filterPattern_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("two words") << "cam 10.1" << ".*cam.*|.*10\\.1.*";
        // Runs of tabs and blanks must leave no empty word behind. One would turn into ".*.*",
        // which matches every row and makes the filter useless.
        QTest::newRow("tabs and blanks") << " cam\t\tyard " << ".*cam.*|.*yard.*";
        QTest::newRow("empty") << "" << "";
        // Blanks hold no word, so the pattern is the same as for no text at all.
        QTest::newRow("blanks only") << "   " << "";
        QTest::newRow("brackets are literal") << "cam (1" << ".*cam.*|.*\\(1.*";
    }
    void filterPattern()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QCOMPARE(DevManagerForm::MakeFilterPattern(text), pattern);
    }

    void initialLoadSkipsEventServersAndFiltersByNameAndAddress()
    {
        addStored({{"name", "yard cam"}, {"addr", "127.0.0.11"}});
        addStored({{"name", "hall cam"}, {"addr", "127.0.0.12"}});
        // Type 51 is an event server. It is in the store but not in the table, hence two rows from
        // three devices.
        addStored({{"name", "events"}, {"type", 51}});
        initPage();
        QCOMPARE(page().GetDeviceModel()->rowCount(), 2);

        // Capitals find "yard cam", so case does not count. The row count is read on the next
        // line, so the filter has to act within setText and not after a delay.
        child<QLineEdit>("edtDevFilter")->setText(QStringLiteral("YARD"));
        QCOMPARE(page().GetDeviceFilterModel()->rowCount(), 1);
        // A bracket is text, not a broken expression that would hide every row.
        child<QLineEdit>("edtDevFilter")->setText(QStringLiteral("hall ("));
        // "hall (" gives two alternatives, and the word "hall" alone is enough to keep the row.
        QCOMPARE(page().GetDeviceFilterModel()->rowCount(), 1);
        child<QLineEdit>("edtDevFilter")->setText(QStringLiteral("0.0.12"));
        QCOMPARE(page().GetDeviceFilterModel()->rowCount(), 1);
        // The label shows the filtered rows and then all loaded rows, 1 of 2. No row is checked
        // here.
        QCOMPARE(child<QLabel>("lblSelTotal")->text(), QStringLiteral("K0446_TotalSelection[1][2]"));
        child<QLineEdit>("edtDevFilter")->clear();
        QCOMPARE(page().GetDeviceFilterModel()->rowCount(), 2);
    }

    // The refusal notices are looked up with the page's other notice texts.
    void refusalTextsUseTheQObjectContext_data()
    {
        // The rows differ in what stops the request: a manual disconnect, being offline, or a
        // shared device that is online but does not support it.
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QString>("text");
        QTest::newRow("disconnected") << QVariantMap{{"manualdisc", true}} << "QObject:K9835_Disconnect";
        QTest::newRow("offline") << QVariantMap{{"manualdisc", false}} << "QObject:K1005_DevOffline";
        QTest::newRow("shared") << QVariantMap{{"manualdisc", false}, {"fromshare", true}}
                                << "QObject:K8682_SharedDeviceNoSupport";
    }
    void refusalTextsUseTheQObjectContext()
    {
        QFETCH(QVariantMap, fields);
        QFETCH(QString, text);
        const unsigned id = addStored(fields);
        initPage();
        // The online state is the client's own, never stored.
        if (fields.contains("fromshare"))
            row(id)->SetOnline(1);
        // Installed just before the action. Qt asks the translator installed last first, so this
        // one takes the QObject keys ahead of the KeyTranslator.
        ContextTranslator translator("QObject");
        qApp->installTranslator(&translator);
        // The menu entry reads the row the menu was opened for.
        page().OnRowMoreAction(page().GetDeviceModel()->FindDataByID(id));
        // The row's menu may still be open as a popup. It is closed so that it does not stay over
        // the page while the entry is called directly.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        page().OnRowDevStatus();
        qApp->removeTranslator(&translator);
        // The notice holds the text as translated when it was raised, so it can be compared after
        // the translator is gone.
        const auto notice = INFRA::MultiMessageBox::Instance()->LastNotice();
        QCOMPARE(notice.title, QStringLiteral("QObject:K4505_Fail"));
        QCOMPARE(notice.text, text);
    }

    void dataChangesAddRemoveAndIgnoreEventServers()
    {
        initPage();
        KelRefPtr<IVMSDataDEV> cam = makeDevice({{"name", "new cam"}});
        // These devices are not stored, so their ids are set by hand. The page finds rows by id,
        // and 0 would not tell them apart.
        cam->SetID(41);
        KelRefPtr<IVMSDataDEV> events = makeDevice({{"type", 51}});
        events->SetID(42);
        sendChange(VMSNotice::Added, events.Get());
        QCOMPARE(page().GetDeviceModel()->rowCount(), 0);
        sendChange(VMSNotice::Added, cam.Get());
        QCOMPARE(page().GetDeviceModel()->rowCount(), 1);

        KelRefPtr<IVMSDataDEV> renamed = makeDevice({{"name", "renamed"}});
        renamed->SetID(41);
        // The renamed object carries the same id 41, so the change must replace the data of the
        // existing row and not add a second one.
        sendChange(VMSNotice::Changed, renamed.Get(), cam.Get());
        QCOMPARE(row(41)->GetName(), QStringLiteral("renamed"));
        // Removal goes by the id too: the object sent is not the one first added.
        sendChange(VMSNotice::Removed, renamed.Get());
        QCOMPARE(page().GetDeviceModel()->rowCount(), 0);

        VMSAppEvent reset(VMSAppEventType::CategoryReset);
        // A reset that comes while the page is not initialised is answered with -1.
        page().SetInitialised(false);
        QCOMPARE(page().OnDataChangeEvent(&reset), -1);
    }

    // interval and tries are stored with the device as "loginwait" and "logintries". online is the
    // state expected afterwards: 1 after type 28, 0 after type 29 and 2 after type 33. An empty
    // notice means that none may appear.
    void stateEvents_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("forInit");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("tries");
        QTest::addColumn<int>("online");
        QTest::addColumn<QString>("notice");
        QTest::newRow("online") << 28 << 0 << false << true << 0 << 0 << 1 << QString();
        QTest::newRow("wrong password, tries left") << 29 << -29 << false << true << 0 << 3 << 0
                                                    << "K9439_SecurityAccess_wrongusername[yard][3]";
        // The same refusal as the row above, but reported as the initial status: the row goes
        // offline without a notice. The next row shows the same for a hidden page.
        QTest::newRow("wrong password, initial status") << 29 << -29 << true << true << 0 << 3 << 0 << QString();
        QTest::newRow("wrong password, page hidden") << 29 << -29 << false << false << 0 << 3 << 0 << QString();
        // With no tries to report, the plain text with the name alone is used in place of the one
        // with the count.
        QTest::newRow("wrong password, no tries") << 29 << -29 << false << true << 0 << 0 << 0
                                                  << "K8620_NotifyPasswordWrong[yard]";
        QTest::newRow("unknown user") << 29 << -30 << false << true << 0 << 0 << 0 << "K8619_NotifyUsernameWrong[yard]";
        // The wait is given in seconds and shown in minutes: 180 / 60 = 3.
        QTest::newRow("locked for minutes") << 29 << -32 << false << true << 180 << 0 << 0
                                            << "K9440_SecurityAccess_lock[yard][3]";
        QTest::newRow("plain offline") << 29 << -1 << false << true << 0 << 0 << 0 << QString();
        // 59 seconds make no whole minute, so the text names only the device. Unlike a refused
        // login, this notice appears although the page is hidden.
        QTest::newRow("cloud lock under a minute") << 33 << 6 << false << false << 59 << 0 << 2
                                                   << "K8623_TipDeviceLocked[yard]";
        QTest::newRow("cloud other code") << 33 << 3 << false << true << 0 << 0 << 2 << QString();
    }
    void stateEvents()
    {
        QFETCH(int, type);
        QFETCH(int, code);
        QFETCH(bool, forInit);
        QFETCH(bool, visible);
        QFETCH(int, interval);
        QFETCH(int, tries);
        QFETCH(int, online);
        QFETCH(QString, notice);
        const unsigned id = addStored({{"name", "yard"}, {"loginwait", interval}, {"logintries", tries}});
        initPage();
        // The page is new for each data row and starts hidden, so only rows that ask for it are
        // shown.
        if (visible)
            page().show();
        // The row starts in another state than the event should leave it in: offline before type
        // 28, online before the rest. An event that is ignored therefore fails the test.
        row(id)->SetOnline(type == 28 ? 0 : 1);
        KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        list->Add(makeState(id, type, code, forInit).Get());
        sendState(list.Get());
        QCOMPARE(row(id)->IsOnline(), online);
        // init cleared the last notice, so an empty text here means that the event raised none.
        QCOMPARE(INFRA::MultiMessageBox::Instance()->LastNotice().text, notice);
    }

    // State -6 stands for an upgrade under way: event type 30 with code 2 changes neither the
    // state nor the 40 percent. From state 0 the same event is taken, the state becomes 2 and the
    // percentage goes from 40 back to 0.
    void upgradeStateEventKeepsARunningUpgrade()
    {
        const unsigned id = addStored({});
        initPage();
        row(id)->SetUpgState(-6);
        row(id)->SetUpgPercent(40);
        sendState(makeState(id, 30, 2).Get());
        QCOMPARE(row(id)->GetUpgState(), -6);
        QCOMPARE(row(id)->GetUpgPercent(), 40);
        row(id)->SetUpgState(0);
        sendState(makeState(id, 30, 2).Get());
        QCOMPARE(row(id)->GetUpgState(), 2);
        QCOMPARE(row(id)->GetUpgPercent(), 0);
    }

    void stateFilterHidesExactlyTheOfflineRows()
    {
        // Stored in the order d, b, a, c, so that after sorting by name the table row and the
        // model row differ. A filter that mixed up the two would hide the wrong rows.
        QList<unsigned> ids;
        for (const char* name : {"d", "b", "a", "c"})
            ids << addStored({{"name", name}});
        initPage();
        row(ids[0])->SetOnline(1);
        row(ids[2])->SetOnline(1);
        // A cloud link still connecting shows as offline, also to the filter.
        row(ids[3])->SetOnline(2);
        auto* table = child<QTableView>("m_TblDevTable");
        table->sortByColumn(DeviceDataModel::ColName, Qt::AscendingOrder);
        page().SetStateFilter(1);
        VMSPagedFilterModel* filter = page().GetDeviceFilterModel();
        // The state filter hides rows in the view and leaves them in the filter model, so every
        // row is visited and mapped back to its device. Sorted, the rows are a, b, c, d, and b
        // (offline) and c (state 2) must be hidden.
        for (int r = 0; r < filter->rowCount(); ++r) {
            auto* dev = VMSDataCast<IVMSDataDEV>(page().GetDeviceModel()->GetRowData(filter->MapToSourceRow(filter->index(r, 0))));
            QCOMPARE(table->isRowHidden(r), dev->IsOnline() != 1);
        }
        // A later online refresh applies the chosen filter again.
        sendState(makeState(ids[1], 28, 0).Get());
        // b is online by now, so after this only c may stay hidden. The loop below checks each row
        // again.
        page().OnRefreshOnlineState();
        for (int r = 0; r < filter->rowCount(); ++r) {
            auto* dev = VMSDataCast<IVMSDataDEV>(page().GetDeviceModel()->GetRowData(filter->MapToSourceRow(filter->index(r, 0))));
            QCOMPARE(table->isRowHidden(r), dev->IsOnline() != 1);
        }
    }

    // The buttons depend on the whole set of checked rows. A recorder (type 50) with two cameras
    // can be deleted and disconnected but not upgraded, while one online camera allows the upgrade
    // and the QR code.
    void toolBarFollowsTheCheckedRows()
    {
        const unsigned server = addStored({{"name", "recorder"}, {"type", 50}});
        const unsigned a = addStored({{"name", "a"}});
        const unsigned b = addStored({{"name", "b"}});
        const unsigned onvif = addStored({{"name", "o"}, {"protocol", "onvif"}});
        initPage();
        // The online state is the client's own, never stored.
        row(a)->SetOnline(1);
        row(b)->SetOnline(1);
        for (unsigned id : {server, a, b})
            checkRow(id);
        QVERIFY(!child<QPushButton>("m_btnUpgrade")->isEnabled());
        QVERIFY(child<QPushButton>("m_BtnDel")->isEnabled());
        QVERIFY(child<QPushButton>("m_BtnDisc")->isEnabled());

        // The header box clears all check marks at once, so each selection below starts from none.
        page().DevHeaderCheckChange(false);
        QVERIFY(!child<QPushButton>("m_BtnDel")->isEnabled());
        checkRow(onvif);
        QVERIFY(!child<QPushButton>("m_BtnQR")->isEnabled());
        page().DevHeaderCheckChange(false);
        checkRow(a);
        QVERIFY(child<QPushButton>("m_BtnQR")->isEnabled());
        QVERIFY(child<QPushButton>("m_btnUpgrade")->isEnabled());
    }

    void reloadForgetsTheCheckedRows()
    {
        const unsigned a = addStored({{"name", "a"}});
        initPage();
        row(a)->SetOnline(1);
        checkRow(a);
        QVERIFY(child<QPushButton>("m_BtnDel")->isEnabled());
        QVERIFY(child<QPushButton>("m_BtnDisc")->isEnabled());
        // A refresh reloads the table: no row is checked any more, and no button acts on one.
        initPage();
        QCOMPARE(page().GetDeviceModel()->GetDetailCheckedCount(), 0);
        // The name is passed on as the message, so a failure says which of the buttons stayed
        // enabled.
        for (const char* name : {"m_BtnDel", "m_btnExport", "m_btnStatus", "m_BtnDisc", "m_BtnQR"})
            QVERIFY2(!child<QPushButton>(name)->isEnabled(), name);
    }

    void rowCheckBoxTogglesWithTheMouse()
    {
        addStored({{"name", "yard"}});
        initPage();
        page().show();
        auto* table = child<QTableView>("m_TblDevTable");
        // The click needs real cell positions, and those exist once the window is laid out and on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&page()));
        // Only the rectangle is filled in: CheckRect works out the box from the cell's rectangle.
        // visualRect gives viewport coordinates, so the clicks go to the viewport and not to the
        // table.
        QStyleOptionViewItem option;
        option.rect = table->visualRect(table->model()->index(0, 0));
        const QPoint box = VMSTableDelegate::CheckRect(option).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, box);
        QVERIFY(page().GetDeviceModel()->IsRowChecked(0));
        QVERIFY(child<QPushButton>("m_BtnDel")->isEnabled());
        // The same spot again: the second click must take the mark away and disable the button
        // with it.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, box);
        QVERIFY(!page().GetDeviceModel()->IsRowChecked(0));
        QVERIFY(!child<QPushButton>("m_BtnDel")->isEnabled());
    }

    void deleteTakesOnlyShownCheckedRowsAndStopsOnAMissingRight()
    {
        const unsigned yard = addStored({{"name", "yard"}});
        const unsigned hall = addStored({{"name", "hall"}});
        const unsigned gate = addStored({{"name", "yard gate"}});
        initPage();
        // All three are checked before the filter is set. "hall" keeps its mark while hidden, and
        // the delete must still leave it alone.
        for (unsigned id : {yard, hall, gate})
            checkRow(id);
        child<QLineEdit>("edtDevFilter")->setText(QStringLiteral("yard"));

        // Right 1 on two of the three: the whole delete is refused.
        __AolAct onYard{1, yard, 0, 0};
        __AolAct onHall{1, hall, 0, 0};
        // Two rows are shown, "yard" and "yard gate", and the operator has no right on the gate.
        // The right on the hidden "hall" does not help, and "yard" must not be deleted on its own.
        INFRA::VMSPermWidget::ApplyUserAOL({{1, {onYard, onHall}}}, IVMSDataUSR::Operator);
        // Armed first, because OnDelDevice does not return before its question is answered.
        answerNextBox(QMessageBox::Yes);
        page().OnDelDevice();
        QCOMPARE(INFRA::MultiMessageBox::Instance()->LastNotice().text, QStringLiteral("K4755_ErrNoPri"));
        KelRefPtr<IVMSList> left = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        // The call returns the number of devices it read, so 3 means that the refused delete
        // removed none.
        QCOMPARE(DornBatchGetDev(m_store->h, left.Get()), 3);

        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        answerNextBox(QMessageBox::Yes);
        page().OnDelDevice();
        // A new list, so that the devices read before do not count again.
        left = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QCOMPARE(DornBatchGetDev(m_store->h, left.Get()), 1);
        // The one left is the checked row that the filter hid.
        QCOMPARE(left->GetDataByIndex(0)->GetID(), hall);
    }

    void disconnectStoresTheCamerasOnly()
    {
        // manualdisc is set to false against the helper's default, so that a disconnect has
        // something to change and its absence can be seen.
        const unsigned server = addStored({{"name", "recorder"}, {"type", 50}, {"manualdisc", false}});
        const unsigned a = addStored({{"name", "a"}, {"manualdisc", false}});
        const unsigned b = addStored({{"name", "b"}, {"manualdisc", false}});
        initPage();
        for (unsigned id : {server, a, b})
            checkRow(id);
        // Without the device right on one of the cameras nothing is stored.
        __AolAct onA{1, a, 0, 0};
        // The right covers only camera a. The check below reads that very camera, since a
        // disconnect that stopped halfway would show there first.
        INFRA::VMSPermWidget::ApplyUserAOL({{1, {onA}}}, IVMSDataUSR::Operator);
        page().OnDeviceDisconnect();
        QCOMPARE(INFRA::MultiMessageBox::Instance()->LastNotice().text, QStringLiteral("K4755_ErrNoPri"));
        KelRefPtr<IVMSDataDEV> before = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        QCOMPARE(DornGetDev(m_store->h, a, before.Get()), 0);
        QVERIFY(!before->GetManaulDisc());

        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        page().OnDeviceDisconnect();
        // Read back from the store and not from the table, because the disconnect has to be
        // stored.
        for (unsigned id : {a, b}) {
            KelRefPtr<IVMSDataDEV> stored = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            QCOMPARE(DornGetDev(m_store->h, id, stored.Get()), 0);
            QVERIFY(stored->GetManaulDisc());
        }
        KelRefPtr<IVMSDataDEV> stored = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        // The recorder was checked along with the cameras, yet its stored flag is unchanged.
        QCOMPARE(DornGetDev(m_store->h, server, stored.Get()), 0);
        QVERIFY(!stored->GetManaulDisc());
    }

    void searchWithoutProtocolChangesNothing()
    {
        // One result is listed beforehand, to show that a refused search does not clear the list.
        page().OnSearchResult(makeResult("aa", "127.0.0.5", 1).Get());
        // The other protocol box is off from the start, so now none is chosen.
        child<QCheckBox>("chkprovesk")->setChecked(false);
        page().OnSearchDevice();
        QCOMPARE(INFRA::MultiMessageBox::Instance()->LastNotice().text, QStringLiteral("K0091_BadSearchPro"));
        QCOMPARE(page().GetSearchModel()->rowCount(), 1);
        QVERIFY(!page().IsSearching());
    }

    void searchResultsAreListedOnceAndMatchManagedDevices()
    {
        const unsigned managed = addStored({{"name", "known"}, {"mac", "00:11:22:33:44:55"}, {"user", "viewer"}});
        initPage();
        page().OnSearchResult(makeResult("00:11:22:33:44:55", "127.0.0.2", 37777).Get());
        page().OnSearchResult(makeResult("00:11:22:33:44:55", "127.0.0.2", 37777).Get());
        // Same address and port, other MAC; same MAC, other address.
        page().OnSearchResult(makeResult("66:66:66:66:66:66", "127.0.0.2", 37777).Get());
        // An equal MAC, or an equal address with port, is enough to make a result a duplicate.
        // These four results therefore make one row, and the two of the batch bring the count to
        // 3.
        page().OnSearchResult(makeResult("00:11:22:33:44:55", "127.0.0.3", 37777).Get());
        KelRefPtr<IVMSList> batch = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        batch->Add(makeResult("77:77:77:77:77:77", "127.0.0.7", 37777).Get());
        batch->Add(makeResult("88:88:88:88:88:88", "127.0.0.8", 37777).Get());
        page().OnSearchResult(batch.Get());
        SearchDataModel* model = page().GetSearchModel();
        QCOMPARE(model->rowCount(), 3);
        auto* first = VMSDataCast<IVMSDataDEVSrh>(model->GetRowData(0));
        QCOMPARE(first->GetDeviceID(), managed);
        // The user name comes from the managed device; the search result carried none.
        QCOMPARE(first->GetSrhUsr(), QStringLiteral("viewer"));
        // The rows get rising ids as they arrive, so the search table can tell them apart without
        // the MAC address.
        QVERIFY(model->GetRowData(1)->GetID() > first->GetID());

        // Deleting the managed device turns its row back to not added.
        KelRefPtr<IVMSDataDEV> gone = KelRefPtr<IVMSDataDEV>::Retain(row(managed));
        // Retain keeps a reference of its own, as the change takes the device out of the model
        // while the object is still in use.
        sendChange(VMSNotice::Removed, gone.Get());
        // Device id 0 on a result row means that it is not managed.
        QCOMPARE(VMSDataCast<IVMSDataDEVSrh>(model->GetRowData(0))->GetDeviceID(), 0u);
    }

    void searchEndsOnTheEndNoticeOrTheTimeOut()
    {
        page().OnSearchDevice();
        QVERIFY(page().IsSearching());
        auto* search = child<QPushButton>("m_BtnSearch");
        QVERIFY(!search->isEnabled());
        QTimer* timer = nullptr;
        // The timer has no name to look for, so it is known by running with an interval of 20000
        // ms.
        for (QTimer* t : page().findChildren<QTimer*>()) {
            if (t->isActive() && t->interval() == 20000)
                timer = t;
        }
        QVERIFY(timer);
        // The end notice arrives as a posted event without data.
        QCoreApplication::postEvent(&page(), new QEvent(QEvent::Type(DevManagerForm::ProbeEventType)));
        // The posted event is delivered only when the event loop runs, which QTRY_VERIFY does
        // while it waits.
        QTRY_VERIFY(!page().IsSearching());
        QVERIFY(search->isEnabled());
        // A timer left running would go off during a later search and end it too early.
        QVERIFY(!timer->isActive());
    }

    void checkingSearchRowsEnablesAdd()
    {
        page().OnSearchResult(makeResult("aa", "127.0.0.5", 1).Get());
        page().SrhHeaderCheckChange(true);
        QVERIFY(child<QPushButton>("m_BtnAddTo")->isEnabled());
        page().SrhHeaderCheckChange(false);
        QVERIFY(!child<QPushButton>("m_BtnAddTo")->isEnabled());

        // A new search drops the checked results, and with them the add.
        page().SrhHeaderCheckChange(true);
        // With no devices in the test world the new search finds nothing, so the old row cannot be
        // replaced by a new one.
        DeviceWorldTest::Clear();
        page().OnSearchDevice();
        // Read right after the call, so the list has to be emptied when the search starts and not
        // when it ends.
        QCOMPARE(page().GetSearchModel()->rowCount(), 0);
        QVERIFY(!child<QPushButton>("m_BtnAddTo")->isEnabled());
        // The search is waited for, so that it does not run on while cleanup destroys the page.
        QTRY_VERIFY(!page().IsSearching());
    }

    void deviceUrls()
    {
        const unsigned plain = addStored({{"cgiurl", "http://127.0.0.1:8080/cgi"}, {"accessurl", "vesk://127.0.0.1:37777"}});
        const unsigned cloud = addStored({{"cloud", 1}, {"cloudlogin", 1}, {"cgiurl", "http://127.0.0.1:1/x"}});
        const unsigned cloud4 = addStored({{"cloud", 1}, {"cloudlogin", 4}, {"cgiurl", "http://127.0.0.1:2/y"}});
        // The text starts filled, so an unknown id must clear it and not just leave it alone.
        // Otherwise a caller would go on with the URL of another device.
        CKelString url("stale");
        page().GetDeviceCgiUrl(9999, url);
        QVERIFY(url.IsEmpty());
        page().GetDeviceCgiUrl(plain, url);
        QCOMPARE(url.ToQString(), QStringLiteral("http://127.0.0.1:8080/cgi"));
        page().GetDeviceAccessUrl(plain, url);
        QCOMPARE(url.ToQString(), QStringLiteral("vesk://127.0.0.1:37777"));
        // With login type 1 the stored URL is not given out, although the device has one. With
        // type 4, below, it is.
        page().GetDeviceCgiUrl(cloud, url);
        QVERIFY(url.IsEmpty());
        page().GetDeviceCgiUrl(cloud4, url);
        QCOMPARE(url.ToQString(), QStringLiteral("http://127.0.0.1:2/y"));

        // A cloud-id device answers its tunnel's URLs, and there is no tunnel yet; reached by its
        // address (login type 4) it answers the stored ones.
        const QVariantMap cloudId{{"type", 500}, {"cloud", 20000}, {"cloudid", "CID-URL"},
                                  {"accessurl", "http://127.0.0.1:7200/cloudid/CID-URL?user=adminapp"},
                                  {"cgiurl", "http://127.0.0.1:3/z"}};
        // A copy that differs in the login type, and in the cloud id to keep the two devices
        // apart. The different answers therefore come from the login type.
        QVariantMap byAddress = cloudId;
        byAddress["cloudid"] = "CID-URL4";
        byAddress["cloudlogin"] = 4;
        const unsigned tunnelled = addStored(cloudId);
        const unsigned direct = addStored(byAddress);
        // Both ids must be valid: for an id of 0 the URL would be empty as well, and the checks
        // for an empty URL would pass for the wrong reason.
        QVERIFY(tunnelled && direct);
        url = CKelString("stale");
        page().GetDeviceAccessUrl(tunnelled, url);
        QVERIFY(url.IsEmpty());
        url = CKelString("stale");
        page().GetDeviceCgiUrl(tunnelled, url);
        QVERIFY(url.IsEmpty());
        page().GetDeviceAccessUrl(direct, url);
        QCOMPARE(url.ToQString(), byAddress.value("accessurl").toString());
        page().GetDeviceCgiUrl(direct, url);
        QCOMPARE(url.ToQString(), QStringLiteral("http://127.0.0.1:3/z"));
    }

    // Every device the table loads has its cloud id followed, and one state query follows.
    void dataInitFollowsCloudIds()
    {
        // The list and the query counter belong to the process, so the list is cleared here and
        // again at the end, and the counter is compared with its value before the load.
        VMSCloudAccountNimbo::ClearCloudidList();
        addStored({{"type", 500}, {"cloud", 20000}, {"cloudid", "CID-LOAD1"}});
        addStored({{"cloudid", "CID-LOAD2"}});
        addStored({});
        // An event server is not loaded into the table, so its cloud id must not appear in the
        // list. Nor does the device without one add an entry.
        addStored({{"type", 51}, {"cloudid", "CID-EVENTSERVER"}});
        const int queries = VMSCloudAccountNimbo::QueryCount();
        initPage();
        QCOMPARE(VMSCloudAccountNimbo::CloudidList(), (QStringList{"CID-LOAD1", "CID-LOAD2"}));
        // One query covers the whole load, not one per device.
        QCOMPARE(VMSCloudAccountNimbo::QueryCount(), queries + 1);
        // The platform services were started by the first data initialisation of the process.
        QCOMPARE(VMSCloudAccount::RunningServers(), (QList<int>{1, 2}));
        VMSCloudAccountNimbo::ClearCloudidList();
    }

    // Refresh through the client library and the dispatcher, as the running program does: the
    // re-sync resets the devices and loads them again, which ends the refresh.
    // The rows the table shows (name column), top to bottom.
    QStringList shownNames()
    {
        // Reads through the table's own model, so text filter and sorting are already applied.
        // Rows hidden in the view are still in that model and are skipped one by one.
        auto* table = child<QTableView>("m_TblDevTable");
        QStringList names;
        for (int r = 0; r < table->model()->rowCount(); ++r) {
            if (!table->isRowHidden(r))
                names << table->model()->index(r, DeviceDataModel::ColName).data().toString();
        }
        return names;
    }

    // The names of the stored devices that hold text, in the table's order by name.
    QStringList storedNames(const QString& text)
    {
        // Asks the store directly and repeats the filter and the sorting without the page, so the
        // two sides can be compared. The text is taken as a single word: it is not split at blanks
        // as the page does it.
        KelRefPtr<IVMSList> all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornBatchGetDev(m_store->h, all.Get());
        QStringList names;
        for (IVMSData* d : all->GetTable()) {
            const QString name = static_cast<IVMSDataDEV*>(d)->GetName();
            if (name.contains(text, Qt::CaseInsensitive))
                names << name;
        }
        // Case does not count, so "Cam a" comes before "cam B". Names that differ in case only
        // would have no fixed order here, so the tests should not use such pairs.
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
        return names;
    }

    // Filtered and sorted by name while devices are added, edited, deleted, imported and the
    // store is read again: the table shows exactly what the store holds.
    void filteredSortedTableShowsWhatTheStoreHolds()
    {
        addStored({{"name", "cam Yard"}});
        const unsigned gate = addStored({{"name", "Cam Gate"}});
        addStored({{"name", "Door"}});
        // Loads through the client library, and the page hears of it later through the dispatcher.
        // That is why the test waits for IsInitialised and does not call initPage.
        QCOMPARE(app()->LoadMeta(), 0);
        QTRY_VERIFY(page().IsInitialised());
        auto* table = child<QTableView>("m_TblDevTable");
        table->sortByColumn(DeviceDataModel::ColName, Qt::AscendingOrder);
        child<QLineEdit>("edtDevFilter")->setText(QStringLiteral("cam"));
        QTRY_COMPARE(shownNames(), storedNames("cam"));
        // Checked against fixed names as well, since two lists that are both empty or wrong in the
        // same way would also be equal.
        QCOMPARE(shownNames(), (QStringList{"Cam Gate", "cam Yard"}));

        KelRefPtr<IVMSDataDEV> added = makeDevice({{"name", "Cam Alley"}});
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Device, added.Get()), 0);
        QTRY_COMPARE(shownNames(), storedNames("cam"));

        KelRefPtr<IVMSDataDEV> edited = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        QCOMPARE(DornGetDev(m_store->h, gate, edited.Get()), 0);
        // The new name still matches "cam" but moves the row from among the first to the end,
        // because a blank sorts before the "e" of "Camera". The table must sort again and not just
        // repaint the cell.
        edited->SetName(QStringLiteral("Camera Zoo"));
        QCOMPARE(DornUpdateDev(m_store->h, edited.Get()), 0);
        QTRY_COMPARE(shownNames(), storedNames("cam"));
        QCOMPARE(shownNames().last(), QStringLiteral("Camera Zoo"));

        // The id was written into the object when it was stored above.
        QCOMPARE(DornDeleteDev(m_store->h, added->GetID()), 0);
        QTRY_COMPARE(shownNames(), storedNames("cam"));

        KelRefPtr<IVMSList> imported = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        // Three devices are stored in one call. "door cam" must show too, since the word may stand
        // anywhere in the name, while "Door" stays out.
        for (const char* name : {"cam B", "Cam a", "door cam"})
            imported->Add(makeDevice({{"name", name}}).Get());
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Device, imported.Get()), 0);
        QTRY_COMPARE(shownNames(), storedNames("cam"));

        child<QPushButton>("m_BtnRfresh")->click();
        // The refresh is over when the button is enabled again and the busy sign is gone. The
        // click disables the button at once, so this cannot hold too early.
        QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>("m_BtnRfresh")->isEnabled() &&
                                     page().findChildren<INFRA::BusyLoading*>().isEmpty(), 5000);
        QTRY_COMPARE(shownNames(), storedNames("cam"));
        // Without a filter every stored device must be back, "Door" included.
        child<QLineEdit>("edtDevFilter")->clear();
        QTRY_COMPARE(shownNames(), storedNames(QString()));

        // First the library finishes its work, then the server is detached, and last the event
        // loop delivers what is still queued while this page exists.
        QVERIFY(DornTest::WaitIdle(m_store->h, 5000));
        DornAttachServer(m_store->h, nullptr);
        QTest::qWait(50);
    }

    void refreshEndsWithTheReload()
    {
        const unsigned first = addStored({{"name", "Gate"}});
        const unsigned second = addStored({{"name", "Yard"}});
        QCOMPARE(app()->LoadMeta(), 0);
        QTRY_VERIFY(page().IsInitialised());
        QCOMPARE(page().GetDeviceModel()->rowCount(), 2);

        auto* refresh = child<QPushButton>("m_BtnRfresh");
        refresh->click();
        // Checked before the event loop runs again: the button is off and the busy sign up as soon
        // as the click returns, which keeps a second refresh from starting.
        QVERIFY(!refresh->isEnabled());
        QVERIFY(!page().findChildren<INFRA::BusyLoading*>().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(refresh->isEnabled() && page().findChildren<INFRA::BusyLoading*>().isEmpty(), 5000);
        QVERIFY(page().IsInitialised());
        QCOMPARE(page().GetDeviceModel()->rowCount(), 2);
        QVERIFY(row(first) && row(second));
        QCOMPARE(row(first)->GetName(), QStringLiteral("Gate"));

        // A refresh the library refuses ends with its answer instead of waiting for a reload.
        DornTest::FailNext("DornSyncronizeData", DornResult::Failed);
        // The failure set up above hits the next sync only. Without an end on this path the button
        // would stay disabled, as no reload comes.
        refresh->click();
        QTRY_VERIFY(refresh->isEnabled());
        QTRY_VERIFY(page().findChildren<INFRA::BusyLoading*>().isEmpty());

        // The sync waits for the server on a worker: a server that holds its answer leaves the
        // UI thread free, the refresh stays under way until the answer, and ends with the reload.
        DornTest::HoldNext("DornSyncronizeData", 20000);
        // The time is taken straight after the click, so it covers the click handler alone. A sync
        // on the UI thread would last until the held call is let go, far over the 100 ms allowed.
        QElapsedTimer clock;
        clock.start();
        refresh->click();
        const qint64 clickMs = clock.elapsed();
        QVERIFY2(clickMs < 100, qPrintable(QStringLiteral("the refresh held the UI thread %1 ms").arg(clickMs)));
        // Shows that the sync has really reached the server and is held there. Before that, the
        // checks below would prove nothing.
        QTRY_COMPARE_WITH_TIMEOUT(DornTest::HeldCalls(), 1, 20000);
        QVERIFY(!refresh->isEnabled());
        QVERIFY(!page().findChildren<INFRA::BusyLoading*>().isEmpty());
        DornTest::ReleaseHolds();
        QTRY_VERIFY_WITH_TIMEOUT(refresh->isEnabled() && page().findChildren<INFRA::BusyLoading*>().isEmpty(), 20000);
        QCOMPARE(page().GetDeviceModel()->rowCount(), 2);

        // Nothing of this session reaches the next test's page.
        QVERIFY(DornTest::WaitIdle(m_store->h, 5000));
        DornAttachServer(m_store->h, nullptr);
        QTest::qWait(50);
    }

    // A changed password or key of a stored device reaches the download dialog of the main
    // window, through the store's change notice and the maintenance page's device form.
    void keyChangeReachesTheDownloads()
    {
        const unsigned id = addStored({{"name", "Keyed"}});
        m_page.reset(); // the main window brings its own device page
        QVERIFY(app()->CreateMainWindow());
        auto* window = qobject_cast<VMSMainWindow*>(app()->GetMainWindow());
        QVERIFY(window && window->GetDownloadDialog());
        QObject* maintenance = window->GetPage(2);
        QVERIFY(maintenance);
        auto* form = maintenance->findChild<DevManagerForm*>();
        QVERIFY(form);
        // The spy is connected before the first change, so a signal sent too often or too early is
        // counted as well.
        QSignalSpy keyChanged(qobject_cast<DownLoadDialog*>(window->GetDownloadDialog()), &DownLoadDialog::SignalDeviceKeyChanged);
        QCOMPARE(app()->LoadMeta(), 0);
        QTRY_VERIFY(form->IsInitialised());

        KelRefPtr<IVMSDataDEV> dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        QCOMPARE(DornGetDev(m_store->h, id, dev.Get()), 0);
        dev->SetName(QStringLiteral("Renamed"));
        QCOMPARE(DornUpdateDev(m_store->h, dev.Get()), 0);
        // Waiting for the new name proves that the change notice has passed through the page. Only
        // then does a count of 0 mean that no signal was sent, and not that none has come yet.
        QTRY_COMPARE(VMSDataCast<IVMSDataDEV>(form->GetDeviceModel()->GetRowDataByID(id))->GetName(),
                     QStringLiteral("Renamed"));
        QCOMPARE(keyChanged.count(), 0); // a new name opens nothing differently

        // The same object as before, so the password is the one thing that differs from the stored
        // record.
        dev->SetPwd(QStringLiteral("new-dev-secret"));
        QCOMPARE(DornUpdateDev(m_store->h, dev.Get()), 0);
        QTRY_COMPARE(keyChanged.count(), 1);
        // The signal's first argument is the device id.
        QCOMPARE(keyChanged.at(0).at(0).toUInt(), id);

        QVERIFY(DornTest::WaitIdle(m_store->h, 5000));
        DornAttachServer(m_store->h, nullptr);
        QTest::qWait(50);
        // The main window goes while the store is still there, because cleanup knows only the
        // page, and that was dropped above.
        app()->DestroyWindows();
    }

    void qrCodeFallsBackToTheGuid()
    {
        const unsigned id = addStored({{"guid", "GUID-1234"}});
        initPage();
        checkRow(id);
        // OnShowQR blocks while the dialog is open. The timer is queued first and fires in the
        // dialog's own event loop, where it closes the dialog.
        QTimer::singleShot(0, [this] { page().GetQRDialog()->reject(); });
        page().OnShowQR();
        // The dialog object stays with the page after it is closed, so its text and title can
        // still be read.
        QCOMPARE(page().GetQRDialog()->GetQRString(), QStringLiteral("GUID-1234"));
        QCOMPARE(page().GetQRDialog()->GetTitle(), QStringLiteral("K10349_QRCode-GUID-1234"));
    }

    // The whole way of a device: found by the LAN search of the page, stored, logged in to by
    // the client library, and its channels shown in the device tree.
    void foundDeviceGoesOnlineWithItsChannels()
    {
        KelWorldDevice cam;
        cam.name = QStringLiteral("Porch");
        cam.port = DeviceWorldTest::FreePort();
        cam.password = QStringLiteral("porch-secret1");
        cam.mac = QStringLiteral("02:00:5e:77:00:01");
        cam.channels = {KelWorldChannel{QStringLiteral("Porch left"), {}, true},
                        KelWorldChannel{QStringLiteral("Porch right"), {}, false}};
        // Leaves the camera below as the only device in the test world, so the search has exactly
        // one result.
        DeviceWorldTest::Clear();
        QCOMPARE(DeviceWorldTest::AddDevice(cam), 0);
        initPage();

        page().OnSearchDevice();
        QTRY_VERIFY(!page().IsSearching());
        SearchDataModel* found = page().GetSearchModel();
        QCOMPARE(found->rowCount(), 1);
        auto* srh = VMSDataCast<IVMSDataDEVSrh>(found->GetRowData(0));
        QCOMPARE(srh->GetPort(0), cam.port);

        KelRefPtr<IVMSDataDEV> dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        // Takes the found data over into a new device. makeDevice is not used, because its default
        // marks the device as manually disconnected and no login would run.
        srh->GetData(dev.Get());
        dev->SetName(QStringLiteral("Porch"));
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(cam.password);
        dev->SetEnabled(true);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Device, dev.Get()), 0);
        // Type 28 with code 0 is the event that sets a row online in stateEvents. The login runs
        // in the library, so it gets up to 20000 ms.
        QVERIFY(DornTest::WaitDeviceState(m_store->h, dev->GetID(), 28, 0, 20000));

        KelRefPtr<IVMSList> all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QCOMPARE(DornBatchGetDev(m_store->h, all.Get()), 1);
        QCOMPARE(VMSDataCast<IVMSDataDEV>(all->GetDataByIndex(0))->IsOnline(), 1);
        DeviceChanWidget picker;
        picker.SetNodeFlags(0x04);
        picker.GetTreeView()->AddDevices(all.Get());
        DeviceTreeModel* tree = picker.GetTreeView()->GetModel();
        // The tree is asked for the node by device id, and the two rows below it are the camera's
        // two channels in their given order.
        const QModelIndex node = tree->IndexOfDevice(int(dev->GetID()));
        QVERIFY(node.isValid());
        QCOMPARE(tree->rowCount(node), 2);
        QCOMPARE(tree->index(0, 0, node).data().toString(), QStringLiteral("Porch left"));
        // Leaves no device behind for the searches of later tests.
        DeviceWorldTest::Clear();
    }

    // At 1280 x 720 in English (the page beside the maintenance list), the online column's
    // title with its count and the search table's added states end inside their tables.
    void wholeColumnsAt1280x720()
    {
        ShippedEnglish shipped;
        QVERIFY(shipped.loaded);
        // Measured with the program's font and style sheet, as the program shows the page.
        const QFont font = QApplication::font();
        // The font is set before the new page is built, since the page from init was laid out with
        // other texts and another font.
        QApplication::setFont(ShippedFont());
        m_page.reset(new DevManagerForm);
        page().setStyleSheet(ShippedStyleSheet());
        page().resize(1080, 620);
        for (int i = 2; i <= 11; ++i)
            addStored({{"name", QStringLiteral("127.175.38.%1").arg(i)}, {"addr", QStringLiteral("127.175.38.%1").arg(i)}});
        addStored({{"name", QStringLiteral("Recorder")}, {"addr", QStringLiteral("127.175.38.12")}, {"type", 50}});
        initPage();
        // The number is padded to two digits, so 2 gives the address ending in 02 and 11 the one
        // ending in 11. All ten addresses differ and no result is merged into another.
        for (int i = 2; i <= 11; ++i)
            page().OnSearchResult(makeResult(QStringLiteral("02:00:5e:10:00:%1").arg(i, 2, 10, QLatin1Char('0')),
                                             QStringLiteral("127.175.38.%1").arg(i), 37001).Get());
        page().show();
        QVERIFY(QTest::qWaitForWindowExposed(&page()));
        QCoreApplication::processEvents();
        // Describes a column's place and puts "cut " in front when the column ends outside the
        // visible area or is narrower than needed. A column at 700 with a width of 90 ends at 790,
        // which fits a viewport of 800. The text also serves as the failure message.
        auto inside = [](QTableView* table, int column, int need) {
            QHeaderView* header = table->horizontalHeader();
            const int end = header->sectionViewportPosition(column) + header->sectionSize(column);
            return QStringLiteral("%1: ends at %2 of %3, %4 wide for %5")
                .arg(column).arg(end).arg(table->viewport()->width()).arg(header->sectionSize(column)).arg(need)
                .prepend(end <= table->viewport()->width() && header->sectionSize(column) >= need ? QString() : QStringLiteral("cut "));
        };
        auto* devices = child<QTableView>("m_TblDevTable");
        const QString online = inside(devices, DeviceDataModel::ColOnline,
                                      devices->horizontalHeader()->sectionSizeHint(DeviceDataModel::ColOnline));
        QVERIFY2(!online.startsWith(QLatin1String("cut")), qPrintable(online));
        auto* search = child<QTableView>("m_TblSearch");
        const QString added = inside(search, SearchDataModel::ColAdded, 84);
        QVERIFY2(!added.startsWith(QLatin1String("cut")), qPrintable(added));
        // A recorder's type shows on one line, and the search table's titles whole.
        const int type = devices->fontMetrics().horizontalAdvance(QStringLiteral("Recording Server")) + 6;
        // The type text needs its own width and 6 pixels more. Word wrap is checked to be off as
        // well, since a wrapped text would hide a column that is too narrow.
        QVERIFY2(devices->columnWidth(DeviceDataModel::ColType) >= type,
                 qPrintable(QStringLiteral("%1 < %2").arg(devices->columnWidth(DeviceDataModel::ColType)).arg(type)));
        QVERIFY(!devices->wordWrap());
        for (int c : {int(SearchDataModel::ColSdkPort), int(SearchDataModel::ColType)}) {
            const int title = search->horizontalHeader()->sectionSizeHint(c);
            QVERIFY2(search->columnWidth(c) >= title, qPrintable(QStringLiteral("%1: %2 < %3").arg(c).arg(search->columnWidth(c)).arg(title)));
        }
        page().hide();
        // The styled page is replaced before font and translator are put back, so cleanup deals
        // with a plain page again.
        m_page.reset(new DevManagerForm);
        QApplication::setFont(font);
        qApp->removeTranslator(&shipped.translator);
    }

    // The page as the operator sees it in a window of 1280 x 720 (beside the maintenance list),
    // in English with the program's font and style: every text whole, the tool row's buttons
    // with their texts, and the loaded rows keep the column widths.
    void screenshot()
    {
        ShippedEnglishLook shipped;
        QVERIFY(shipped.loaded);
        for (int i = 1; i <= 6; ++i)
            addStored({{"name", QStringLiteral("Camera %1").arg(i)}, {"addr", QStringLiteral("127.0.0.%1").arg(i)}});
        // This page brings its own device form, so the steps of initPage are repeated on that form
        // and the fixture's page stays unused.
        PageCommonSettings settings(1, nullptr);
        auto* form = qobject_cast<DevManagerForm*>(settings.GetDevManagerForm());
        QVERIFY(form);
        VMSAppEvent init(VMSAppEventType::AllInitialised);
        form->OnDataInitEvent(&init);
        form->SetInitialised(true);
        form->OnSearchResult(makeResult("02:00:5e:10:00:09", "127.0.0.9", 37777).Get());
        settings.resize(1280, 720);
        settings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&settings));
        QCoreApplication::processEvents();
        auto* add = form->findChild<autoFitPushButton*>(QStringLiteral("m_BtnAdd"));
        QCOMPARE(add->fullText(), QStringLiteral("Add"));
        // The button may shorten its text to fit. Equal texts mean that nothing was cut off.
        QCOMPARE(add->text(), add->fullText());
        auto* table = form->findChild<QTableView*>(QStringLiteral("m_TblDevTable"));
        QCOMPARE(table->model()->rowCount(), 6);
        // A MAC address and the online column's title with its count show whole, also after
        // the rows were loaded again.
        const int mac = table->fontMetrics().horizontalAdvance(QStringLiteral("02:00:5e:10:00:01"));
        const QString online = table->model()->headerData(DeviceDataModel::ColOnline, Qt::Horizontal).toString();
        QVERIFY(online.contains(QLatin1Char('(')));
        // Measured with the header's font, which may differ from that of the cells used for the
        // MAC address.
        const int title = table->horizontalHeader()->fontMetrics().horizontalAdvance(online);
        QVERIFY2(table->columnWidth(DeviceDataModel::ColMac) > mac, qPrintable(QString::number(table->columnWidth(DeviceDataModel::ColMac))));
        QVERIFY(table->columnWidth(DeviceDataModel::ColOnline) > title);
        const int name = table->columnWidth(DeviceDataModel::ColName);
        // Proves that the second load really reset the model. Without a reset, unchanged column
        // widths would say nothing.
        QSignalSpy reset(table->model(), &QAbstractItemModel::modelReset);
        form->OnDataInitEvent(&init);
        QCoreApplication::processEvents();
        QVERIFY(!reset.isEmpty());
        QCOMPARE(table->columnWidth(DeviceDataModel::ColName), name);
        QVERIFY(table->columnWidth(DeviceDataModel::ColMac) > mac);
        QVERIFY(table->columnWidth(DeviceDataModel::ColOnline) > title);
        const QImage shot = settings.grab().toImage();
        // The size of a grabbed image is in device pixels, so this also requires a scale of 1.
        QCOMPARE(shot.size(), QSize(1280, 720));
        QVERIFY(shot.save(ShotPath(QStringLiteral("devmanager.png"))));
        VERIFY_TEXTS_WHOLE(&settings);
    }
};

// Written out in place of a Qt Test macro, because the tests need CVMSApplication as the
// application object.
int main(int argc, char** argv)
{
    // Has to be set before the application is constructed, which is when Qt picks its platform.
    // With it the tests need no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The modules are registered before the application and the test pages are built.
    RegisterAllModules();
    CVMSApplication application(argc, argv);
    TestDevManager test;
    // The number of failed tests becomes the exit code, so 0 means that all passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_devmanager.moc"
