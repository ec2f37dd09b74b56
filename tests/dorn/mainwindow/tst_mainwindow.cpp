// The main window: application events, download pop-up, settings menu, closing and the last-run
// state, against the real control panel and a temporary embedded store.

#include "core/CVMSApplication.h"
#include "AllModules.h"
#include "core/PageControlPanel.h"
#include "core/VMSAppEvent.h"
#include "core/VMSMainWindow.h"
#include "download/DownLoadDialog.h"
#include "preview/PagePreview.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <Platform/Platform.h>
#include <Platform/PlatformHooks.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/AboutDialog.h>
#include <SightInfra/AuxiliaryWindow.h>
#include <SightInfra/CLogout.h>
#include <SightInfra/CombineWidget.h>
#include <SightInfra/CLoginDlg.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/Customization.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PageBase.h>
#include <SightInfra/PasswordEdit.h>
#include <SightInfra/SystemTrayIcon.h>
#include <SightInfra/TabWidget.h>
#include <SightInfra/VMSPermWidget.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QDesktopServices>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include "dorn/ShippedPictures.h"
#include "dorn/TextsWhole.h"

namespace {

// Shared by Store, which creates the administrator with it, and by the cases that type or check a
// password, so both sides agree by construction.
const char* const Password = "Main-Window-Phrase1";

CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

// Calls the handler directly with an event on the stack, so nothing is queued: when this returns
// the window has already reacted and a case can check its state on the next line.
void sendAppEvent(VMSMainWindow& window, int type)
{
    VMSAppEvent event(type);
    window.OnAppEvent(&event);
}

// Ids come in tab order, which is what the restore cases compare. An index without a page yields
// -100 instead of a null access, so it shows up as a failed comparison.
QList<int> tabIds(VMSMainWindow& window)
{
    QList<int> ids;
    for (int i = 0; i < window.GetTabCount(); ++i)
        ids.append(window.GetPageByIndex(i) ? window.GetPageByIndex(i)->GetId() : -100);
    return ids;
}

// Asks for the configuration again on each call instead of keeping a reference. Cases that call
// Teardown rely on this: the next options() reaches the configuration that is current then, not
// the one that was torn down.
Dorn::CommonOption& options()
{
    return DornConfiguration::GetDornConfig()->GetCommonOption();
}

// A store in a temporary folder with "admin" logged in, named by the client configuration.
struct Store
{
    // Each step runs only when the one before returned Ok, so rc keeps the first failure and a
    // case needs to compare just that one value. On failure `me` stays null and the application's
    // current user is left alone.
    Store()
    {
        path = dir.filePath(QStringLiteral("store/dorn.db")).toUtf8();
        rc = DornCreateServer(path.constData(), &h);
        if (rc == DornResult::Ok)
            rc = DornCreateFirstAdmin(h, Password);
        if (rc == DornResult::Ok)
            rc = DornUserLogin(h, "admin", Password, me.Out());
        // The case that checks a password hands CLogout only a user and a password, and never
        // gives the application a server handle. This address is how the client side learns which
        // store is meant.
        ClientCfg::GetInstance()->SetServerAddress(QString::fromUtf8(path));
        if (me)
            app()->SetCurrentUser(me.Get());
    }
    // The order matters: the application drops its handle and the user object is released before
    // the server they belong to is deleted. The members go after this body, so the store is closed
    // before its folder is removed.
    ~Store()
    {
        app()->SetServerHandle(nullptr);
        ClientCfg::GetInstance()->SetServerAddress(QString());
        me.Reset();
        DornDeleteServer(h);
    }
    // Declared first and therefore destroyed last, in reverse order of declaration. QTemporaryDir
    // deletes the folder with its contents when it is destroyed.
    QTemporaryDir dir;
    QByteArray path;
    DORN_HANDLE h = nullptr;
    KelRefPtr<IVMSDataUSR> me;
    int rc = DornResult::Failed;
};

// A login dialog that exists and is hidden, and a server connection: an active session.
bool startSession(const Store& store)
{
    // Armed before ShowLogin because that call blocks until the dialog ends. The rejection arrives
    // from inside its event loop; set up afterwards, the timer would never get the chance to run.
    QTimer::singleShot(50, [] {
        if (CLoginDlg* dlg = app()->GetLoginDialog())
            dlg->reject();
    });
    // True would mean the login was accepted, which the rejection above rules out, so it counts as
    // a failed setup. After the rejection the dialog object still exists, hidden.
    if (app()->ShowLogin())
        return false;
    // The handle is only lent: the Store keeps ownership and takes it back from the application in
    // its destructor. The result is the application's own judgement, so a case stops here if a
    // session needs more than this.
    app()->SetServerHandle(store.h);
    return app()->IsSessionActive();
}

// Stands in for the desktop's file handler: keeps what it was asked to open.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    // Filled in the order of the requests, so the number of entries also tells whether each menu
    // entry asked for something.
    QList<QUrl> opened;
public slots:
    // Has to be a slot taking a QUrl: QDesktopServices calls the handler by its name through the
    // meta-object, so renaming it compiles but breaks the link with the string "open".
    void open(const QUrl& url) { opened << url; }
};

} // namespace

// Each case runs against its own window, built by init and destroyed by cleanup, on an empty
// configuration. The rights, the configuration, the once-per-process restore flag and the last
// notice outlive a window, so init resets them too. Cases that need a session add a Store; those
// that test persistence tear the configuration down midway to force a read from the file. Blocking
// dialogs are answered by timers armed beforehand.
class TestMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<VMSMainWindow> m_window;

    // Valid only while m_window holds a window. Cases that replace the window must fetch pages,
    // menus and buttons again, since pointers taken earlier belong to the old one.
    VMSMainWindow& window() { return *m_window; }

private slots:
    void initTestCase()
    {
        // Every right, so that the control panel opens any page.
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
    }

    void init()
    {
        // Repeated for each case although initTestCase did it already: some cases switch to
        // operator rights, and a failed check returns from the case before its own line that
        // restores them.
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        // The loaded options go first and their file second, so that the next access finds neither
        // old values in memory nor an old file to read.
        DornConfiguration::Teardown();
        QFile::remove(DornConfiguration::FilePath());
        // A restore happens once per process. Without this reset, only the first case that
        // restores would see any pages come back.
        VMSMainWindow::ResetLastRunRecovered();
        INFRA::NotifierManager::instance()->ResetLast();
        // Built after the resets above, so the constructor already sees the fresh configuration
        // and full rights.
        m_window.reset(new VMSMainWindow());
        // The cases place the window freely on the small offscreen monitor.
        window().setMinimumSize(0, 0);
        window().resize(800, 600);
    }

    void cleanup()
    {
        // Runs after a failed case as well, and accepts that a case may already have emptied the
        // pointer.
        m_window.reset();
    }

    // A window destroyed without its close (a failed start) takes its pages along: none is
    // left behind as a hidden window of its own.
    void destroyedWindowTakesItsPages()
    {
        // Makes sure there was at least one page to lose; without it, the empty list at the end
        // would prove nothing.
        QVERIFY(window().GetControlPanel());
        m_window.reset();
        // Objects given to deleteLater are destroyed only when this event is delivered, and no
        // event loop runs here. Flushing it by hand leaves only pages that nobody is going to
        // delete.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList left;
        // A page without a parent widget counts as a top-level widget, hidden or not. The check by
        // class name also matches classes derived from PageBase.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("INFRA::PageBase"))
                left << QString::fromLatin1(w->metaObject()->className());
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
        m_window.reset(new VMSMainWindow());
    }

    // --- construction ---
    void firstTabIsTheFixedControlPanel()
    {
        QCOMPARE(window().GetTabCount(), 1);
        // The cast gives both sides the same pointer type, which QCOMPARE requires.
        QCOMPARE(window().GetPageByIndex(0), static_cast<INFRA::PageBase*>(window().GetControlPanel()));
        QVERIFY(window().GetTabWidget()->GetTabBar()->IsFixMainTab());
        QVERIFY(window().GetBtnDownload()->isCheckable());
        // Texts are compared as raw keys in this case, since no language is loaded for it;
        // rendersWithShippedStyleSheet is the case that loads the shipped English.
        QCOMPARE(window().GetBtnCloud()->toolTip(), QStringLiteral("K0441_CloudAdd"));
        QCOMPARE(window().GetLogoutDialog()->GetTitle(), QStringLiteral("K0085_ConfirmExit"));
        QVERIFY(window().GetDownloadDialog()->isHidden());
        // Page 104 can be found although only the control panel has a tab: the window resolves ids
        // through the panel's pages, open or not.
        QCOMPARE(window().GetPage(104), window().GetControlPanel()->GetPage(104));
    }

    void settingsMenuOrderAndHiddenHelp()
    {
        QMenu* menu = window().GetBtnSetting()->menu();
        QVERIFY(menu);
        QStringList names;
        for (QAction* action : menu->actions())
            names.append(action->objectName());
        // The position counts as well as the set: the next line picks the help entry by index 2,
        // which this comparison has just confirmed.
        QCOMPARE(names, QStringList({"actionSystem", "actionTool", "actionHelp", "actionLicenses", "actionAbout"}));
        QAction* help = menu->actions().at(2);
        // The built-in help document shows the entry; empty help content hides it.
        QVERIFY(help->isVisible());
        window().ApplyHelpContent(QString());
        QVERIFY(!help->isVisible());
        window().ApplyHelpContent(QStringLiteral("https://127.0.0.1/help"));
        QVERIFY(help->isVisible());
        window().ApplyHelpContent(QString());
        for (QAction* action : menu->actions()) {
            // With the content emptied once more, help must be the one hidden entry. The
            // comparison covers both directions, so another entry vanishing along with it fails
            // too.
            QCOMPARE(action->isVisible(), action != help);
            if (action->objectName() == QLatin1String("actionTool")) {
                QVERIFY(action->menu());
                QCOMPARE(action->menu()->actions().size(), 1);
                QCOMPARE(action->menu()->actions().first()->text(), QStringLiteral("K2510_Player"));
            }
        }
    }

    // Run from the program folder, as the program runs: Help and Licenses open the documents
    // that ship there, and About names the version of the build.
    void helpLicensesAndAboutShowTheirContent()
    {
        const QString before = QDir::currentPath();
        // The documents are looked up from the current folder, so the case depends on
        // DORN_TEST_PROGRAM_DIR naming an existing program folder.
        QVERIFY(QDir::setCurrent(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")));
        UrlSink sink;
        // Takes over the file scheme inside this process, so triggering an entry records a URL
        // here and starts no external program.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &sink, "open");
        QMenu* menu = window().GetBtnSetting()->menu();
        for (const char* name : {"actionHelp", "actionLicenses"}) {
            // findChild sees only actions that have the menu as an ancestor, whereas a menu can
            // also list actions owned by another object. The loop below covers those.
            QAction* action = menu->findChild<QAction*>(QLatin1String(name));
            if (!action) {
                for (QAction* a : menu->actions())
                    if (a->objectName() == QLatin1String(name))
                        action = a;
            }
            QVERIFY2(action, name);
            action->trigger();
        }
        // The sink is a local object, so it is unregistered while it still exists. Handler and
        // folder are both put back before the comparisons, whose failure would leave the function
        // early.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDir::setCurrent(before);
        QCOMPARE(sink.opened.size(), 2);
        for (const QUrl& url : qAsConst(sink.opened)) {
            // The working folder has already been switched back, so a URL with a path relative to
            // the program folder would not be found from here: the entries have to hand out
            // absolute paths.
            QFile file(url.toLocalFile());
            QVERIFY2(file.open(QIODevice::ReadOnly) && file.size() > 0, qPrintable(url.toString()));
        }
        // With an empty version the label check below would shrink to "ends with a blank" and say
        // little.
        QVERIFY(!QCoreApplication::applicationVersion().isEmpty());
        auto* version = window().GetAboutDialog()->findChild<QLabel*>(QStringLiteral("aboutVersion"));
        QVERIFY(version);
        // The leading blank ties the match to a whole word: for version 1.4.0 a label ending in "
        // 1.4.0" passes and one ending in "11.4.0" does not.
        QVERIFY2(version->text().endsWith(QLatin1Char(' ') + QCoreApplication::applicationVersion()),
                 qPrintable(version->text()));
    }

    // With no program to open it (no browser on the path), the help says where it is instead
    // of nothing.
    void helpWithoutBrowserSaysSo()
    {
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")));
        QTemporaryDir empty;
        const QByteArray path = qgetenv("PATH");
        // An empty folder as the whole search path means that no opener or browser can be found by
        // name. The two browser variables are removed below because they could name one as well.
        qputenv("PATH", QFile::encodeName(empty.path()));
        const QByteArray browser = qgetenv("BROWSER"), defaultBrowser = qgetenv("DEFAULT_BROWSER");
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");
        // Cleared just before the trigger, so that the notice read at the end can only stem from
        // it.
        INFRA::NotifierManager::instance()->ResetLast();
        QMenu* menu = window().GetBtnSetting()->menu();
        QAction* help = nullptr;
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String("actionHelp"))
                help = a;
        QVERIFY(help);
        help->trigger();
        // The environment belongs to the whole process, so it is restored before anything is
        // compared. A browser variable that was unset or empty stays unset instead of being
        // created with an empty value.
        qputenv("PATH", path);
        if (!browser.isEmpty())
            qputenv("BROWSER", browser);
        if (!defaultBrowser.isEmpty())
            qputenv("DEFAULT_BROWSER", defaultBrowser);
        QDir::setCurrent(before);
        const auto notice = INFRA::NotifierManager::instance()->LastNotice();
        QCOMPARE(notice.title, QStringLiteral("K2356_Fail"));
        // Only the start is compared, because the text goes on after the key to say where the help
        // is.
        QVERIFY2(notice.text.startsWith(QStringLiteral("K10962_HelpNoBrowser")), qPrintable(notice.text));
    }

    // "answers" is what the fake window raiser reports. Without a program file nothing may start;
    // a running player is raised and not started again; only a present player that nobody raises
    // leads to one start.
    void playerToolRaisesOrStarts_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<int>("starts");
        QTest::newRow("player missing") << false << false << 0;
        QTest::newRow("player running") << true << true << 0;
        QTest::newRow("player not running") << true << false << 1;
    }
    void playerToolRaisesOrStarts()
    {
        QFETCH(bool, present);
        QFETCH(bool, answers);
        QFETCH(int, starts);
        QTemporaryDir folder;
        const QString program = folder.filePath(Platform::ExeName(INFRA::Customization().GetPlayerName() + ".exe"));
        if (present) {
            QFile file(program);
            // An empty file is enough, since the program is never really run. The file closes at
            // the end of this block, before the action looks for it.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QStringList asked;
        QStringList started;
        // Both hooks are process-wide and capture locals of this case by reference, so they have
        // to be replaced by empty ones before the case ends.
        Platform::SetWindowRaiser([&](const QString& title) {
            asked << title;
            return answers;
        });
        Platform::SetProcessStarter([&](const QString& p, const QStringList&, const QString&, qint64*) {
            started << p;
            return true;
        });
        const QString previous = QDir::currentPath();
        // The player is searched for in the current folder, which makes the temporary folder, with
        // or without the file, the whole test setup.
        QVERIFY(QDir::setCurrent(folder.path()));
        const int notices = INFRA::NotifierManager::instance()->NoticeCount();
        QAction* player = window().findChild<QAction*>(QStringLiteral("actionPlayer"));
        QVERIFY(player);
        player->trigger();
        QDir::setCurrent(previous);
        Platform::SetWindowRaiser({});
        Platform::SetProcessStarter({});

        QCOMPARE(started.size(), starts);
        if (starts)
            QCOMPARE(started.first(), program);
        // Also fixes the order of the steps: the file is looked for first, and only when it is
        // there is a running player asked for, by its window title. A missing player must not lead
        // to any question.
        QCOMPARE(asked, present ? QStringList{INFRA::Customization().GetPlayerTitle()} : QStringList());
        // For example, with 4 notices before the trigger a missing player makes 5, and the other
        // two rows leave it at 4.
        QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), notices + (present ? 0 : 1));
        if (!present) {
            const INFRA::NotifierManager::Notice notice = INFRA::NotifierManager::instance()->LastNotice();
            QCOMPARE(notice.title, QStringLiteral("K2356_Fail"));
            QCOMPARE(notice.text, QStringLiteral("K0087_CanNotFindThePlayer"));
            QCOMPARE(notice.kind, 1);
        }
    }

    // --- application events ---
    void allInitialisedRestoresAndShowsOnce()
    {
        options().startWithLastState = true;
        // The record names only 106, yet two tabs are expected below: the control panel is there
        // from the start and does not depend on the record.
        options().GetLastRun()->SetLastPages({106});
        options().GetLastRun()->SetCurrentPage(106);
        QSignalSpy shown(&window(), &INFRA::PageMainWindow::SigMainWindowShow);
        sendAppEvent(window(), VMSAppEventType::AllInitialised);
        QVERIFY(window().IsRestored());
        QVERIFY(window().isVisible());
        QVERIFY(window().GetTrayIcon()->IsIconShown());
        QCOMPARE(tabIds(window()), QList<int>({0, 106}));
        // The number of show signals is not fixed, only that there is at least one. It is kept as
        // a baseline to prove that the second event adds none.
        const int shows = shown.count();
        QVERIFY(shows >= 1);

        // Changes the state between the two events so that a repeated restore would be visible:
        // the hidden window would reappear. Tab 104, opened by hand, must stay as well.
        window().hide();
        window().GetControlPanel()->OnOpenPage(104, false);
        sendAppEvent(window(), VMSAppEventType::AllInitialised);
        QVERIFY(!window().isVisible());
        QCOMPARE(shown.count(), shows);
        QCOMPARE(tabIds(window()), QList<int>({0, 106, 104}));
    }

    void connectionLostClearsRestored()
    {
        sendAppEvent(window(), VMSAppEventType::AllInitialised);
        QVERIFY(window().IsRestored());
        // The control for the next step: another application event must not clear the flag, so it
        // is the lost connection that does so and not any event.
        sendAppEvent(window(), VMSAppEventType::CurrentUserChanged);
        QVERIFY(window().IsRestored());
        sendAppEvent(window(), VMSAppEventType::ConnectionLost);
        QVERIFY(!window().IsRestored());
    }

    void exitFullScreenEventIsAccepted()
    {
        // The type is obtained at run time, so it needs the cast to QEvent::Type. A new QEvent
        // counts as accepted from the start, which makes the result of sendEvent the stronger of
        // the two checks.
        QEvent e(static_cast<QEvent::Type>(VMSMainWindow::GetExitFullScreenEventType()));
        QVERIFY(QCoreApplication::sendEvent(&window(), &e));
        QVERIFY(e.isAccepted());
    }

    void eventDockFollowsWindowWidth()
    {
        // Created without a parent; being placed in a dock area makes the window its owner, so the
        // case does not delete it.
        auto* dock = new QDockWidget();
        window().SetEventDock(dock);
        QCOMPARE(window().dockWidgetArea(dock), Qt::BottomDockWidgetArea);
        window().resize(760, 560);
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        // Differs from the size set before showing, so the visible window gets a real resize. The
        // layout settles in the event loop, hence the retrying comparison; at a width of 780 the
        // dock should reach 774.
        window().resize(780, 570);
        QTRY_COMPARE(dock->width(), window().width() - 6);
    }

    // --- closing ---
    void closeWithoutSessionDoesNothing()
    {
        window().show();
        QVERIFY(!app()->IsSessionActive());
        // False means that the close event was refused. The window is shown first, so that staying
        // visible afterwards carries meaning.
        QVERIFY(!window().close());
        QVERIFY(window().isVisible());
        QVERIFY(!window().IsClosing());
        QCOMPARE(window().GetTabCount(), 1);
    }

    void confirmedCloseTearsDownAndIgnoresConnectionLoss()
    {
        // As a local it is destroyed at the end of the case, before cleanup deletes the window, so
        // the window outlives the server here.
        Store store;
        QCOMPARE(store.rc, int(DornResult::Ok));
        QVERIFY(startSession(store));

        options().startWithLastState = true;
        sendAppEvent(window(), VMSAppEventType::AllInitialised);
        window().GetControlPanel()->OnOpenPage(104, false);
        QVERIFY(window().IsRestored());

        // First the operator cancels the confirmation: the window stays.
        QTimer::singleShot(50, [this] { window().GetLogoutDialog()->OnCancel(); });
        // The call blocks in the confirmation dialog until the timer cancels it. A cancelled close
        // must also leave the closing flag unset, or later events would be treated as if the
        // window were going away.
        QVERIFY(!window().close());
        QVERIFY(!window().IsClosing());
        QVERIFY(window().isVisible());

        // Confirmed, the close ends the event loop.
        QTimer::singleShot(0, [this] {
            // The answer is armed before close() blocks. The outer zero timer delays the whole
            // close until exec() is running, because ending an event loop has an effect only on
            // one that has started.
            QTimer::singleShot(50, [this] { window().GetLogoutDialog()->OnConfirm(); });
            window().close();
        });
        // Turns a hang into a failure: if the close never ends the loop, exec() returns 7 after 20
        // seconds instead of 0.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        guard.start(20000);
        QCOMPARE(QCoreApplication::exec(), 0);
        guard.stop();
        QVERIFY(window().IsClosing());
        QVERIFY(!window().isVisible());
        // Zero, not one: unlike closing a single tab, the teardown removes the control panel's tab
        // too.
        QCOMPARE(window().GetTabCount(), 0);
        // The open tabs were recorded before they were removed.
        QCOMPARE(options().GetLastRun()->GetLastPages(), std::set<int>({0, 104}));
        // 104 was opened last and was therefore the current tab when the state was recorded.
        QCOMPARE(options().GetLastRun()->GetCurrentPage(), 104);

        // The same event clears the flag in connectionLostClearsRestored. Here the window is
        // closing, so it has to be ignored and the flag stays set.
        sendAppEvent(window(), VMSAppEventType::ConnectionLost);
        QVERIFY(window().IsRestored());
        // The teardown deleted every page: the window is gone with the test case.
    }

    void closeConfirmationFitsExitVerify_data()
    {
        QTest::addColumn<bool>("verify");
        QTest::addColumn<QString>("text");
        QTest::newRow("exit verify off") << false << "K0081_ConfirmExitQuestion";
        QTest::newRow("exit verify on") << true << "K0086_ConfirmExitText";
    }
    void closeConfirmationFitsExitVerify()
    {
        QFETCH(bool, verify);
        QFETCH(QString, text);
        Store store;
        QCOMPARE(store.rc, int(DornResult::Ok));
        QVERIFY(startSession(store));
        options().verifyOnExit = verify;
        window().show();

        QString shownText;
        // Starts as the opposite of the expected value, so the comparison fails if the timer
        // callback never ran.
        bool fieldShown = !verify;
        bool shown = false;
        // Captures by reference, which works because close() does not return before the dialog is
        // answered. The checks come later: a failed QVERIFY in here would leave only the lambda
        // and keep the dialog open.
        QTimer::singleShot(50, [&] {
            INFRA::CLogout* dialog = window().GetLogoutDialog();
            shown = dialog->isVisible();
            shownText = dialog->findChild<QLabel*>(QStringLiteral("logoutText"))->text();
            fieldShown = dialog->GetPasswordEdit()->isVisible();
            // Comes last because it ends the dialog; visibility has to be read while it is still
            // up.
            dialog->OnCancel();
        });
        QVERIFY(!window().close());
        // Session and option are put back before the first check, so a failing row does not pass
        // its state on to what follows.
        app()->SetServerHandle(nullptr);
        options().verifyOnExit = false;
        QVERIFY(shown);
        QCOMPARE(shownText, text);
        QCOMPARE(fieldShown, verify);
        QVERIFY(window().isVisible());
    }

    void closePreviewTabKeepsFirstTab()
    {
        auto* panel = window().GetControlPanel();
        // A request to close the control panel is simply without effect, so callers may pass
        // whichever page they have.
        window().closePreviewTab(panel);
        QCOMPARE(window().GetTabCount(), 1);
        QVERIFY(window().IsPageOpened(panel));

        panel->OnOpenPage(104, false);
        auto* playback = qobject_cast<INFRA::PageBase*>(window().GetPage(104));
        QVERIFY(playback);
        QVERIFY(window().IsPageIdOpened(104));
        // The window's list of tabs and the page's own flag are separate views of the same state;
        // both are checked after opening and again after closing.
        QVERIFY(playback->IsOpened());
        window().closePreviewTab(playback);
        QVERIFY(!window().IsPageIdOpened(104));
        QVERIFY(!playback->IsOpened());
        QCOMPARE(window().GetTabCount(), 1);
    }

    // The maintenance container and the event centre stay one tab each; opened again through
    // another id, the open tab switches to that id's entry.
    void reopenedContainerShowsNewEntry_data()
    {
        // A section of -1 means that the row does not check one. In "logs, then devices", 105
        // opens the container, and 2 must then switch the same tab to navigation tab 0, section 0.
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("section");
        QTest::newRow("devices, then accounts") << 2 << 4 << 1 << -1;
        QTest::newRow("accounts, then groups") << 4 << 3 << 0 << 1;
        QTest::newRow("logs, then devices") << 105 << 2 << 0 << 0;
        QTest::newRow("event search, then live events") << 109 << 108 << 0 << -1;
        QTest::newRow("live events, then event search") << 107 << 109 << 1 << -1;
    }
    void reopenedContainerShowsNewEntry()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, tab);
        QFETCH(int, section);
        auto* panel = window().GetControlPanel();
        // The page is fetched before it is opened, which works because ids resolve for closed
        // pages too. A null cast would mean that the id does not lead to a container.
        auto* page = qobject_cast<INFRA::CombineWidget*>(window().GetPage(first));
        QVERIFY(page);
        panel->OnOpenPage(first, false);
        QVERIFY(page->IsOpened());
        const int tabs = window().GetTabCount();
        // Moves away from the container, so that the check of the current index proves that the
        // second open brings it to the front and does not merely find it there.
        window().GetTabWidget()->setCurrentIndex(0);
        panel->OnOpenPage(second, false);
        QCOMPARE(window().GetTabCount(), tabs);
        QCOMPARE(window().GetPageByIndex(window().GetCurrentIndex()), static_cast<INFRA::PageBase*>(page));
        QCOMPARE(page->GetNavigationBox()->GetCurrentTab(), tab);
        if (section >= 0)
            QCOMPARE(page->GetNavigationBox()->GetCurrentSub(), section);
    }

    void closePreviewTabClosesAuxiliaryWindow()
    {
        window().GetControlPanel()->OnOpenPage(106, false);
        auto* page = qobject_cast<INFRA::PageBase*>(window().GetPage(106));
        // Takes a tab index, not a page id, hence the lookup. The page gives up its tab when it
        // moves to the new window.
        INFRA::AuxiliaryWindow* aux = window().MovePage2Screen(window().GetPageIndex(page));
        QVERIFY(aux);
        // Becomes null when the window is destroyed. The deletion may come later, through the
        // event loop, which is why the check below retries.
        QPointer<INFRA::AuxiliaryWindow> guard(aux);
        QCOMPARE(window().GetAuxiliaryPageIds(), QList<int>({106}));
        QVERIFY(!window().IsPageIdOpened(106));
        window().closePreviewTab(page);
        QTRY_VERIFY(!guard);
        QVERIFY(window().GetAuxiliaryPageIds().isEmpty());
        QVERIFY(!page->GetAuxiliaryWindow());
        QVERIFY(!window().IsPageIdOpened(106));
    }

    void recallBringsUnlockedPagesBack()
    {
        auto* panel = window().GetControlPanel();
        panel->OnOpenPage(106, false);
        panel->OnOpenPage(103, false);
        auto* emap = qobject_cast<INFRA::PageBase*>(window().GetPage(106));
        auto* project = qobject_cast<INFRA::PageBase*>(window().GetPage(103));
        INFRA::AuxiliaryWindow* locked = window().MovePage2Screen(window().GetPageIndex(emap));
        // The index has to be looked up after the first move: with tabs 0, 106, 103 the last one
        // is at index 2, and at 1 once 106 has left.
        INFRA::AuxiliaryWindow* free = window().MovePage2Screen(window().GetPageIndex(project));
        QVERIFY(locked && free);
        locked->SetLocked(true);
        QPointer<INFRA::AuxiliaryWindow> freeGuard(free);
        window().OnRecall();
        QVERIFY(window().IsPageIdOpened(103));
        QVERIFY(!window().IsPageIdOpened(106));
        QTRY_VERIFY(!freeGuard);
        // One auxiliary window is left, the locked one, yet the list of page ids is empty: that
        // list leaves out pages in locked windows, so it must not be used to count windows.
        QCOMPARE(window().GetAuxiliaryWindows().size(), 1);
        QVERIFY(window().GetAuxiliaryPageIds().isEmpty());
    }

    // --- download pop-up ---
    void downloadProgressTexts_data()
    {
        QTest::addColumn<int>("progress");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("tip");
        // At 0 the percentage is still shown; at 100 the label is cleared and the tooltip goes
        // back to the plain download text.
        QTest::newRow("0") << 0 << "0%" << "0%";
        QTest::newRow("1") << 1 << "1%" << "1%";
        QTest::newRow("57") << 57 << "57%" << "57%";
        QTest::newRow("99") << 99 << "99%" << "99%";
        QTest::newRow("done") << 100 << "" << "K0069_strDownLoad";
    }
    void downloadProgressTexts()
    {
        QFETCH(int, progress);
        QFETCH(QString, label);
        QFETCH(QString, tip);
        // Sets a value that no row expects, so that a signal that fails to arrive is noticed,
        // including in the row for 0. The slot is called directly here, while the next line tests
        // the connection from the dialog.
        window().slos_showdownloadprogress(42);
        emit qobject_cast<DownLoadDialog*>(window().GetDownloadDialog())->signal_showwholeprogress(progress);
        QCOMPARE(window().GetLabelDownload()->text(), label);
        QCOMPARE(window().GetBtnDownload()->toolTip(), tip);
    }

    void downloadPopupStaysInsideRightEdge()
    {
        window().move(0, 0);
        window().resize(800, 600);
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        auto* dialog = qobject_cast<DownLoadDialog*>(window().GetDownloadDialog());
        QToolButton* button = window().GetBtnDownload();
        // The button sits at the right of the title bar, so the centred pop-up would pass the edge.
        const int centred = button->mapToGlobal(button->rect().center()).x() - dialog->width() / 2;
        // A precondition of the case: if the centred pop-up fitted, the clamping at the edge would
        // not be exercised.
        QVERIFY(centred + dialog->width() > window().x() + window().width());

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        // With the window at 0 and 800 wide, a pop-up of, say, 300 pixels starts at 800 - 300 - 10
        // = 490, which leaves a gap of 10 at the right.
        QCOMPARE(dialog->x(), window().x() + window().width() - dialog->width() - 10);
        QCOMPARE(dialog->y(), button->mapToGlobal(QPoint(0, button->rect().bottom())).y());
        QCOMPARE(dialog->height(), window().height() - 40);
        // While the pop-up is up the button emits no clicked signal. That is why the second click
        // below is simulated by calling the slot.
        QVERIFY(button->signalsBlocked());

        // A second click while the pop-up shows changes nothing; hiding it frees the button later.
        window().on_btnDownLoad_clicked(true);
        QCOMPARE(dialog->x(), window().x() + window().width() - dialog->width() - 10);
        dialog->hide();
        emit dialog->signal_hideDownLoadDialog();
        // The release is deferred to the event loop. A click handled together with the hiding
        // therefore still emits nothing and cannot open the pop-up again at once.
        QVERIFY(button->signalsBlocked());
        QTRY_VERIFY(!button->signalsBlocked());
    }

    // --- tray ---
    void trayEvents()
    {
        window().show();
        // Event 1 hides the window, 0 brings it back, and 7 leaves the hidden window hidden. The
        // signal is emitted by hand because there is no real tray to click.
        emit window().GetTrayIcon()->onTrayIconEvent(1);
        QVERIFY(window().isHidden());
        emit window().GetTrayIcon()->onTrayIconEvent(7);
        QVERIFY(window().isHidden());
        emit window().GetTrayIcon()->onTrayIconEvent(0);
        QVERIFY(window().isVisible());
        // While the window is masked, the tray event that hid it above has to be ignored.
        window().SetMasked(true);
        emit window().GetTrayIcon()->onTrayIconEvent(1);
        QVERIFY(window().isVisible());
        window().SetMasked(false);
    }

    // --- rights ---
    void accessMapFromUserRights()
    {
        auto user = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
        user->SetType(IVMSDataUSR::Operator);
        user->SetAuthority(3, true);
        user->SetAuthority(7, true);
        user->SetDevAuthority(3, 11, true);
        user->SetDevAuthority(3, 12, true);
        user->SetDevAuthority(9, 13, true); // right not held: skipped
        user->SetGroupAuthority(7, GroupItemId{5, 6, 1}, true);
        // A static function of the user object alone, so its result can be checked without
        // touching the rights in force.
        const AolMap map = VMSMainWindow::BuildAccessMap(user.Get());
        QCOMPARE(map.keys(), QList<int>({3, 7}));
        // A device entry carries its id in the second field and zeros after it. For a group,
        // GroupItemId{5, 6, 1} becomes {1, 6, 5, 1}: the first two values change places.
        QCOMPARE(map.value(3), QList<__AolAct>({{1, 11, 0, 0}, {1, 12, 0, 0}}));
        QCOMPARE(map.value(7), QList<__AolAct>({{1, 6, 5, 1}}));

        // Publishes the user's rights for the whole process: 3 is granted, while 9, which had only
        // a device entry, stays refused.
        window().SetAccount(user.Get());
        QVERIFY(INFRA::VMSPermWidget::VerifyUserRolePermission(3));
        QVERIFY(!INFRA::VMSPermWidget::VerifyUserRolePermission(9));
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
    }

    // --- last-run state ---
    void liveRightGuardsRestoredLivePages_data()
    {
        // The rows differ only in right 9. Without it page 502 is dropped and 104 still opens.
        // With it 502 comes before 104, because the recorded current page is opened last.
        QTest::addColumn<QList<int>>("rights");
        QTest::addColumn<QList<int>>("tabs");
        QTest::newRow("without live view") << QList<int>{2} << QList<int>{0, 104};
        QTest::newRow("with live view") << QList<int>{2, 9} << QList<int>{0, 502, 104};
    }
    void liveRightGuardsRestoredLivePages()
    {
        QFETCH(QList<int>, rights);
        QFETCH(QList<int>, tabs);
        // Adds a live page under an id of its own; the restore passes over ids that the control
        // panel does not know.
        window().GetControlPanel()->RegisterPage(502, new PagePreview(502, nullptr));
        options().startWithLastState = true;
        Dorn::IVMSLastRun* record = options().GetLastRun();
        record->SetLastPages({0, 104, 502});
        record->SetCurrentPage(104);
        INFRA::VMSPermWidget::SetCurrentRights(rights, IVMSDataUSR::Operator);
        window().RecoverLastRunStatus();
        QCOMPARE(tabIds(window()), tabs);
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
    }

    void lastRunRoundTrip()
    {
        options().startWithLastState = true;
        window().setGeometry(10, 20, 700, 500);
        auto* panel = window().GetControlPanel();
        panel->OnOpenPage(106, false);
        panel->OnOpenPage(103, false);
        panel->OnOpenPage(117, false);
        panel->OnOpenPage(104, false);
        auto* project = qobject_cast<INFRA::PageBase*>(window().GetPage(117));
        INFRA::AuxiliaryWindow* aux = window().MovePage2Screen(window().GetPageIndex(project));
        QVERIFY(aux);
        // Placed after showNormal so that the geometry applies to an ordinary window; the two
        // flags read back below must then be false.
        aux->showNormal();
        aux->setGeometry(40, 50, 320, 240);
        // Makes a page other than the last opened one current, so that the record has to follow
        // the selection and not the order of opening.
        window().GetTabWidget()->setCurrentIndex(window().GetPageIndex(qobject_cast<INFRA::PageBase*>(window().GetPage(103))));
        window().SaveLastRunStatus();

        // Read back from the file by a fresh store and a fresh window.
        m_window.reset();
        // Discards the options in memory, so that the next options() has to read what was written
        // to the file.
        DornConfiguration::Teardown();
        const Dorn::IVMSLastRun* saved = options().GetLastRun();
        QCOMPARE(saved->GetCurrentPage(), 103);
        QCOMPARE(saved->GetWinState(), 1);
        // The set is sorted, so the opening order is not kept. 117 is absent because a page in an
        // auxiliary window is recorded separately, together with its geometry.
        QCOMPARE(saved->GetLastPages(), std::set<int>({0, 103, 104, 106}));
        QCOMPARE(saved->GetAuxiliaryPages().keys(), QList<int>({117}));
        const QVariantMap entry = saved->GetAuxiliaryPages().value(117);
        QCOMPARE(entry.value("x").toInt(), 40);
        QCOMPARE(entry.value("width").toInt(), 320);
        QCOMPARE(entry.value("isMaximized").toBool(), false);
        QCOMPARE(entry.value("isFullScreen").toBool(), false);
        QCOMPARE(QRect(saved->GetMainWindX(), saved->GetMainWindY(), saved->GetMainWindW(), saved->GetMainWindH()),
                 QRect(10, 20, 700, 500));

        m_window.reset(new VMSMainWindow());
        window().setMinimumSize(0, 0);
        // A size other than the saved one, so a position that matches afterwards comes from the
        // record.
        window().resize(640, 480);
        // This is the first restore in the case, as the part above only saved. That matters
        // because init clears the once-per-process flag between cases and not within one.
        window().RecoverLastRunStatus();
        // The other pages in ascending order, then the current one.
        QCOMPARE(tabIds(window()), QList<int>({0, 104, 106, 103}));
        QCOMPARE(window().GetPageByIndex(window().GetCurrentIndex())->GetId(), 103);
        QCOMPARE(window().GetAuxiliaryPageIds(), QList<int>({117}));
        auto* restoredAux = qobject_cast<INFRA::AuxiliaryWindow*>(
            qobject_cast<INFRA::PageBase*>(window().GetPage(117))->GetAuxiliaryWindow());
        QVERIFY(restoredAux);
        QCOMPARE(restoredAux->geometry(), QRect(40, 50, 320, 240));
        // Shown now, the window may have grown to its pages' minimum size; it sits where it was.
        QCOMPARE(window().geometry().topLeft(), QPoint(10, 20));

        // Once per process: a second restore opens nothing.
        window().closePreviewTab(qobject_cast<INFRA::PageBase*>(window().GetPage(104)));
        window().RecoverLastRunStatus();
        QVERIFY(!window().IsPageIdOpened(104));
    }

    void switchedOffWritesEmptyRecordWithGeometry()
    {
        options().startWithLastState = false;
        // A leftover page is put into the record first, so the save has to clear it and not just
        // refrain from adding to it.
        options().GetLastRun()->SetLastPages({104});
        options().GetLastRun()->SetCurrentPage(104);
        window().setGeometry(30, 40, 720, 510);
        window().GetControlPanel()->OnOpenPage(104, false);
        window().SaveLastRunStatus();
        DornConfiguration::Teardown();
        const Dorn::IVMSLastRun* saved = options().GetLastRun();
        // The switch governs the pages only: current page and lists are emptied, while the window
        // state and geometry are still written.
        QCOMPARE(saved->GetCurrentPage(), 0);
        QCOMPARE(saved->GetWinState(), 1);
        QVERIFY(saved->GetLastPages().empty());
        QVERIFY(saved->GetAuxiliaryPages().isEmpty());
        QCOMPARE(QRect(saved->GetMainWindX(), saved->GetMainWindY(), saved->GetMainWindW(), saved->GetMainWindH()),
                 QRect(30, 40, 720, 510));

        // Restoring with the switch off opens nothing.
        m_window.reset(new VMSMainWindow());
        window().setMinimumSize(0, 0);
        // Puts a page back into the record, so that a tab count of 1 is due to the switch and not
        // to an empty list.
        options().GetLastRun()->SetLastPages({104});
        window().RecoverLastRunStatus();
        QCOMPARE(window().GetTabCount(), 1);
    }

    void positionOffScreenNotApplied()
    {
        options().startWithLastState = true;
        Dorn::IVMSLastRun* record = options().GetLastRun();
        record->SetMainWindX(-50000);
        record->SetMainWindY(-50000);
        record->SetMainWindW(700);
        record->SetMainWindH(500);
        // No page is to be opened as the current one, so the case sees only the effect of the two
        // off-screen positions.
        record->SetCurrentPage(-1);
        record->SetAuxiliaryPages({{106, QVariantMap{{"x", -50000}, {"y", 10}, {"width", 300}, {"height", 200}}}});
        window().setGeometry(5, 6, 640, 480);
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        // Read after the window is exposed, because showing it can still move or enlarge it. Only
        // the corner is compared later, not the size.
        const QRect before = window().geometry();
        window().RecoverLastRunStatus();
        QCOMPARE(window().geometry().topLeft(), before.topLeft());
        // The auxiliary page whose place lies on no monitor opens as a tab.
        QVERIFY(window().IsPageIdOpened(106));
        QVERIFY(window().GetAuxiliaryWindows().isEmpty());
    }

    void unregisteredIdsSkipped()
    {
        options().startWithLastState = true;
        Dorn::IVMSLastRun* record = options().GetLastRun();
        // 4242 stands both in the list and as the current page, and 4343 as an auxiliary page, so
        // all three ways into the restore meet an unknown id. The known 103 must open regardless.
        record->SetLastPages({0, 103, 4242});
        record->SetCurrentPage(4242);
        record->SetAuxiliaryPages({{4343, QVariantMap{{"x", 0}, {"y", 0}, {"width", 300}, {"height", 200}}}});
        const int notices = INFRA::NotifierManager::instance()->NoticeCount();
        window().RecoverLastRunStatus();
        QCOMPARE(tabIds(window()), QList<int>({0, 103}));
        QVERIFY(window().GetAuxiliaryWindows().isEmpty());
        // Unknown ids are passed over silently: the operator gets no notice about them.
        QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), notices);
    }

    void lastRunSurvivesOptionSaves()
    {
        // Saving the options from the settings page keeps the record.
        Dorn::IVMSLastRun* record = options().GetLastRun();
        record->SetLastPages({103, 106});
        record->SetWinState(2);
        QCOMPARE(options().save(), 0);
        // Without this the comparisons would read the same objects that were just filled and prove
        // nothing about the file.
        DornConfiguration::Teardown();
        QCOMPARE(options().GetLastRun()->GetLastPages(), std::set<int>({103, 106}));
        QCOMPARE(options().GetLastRun()->GetWinState(), 2);
    }

    // --- exit confirmation and upgrade check ---
    void logoutPasswordCheck_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<bool>("ok");
        QTest::newRow("right") << "admin" << QByteArray(Password) << true;
        QTest::newRow("wrong") << "admin" << QByteArray("not-it") << false;
        QTest::newRow("unknown user") << "nobody" << QByteArray(Password) << false;
    }
    void logoutPasswordCheck()
    {
        QFETCH(QString, user);
        QFETCH(QByteArray, password);
        QFETCH(bool, ok);
        Store store;
        QCOMPARE(store.rc, int(DornResult::Ok));
        // The rows that must fail accept any result other than Ok, so a wrong password and an
        // unknown user may report different codes.
        QCOMPARE(INFRA::CLogout::VerifyPassword(user, password) == DornResult::Ok, ok);
    }

    void logoutDialogAsksPassword()
    {
        Store store;
        QCOMPARE(store.rc, int(DornResult::Ok));
        INFRA::CLogout* dialog = window().GetLogoutDialog();
        dialog->SetLogoutNeedPassword(true);
        bool stayedOpen = false;
        // Runs inside the dialog's own event loop. The wrong password comes first, and whether the
        // dialog stayed open with its error shown is stored before the right one closes it.
        QTimer::singleShot(50, [&] {
            dialog->GetPasswordEdit()->setText(QStringLiteral("wrong"));
            dialog->OnConfirm();
            stayedOpen = dialog->isVisible() && dialog->GetErrorLabel()->isVisible();
            dialog->GetPasswordEdit()->setText(QString::fromLatin1(Password));
            dialog->OnConfirm();
        });
        QCOMPARE(dialog->exec(INFRA::ShowAppModal), 1);
        QVERIFY(stayedOpen);
        // The dialog object is used again for the next exit, so the typed password must not remain
        // in its field.
        QVERIFY(dialog->GetPasswordEdit()->text().isEmpty());
    }

    void upgradeCheckWithoutServerFindsNothing()
    {
        const QIcon before = window().GetBtnSetting()->icon();
        window().StartUpgradeCheck();
        // The check finishes in the background, hence the wait for its result.
        QTRY_COMPARE(window().GetAboutDialog()->GetLastResult(), 1);
        // QIcon has no equality operator; the cache key stays the same as long as the icon is not
        // replaced or changed, so it shows that no mark was set.
        QCOMPARE(window().GetBtnSetting()->icon().cacheKey(), before.cacheKey());
    }

    void titleButtonKeepsItsTextBesideAMark()
    {
        QToolButton* title = window().GetBtnSetting();
        // Measured before a mark is set. Were the icon to replace the text, the 8 pixel mark would
        // not make the button wider than this.
        const int textOnly = title->sizeHint().width();
        QPixmap mark(8, 8);
        mark.fill(Qt::red);
        title->setIcon(QIcon(mark));
        const int marked = title->sizeHint().width();
        title->setIcon(QIcon());
        QVERIFY2(marked > textOnly, qPrintable(QStringLiteral("%1 <= %2").arg(marked).arg(textOnly)));
    }

    // The parts are compared as numbers: in 1.2.10 against 1.2.9 the last parts give 10 > 9,
    // although as text "10" sorts before "9". A missing part counts as 0, so 1.2 equals 1.2.0.
    void versionOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("equal") << "1.2.3" << "1.2.3" << 0;
        QTest::newRow("numeric, not text") << "1.2.10" << "1.2.9" << 1;
        QTest::newRow("shorter is zero-padded") << "1.2" << "1.2.0" << 0;
        QTest::newRow("older") << "0.9" << "1.0" << -1;
    }
    void versionOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(INFRA::AboutDialog::CompareVersions(a, b), order);
    }

    // --- rendering ---
    void rendersWithShippedStyleSheet()
    {
        // Has to exist before the window is built, since the one from init was created with raw
        // keys. The window is therefore replaced below.
        ShippedEnglish english;
        QVERIFY(english.loaded);
        m_window.reset(new VMSMainWindow());
        window().setMinimumSize(0, 0);
        const QString program = qEnvironmentVariable("DORN_TEST_PROGRAM_DIR");
        QVERIFY(QFileInfo::exists(program + "/res/default/qss/default.qss"));
        const QString sheet = VMSMainWindow::BuildStyleSheet(program);
        // Colour names in the sheet are placeholders filled in by BuildStyleSheet; one left over
        // would mean a colour without a value.
        QVERIFY(!sheet.contains(QStringLiteral("#UX_")));
        qApp->setStyleSheet(sheet);
        window().move(0, 0);
        window().resize(1280, 720);
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("mainwindow.png"));
        QVERIFY(window().grab().save(file, "PNG"));
        // Needs the window shown and laid out at its final size, with style sheet and language
        // applied, because those decide whether a text fits.
        VERIFY_TEXTS_WHOLE(&window());
        const QImage image(file);
        QVERIFY(!image.isNull());
        const QColor expected = INFRA::Customization(program + "/custom.ini").GetUxColor(QStringLiteral("UX_CanvasBackground"));
        QVERIFY(expected.isValid());
        // The title bar's left end is bare background.
        QWidget* bar = window().findChild<QWidget*>(QStringLiteral("mainWindowTitleBar"));
        QVERIFY(bar);
        // Three pixels in from the left at half height, converted from the bar's coordinates to
        // the window's because the picture shows the whole window. In a bar 40 high at the top,
        // that is (3, 20).
        const QPoint probe = bar->mapTo(&window(), QPoint(3, bar->height() / 2));
        // Comparing names reduces both colours to #rrggbb, so a difference in alpha or in the
        // internal colour format does not count.
        QCOMPARE(QColor(image.pixel(probe * image.devicePixelRatio())).name(), expected.name());
        // The sheet belongs to the application, not to the window, and would otherwise style the
        // windows of later runs as well.
        qApp->setStyleSheet(QString());
    }
};

// Written out instead of using a QTest macro because the cases need the program's own application
// class. The test object is declared after the application and so is destroyed before it, as
// widgets require. The result is QTest's, non-zero when a case failed.
int main(int argc, char** argv)
{
    // Has to come before the application object, which picks its platform plugin while it is being
    // constructed. It replaces a value set from outside.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllModules();
    CVMSApplication application(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
