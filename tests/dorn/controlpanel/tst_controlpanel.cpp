// The control panel: page registry, rights of the page entries, and the preview screens against a
// real embedded store in a temporary folder.

#include "core/AppStartup.h"
#include "AllModules.h"
#include "dorn/ShippedPictures.h"
#include "core/PageCommonSettings.h"
#include "core/PageControlPanel.h"
#include "core/VMSAppEvent.h"
#include "preview/PagePreview.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/Customization.h>
#include <SightInfra/IVMSScreenManager.h>
#include <SightInfra/NavigationButton.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/SightInfraTest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QResource>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <memory>
#include "dorn/TextsWhole.h"

namespace {

// Exercises the control panel by calling its entry points directly and comparing pages, buttons,
// signals and notices. In the screen tests Store creates and logs into an embedded server and
// publishes handle and user through the application object; makePanel then builds the panel,
// initData makes it load, and notice plays the server's change events by hand. A write to the
// store alone leaves buttons and pages as they are; the matching notice moves them. Store is
// declared before the panel in those tests, so the panel is torn down while the server still
// exists. A live page has the id 501 plus its screen id.
const char kDefaultName[] = "5109DD2D-5F1E-4CED-81A5-5BF7DA678353";

// The toolkit reaches the server handle and the logged-in user through the application object.
class PanelTestApp : public INFRA::Applicatioin
{
    Q_OBJECT
public:
    using INFRA::Applicatioin::Applicatioin;
    // The pointer is borrowed. Store holds the reference and clears this pointer in its
    // destructor, so it is null whenever no Store is alive.
    IVMSDataUSR* GetCurrentUser() const override { return m_user; }
    void SetCurrentUser(IVMSDataUSR* user) { m_user = user; }

private:
    IVMSDataUSR* m_user = nullptr;
};

PanelTestApp* testApp()
{
    // The cast is valid because main creates a PanelTestApp as the application object; with
    // another application class it would be undefined behaviour.
    return static_cast<PanelTestApp*>(INFRA::Applicatioin::GetApp());
}

// One monitor, so the screen dialog has a row to select.
class OneScreen : public INFRA::IVMSScreenManager
{
public:
    QMap<int, INFRA::VMSScreen> GetScreens() const override
    {
        INFRA::VMSScreen s;
        // Key and number differ, so addScreen can tell them apart: it expects the stored screen
        // number to be 1, which would fail if the key 0 were saved instead.
        s.key = 0;
        s.number = 1;
        s.name = QStringLiteral("Main-Monitor");
        s.geometry = QRect(0, 0, 1920, 1080);
        s.physicalSize = QSize(510, 290);
        return {{s.key, s}};
    }
    void TestScreen() override {}
    void Reload() override {}
};

// The control panel owns its pages until OnTeardown; tests tear it down the way the window does.
struct PanelDeleter
{
    void operator()(PageControlPanel* p) const
    {
        // Teardown has to run before the delete because it is what destroys the registered pages,
        // as the registry test shows with a QPointer.
        p->OnTeardown();
        delete p;
    }
};
using Panel = std::unique_ptr<PageControlPanel, PanelDeleter>;

Panel makePanel()
{
    return Panel(new PageControlPanel(0, nullptr));
}

template <class T>
T* child(QObject* panel, const char* name)
{
    // Searches the whole object tree below the panel by object name and type, and gives null when
    // either does not match. The names are those set on the controls, odd spellings included, so
    // renaming a control means changing it here too.
    return panel->findChild<T*>(QLatin1String(name));
}

// Embedded store with the first account, logged in; the user becomes the application's user.
class Store
{
public:
    Store()
    {
        // The byte array is a named local so that the pointer from constData stays valid during
        // the call below.
        const QByteArray path = dir.filePath(QStringLiteral("store/dorn.db")).toUtf8();
        // The chain stops at the first step that fails, so no login is tried on a server that did
        // not start. Note the two conventions: the first-admin call reports success as 0, the
        // others as DornResult::Ok. A constructor cannot end the calling test, so the result is
        // kept in ok and each test verifies it first.
        ok = DornCreateServer(path.constData(), &h) == DornResult::Ok && DornCreateFirstAdmin(h, "panel-test-only") == 0
             && DornUserLogin(h, "admin", "panel-test-only", user.Out()) == DornResult::Ok && user;
        testApp()->SetServerHandle(h);
        testApp()->SetCurrentUser(user.Get());
    }
    ~Store()
    {
        // The application must let go of user and handle before the server is deleted, otherwise
        // it would offer dangling pointers to later code. The members go after this body, in
        // reverse order of declaration, so the temporary folder is removed last, when the server
        // has already been deleted.
        testApp()->SetCurrentUser(nullptr);
        testApp()->SetServerHandle(nullptr);
        DornDeleteServer(h);
    }

    unsigned UserId() const { return user->GetID(); }

    KelRefPtr<IVMSDataPreviewScreen> AddScreen(const QString& name, int screenNo = 1, unsigned owner = 0)
    {
        // Adopt takes over the reference that comes with a newly created object. Screens below
        // uses Retain instead, because there the list holds the reference and goes away at the end
        // of the function.
        auto s = KelRefPtr<IVMSDataPreviewScreen>::Adopt(IVMSDataPreviewScreen::CreateObject());
        // An owner of 0 stands for the logged-in user, so 0 cannot be used as a real foreign id.
        // foreignAndOtherNotices passes UserId() + 100 to get a screen of somebody else.
        s->SetUsrID(owner ? owner : UserId());
        s->SetName(name);
        s->SetScreenNo(screenNo);
        s->SetScreenName(QStringLiteral("Main-Monitor"));
        // Callers rely on the object carrying its store id after this call: they use GetID() to
        // look up the button, and 501 plus that id to look up the page.
        DornCreatePreviewScreen(h, s.Get());
        return s;
    }

    QList<KelRefPtr<IVMSDataPreviewScreen>> Screens() const
    {
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        // Reads from the store and not from the panel, so tests can compare what was saved with
        // what is shown. The key is the logged-in user's id.
        DornQueryDataByObj(h, VMSType::PreviewScreen, list.Get(), VMSType::User, VMSQueryKey{user->GetID(), true});
        QList<KelRefPtr<IVMSDataPreviewScreen>> out;
        for (int i = 0; i < list->GetCount(); ++i)
            out.append(KelRefPtr<IVMSDataPreviewScreen>::Retain(
                static_cast<IVMSDataPreviewScreen*>(list->GetDataByIndex(i))));
        return out;
    }

    QTemporaryDir dir;
    DORN_HANDLE h = nullptr;
    KelRefPtr<IVMSDataUSR> user;
    bool ok = false;
};

// Calls the handler directly, so the screens are loaded when this returns and no event loop is
// needed. The id 10 is the category the panel listens to for its screens; notice and the reset
// test use the same one.
int initData(PageControlPanel& panel)
{
    VMSAppEvent e(VMSAppEventType::CategoryReady);
    e.SetId(10);
    return panel.OnDataInitEvent(&e);
}

// Plays the server's change event for one screen. The tests use code 0 for a new screen, 1 for a
// removed one and 2 for a changed one; the handler gives 0 when it took the event and -1 when it
// ignored it, for example for code 7.
int notice(PageControlPanel& panel, int code, IVMSData* object)
{
    VMSAppEvent e(VMSAppEventType::DataChanged);
    e.SetId(10);
    e.SetCode(code);
    e.SetData(object);
    return panel.OnDataChangeEvent(&e);
}

QStringList buttonTexts(PageControlPanel& panel)
{
    // The texts follow the order of GetScreenIds, which is ascending by screen id and need not
    // match the order of the names.
    QStringList texts;
    for (int id : panel.GetScreenIds())
        texts << panel.GetScreenButton(id)->GetMainText();
    return texts;
}

// Answers the next modal screen dialog with the name, or cancels it for a null name.
void answerDialog(const QString& name)
{
    // Must be called before the click that opens the dialog. That click does not return while the
    // dialog is open, so the queued timer fires inside the dialog's own event loop and finds it as
    // the active modal widget. If no dialog is open by then, nothing happens.
    QTimer::singleShot(0, [name] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        // The test is for null, not for empty: a default QString() cancels, while a non-null empty
        // string would be typed into the field and confirmed.
        if (name.isNull()) {
            dialog->close();
            return;
        }
        dialog->findChild<QLineEdit*>(QStringLiteral("edtPreviewName"))->setText(name);
        dialog->findChild<QPushButton*>(QStringLiteral("btnConfirm"))->click();
    });
}

QList<int> allRightsBut(const QList<int>& missing)
{
    // Starts from the 23 rights 0 to 22 and leaves out the missing ones, so {1, 15} gives a list
    // of 21. A right numbered above 22 would have to be added to the loop, or the all rights row
    // would run without it.
    QList<int> rights;
    for (int r = 0; r <= 22; ++r)
        if (!missing.contains(r))
            rights << r;
    return rights;
}

} // namespace

// Lets the QList<int> columns travel through QVariant in the data tables. It specialises a Qt
// template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<int>)

class TestControlPanel : public QObject
{
    Q_OBJECT
private:
    // A member rather than a local, because the screen manager keeps a plain pointer to it for the
    // whole length of a test.
    OneScreen m_screens;

private slots:
    // Runs before each test function and again before each data row, so rows do not see one
    // another's rights or notices.
    void init()
    {
        INFRA::IVMSScreenManager::setInstance(&m_screens);
        // Brings the notice count back to 0; the tests compare absolute counts such as 0 or 1.
        INFRA::NotifierManager::instance()->ResetLast();
        // With 1 as the second argument the empty list stands for every right. With 0, as most
        // tests pass, just the listed rights are held, and an empty list means none.
        INFRA::VMSPermWidget::SetCurrentRights({}, 1);
    }
    void cleanup()
    {
        INFRA::IVMSScreenManager::setInstance(nullptr);
        INFRA::VMSPermWidget::ClearCurrentRights();
    }

    // Several ids lead to one page object: 2 to 5, 100, 101 and 105 give the page of id 1, and 108
    // and 109 give that of 107. Code that has a page pointer therefore needs the sub id to know
    // which entry was asked for.
    void registry()
    {
        Panel panel = makePanel();
        QObject* maintenance = panel->GetPage(1);
        QVERIFY(qobject_cast<PageCommonSettings*>(maintenance));
        for (int id : {2, 3, 4, 5, 100, 101, 105})
            QCOMPARE(panel->GetPage(id), maintenance);
        for (int id : {108, 109})
            QCOMPARE(panel->GetPage(id), panel->GetPage(107));
        QCOMPARE(qobject_cast<INFRA::PageBase*>(panel->GetPage(107))->GetId(), 107);
        for (int id : {103, 104, 106, 110, 112, 113, 114, 115, 116, 117, 119, 205})
            QCOMPARE(qobject_cast<INFRA::PageBase*>(panel->GetPage(id))->GetId(), id);
        // Playback stays the newer page; classic playback is a page of its own.
        QCOMPARE(panel->GetPage(104)->metaObject()->className(), "PagePlaybackNew");
        QCOMPARE(panel->GetPage(119)->metaObject()->className(), "PagePlaybackFrame");
        QVERIFY(!panel->GetPage(-1));
        QVERIFY(!panel->GetPage(0));
        QVERIFY(!panel->GetPage(999));

        // A null page is refused with -4 and leaves no entry behind, so a later GetPage(700) still
        // gives null.
        QCOMPARE(panel->RegisterPage(700, nullptr), -4);
        QVERIFY(!panel->GetPage(700));
        QObject* playback = panel->GetPage(104);
        auto* extra = new QObject; // the panel deletes what it registered on teardown
        // Registering on a taken id also returns 0, yet the first page stays. The result 0
        // therefore does not prove that the object was entered, which is why the lookup follows.
        QCOMPARE(panel->RegisterPage(104, extra), 0);
        QCOMPARE(panel->GetPage(104), playback);
        QCOMPARE(panel->RegisterPage(700, extra), 0);
        QCOMPARE(panel->GetPage(700), extra);
        QPointer<QObject> watch(extra);
        panel->OnTeardown();
        QVERIFY(watch.isNull());
        QVERIFY(!panel->GetPage(104));
        // The test has already called OnTeardown, so the panel is released from its smart pointer
        // and deleted plainly; the deleter would run the teardown a second time.
        delete panel.release();
    }

    // Each row names the requested page id, the rights held, and what must follow: whether the
    // page opens, the id and sub id of the page object, and the id left on the device button.
    void openPage_data()
    {
        QTest::addColumn<int>("pageId");
        QTest::addColumn<QList<int>>("rights");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("ownId");
        QTest::addColumn<int>("subId");       // -2: not checked
        QTest::addColumn<int>("deviceButton"); // page id of the device manager button afterwards

        using L = QList<int>;
        QTest::newRow("devices with right 1") << 2 << L{1} << true << 1 << 2 << 2;
        // With right 15 but not 1, a request for page 2 is turned into page 3, and the device
        // button is switched to id 3 as well. The groups row asks for 3 directly, so nothing is
        // redirected and the button keeps 2.
        QTest::newRow("devices with groups only") << 2 << L{15} << true << 1 << 3 << 3;
        QTest::newRow("devices without rights") << 2 << L{} << false << 1 << 2 << 2;
        QTest::newRow("devices with unrelated") << 2 << L{0, 10} << false << 1 << 2 << 2;
        QTest::newRow("groups") << 3 << L{15} << true << 1 << 3 << 2;
        // The sub id is 3 although the page does not open: it is set before the right is checked,
        // so a refused request still changes the shared page.
        QTest::newRow("groups without 15") << 3 << L{1} << false << 1 << 3 << 2;
        QTest::newRow("accounts") << 4 << L{0} << true << 1 << 4 << 2;
        QTest::newRow("accounts without 0") << 4 << L{1} << false << 1 << 4 << 2;
        QTest::newRow("configuration") << 5 << L{10} << true << 1 << 5 << 2;
        QTest::newRow("configuration without") << 5 << L{11} << false << 1 << 5 << 2;
        QTest::newRow("alarm management") << 100 << L{11} << true << 1 << 100 << 2;
        QTest::newRow("recording management") << 101 << L{8} << true << 1 << 101 << 2;
        QTest::newRow("recording without") << 101 << L{6} << false << 1 << 101 << 2;
        QTest::newRow("log search") << 105 << L{6} << true << 1 << 105 << 2;
        QTest::newRow("event centre") << 107 << L{4} << true << 107 << 107 << 2;
        QTest::newRow("event centre as 108") << 108 << L{4} << true << 107 << 108 << 2;
        QTest::newRow("event centre as 109 without") << 109 << L{2} << false << 107 << 109 << 2;
        QTest::newRow("cruise") << 103 << L{5} << true << 103 << -2 << 2;
        QTest::newRow("cruise without") << 103 << L{9} << false << 103 << -2 << 2;
        QTest::newRow("playback") << 104 << L{2} << true << 104 << -2 << 2;
        QTest::newRow("playback without") << 104 << L{4} << false << 104 << -2 << 2;
        QTest::newRow("classic playback") << 119 << L{2} << true << 119 << -2 << 2;
        QTest::newRow("classic playback without") << 119 << L{4} << false << 119 << -2 << 2;
        QTest::newRow("e-map") << 106 << L{7} << true << 106 << -2 << 2;
        QTest::newRow("face") << 110 << L{14} << true << 110 << -2 << 2;
        QTest::newRow("face search") << 112 << L{16} << true << 112 << -2 << 2;
        QTest::newRow("face search without") << 112 << L{14} << false << 112 << -2 << 2;
        QTest::newRow("plates") << 113 << L{18} << true << 113 << -2 << 2;
        QTest::newRow("smart detection") << 114 << L{17} << true << 114 << -2 << 2;
        QTest::newRow("broadcast") << 115 << L{20} << true << 115 << -2 << 2;
        QTest::newRow("people counting") << 117 << L{19} << true << 117 << -2 << 2;
        QTest::newRow("people counting without") << 117 << L{17} << false << 117 << -2 << 2;
        // Pages 116 and 205 open with an empty rights list, so these two entries depend on no
        // right.
        QTest::newRow("video wall always") << 116 << L{} << true << 116 << -2 << 2;
        QTest::newRow("help centre always") << 205 << L{} << true << 205 << -2 << 2;
    }

    void openPage()
    {
        QFETCH(int, pageId);
        QFETCH(QList<int>, rights);
        QFETCH(bool, opens);
        QFETCH(int, ownId);
        QFETCH(int, subId);
        QFETCH(int, deviceButton);

        Panel panel = makePanel();
        // The rights are narrowed after the panel was built with every right, and
        // OnApplyPermissionRoles is not called. The buttons stay enabled, so a refusal comes from
        // the right check in OnOpenPage and not from a disabled button.
        INFRA::VMSPermWidget::SetCurrentRights(rights, 0);
        QSignalSpy opened(panel.get(), &PageControlPanel::SignalOpenPage);
        panel->OnOpenPage(pageId, false);

        auto* page = qobject_cast<INFRA::PageBase*>(panel->GetPage(pageId));
        QVERIFY(page);
        QCOMPARE(page->GetId(), ownId);
        QCOMPARE(opened.count(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(opened.first().first().value<INFRA::PageBase*>(), page);
        if (subId != -2) {
            // The maintenance page is asked through its own class, page 107 through PageBase. The
            // cast gives null for 107, which selects the second form.
            auto* maintenance = qobject_cast<PageCommonSettings*>(page);
            QCOMPARE(maintenance ? maintenance->GetSubID() : page->GetSubID(), subId);
        }
        QCOMPARE(child<NavigationButtonH>(panel.get(), "pageDevicemanageButton")->GetButtonId(), deviceButton);
        // tip false never shows anything
        QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), 0);
    }

    void livePageRights_data()
    {
        QTest::addColumn<int>("pageId");
        QTest::addColumn<QList<int>>("rights");
        QTest::addColumn<bool>("allowed");
        // Right 9 is asked for at id 501 itself. An id above it, such as 503 for screen 2, passes
        // without any right.
        QTest::newRow("501 with live view") << 501 << QList<int>{9} << true;
        QTest::newRow("501 without live view") << 501 << QList<int>{2} << false;
        QTest::newRow("screen page without rights") << 503 << QList<int>{} << true;
    }

    void livePageRights()
    {
        QFETCH(int, pageId);
        QFETCH(QList<int>, rights);
        QFETCH(bool, allowed);
        Panel panel = makePanel();
        INFRA::VMSPermWidget::SetCurrentRights(rights, 0);
        // This page is built here and never registered, so CheckPageRight has to judge it by what
        // the page itself reports. It is declared after the panel and is destroyed before it.
        PagePreview page(pageId, nullptr);
        QCOMPARE(panel->CheckPageRight(&page), allowed);
    }

    void refusedDeviceButtonStaysRefused()
    {
        // Without rights 1 and 15 the button is disabled; granting 15 later does not open it.
        Panel panel = makePanel();
        INFRA::VMSPermWidget::SetCurrentRights({}, 0);
        panel->OnApplyPermissionRoles();
        // Right 15 alone would open the groups, as a row of openPage shows. Here the disabled
        // button decides, because the earlier pass had neither 1 nor 15.
        INFRA::VMSPermWidget::SetCurrentRights({15}, 0);
        QSignalSpy opened(panel.get(), &PageControlPanel::SignalOpenPage);
        panel->OnOpenPage(2, false);
        QCOMPARE(opened.count(), 0);
        QVERIFY(!child<NavigationButtonH>(panel.get(), "pageDevicemanageButton")->isEnabled());
    }

    void tipShowsMissingRight_data()
    {
        QTest::addColumn<bool>("tip");
        QTest::newRow("tip") << true;
        QTest::newRow("silent") << false;
    }

    void tipShowsMissingRight()
    {
        QFETCH(bool, tip);
        Panel panel = makePanel();
        INFRA::VMSPermWidget::SetCurrentRights({}, 0);
        QSignalSpy opened(panel.get(), &PageControlPanel::SignalOpenPage);
        if (tip)
            panel->OnOpenPage(104); // the one-argument form is the tip form
        else
            panel->OnOpenPage(104, false);
        QCOMPARE(opened.count(), 0);
        auto* notifier = INFRA::NotifierManager::instance();
        QCOMPARE(notifier->NoticeCount(), tip ? 1 : 0);
        if (tip) {
            // No translation is loaded in this test, so a text shows up as its own key and can be
            // compared with it.
            QCOMPARE(notifier->LastNotice().title, QStringLiteral("K2356_Fail"));
            QCOMPARE(notifier->LastNotice().text, QStringLiteral("K4755_ErrNoPri"));
            QCOMPARE(notifier->LastNotice().kind, 1);
            QCOMPARE(notifier->LastNotice().link, QStringLiteral("#"));
        }
        // An unknown page does nothing at all.
        panel->OnOpenPage(999);
        QCOMPARE(notifier->NoticeCount(), tip ? 1 : 0);
    }

    // click() runs the whole path from the button to the signal before it returns, so the counts
    // can be checked at once. The rights are the full set from init.
    void buttonClickOpensItsPage()
    {
        Panel panel = makePanel();
        QSignalSpy opened(panel.get(), &PageControlPanel::SignalOpenPage);
        child<NavigationButton>(panel.get(), "pagePlaybackButton")->click();
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().first().value<INFRA::PageBase*>()->GetId(), 104);
        child<NavigationButton>(panel.get(), "pageClassicPlaybackButton")->click();
        QCOMPARE(opened.count(), 2);
        QCOMPARE(opened.last().first().value<INFRA::PageBase*>()->GetId(), 119);
        child<NavigationButtonH>(panel.get(), "pageAlarmmanagerButton")->click();
        QCOMPARE(opened.count(), 3);
        // The alarm entry opens the shared maintenance page, so the sub id is what shows that the
        // right entry was reached.
        QCOMPARE(qobject_cast<PageCommonSettings*>(panel->GetPage(100))->GetSubID(), 100);
    }

    // The video wall is offered by its switch like the broadcast, and its tile opens page 116.
    void videoWallTile_data()
    {
        QTest::addColumn<QString>("setting"); // Feature/ShowVideoWall, "" none
        QTest::addColumn<bool>("shown");
        QTest::newRow("default") << "" << true;
        QTest::newRow("switched on") << "1" << true;
        QTest::newRow("switched off") << "0" << false;
    }
    void videoWallTile()
    {
        QFETCH(QString, setting);
        QFETCH(bool, shown);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("custom.ini"));
        // In the default row no file is written, and the panel is built with a path to a file that
        // does not exist. The switch then counts as on.
        if (!setting.isEmpty()) {
            QSettings s(file, QSettings::IniFormat);
            s.setValue(QStringLiteral("Feature/ShowVideoWall"), setting.toInt());
            // Writes the value to disk now, since the customization reads the file by its path.
            s.sync();
        }
        SightInfraTest::SetCustomizationFile(file);
        // QCOMPARE leaves the function on a failure, so the reset is tied to the scope and the
        // next test does not inherit this file. The guard is declared after the folder and runs
        // before the folder is removed.
        auto restore = qScopeGuard([] { SightInfraTest::SetCustomizationFile(QString()); });
        Panel panel = makePanel();
        auto* tile = child<NavigationButton>(panel.get(), "pageVideoWallButton");
        // The panel is never shown here, so isVisible() would be false in every row. isVisibleTo
        // tells whether the tile would appear if the panel did.
        QCOMPARE(tile->isVisibleTo(panel.get()), shown);
        QSignalSpy opened(panel.get(), &PageControlPanel::SignalOpenPage);
        // click() works on a hidden button too. The switched off row also expects page 116 to
        // open: the switch hides the tile but does not block the page.
        tile->click();
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().first().value<INFRA::PageBase*>()->GetId(), 116);
    }

    // Each row takes away some rights and names exactly the controls that must be disabled. The
    // test expects the other controls in its list to stay enabled, so a row fails on too many as
    // well as on too few.
    void permissionRoles_data()
    {
        QTest::addColumn<QList<int>>("missing");
        QTest::addColumn<QStringList>("disabled");
        QTest::newRow("all rights") << QList<int>{} << QStringList{};
        QTest::newRow("accounts") << QList<int>{0} << QStringList{"pageUsermanageButton"};
        // The device button serves devices and groups, so losing 1 or 15 alone leaves it enabled.
        // It goes when both are missing.
        QTest::newRow("devices only") << QList<int>{1} << QStringList{};
        QTest::newRow("groups only") << QList<int>{15} << QStringList{};
        QTest::newRow("devices and groups") << QList<int>{1, 15} << QStringList{"pageDevicemanageButton"};
        QTest::newRow("playback and events") << QList<int>{2, 4}
                                             << QStringList{"pagePlaybackButton", "pageEventCenterButton"};
        QTest::newRow("cruise, logs, e-map") << QList<int>{5, 6, 7}
                                             << QStringList{"pageMonitorProject", "pageAlarmlogseachButton",
                                                            "pageEMMapButton"};
        QTest::newRow("recording, configuration, alarms")
            << QList<int>{8, 10, 11}
            << QStringList{"pageRecordbackupconfigButton", "pageConfigurationButton", "pageAlarmmanagerButton"};
        QTest::newRow("live view") << QList<int>{9} << QStringList{"widget_preview"};
        QTest::newRow("smart") << QList<int>{14, 16, 17, 18, 19, 20}
                               << QStringList{"pageFaceSmartButton", "pageFaceSearchButton", "pageSmartHumanShape",
                                              "pageSmartLPR", "pagePeopleCounting", "pageBroadcastButton"};
        QTest::newRow("unused rights") << QList<int>{3, 12, 13, 21, 22} << QStringList{};
    }

    void permissionRoles()
    {
        QFETCH(QList<int>, missing);
        QFETCH(QStringList, disabled);
        Panel panel = makePanel();
        INFRA::VMSPermWidget::SetCurrentRights(allRightsBut(missing), 0);
        panel->OnApplyPermissionRoles();
        // These are object names, and each must exist in the panel. A control that gets a right
        // later has to be added here, or no row will notice whether it is disabled.
        const QStringList controls = {
            "widget_preview", "pageUsermanageButton", "pageDevicemanageButton", "pagePlaybackButton",
            "pageEventCenterButton", "pageMonitorProject", "pageAlarmlogseachButton", "pageEMMapButton",
            "pageRecordbackupconfigButton", "pageConfigurationButton", "pageAlarmmanagerButton",
            "pageFaceSmartButton", "pageFaceSearchButton", "pageSmartHumanShape", "pageSmartLPR",
            "pagePeopleCounting", "pageBroadcastButton"};
        for (const QString& name : controls) {
            QWidget* w = panel->findChild<QWidget*>(name);
            QVERIFY2(w, qPrintable(name));
            QCOMPARE(w->isEnabled(), !disabled.contains(name));
        }
        // A control disabled here is not enabled again by a later pass with every right.
        INFRA::VMSPermWidget::SetCurrentRights({}, 1);
        panel->OnApplyPermissionRoles();
        for (const QString& name : disabled)
            QVERIFY(!panel->findChild<QWidget*>(name)->isEnabled());
    }

    // The store starts without a screen, and the data initialisation makes the panel create one
    // for the user. It is stored under a fixed identifier, while button and page show the
    // translated main view text in its place.
    void defaultScreenForNewUser()
    {
        Store store;
        QVERIFY(store.ok);
        Panel panel = makePanel();
        QCOMPARE(initData(*panel), 0);
        const auto screens = store.Screens();
        QCOMPARE(screens.size(), 1);
        QCOMPARE(screens.first()->GetName(), QString::fromLatin1(kDefaultName));
        QCOMPARE(screens.first()->GetScreenNo(), 1);
        QCOMPARE(screens.first()->GetMeta(), 0u);
        // The button comes with the server's notice of the new screen.
        QVERIFY(panel->GetScreenIds().isEmpty());
        QCOMPARE(notice(*panel, 0, screens.first().Get()), 0);
        QCOMPARE(buttonTexts(*panel), QStringList{"K0032_MainView"});
        const int id = static_cast<int>(screens.first()->GetID());
        // Worked example of the id rule: a first screen with id 1 would have its page at 502.
        auto* page = qobject_cast<PagePreview*>(panel->GetPage(501 + id));
        QVERIFY(page);
        QCOMPARE(page->GetLabelText(), QStringLiteral("K0032_MainView"));
        QVERIFY(page->IsLate());
        QCOMPARE(panel->GetPageCount(), 1);
        QCOMPARE(panel->GetPageAt(0), page);
        // A second notice of the same screen adds nothing.
        QCOMPARE(notice(*panel, 0, screens.first().Get()), 0);
        QCOMPARE(panel->GetPageCount(), 1);
    }

    void loadShowsFirstFive()
    {
        Store store;
        QVERIFY(store.ok);
        for (int i = 1; i <= 7; ++i)
            store.AddScreen(QStringLiteral("View %1").arg(i));
        Panel panel = makePanel();
        initData(*panel);
        QStringList expected;
        const auto screens = store.Screens();
        QCOMPARE(screens.size(), 7);
        for (int i = 0; i < 5; ++i)
            expected << screens.at(i)->GetName();
        QStringList shown = buttonTexts(*panel);
        // Both lists are sorted before the comparison, so the test fixes which five screens are
        // shown but not their order. pagesInScreenOrder covers the order.
        shown.sort();
        expected.sort();
        QCOMPARE(shown, expected);
        QCOMPARE(panel->GetPageCount(), 5);
        // Buttons sit in front of the add button, in creation order.
        auto* row = child<QWidget>(panel.get(), "widget_preview");
        const auto buttons = row->findChildren<SubPreviewButton*>();
        QCOMPARE(buttons.size(), 5);

        // The add button refuses with 4 or more screens.
        panel->OnAddSubView();
        // No answer is queued for a dialog here, so the refusal has to come before one opens; an
        // open dialog would hold the test.
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K2602_PreviewFull"));
        QCOMPARE(store.Screens().size(), 7);

        // A notice of another screen of the user is always taken, also beyond five.
        auto extra = store.AddScreen(QStringLiteral("Late"));
        QCOMPARE(notice(*panel, 0, extra.Get()), 0);
        QCOMPARE(panel->GetPageCount(), 6);
    }

    // Pages are indexed by ascending screen id, and an index outside the range gives null.
    // OpenFirstPreview takes index 0, the screen with the lowest id.
    void pagesInScreenOrder()
    {
        Store store;
        QVERIFY(store.ok);
        store.AddScreen("A");
        store.AddScreen("B");
        Panel panel = makePanel();
        initData(*panel);
        QCOMPARE(panel->GetPageCount(), 2);
        const QList<int> ids = panel->GetScreenIds();
        QVERIFY(ids.first() < ids.last());
        QCOMPARE(panel->GetPageAt(0)->GetId(), 501 + ids.first());
        QCOMPARE(panel->GetPageAt(1)->GetId(), 501 + ids.last());
        QVERIFY(!panel->GetPageAt(2));
        QVERIFY(!panel->GetPageAt(-1));
        QSignalSpy opened(panel.get(), &PageControlPanel::SignalOpenPage);
        panel->OpenFirstPreview();
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().first().value<INFRA::PageBase*>(), panel->GetPageAt(0));
        panel->GetScreenButton(ids.last())->click();
        QCOMPARE(opened.count(), 2);
        QCOMPARE(opened.last().first().value<INFRA::PageBase*>(), panel->GetPageAt(1));
        // Live pages open without a right check.
        INFRA::VMSPermWidget::SetCurrentRights({}, 0);
        panel->OnOpenPage(501 + ids.first(), true);
        QCOMPARE(opened.count(), 3);
    }

    // The store holds Lobby and Gate before each row, so stored is 3 when the dialog adds a screen
    // and 2 when it is refused or cancelled.
    void addScreen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("toast"); // empty: none
        QTest::addColumn<int>("stored");
        QTest::newRow("new name") << "Hall" << QString() << 3;
        QTest::newRow("duplicate name") << "Lobby" << "K0517_AddFail" << 2;
        QTest::newRow("names compare by case") << "lobby" << QString() << 3;
        QTest::newRow("cancelled") << QString() << QString() << 2;
    }

    void addScreen()
    {
        QFETCH(QString, name);
        QFETCH(QString, toast);
        QFETCH(int, stored);
        Store store;
        QVERIFY(store.ok);
        store.AddScreen("Lobby");
        store.AddScreen("Gate");
        Panel panel = makePanel();
        initData(*panel);
        QCOMPARE(panel->GetPageCount(), 2);

        auto* notifier = INFRA::NotifierManager::instance();
        notifier->ResetLast();
        // Queued before the click because the click blocks until the dialog is closed. When it
        // returns, the screen is stored or refused and the checks can follow directly.
        answerDialog(name);
        child<NavigationButton>(panel.get(), "pageAddViewButtion")->click();
        QCOMPARE(notifier->NoticeCount(), toast.isEmpty() ? 0 : 1);
        if (!toast.isEmpty()) {
            QCOMPARE(notifier->LastNotice().title, QStringLiteral("K2356_Fail"));
            QCOMPARE(notifier->LastNotice().text, toast);
        }
        const auto screens = store.Screens();
        QCOMPARE(screens.size(), stored);
        // Nothing appears before the server's notice.
        QCOMPARE(panel->GetPageCount(), 2);
        // The name comes from the dialog's field, the screen number and name from the single
        // monitor in OneScreen, the owner from the logged-in user. last() relies on the query
        // listing the newest screen at the end.
        if (stored == 3) {
            QCOMPARE(screens.last()->GetName(), name);
            QCOMPARE(screens.last()->GetScreenNo(), 1);
            QCOMPARE(screens.last()->GetScreenName(), QStringLiteral("Main-Monitor"));
            QCOMPARE(screens.last()->GetUsrID(), store.UserId());
        }
    }

    // No Store is alive here, so this check has to work without a server handle. A name that
    // passes raises no notice; an empty one returns false and raises one.
    void validateName()
    {
        Panel panel = makePanel();
        QVERIFY(panel->ValidatePreviewName("x", 1));
        QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), 0);
        QVERIFY(!panel->ValidatePreviewName(QString(), 1));
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K0870_PreviewNameEmpty"));
    }

    // Deleting has two halves. The button's action removes the screen from the store, and the
    // removal notice then takes button and page away and signals it once.
    void deleteAndRemovalNotice()
    {
        Store store;
        QVERIFY(store.ok);
        // Keeping this reference lets the test still send the object with the removal notice after
        // its record is gone from the store.
        auto lobby = store.AddScreen("Lobby");
        store.AddScreen("Gate");
        Panel panel = makePanel();
        initData(*panel);
        const int id = static_cast<int>(lobby->GetID());
        SubPreviewButton* button = panel->GetScreenButton(id);
        QVERIFY(button);
        QPointer<INFRA::PageBase> page = qobject_cast<INFRA::PageBase*>(panel->GetPage(501 + id));
        QVERIFY(page);

        button->GetDeleteAction()->trigger();
        QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), 0);
        QCOMPARE(store.Screens().size(), 1);
        QVERIFY(panel->GetScreenButton(id)); // goes with the notice

        QSignalSpy removed(panel.get(), &PageControlPanel::SignalPreviewRemoved);
        notice(*panel, 1, lobby.Get());
        QCOMPARE(removed.count(), 1);
        // The QPointer is null directly after the notice although no event loop has run, so the
        // page is deleted at once and not deferred. Pointers to it must not be used after the
        // signal has been handled.
        QVERIFY(page.isNull());
        QVERIFY(!panel->GetScreenButton(id));
        QVERIFY(!panel->GetPage(501 + id));
        QCOMPARE(panel->GetPageCount(), 1);
        QCOMPARE(buttonTexts(*panel), QStringList{"Gate"});

        // A removal for a screen without a button changes nothing.
        QCOMPARE(notice(*panel, 1, lobby.Get()), -1);
        QCOMPARE(removed.count(), 1);
    }

    void deleteFailsForUnknownScreen()
    {
        Store store;
        QVERIFY(store.ok);
        auto lobby = store.AddScreen("Lobby");
        Panel panel = makePanel();
        initData(*panel);
        // The screen went away behind the panel's back: the read fails.
        QVERIFY(DornDeletePreviewScreen(store.h, lobby->GetID()) > 0);
        panel->GetScreenButton(static_cast<int>(lobby->GetID()))->GetDeleteAction()->trigger();
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K0515_DeleteFail"));
    }

    void changeNoticeRebinds()
    {
        Store store;
        QVERIFY(store.ok);
        auto lobby = store.AddScreen("Lobby", 1);
        Panel panel = makePanel();
        initData(*panel);
        const int id = static_cast<int>(lobby->GetID());
        auto* page = qobject_cast<PagePreview*>(panel->GetPage(501 + id));
        QVERIFY(page);
        QCOMPARE(page->GetBindScreenNo(), 1);
        lobby->SetScreenNo(2);
        lobby->SetScreenName("Second");
        lobby->SetName("Renamed elsewhere");
        // The edits are made on the object alone and are not saved by the test; the notice hands
        // them over. Screen number and screen name reach the page, while the button keeps the name
        // Lobby, so a rename does not travel by this path.
        QCOMPARE(notice(*panel, 2, lobby.Get()), 0);
        QCOMPARE(page->GetBindScreenNo(), 2);
        QCOMPARE(page->GetScreen(), QStringLiteral("Second"));
        QCOMPARE(panel->GetScreenButton(id)->GetMainText(), QStringLiteral("Lobby"));
    }

    void foreignAndOtherNotices()
    {
        Store store;
        QVERIFY(store.ok);
        store.AddScreen("Mine");
        Panel panel = makePanel();
        // Before the data initialisation nothing is taken.
        auto early = store.AddScreen("Early");
        QCOMPARE(notice(*panel, 0, early.Get()), -1);
        initData(*panel);
        // Any id other than the logged-in user's makes the screen foreign; the panel ignores its
        // notice and returns -1.
        auto foreign = store.AddScreen("Theirs", 1, store.UserId() + 100);
        QCOMPARE(notice(*panel, 0, foreign.Get()), -1);
        auto mine = store.AddScreen("Also mine");
        QCOMPARE(notice(*panel, 7, mine.Get()), -1);
        VMSAppEvent wrongCategory(VMSAppEventType::DataChanged);
        // The event names two categories, and the panel refuses it even though 10 is among them.
        wrongCategory.SetIds({10, 11});
        wrongCategory.SetData(mine.Get());
        QCOMPARE(panel->OnDataChangeEvent(&wrongCategory), -1);
        // The two pages are Mine and Early, both in the store when initData loaded it. The foreign
        // screen, the one sent with code 7 and the one with two categories added none.
        QCOMPARE(panel->GetPageCount(), 2);
    }

    // A reset empties the panel but not the store, which is why the last initialisation brings the
    // same three screens back.
    void dataResetRemovesAll()
    {
        Store store;
        QVERIFY(store.ok);
        store.AddScreen("A");
        store.AddScreen("B");
        store.AddScreen("C");
        Panel panel = makePanel();
        VMSAppEvent reset(VMSAppEventType::CategoryReset);
        reset.SetId(10);
        // A null event is refused with -1, while a valid reset that finds nothing to drop still
        // counts as handled and gives 0.
        QCOMPARE(panel->OnDataResetEvent(nullptr), -1);
        // Still waiting for its data: nothing to drop.
        QCOMPARE(panel->OnDataResetEvent(&reset), 0);
        initData(*panel);
        QCOMPARE(panel->GetPageCount(), 3);
        const QList<int> ids = panel->GetScreenIds();
        QSignalSpy removed(panel.get(), &PageControlPanel::SignalPreviewRemoved);
        QCOMPARE(panel->OnDataResetEvent(&reset), 0);
        QCOMPARE(removed.count(), 3);
        QCOMPARE(panel->GetPageCount(), 0);
        QVERIFY(panel->GetScreenIds().isEmpty());
        QVERIFY(child<QWidget>(panel.get(), "widget_preview")->findChildren<SubPreviewButton*>().isEmpty());
        for (int id : ids)
            QVERIFY(!panel->GetPage(501 + id));
        // The next initialisation loads them again.
        initData(*panel);
        QCOMPARE(panel->GetPageCount(), 3);
    }

    void retranslateKeepsScreenTexts()
    {
        Store store;
        QVERIFY(store.ok);
        auto lobby = store.AddScreen("Lobby");
        Panel panel = makePanel();
        initData(*panel);
        auto* playback = child<NavigationButton>(panel.get(), "pagePlaybackButton");
        // The text is spoiled first; without that the comparison below would pass even if the
        // panel ignored the language change.
        playback->SetMainText("changed");
        QEvent change(QEvent::LanguageChange);
        // sendEvent delivers at once, so the texts can be checked on the next line. Fixed tiles
        // get their text again from its key, while screen buttons keep the stored name because it
        // is user data and has no key.
        QCoreApplication::sendEvent(panel.get(), &change);
        QCOMPARE(playback->GetMainText(), QStringLiteral("K0042_Playback"));
        QCOMPARE(panel->GetScreenButton(static_cast<int>(lobby->GetID()))->GetMainText(), QStringLiteral("Lobby"));
        QCOMPARE(panel->GetLabelText(), QStringLiteral("K0082_CtrlPanel"));
    }

    void screenshot()
    {
        const QString sheet = ShippedStyleSheet();
        QVERIFY2(!sheet.isEmpty(), "no shipped style sheet in the program folder");
        qApp->setStyleSheet(sheet);

        Store store;
        QVERIFY(store.ok);
        store.AddScreen(QString::fromLatin1(kDefaultName));
        store.AddScreen("Lobby");
        Panel panel = makePanel();
        initData(*panel);
        panel->resize(1516, 1013);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        const QImage image = panel->grab().toImage();
        QTemporaryDir out;
        const QString file = out.filePath("controlpanel.png");
        QVERIFY(image.save(file));
        const QImage back(file);
        // The grabbed image is measured in device pixels, so this size holds at a pixel ratio of
        // 1.
        QCOMPARE(back.size(), QSize(1516, 1013));
        QSet<QRgb> colours;
        // Samples every seventh pixel in both directions and stops at the third colour. A blank
        // image costs the full grid of 145 rows by 217 columns, 31465 samples.
        for (int y = 0; y < back.height() && colours.size() < 3; y += 7)
            for (int x = 0; x < back.width() && colours.size() < 3; x += 7)
                colours.insert(back.pixel(x, y));
        QVERIFY2(colours.size() >= 3, "the control panel rendered blank");
        // The style sheet belongs to the whole application, so it is taken off again for the tests
        // that follow.
        qApp->setStyleSheet(QString());
    }

    // As a user sees it on a small screen, in English: every tile shows its picture and its whole
    // text, inside the page.
    void tilesAt1280x720()
    {
        // Declared before the panel so that it outlives it.
        ShippedLook look;
        QVERIFY(look.loaded);

        Store store;
        QVERIFY(store.ok);
        store.AddScreen(QString::fromLatin1(kDefaultName));
        store.AddScreen("Lobby");
        Panel panel = makePanel();
        initData(*panel);
        panel->resize(1280, 720);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        // A widget does not shrink below its minimum size, so this fails when the layout asks for
        // more room than the small screen has.
        QCOMPARE(panel->size(), QSize(1280, 720));
        // Written to the system's temporary folder under a fixed name, so the picture stays after
        // the run and the next run replaces it.
        QVERIFY(panel->grab().save(QDir::temp().filePath(QStringLiteral("controlpanel-1280x720.png"))));
        VERIFY_TEXTS_WHOLE(panel.get());

        int tiles = 0;
        const auto buttons = panel->findChildren<NavigationButton*>();
        // The search also finds subclasses, so screen buttons and the maintenance buttons are
        // among the results. Hidden ones are skipped below and do not count.
        for (NavigationButton* button : buttons) {
            if (!button->isVisibleTo(panel.get()))
                continue;
            ++tiles;
            const QString name = button->objectName() + " " + button->text();
            // A leading K is taken as the sign of an untranslated key such as K0042_Playback. A
            // screen name or translation that really begins with K would fail here too.
            QVERIFY2(!button->text().isEmpty() && !button->text().startsWith(QLatin1Char('K')), qPrintable(name));
            QVERIFY2(!button->icon().isNull(), qPrintable(name));
            // Buttons sit in nested containers, so their own position is not relative to the
            // panel. mapTo converts it before the rectangles are compared.
            const QRect inPanel(button->mapTo(panel.get(), QPoint(0, 0)), button->size());
            QVERIFY2(panel->rect().contains(inPanel), qPrintable(name));
            // The text needs its width beside the picture on a bar, under it on a tile.
            const int textWidth = button->fontMetrics().horizontalAdvance(button->text());
            // With a text of 90 pixels and a picture of 32, a bar needs 90 + 32 + 8 = 130 pixels,
            // while a tile needs the larger of the two, 90.
            const int needed = button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon
                                   ? textWidth + button->iconSize().width() + 8
                                   : qMax(textWidth, button->iconSize().width());
            QVERIFY2(needed <= button->width(), qPrintable(name + " is cut"));
            // The picture is drawn: the tile looks different without it.
            const QImage with = button->grab().toImage();
            const QIcon icon = button->icon();
            button->setIcon(QIcon());
            const QImage without = button->grab().toImage();
            // The picture is put back before the check, because the check leaves the function when
            // it fails.
            button->setIcon(icon);
            QVERIFY2(with != without, qPrintable(name + " draws no picture"));
        }
        // Two screens, add screen, alarm pop-up, video wall, six general, five smart and six
        // maintenance.
        QCOMPARE(tiles, 2 + 3 + 6 + 5 + 6);
    }
};

int main(int argc, char** argv)
{
    // The application object must exist before the tests run, since testApp() casts it and widgets
    // need it. The client library is started once for the whole run and shut down after qExec,
    // when the Store objects of the tests are already gone. The result of qExec is passed on as
    // the exit code, so failures show as a non-zero value.
    RegisterAllModules();
    PanelTestApp app(argc, argv);
    DornInitialize();
    TestControlPanel test;
    const int rc = QTest::qExec(&test, argc, argv);
    DornInvalidate();
    return rc;
}

#include "tst_controlpanel.moc"
