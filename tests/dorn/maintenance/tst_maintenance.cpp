// The maintenance container (tabs per page id and per right, relayed device-manager signals) and
// the help centre (wizard pages, shortcuts, rights, the player button).

#include "core/AppStartup.h"
#include "AllModules.h"
#include "dorn/ShippedStyleSheet.h"
#include "core/PageCommonSettings.h"
#include "core/PageHelpCenter.h"
#include "devices/DevManagerForm.h"
#include "eventcenter/EventQuickAccessDock.h"
#include "eventcenter/EventVideoDownload.h"
#include "eventcenter/PageEventRealtime.h"
#include "eventcenter/EventManager.h"
#include "eventcenter/PageEventServerManager.h"
#include "groups/PageGroupManager.h"
#include "record/RecordManager.h"
#include "settings/PageLogManager.h"
#include "settings/PageUserManage.h"
#include "settings/SysConfig.h"

#include <Platform/Platform.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/AutoFitButton.h>
#include <SightInfra/CombineWidget.h>
#include <SightInfra/CommonInfoTile.h>
#include <SightInfra/Customization.h>
#include <SightInfra/NavigationButton.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PageMainWindow.h>
#include <SightInfra/ToolBoxWidget.h>
#include <SightInfra/VMSPermWidget.h>

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLayout>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <memory>

#include <sys/types.h>

// The download relay carries C strings; the spies record them as they are.
Q_DECLARE_METATYPE(const char*)

namespace {

// Records the pages that the help centre asks the main window for.
class RecordingMainWindow : public INFRA::PageMainWindow
{
    Q_OBJECT
public:
    using INFRA::PageMainWindow::PageMainWindow;
    // Notes each request in order and answers with the page a test has put in pages for that id,
    // or null. An unknown id therefore still leaves its trace in requested, which is how the tests
    // see which page was asked for.
    QObject* GetPage(int pageId) override
    {
        requested.append(pageId);
        return pages.value(pageId, nullptr);
    }
    QList<int> requested;
    QMap<int, QObject*> pages;
};

// Lets a test choose the main window that the code under test finds through the application. The
// pointer does not own the window, and null stands for a program without one. A test that sets a
// local window has to put null back before that window goes.
class MaintenanceTestApp : public INFRA::Applicatioin
{
    Q_OBJECT
public:
    using INFRA::Applicatioin::Applicatioin;
    QWidget* GetMainWindow() const override { return window; }
    QWidget* window = nullptr;
};

// The unchecked cast holds because main creates a MaintenanceTestApp and no other application
// object.
MaintenanceTestApp* testApp()
{
    return static_cast<MaintenanceTestApp*>(INFRA::Applicatioin::GetApp());
}

// Replaces the rights of the whole process, so they carry over from one test to the next unless
// init resets them. Buttons and tabs follow at the next OnApplyPermissionRoles, while LoadSubPage
// goes by the rights in force when it is called.
void setRights(const QList<int>& rights)
{
    INFRA::VMSPermWidget::SetCurrentRights(rights, 0);
}

// Names the page now shown in the client stack by its class, or gives an empty string for a stack
// without pages. That lets a data table state the expected page as text.
QString clientClass(INFRA::CombineWidget& page)
{
    QWidget* current = page.GetClientWidget()->currentWidget();
    return current ? QString::fromLatin1(current->metaObject()->className()) : QString();
}

// Saves a shot of widget with the shipped style sheet and checks that something was drawn.
void checkScreenshot(QWidget* widget, const QString& fileName)
{
    const QString sheet = ShippedStyleSheet();
    QVERIFY2(!sheet.isEmpty(), "no shipped style sheet in the program folder");
    qApp->setStyleSheet(sheet);

    widget->resize(1113, 666);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    QTemporaryDir out;
    const QString file = out.filePath(fileName);
    // The picture is saved and then read back from the file, so the checks below cover the written
    // PNG and not just the image in memory.
    const QImage shot = widget->grab().toImage();
    QVERIFY(shot.save(file, "PNG"));
    // DORN_SHOT_DIR keeps a copy for a look by eye.
    if (qEnvironmentVariableIsSet("DORN_SHOT_DIR"))
        shot.save(QDir(qEnvironmentVariable("DORN_SHOT_DIR")).filePath(fileName), "PNG");
    const QImage back(file);
    QCOMPARE(back.size(), QSize(1113, 666));
    QSet<QRgb> colours;
    // Samples every fifth pixel both ways, at most 223 x 134 points, and stops at the third
    // colour. A page drawn in one flat colour yields 1 and fails; text on a background brings in
    // further shades.
    for (int y = 0; y < back.height() && colours.size() < 3; y += 5)
        for (int x = 0; x < back.width() && colours.size() < 3; x += 5)
            colours.insert(back.pixel(x, y));
    // The style sheet applies to the whole application. It is taken off before the last check, so
    // a blank picture does not leave it on for the next test.
    qApp->setStyleSheet(QString());
    QVERIFY2(colours.size() >= 3, "the page rendered blank");
}

// Player processes started from folder (their program lies there).
QList<qint64> playersIn(const QString& folder)
{
    // The link /proc/<pid>/exe names the real program file. The folder is made canonical to match,
    // because a temporary path may itself run through a link. Processes whose link cannot be read
    // give an empty target and are skipped.
    QList<qint64> pids;
    for (const Platform::ProcessInfo& p : Platform::RunningProcesses()) {
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(p.pid)).symLinkTarget();
        if (!exe.isEmpty() && QFileInfo(exe).absolutePath() == QDir(folder).canonicalPath())
            pids.append(p.pid);
    }
    return pids;
}

} // namespace

class TestMaintenance : public QObject
{
    Q_OBJECT

private slots:
    // QSignalSpy stores signal arguments as QVariants and needs the type registered under the name
    // used in the signal. Without it the path argument of the download signal could not be read
    // back.
    void initTestCase() { qRegisterMetaType<const char*>("const char*"); }
    // Runs before each test function and each data row, so a test starts without rights unless it
    // sets its own.
    void init() { setRights({}); }
    void cleanupTestCase() { INFRA::VMSPermWidget::ClearCurrentRights(); }

    void buildsTabsAndSections()
    {
        PageCommonSettings page(1, nullptr);
        QCOMPARE(page.GetSubID(), -1);
        QCOMPARE(page.GetLabelText(), QStringLiteral("K0454_Maintain"));
        QVERIFY(page.GetDevManagerForm());
        INFRA::CombineToolBox* nav = page.GetNavigationBox();
        QCOMPARE(nav->GetToolBox()->count(), 6);
        const QStringList titles{"K0022_DeviceManager", "K0021_AccountManager", "K0023_Configuration",
                                 "K0025_AlarmManager", "K0024_RecordManager", "K0031_LogSearch"};
        // Tabs 0 and 3 have two sections, the others none and are addressed with section -1.
        // Counted as pages that is 2 + 1 + 1 + 2 + 1 + 1 = 8, the size of the client stack checked
        // below.
        const QList<int> subnums{2, 0, 0, 2, 0, 0};
        for (int tab = 0; tab < titles.size(); ++tab) {
            QCOMPARE(nav->GetIconBtn(tab)->text(), titles.at(tab));
            QCOMPARE(nav->GetIconBtn(tab)->GetIconSubnum(), subnums.at(tab));
        }
        QCOMPARE(nav->GetClient(0, 0), page.GetDevManagerForm());
        QVERIFY(qobject_cast<PageGroupManager*>(nav->GetClient(0, 1)));
        QVERIFY(qobject_cast<PageUserManage*>(nav->GetClient(1, -1)));
        QVERIFY(qobject_cast<SysConfig*>(nav->GetClient(2, -1)));
        QVERIFY(qobject_cast<EventManager*>(nav->GetClient(3, 0)));
        QVERIFY(qobject_cast<PageEventServerManager*>(nav->GetClient(3, 1)));
        QVERIFY(qobject_cast<RecordManager*>(nav->GetClient(4, -1)));
        QVERIFY(qobject_cast<PageLogManager*>(nav->GetClient(5, -1)));
        // Every child page sits in the client stack, owned by the page.
        QCOMPARE(page.GetClientWidget()->count(), 8);
        QCOMPARE(page.GetDevManagerForm()->parentWidget(), page.GetClientWidget());
        // Built on devices.
        QCOMPARE(nav->GetCurrentTab(), 0);
        QCOMPARE(nav->GetCurrentSub(), 0);
        QCOMPARE(page.layout()->contentsMargins(), QMargins(2, 2, 2, 7));
    }

    // Each entry of a tile's quick menu selects the target it carries.
    void tileEntriesSelectTheirTarget()
    {
        setRights({}); // entries work regardless of rights; rights only disable buttons
        PageCommonSettings page(1, nullptr);
        INFRA::CombineToolBox* nav = page.GetNavigationBox();
        // Where a menu entry leads. Tab -1 marks the heading of a tile with sections, whose text
        // is checked but which is not clicked; section -1 means that the tab has no sections.
        struct Target { int tab, sub; const char* text; };
        const QList<QList<Target>> expected{
            {{-1, -1, "K0022_DeviceManager"}, {0, 0, "K0433_Device"}, {0, 1, "K0453_DevGroup"}},
            {{1, -1, "K0021_AccountManager"}},
            {{2, -1, "K0023_Configuration"}},
            {{-1, -1, "K0025_AlarmManager"}, {3, 0, "K0025_AlarmManager"}, {3, 1, "K5019_EventServer"}},
            {{4, -1, "K0024_RecordManager"}},
            {{5, -1, "K0031_LogSearch"}},
        };
        for (int tab = 0; tab < expected.size(); ++tab) {
            const QList<INFRA::MenuButton*> items = nav->GetIconBtn(tab)->GetMenuItems();
            QCOMPARE(items.size(), expected.at(tab).size());
            for (int i = 0; i < items.size(); ++i) {
                const Target& t = expected.at(tab).at(i);
                QCOMPARE(items.at(i)->text(), QString::fromLatin1(t.text));
                if (t.tab < 0)
                    continue; // a main entry of a tab with sections is not connected
                // Moves to a tab other than the target first, to 5, or to 1 when the target is 5.
                // Otherwise an entry that does nothing could pass because its target was already
                // shown.
                nav->SetCurrentTab(t.tab == 5 ? 1 : 5, -1);
                items.at(i)->click();
                QCOMPARE(nav->GetCurrentTab(), t.tab);
                QCOMPARE(nav->GetCurrentSub(), t.sub);
            }
        }
    }

    // The column right is the one that guards the page. Ids 1, 2 and -1 lead to the devices; id 3
    // shares tab 0 with them but shows the groups and needs right 15 in place of 1.
    void loadSelectsSubPage_data()
    {
        QTest::addColumn<int>("pageId");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("client");
        QTest::newRow("1 devices") << 1 << 0 << 1 << "DevManagerForm";
        QTest::newRow("2 devices") << 2 << 0 << 1 << "DevManagerForm";
        QTest::newRow("-1 devices") << -1 << 0 << 1 << "DevManagerForm";
        QTest::newRow("3 groups") << 3 << 0 << 15 << "PageGroupManager";
        QTest::newRow("4 accounts") << 4 << 1 << 0 << "PageUserManage";
        QTest::newRow("5 configuration") << 5 << 2 << 10 << "SysConfig";
        QTest::newRow("100 alarm manager") << 100 << 3 << 11 << "EventManager";
        QTest::newRow("101 recording plans") << 101 << 4 << 8 << "RecordManager";
        QTest::newRow("105 logs") << 105 << 5 << 6 << "PageLogManager";
    }

    // Each row runs three times over: refused without the right, then through LoadSubPage with it,
    // then through Load. The navigation is put on another tab before the first and the last, so a
    // change, or its absence, can be seen.
    void loadSelectsSubPage()
    {
        QFETCH(int, pageId);
        QFETCH(int, tab);
        QFETCH(int, right);
        QFETCH(QString, client);
        PageCommonSettings page(1, nullptr);
        INFRA::CombineToolBox* nav = page.GetNavigationBox();
        const int other = tab == 5 ? 1 : 5;
        nav->SetCurrentTab(other, -1);

        // Without the guarding right nothing changes.
        setRights({});
        page.SetSubID(pageId);
        // The id is kept even though the right is missing. The right is checked when the page is
        // loaded, so the same id works as soon as the right is there, without setting it again.
        QCOMPARE(page.GetSubID(), pageId);
        QCOMPARE(page.LoadSubPage(), -1);
        QCOMPARE(nav->GetCurrentTab(), other);

        setRights({right});
        QCOMPARE(page.LoadSubPage(), 0);
        QCOMPARE(nav->GetCurrentTab(), tab);
        QCOMPARE(clientClass(page), client);

        // The container's own load takes the same path.
        nav->SetCurrentTab(other, -1);
        page.Load();
        QCOMPARE(nav->GetCurrentTab(), tab);
        QCOMPARE(clientClass(page), client);
    }

    // The id set through the page base (as the control panel holds its pages) counts too.
    void subIdThroughPageBase()
    {
        setRights({0});
        PageCommonSettings page(1, nullptr);
        // Called through the base class on purpose: if the container kept an id of its own beside
        // the one in the base, GetSubID would still answer -1 here. Id 4 is the accounts page, tab
        // 1, guarded by right 0.
        static_cast<INFRA::PageBase&>(page).SetSubID(4);
        QCOMPARE(page.GetSubID(), 4);
        QCOMPARE(page.LoadSubPage(), 0);
        QCOMPARE(page.GetNavigationBox()->GetCurrentTab(), 1);
    }

    // Tab 0 is enabled when at least one of its sections is. With right 15 alone the row reads
    // true, false, true: the tab is on, the devices section is off and the groups section is on.
    void rightsEnableTabs_data()
    {
        QTest::addColumn<QList<int>>("rights");
        // tab 0, its sections 0 and 1, then tabs 1..5
        QTest::addColumn<QList<bool>>("enabled");
        QTest::newRow("none") << QList<int>{} << QList<bool>{false, false, false, false, false, false, false, false};
        QTest::newRow("devices") << QList<int>{1} << QList<bool>{true, true, false, false, false, false, false, false};
        QTest::newRow("groups only") << QList<int>{15} << QList<bool>{true, false, true, false, false, false, false, false};
        QTest::newRow("devices and groups") << QList<int>{1, 15} << QList<bool>{true, true, true, false, false, false, false, false};
        QTest::newRow("accounts") << QList<int>{0} << QList<bool>{false, false, false, true, false, false, false, false};
        QTest::newRow("configuration") << QList<int>{10} << QList<bool>{false, false, false, false, true, false, false, false};
        QTest::newRow("alarms") << QList<int>{11} << QList<bool>{false, false, false, false, false, true, false, false};
        QTest::newRow("recording plans") << QList<int>{8} << QList<bool>{false, false, false, false, false, false, true, false};
        QTest::newRow("logs") << QList<int>{6} << QList<bool>{false, false, false, false, false, false, false, true};
    }

    void rightsEnableTabs()
    {
        QFETCH(QList<int>, rights);
        QFETCH(QList<bool>, enabled);
        PageCommonSettings page(1, nullptr);
        // Start from everything on, so each row shows what the rights switch off.
        setRights({0, 1, 6, 8, 10, 11, 15});
        // Applied once with the full set of rights, so that the second call has to disable
        // something. Starting from a fresh page would not show whether losing a right is taken up.
        page.OnApplyPermissionRoles();
        setRights(rights);
        page.OnApplyPermissionRoles();

        INFRA::ToolBox* box = page.GetNavigationBox()->GetToolBox();
        const QList<bool> actual{box->GetTab(0)->isEnabled(),
                                 box->GetTab(0)->GetItem(0)->isEnabled(),
                                 box->GetTab(0)->GetItem(1)->isEnabled(),
                                 box->GetTab(1)->isEnabled(),
                                 box->GetTab(2)->isEnabled(),
                                 box->GetTab(3)->isEnabled(),
                                 box->GetTab(4)->isEnabled(),
                                 box->GetTab(5)->isEnabled()};
        QCOMPARE(actual, enabled);
        // The tile's quick menu follows the sections (a disabled tile opens no menu at all).
        if (enabled.at(0)) {
            // Entry 0 is the tile's heading; entries 1 and 2 stand for sections 0 and 1, hence the
            // shift by one against the section numbers.
            const QList<INFRA::MenuButton*> entries = page.GetNavigationBox()->GetIconBtn(0)->GetMenuItems();
            QCOMPARE(entries.at(1)->isEnabled(), enabled.at(1));
            QCOMPARE(entries.at(2)->isEnabled(), enabled.at(2));
        }
    }

    void relaysDeviceManagerSignals()
    {
        PageCommonSettings page(1, nullptr);
        auto* form = qobject_cast<DevManagerForm*>(page.GetDevManagerForm());
        auto* records = page.findChild<RecordManager*>();
        QVERIFY(records);

        QSignalSpy download(&page, &PageCommonSettings::signalDownLoadStar);
        QSignalSpy reconnect(&page, &PageCommonSettings::SignalReconnect);
        QSignalSpy login(&page, &PageCommonSettings::SignalDevLogin);
        // The spies keep the pointer and not the characters, so the text has to outlive the
        // checks; static storage sees to that.
        static const char dst[] = "/tmp/out.dav";
        emit form->signalDownLoadStar(7, 2, dst, nullptr);
        emit records->signalDownLoadStar(9, 1, dst, nullptr);
        emit form->SignalReconnect(11);
        emit form->SignalDevLogin(12);
        // The device manager and the recording page feed the same signal of the container. The
        // calls arrive in the order they were emitted, so entry 0 carries handle 7 from the form
        // and entry 1 carries 9 from the recording page.
        QCOMPARE(download.count(), 2);
        QCOMPARE(download.at(0).at(0).value<long>(), 7L);
        QCOMPARE(download.at(1).at(0).value<long>(), 9L);
        QCOMPARE(download.at(0).at(2).value<const char*>(), dst);
        QCOMPARE(download.at(1).at(1).toUInt(), 1u);
        QCOMPARE(reconnect.count(), 1);
        QCOMPARE(reconnect.at(0).at(0).toUInt(), 11u);
        QCOMPARE(login.count(), 1);
        QCOMPARE(login.at(0).at(0).toUInt(), 12u);

        // The channel-status relay runs in the thread that raises it.
        QThread* relayedIn = nullptr;
        void* relayedList = nullptr;
        connect(&page, &PageCommonSettings::SignalChannelStatusChanged, &page,
                [&](void* list) { relayedIn = QThread::currentThread(); relayedList = list; },
                Qt::DirectConnection);
        // Only its address matters: the same pointer has to come out at the other end of the
        // relay.
        int marker = 0;
        std::unique_ptr<QThread> worker(QThread::create([&] { emit form->SignalChannelStatusChanged(&marker); }));
        worker->start();
        QVERIFY(worker->wait(10000));
        QCOMPARE(relayedIn, worker.get());
        QCOMPARE(relayedList, static_cast<void*>(&marker));
    }

    void languageChangeKeepsTexts()
    {
        PageCommonSettings page(1, nullptr);
        // No translator is installed, so setting the texts anew must give the same keys. A label
        // that lost its key or was filled from the wrong one would show here.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&page, &change);
        QCOMPARE(page.GetLabelText(), QStringLiteral("K0454_Maintain"));
        QCOMPARE(page.GetNavigationBox()->GetIconBtn(3)->text(), QStringLiteral("K0025_AlarmManager"));
    }

    void maintenanceScreenshot()
    {
        // The union of the rights used in rightsEnableTabs, so the picture shows the tabs enabled.
        // They take effect with OnApplyPermissionRoles, which has to come before the shot.
        setRights({0, 1, 6, 8, 10, 11, 15});
        PageCommonSettings page(1, nullptr);
        page.OnApplyPermissionRoles();
        checkScreenshot(&page, QStringLiteral("maintenance.png"));
    }
};

class TestHelpCenter : public QObject
{
    Q_OBJECT

    template <class T>
    static T* child(QObject* page, const char* name)
    {
        // A missing child gives a warning with its name and then null, so a caller can report it
        // through QVERIFY instead of the whole program ending.
        auto* found = page->findChild<T*>(QLatin1String(name));
        if (!found)
            qWarning("no child %s", name);
        return found;
    }

private slots:
    void init() { setRights({}); }
    void cleanupTestCase() { INFRA::VMSPermWidget::ClearCurrentRights(); }

    void buildsForm()
    {
        PageHelpCenter page(nullptr);
        QCOMPARE(page.GetId(), 205);
        QCOMPARE(page.GetLabelText(), QStringLiteral("K2507_HelpTitle"));
        auto* stack = child<QStackedWidget>(&page, "stackedWidget");
        QVERIFY(stack);
        QCOMPARE(stack->count(), 4);
        QCOMPARE(stack->currentIndex(), 0);
        QCOMPARE(stack->maximumWidth(), 280);
        // isVisible is false for a child as long as its window is not shown. Without this the
        // checks for hidden widgets would pass for nothing and the one for the player button would
        // fail.
        page.show();
        QVERIFY(!child<QWidget>(&page, "btnHelp")->isVisible());
        QVERIFY(!child<QWidget>(&page, "label_help_title")->isVisible());
        QVERIFY(!child<QWidget>(&page, "btnFaceOperation")->isVisible());
        QVERIFY(child<QWidget>(&page, "btnPlayer")->isVisible());
        QCOMPARE(child<NavigationButton>(&page, "btnPlayer")->GetMainText(), QStringLiteral("K2510_Player"));
        QCOMPARE(child<QWidget>(&page, "btnPlayer")->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(child<autoFitPushButton>(&page, "btnReturn2")->fullText(), QStringLiteral("K3525_Return"));
    }

    // The id of a tile is not the index of its wizard page: id 2 opens page 3 and id 3 opens page
    // 2. Ids without a wizard, such as 0 and 4, give the overview at index 0 with its width of
    // 280.
    void showOperation_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("back");
        QTest::newRow("devices") << "btnDeviceOperation" << 1 << 1 << 430 << "btnReturn";
        QTest::newRow("video") << "btnVideoOperation" << 2 << 3 << 430 << "btnReturn2";
        QTest::newRow("smart") << "btnFaceOperation" << 3 << 2 << 430 << "btnReturn3";
        QTest::newRow("unknown 0") << QString() << 0 << 0 << 280 << QString();
        QTest::newRow("unknown 4") << QString() << 4 << 0 << 280 << QString();
    }

    void showOperation()
    {
        QFETCH(QString, button);
        QFETCH(int, id);
        QFETCH(int, index);
        QFETCH(int, width);
        QFETCH(QString, back);
        PageHelpCenter page(nullptr);
        auto* stack = child<QStackedWidget>(&page, "stackedWidget");
        if (button.isEmpty()) {
            // No tile carries this id, so the slot is called directly.
            page.OnShowOperation(id);
        } else {
            auto* tile = child<NavigationButtonH>(&page, qPrintable(button));
            QVERIFY(tile);
            QCOMPARE(tile->GetButtonId(), id);
            tile->click();
        }
        QCOMPARE(stack->currentIndex(), index);
        // The minimum and the maximum are both checked because the page fixes the width by setting
        // them to the same value: 430 for a wizard and 280 for the overview. Going back has to
        // reset both.
        QCOMPARE(stack->minimumWidth(), width);
        QCOMPARE(stack->maximumWidth(), width);
        if (back.isEmpty())
            return;
        // The page's own return button leads back to the overview.
        child<QPushButton>(&page, qPrintable(back))->click();
        QCOMPARE(stack->currentIndex(), 0);
        QCOMPARE(stack->maximumWidth(), 280);
        QCOMPARE(stack->minimumWidth(), 280);
    }

    // pages lists the ids that the main window is asked for, in order. An empty list means that no
    // page was requested, which is expected for the unused ids 0 and 7 as well as for the preview.
    void operationOpensPage_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("id");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("devices") << "btnDevice" << 1 << QList<int>{2};
        QTest::newRow("groups") << "btnGroup" << 2 << QList<int>{3};
        // The first live screen goes through the client's own main window, not a page id.
        QTest::newRow("preview") << "btnPreview" << 3 << QList<int>{};
        QTest::newRow("playback") << "btnRecord" << 4 << QList<int>{104};
        QTest::newRow("face") << "smartFace" << 5 << QList<int>{110};
        QTest::newRow("smart") << "smartAI" << 6 << QList<int>{114};
        QTest::newRow("plates") << "smartLPR" << 8 << QList<int>{113};
        QTest::newRow("face search") << "smartFaceSearch" << 9 << QList<int>{112};
        QTest::newRow("7 unused") << QString() << 7 << QList<int>{};
        QTest::newRow("0 unused") << QString() << 0 << QList<int>{};
    }

    void operationOpensPage()
    {
        QFETCH(QString, button);
        QFETCH(int, id);
        QFETCH(QList<int>, pages);
        RecordingMainWindow window;
        testApp()->window = &window;
        PageHelpCenter page(nullptr);
        if (button.isEmpty()) {
            page.OnOperation(id);
        } else {
            auto* shortcut = child<NavigationButton>(&page, qPrintable(button));
            QVERIFY(shortcut);
            QCOMPARE(shortcut->GetButtonId(), id);
            // click does nothing on a disabled button, so the rights behind the shortcuts in the
            // table are granted and applied first.
            setRights({1, 2, 9, 14, 15, 16, 17, 18});
            page.OnApplyPermissionRoles();
            shortcut->click();
        }
        // Detached before the comparison, because a failing QCOMPARE returns at once and the
        // application would be left pointing at a window that no longer exists.
        testApp()->window = nullptr;
        QCOMPARE(window.requested, pages);
    }

    // The device and group shortcuts both name the maintenance container; each shows its own
    // section, also when the container is open in a tab already.
    void deviceShortcutsSelectTheirSection()
    {
        // The window hands out the same container for ids 1 to 4, as one page that serves several
        // ids. What tells devices from groups is then the sub id that the shortcut sets on the
        // container.
        RecordingMainWindow window;
        PageCommonSettings maintenance(1, nullptr);
        for (int id : {1, 2, 3, 4})
            window.pages.insert(id, &maintenance);
        testApp()->window = &window;
        setRights({1, 15});
        PageHelpCenter page(nullptr);
        page.OnApplyPermissionRoles();
        INFRA::CombineToolBox* nav = maintenance.GetNavigationBox();
        // A stale id from an earlier opening must not decide.
        maintenance.SetSubID(4);

        // The first step opens the container; the next two find it open already. They have to
        // switch its section, from 1 to 0 and back to 1, while the window keeps a single tab.
        const QList<QPair<QString, int>> steps{{"btnGroup", 1}, {"btnDevice", 0}, {"btnGroup", 1}};
        for (const auto& [button, section] : steps) {
            child<NavigationButton>(&page, qPrintable(button))->click();
            QVERIFY(window.IsPageOpened(&maintenance));
            QCOMPARE(window.GetTabCount(), 1);
            QCOMPARE(nav->GetCurrentTab(), 0);
            QCOMPARE(nav->GetCurrentSub(), section);
        }
        testApp()->window = nullptr;
    }

    void operationWithoutMainWindow()
    {
        testApp()->window = nullptr;
        PageHelpCenter page(nullptr);
        page.OnOperation(1); // nothing to open the page in: no effect, no crash
    }

    // Each right enables one shortcut and the overview tile of its group: 15 gives btnGroup with
    // btnDeviceOperation. The names are listed in the order of the buttons list in the test, since
    // the two lists are compared as they are.
    void rightsEnableButtons_data()
    {
        QTest::addColumn<QList<int>>("rights");
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("none") << QList<int>{} << QStringList{};
        QTest::newRow("devices") << QList<int>{1} << QStringList{"btnDeviceOperation", "btnDevice"};
        QTest::newRow("groups only") << QList<int>{15} << QStringList{"btnDeviceOperation", "btnGroup"};
        QTest::newRow("live view") << QList<int>{9} << QStringList{"btnVideoOperation", "btnPreview"};
        QTest::newRow("playback") << QList<int>{2} << QStringList{"btnVideoOperation", "btnRecord"};
        QTest::newRow("face") << QList<int>{14} << QStringList{"btnFaceOperation", "smartFace"};
        QTest::newRow("face search") << QList<int>{16} << QStringList{"btnFaceOperation", "smartFaceSearch"};
        QTest::newRow("smart") << QList<int>{17} << QStringList{"btnFaceOperation", "smartAI"};
        QTest::newRow("plates") << QList<int>{18} << QStringList{"btnFaceOperation", "smartLPR"};
    }

    void rightsEnableButtons()
    {
        QFETCH(QList<int>, rights);
        QFETCH(QStringList, enabled);
        PageHelpCenter page(nullptr);
        const QStringList buttons{"btnDeviceOperation", "btnDevice", "btnGroup", "btnVideoOperation",
                                  "btnPreview", "btnRecord", "btnFaceOperation", "smartFace",
                                  "smartFaceSearch", "smartAI", "smartLPR"};
        // Starts with the buttons enabled, so that the second call shows which ones the row's
        // rights switch off.
        setRights({1, 2, 9, 14, 15, 16, 17, 18});
        page.OnApplyPermissionRoles();
        setRights(rights);
        page.OnApplyPermissionRoles();
        QStringList actual;
        for (const QString& name : buttons) {
            auto* button = child<QWidget>(&page, qPrintable(name));
            QVERIFY(button);
            if (button->isEnabled())
                actual.append(name);
        }
        QCOMPARE(actual, enabled);
    }

    void missingPlayerShowsToast()
    {
        QTemporaryDir folder;
        const QString previous = QDir::currentPath();
        // The player is looked for in the current folder, so an empty one stands for an
        // installation without it.
        QVERIFY(QDir::setCurrent(folder.path()));
        PageHelpCenter page(nullptr);
        // The notice list belongs to the whole process and may hold entries from earlier tests, so
        // the test counts the increase and not the total.
        const int before = INFRA::NotifierManager::instance()->NoticeCount();
        child<NavigationButton>(&page, "btnPlayer")->click();
        // Put back before the checks, which may return early, and before the temporary folder is
        // removed from under the process.
        QDir::setCurrent(previous);
        QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), before + 1);
        const INFRA::NotifierManager::Notice notice = INFRA::NotifierManager::instance()->LastNotice();
        QCOMPARE(notice.title, QStringLiteral("K2356_Fail"));
        QCOMPARE(notice.text, QStringLiteral("K0087_CanNotFindThePlayer"));
        QCOMPARE(notice.kind, 1);
        QVERIFY(playersIn(folder.path()).isEmpty());
    }

    void playerStartsOnceThenComesUp()
    {
        QTemporaryDir folder;
        // The copy needs the file name that the page will start, so it is built from the
        // customised player name with the platform's own form of an .exe name.
        const QString program = folder.filePath(Platform::ExeName(INFRA::Customization().GetPlayerName() + ".exe"));
        QVERIFY(QFile::copy(QStringLiteral(FAKE_PLAYER_PATH), program));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The stand-in reads its title where the player does: the customisation in its folder.
        const QString title = INFRA::Customization().GetPlayerTitle();
        {
            QSettings custom(folder.filePath("custom.ini"), QSettings::IniFormat);
            custom.setValue("Client/PlayerTitle", title);
        }
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        PageHelpCenter page(nullptr);
        const int notices = INFRA::NotifierManager::instance()->NoticeCount();
        auto raises = [&] {
            QFile log(folder.filePath("raised.log"));
            return log.open(QIODevice::ReadOnly) ? log.readAll().count('\n') : 0;
        };

        // Nothing answers: the player is started.
        child<NavigationButton>(&page, "btnPlayer")->click();
        // A loaded machine can take a while to start a process.
        QTRY_COMPARE_WITH_TIMEOUT(playersIn(folder.path()).size(), 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(Platform::RequestRaise(title), 20000);
        const int before = raises();
        QVERIFY(before >= 1);
        // Running: the request reaches it and no second copy is started.
        child<NavigationButton>(&page, "btnPlayer")->click();
        QTRY_VERIFY_WITH_TIMEOUT(raises() > before, 20000);
        // Leaves time for a second process or a second raise to appear, so that the counts below
        // would show it.
        QTest::qWait(300);
        const int after = raises();
        const QList<qint64> pids = playersIn(folder.path());
        QDir::setCurrent(previous);
        for (qint64 pid : pids)
            ::kill(static_cast<pid_t>(pid), SIGTERM);
        QCOMPARE(after, before + 1);
        QCOMPARE(pids.size(), 1);
        QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), notices);
    }

    void helpCenterScreenshot()
    {
        setRights({1, 2, 9, 15});
        PageHelpCenter page(nullptr);
        page.OnApplyPermissionRoles();
        checkScreenshot(&page, QStringLiteral("helpcenter.png"));
    }
};

// The event dock and the receiver of event-linked downloads, which the main window and the control
// panel set up.
class TestEventDock : public QObject
{
    Q_OBJECT

private slots:
    // Setting null does not clear the receiver, so the last real one stays. Deleting that object
    // does: the getter then gives null and not a pointer to freed memory.
    void downloadReceiverKeepsLastNonNull()
    {
        auto first = std::make_unique<QObject>();
        EventVideoDownload::SetDownloadReceiver(first.get());
        QCOMPARE(EventVideoDownload::GetDownloadReceiver(), first.get());
        EventVideoDownload::SetDownloadReceiver(nullptr);
        QCOMPARE(EventVideoDownload::GetDownloadReceiver(), first.get());
        first.reset();
        QVERIFY(!EventVideoDownload::GetDownloadReceiver());
    }

    // Without a main window there is no dock and no page request. With a window that has no page
    // 108 there is still no dock, but the page has been asked for once.
    void noDockWithoutEventPage()
    {
        testApp()->window = nullptr;
        QVERIFY(!GetEventQuickAccessDock());
        RecordingMainWindow window;
        testApp()->window = &window;
        QVERIFY(!GetEventQuickAccessDock());
        QCOMPARE(window.requested, QList<int>{108});
        testApp()->window = nullptr;
    }

    void dockMadeOnceAtTheBottom()
    {
        RecordingMainWindow window;
        // A plain widget is enough here, as the window just has to return something for id 108.
        // The dock brings its own PageEventRealtime.
        QWidget eventPage;
        window.pages.insert(108, &eventPage);
        testApp()->window = &window;
        QDockWidget* dock = GetEventQuickAccessDock();
        QVERIFY(dock);
        // A second call returns the same dock and does not add another. The dock is a child of the
        // window, so it goes together with it.
        QCOMPARE(GetEventQuickAccessDock(), dock);
        QCOMPARE(dock->parentWidget(), &window);
        QCOMPARE(window.dockWidgetArea(dock), Qt::BottomDockWidgetArea);
        QCOMPARE(dock->allowedAreas(), Qt::BottomDockWidgetArea);
        QVERIFY(!dock->isFloating());
        QVERIFY(!(dock->features() & QDockWidget::DockWidgetFloatable));
        QVERIFY(dock->titleBarWidget());
        auto* realtime = qobject_cast<PageEventRealtime*>(dock->widget());
        QVERIFY(realtime);
        QVERIFY(realtime->IsDockMode());
        QVERIFY(realtime->IsLate());
        QCOMPARE(realtime->GetDependencies(), (QSet<int>{1, 3}));
        QCOMPARE(realtime->GetDispatcherName(), QStringLiteral("PageEventRealtime"));
        testApp()->window = nullptr;
    }
};

// The modules are registered before the application object is built. The three test classes then
// run one after the other in blocks of their own, and status collects their results with |=, so a
// failure in one stops neither of the others and still gives a non-zero exit code.
int main(int argc, char** argv)
{
    RegisterAllModules();
    MaintenanceTestApp app(argc, argv);
    int status = 0;
    {
        TestMaintenance maintenance;
        status |= QTest::qExec(&maintenance, argc, argv);
    }
    {
        TestHelpCenter help;
        status |= QTest::qExec(&help, argc, argv);
    }
    {
        TestEventDock dock;
        status |= QTest::qExec(&dock, argc, argv);
    }
    return status;
}

#include "tst_maintenance.moc"
