/*
 * Runs Qt Test cases against the settings window, SysConfig, and its reduced form,
 * PreviewPageConfigure, with the real option records behind them. A test puts values in a record
 * or a widget, drives the window by a page switch, save, restore or hide, and then compares
 * widgets, records, the option file and the last notice. The records and the notifier are shared
 * by the whole process, so init() resets them before each test, and cleanup() waits for user-list
 * reads to end before it drops the login and the store. LogIn() sets up an account where a test
 * needs one.
 */
#include "CommonConfig.h"
#include "FileConfig.h"
#include "PreviewPageConfigure.h"
#include "SysConfig.h"
#include "SysConfigForm.h"
#include "SysConfigPage.h"
#include "ToolbarConfig.h"
#include "core/CVMSApplication.h"
#include "dorn/clipplayer/ClipTestSupport.h"

#include <DornClient/DornClient.h>
#include <KelBase/IKelCallback.h>
#include <SightInfra/AutoPushButton.h>
#include <SightInfra/ClickLineEdit.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSUtility.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/SightInfraTest.h>

#include "support/SettingsListeners.h"
#include "support/UiLatency.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// LogIn() creates the store with this phrase and also logs "admin" in with it, so both uses must
// keep the same value.
const char* const StorePassword = "Settings-Page-Phrase1";
const char* const Strong = "Str0ng-Pass-Phrase!";

CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

// The three option accessors return references: a field assigned through them changes the record
// the pages are filled from. A copy would cut the tests off from the windows.
Dorn::CommonOption& Common()
{
    return DornConfiguration::GetDornConfig()->GetCommonOption();
}

Dorn::FileSaveOption& Files()
{
    return DornConfiguration::GetDornConfig()->GetFileOption();
}

Dorn::ToolbarOption& Toolbar()
{
    return DornConfiguration::GetDornConfig()->GetToolBarOption();
}

INFRA::NotifierManager* Notifier()
{
    return INFRA::NotifierManager::instance();
}

// A file that cannot be opened reads as an empty array, just like an empty file, so callers
// compare the result with text that is not empty.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content, and is true only if every byte was accepted. The file is closed when
// f goes out of scope, so a reader that follows sees the data. The parent folder has to exist
// already.
bool Write(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// A bare braced list cannot stand after << in a data row, and its commas would split the arguments
// of QCOMPARE. The call's parentheses solve both.
QVector<int> Ids(std::initializer_list<int> ids)
{
    return QVector<int>(ids);
}

} // namespace

// QTest finds the private slots through the meta-object and runs them in the order declared, with
// init() and cleanup() around each data row. A slot whose name ends in _data only fills the table
// for the slot it is named after.
class TestSettingsGeneral : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared before m_login, so destruction releases the login first and the store after it, the
    // same order as in cleanup(). Null in tests that never call LogIn().
    std::unique_ptr<DornTestStore> m_store;
    KelRefPtr<IVMSDataUSR> m_login;

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // The window.
    void rowsByAccount_data();
    void rowsByAccount();
    void backupRowWaitsOffTheUiThread();
    void callbackHolderGetsNotices();
    void reducedWindow();

    // General page.
    void autostartEntryRewritten();
    void uncheckedAutostartLeaveCheck();
    void keepTimeRowHidden();
    void generalLeaveCheck_data();
    void generalLeaveCheck();
    void generalSaveAndRestore();
    void unwritableFileStillTells();
    void autostartExecQuoted_data();
    void autostartExecQuoted();

    // File-saving page.
    void chosenFolderUsesSlashes_data();
    void chosenFolderUsesSlashes();
    void companionCopy_data();
    void companionCopy();
    void fileLeaveCheck();

    // Tool bar page.
    void toolbarReadOrder_data();
    void toolbarReadOrder();
    void toolbarStoredOrderWarns();
    void toolbarSaveKeepsTwins();
    void toolbarStoredLists_data();
    void toolbarStoredLists();

    void lookAt1280x720_data();
    void lookAt1280x720();

private:
    // Not a slot, so QTest does not run it as a test. QVERIFY and QCOMPARE inside it return from
    // LogIn() only, not from the test that called it.
    void LogIn(const QString& name, int type);
};

// Runs once, ahead of the tests; if it fails, QTest runs none of them. toolbarStoredLists() and
// lookAt1280x720() write into this folder.
void TestSettingsGeneral::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Later checks compare NoticeCount() with exactly 0 or 1 and expect default options, so a notice,
// an option or an autostart entry left by one row would fail the next.
void TestSettingsGeneral::init()
{
    Common().reset(true);
    Files().reset(true);
    Toolbar().reset(true);
    Notifier()->ResetLast();
    VMSUtility::AutoRunWithSystem(false);
    SightInfraTest::SetCustomizationFile(QString());
}

void TestSettingsGeneral::cleanup()
{
    // No user-list read outlives the test's store.
    DornTest::ReleaseHolds();
    // The holds are released first because a lookup stuck in a held call could not let this count
    // fall to 0, and a test may have failed before its own release. The macro keeps the event loop
    // running while it waits, up to 10 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(SysConfig::BackupLookupsRunning(), 0, 10000);
    // The application lets go of the user and the handle before the objects behind them are
    // released below.
    app()->SetCurrentUser(nullptr);
    app()->SetServerHandle(nullptr);
    m_login.Reset();
    m_store.reset();
    // companionCopy() names a file in its own temporary folder, which is deleted when that test
    // returns, so the path must not carry over.
    SightInfraTest::SetCustomizationFile(QString());
}

// A store with the account name of the given type, logged in (type 0: nobody logs in).
void TestSettingsGeneral::LogIn(const QString& name, int type)
{
    m_store.reset(new DornTestStore(StorePassword));
    QVERIFY(m_store->ok());
    app()->SetServerHandle(m_store->h);
    // Type 0 leaves after the store and handle are set: that row tests a missing user, not a
    // missing server.
    if (type == 0)
        return;
    // A new store already has "admin", so only other names are added, with the Strong password.
    if (name != QLatin1String("admin")) {
        auto user = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
        user->SetName(name);
        user->SetPwd(QString::fromLatin1(Strong));
        user->SetType(type);
        QCOMPARE(DornAddUser(m_store->h, user.Get()), int(DornResult::Ok));
    }
    const char* password = name == QLatin1String("admin") ? StorePassword : Strong;
    // m_login receives the user object and holds it for the length of the test; the application is
    // handed its raw pointer next.
    QCOMPARE(DornUserLogin(m_store->h, name.toUtf8().constData(), password, m_login.Out()), int(DornResult::Ok));
    app()->SetCurrentUser(m_login.Get());
}

void TestSettingsGeneral::rowsByAccount_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    // "missing": the logged-in account is not in the list; "no list": the list cannot be read.
    QTest::addColumn<QString>("twist");
    QTest::addColumn<bool>("backupListed");
    // Types 1 and 2 get the backup row, type 3 and no login do not. The last three rows keep type
    // 2 and each spoil one condition of the lookup, so a hidden row there cannot be put down to
    // the account's type.
    QTest::newRow("super account") << "admin" << 1 << "" << true;
    QTest::newRow("administrator") << "adm" << 2 << "" << true;
    QTest::newRow("operator") << "op" << 3 << "" << false;
    QTest::newRow("nobody logged in") << "" << 0 << "" << false;
    QTest::newRow("account not in the list") << "adm" << 2 << "missing" << false;
    QTest::newRow("name differs in case only") << "adm" << 2 << "case" << false;
    QTest::newRow("user list unreadable") << "adm" << 2 << "no list" << false;
}

void TestSettingsGeneral::rowsByAccount()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(QString, twist);
    QFETCH(bool, backupListed);
    LogIn(name, type);
    KelRefPtr<IVMSDataUSR> stranger;
    if (twist == QLatin1String("missing") || twist == QLatin1String("case")) {
        // The object the client holds names an account the store does not list.
        stranger = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
        // The store holds "adm". "ADM" must not match it, so names are compared exactly.
        stranger->SetName(twist == QLatin1String("case") ? QStringLiteral("ADM") : QStringLiteral("ghost"));
        // The client's own object claims the super user type. If the window believed it instead of
        // the store's list, the backup row would show and the test would fail.
        stranger->SetType(IVMSDataUSR::SuperUser);
        app()->SetCurrentUser(nullptr);
        app()->SetCurrentUser(stranger.Get());
    } else if (twist == QLatin1String("no list")) {
        // The login stays in place and only the handle goes, so the account would qualify but its
        // list cannot be read.
        app()->SetServerHandle(nullptr);
    }
    // The read of the user list starts with the window, so the twist has to be in place before
    // this line.
    SysConfig window;
    QListWidget* list = window.Form()->listWidget;
    // The user list is read off the UI thread.
    QTRY_VERIFY_WITH_TIMEOUT(!window.BackupRightPending(), 30000);
    // Rows 5 and 7 are left out: 5 is hidden for each account here, and 7 follows the data row.
    for (int row : {0, 1, 2, 3, 4, 6})
        QVERIFY2(!list->isRowHidden(row), qPrintable(QString::number(row)));
    // Row 5 is the tool bar page. It is hidden in the list but can still be reached with
    // SwitchToPageId(), as toolbarReadOrder() does.
    QVERIFY(list->isRowHidden(5));
    QCOMPARE(!list->isRowHidden(7), backupListed);
    // A page request for the hidden backup row does not bring it forward.
    DornConfiguration::GetDornConfig()->OnSwitchConfig(7);
    // Checked both ways: an allowed account must really land on row 7, so a window that ignored
    // page requests would fail too.
    QCOMPARE(window.CurrentRow() == 7, backupListed);
    // stranger ends with this function, before cleanup() runs, so the application is made to let
    // go of it here.
    app()->SetCurrentUser(nullptr);
}

// A server that holds its answer to the user list: the window opens and the UI thread goes on,
// the backup row stays hidden until the answer allows the account.
void TestSettingsGeneral::backupRowWaitsOffTheUiThread()
{
    LogIn(QStringLiteral("adm"), 2);
    // Armed before the window exists, because the call to be held is the one the window makes when
    // it is built.
    DornTest::HoldNext("DornGetUserList", 20000);
    UiLatencyProbe probe;
    // Started ahead of the constructor so that time spent in it counts as well.
    probe.Start();
    SysConfig window;
    // Makes sure the read has really arrived at the held call. Without this the probe could stop
    // before there was anything to be blocked by.
    QTRY_COMPARE_WITH_TIMEOUT(DornTest::HeldCalls(), 1, 30000);
    QTest::qWait(20);
    const qint64 worst = probe.Stop();
    // A read made on the UI thread would sit in the held call and push the longest delay far past
    // 200 ms.
    QVERIFY2(worst < 200, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(worst)));
    QListWidget* list = window.Form()->listWidget;
    QVERIFY(window.BackupRightPending());
    QVERIFY(list->isRowHidden(7));
    // Not brought forward while it is hidden.
    DornConfiguration::GetDornConfig()->OnSwitchConfig(7);
    QVERIFY(window.CurrentRow() != 7);
    // Once the answer is let through, the lookup ends, and type 2 is enough for row 7 to appear.
    DornTest::ReleaseHolds();
    QTRY_VERIFY_WITH_TIMEOUT(!window.BackupRightPending(), 30000);
    QVERIFY(!list->isRowHidden(7));
    app()->SetCurrentUser(nullptr);
}

void TestSettingsGeneral::callbackHolderGetsNotices()
{
    QList<unsigned> codes;
    struct Ctx
    {
        QList<unsigned>* codes;
    } ctx{&codes};
    // The lambda captures nothing; it reaches the list through its first argument, which is the
    // &ctx given here.
    IKelCallback holder(&ctx, [](void* c, unsigned code, void*, void*, void*) {
        static_cast<Ctx*>(c)->codes->append(code);
        return 0;
    });
    DornConfiguration* store = DornConfiguration::GetDornConfig();
    store->Attach(&holder);
    // Attached twice through both forms is still one subscriber.
    store->Attach(&holder, &IKelCallback::OnSignal);
    store->OnSwitchConfig(4);
    store->Notify(DornConfiguration::NoticeReload);
    // The page request arrives as 0x10004, page 4 in the low bits with 0x10000 set, and the reload
    // notice as 2. Two calls give two codes; a double subscription would give four.
    QCOMPARE(codes, (QList<unsigned>{0x10004u, 2u}));
    // holder lives on the stack, so it must not stay attached past this function. The request for
    // page 6 that follows must leave the count at 2.
    store->Detach(&holder);
    store->OnSwitchConfig(6);
    QCOMPARE(codes.size(), 2);
}

void TestSettingsGeneral::reducedWindow()
{
    SignalCounter signal;
    // Held by pointer so that it can be destroyed at a chosen moment, while the full window built
    // later is still alive.
    auto window = std::make_unique<PreviewPageConfigure>();
    window->resize(800, 600);
    window->show();
    QVERIFY(!window->Form()->listWidget->isVisible());
    QCOMPARE(window->Form()->stackWidgetSysConfig->count(), 2);
    QCOMPARE(window->Form()->stackWidgetSysConfig->currentWidget(), window->Form()->PreviewOption);
    QCOMPARE(window->CurrentRow(), 2);
    // PageAt() gives null for a page this window dropped, so code that goes through the rows has
    // to check the result.
    for (int row : {0, 1, 3, 4, 5, 6})
        QVERIFY(!window->PageAt(row));
    // Notices and requests for the pages it dropped reach nothing that is gone (a crash under the
    // sanitizers otherwise).
    DornConfiguration::GetDornConfig()->Notify(DornConfiguration::NoticeReload | DornConfiguration::NoticeSwitchPage | 3);
    // A request for a dropped page is ignored and the page in front stays: still row 2, not an
    // empty stack.
    window->SwitchToPageId(SysConfigPage::CommonPage);
    QCOMPARE(window->CurrentRow(), 2);
    window->SwitchToPageId(SysConfigPage::ExportImportPage);
    QCOMPARE(window->Form()->stackWidgetSysConfig->currentWidget(), window->Form()->ExportImportOption);
    window->SwitchToPageId(SysConfigPage::PlaybackPage);
    window->Form()->btnSave->click();
    QCOMPARE(signal.codes, QList<int>{2});
    // A full window's general page saves without reaching the reduced window's dropped one.
    SysConfig full;
    // Set to the opposite of the record, so the save has a real change to store.
    full.Form()->verifypwd->setChecked(!Common().verifyOnExit);
    QCOMPARE(full.PageAt(0)->Save(), 0);
    window->hide();
    // By scope order the full window would go first; this takes the reduced one down while the
    // other still exists.
    window.reset();
}

// The stored startWithSystem flag is the authority. Filling the general page makes both the entry
// file and the check box agree with it, whatever state they were in.
void TestSettingsGeneral::autostartEntryRewritten()
{
    Common().startWithSystem = true;
    QCOMPARE(Common().save(), 0);
    SysConfig window;
    const QString entry = VMSUtility::AutoRunEntryPath();
    // XDG_CONFIG_HOME has to be set for this run, since the expected path is built from it.
    QVERIFY2(entry.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/")),
             qPrintable(entry));
    QVERIFY(entry.endsWith(QStringLiteral(".desktop")));
    QVERIFY(QFile::exists(entry));
    // Removed outside the client: showing the page writes it again and shows the box checked.
    QVERIFY(QFile::remove(entry));
    // The box is put out of step as well, so its checked state further down can only come from the
    // refill.
    window.Form()->runstartup->setChecked(false);
    // Leaving for row 1 and coming back makes page 0 fill from the record again. The same pair of
    // calls is used for each case below.
    window.OnSwitchPage(1);
    window.OnSwitchPage(0);
    QVERIFY(QFile::exists(entry));
    QVERIFY(window.Form()->runstartup->isChecked());
    const QByteArray text = ReadAll(entry);
    QVERIFY(text.startsWith("[Desktop Entry]\n"));
    QVERIFY(text.contains("\nType=Application\n"));
    // The line breaks on both sides make this match a whole line, so nothing may follow the quoted
    // program path.
    QVERIFY(text.contains("\nExec=" + VMSUtility::AutoRunExec(QCoreApplication::applicationFilePath()).toUtf8() + "\n"));
    // An entry that starts some other program does not count as this one's.
    QVERIFY(Write(entry, "[Desktop Entry]\nType=Application\nExec=\"/elsewhere/SightClient\"\n"));
    // Without an argument the call only asks. The file exists at this point, yet the answer is no
    // because its Exec names another program.
    QVERIFY(!VMSUtility::AutoRunWithSystem());
    window.OnSwitchPage(1);
    window.OnSwitchPage(0);
    QVERIFY(VMSUtility::AutoRunWithSystem());
    // With the record off, showing the page removes it.
    Common().startWithSystem = false;
    window.OnSwitchPage(1);
    window.OnSwitchPage(0);
    QVERIFY(!QFile::exists(entry));
    QVERIFY(!window.Form()->runstartup->isChecked());
}

void TestSettingsGeneral::uncheckedAutostartLeaveCheck()
{
    Common().startWithSystem = true;
    QCOMPARE(Common().save(), 0);
    SysConfig window;
    window.show();
    // The leave check runs when a visible window is hidden, so the window must really be on screen
    // before hide() means anything.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(VMSUtility::AutoRunWithSystem());
    window.Form()->runstartup->setChecked(false);
    window.hide();
    // No toast for that box alone; the refill after the check puts the entry back.
    QCOMPARE(Notifier()->NoticeCount(), 0);
    QVERIFY(VMSUtility::AutoRunWithSystem());
    QVERIFY(window.Form()->runstartup->isChecked());
    QVERIFY(Common().startWithSystem);
}

void TestSettingsGeneral::keepTimeRowHidden()
{
    Common().logKeepDays = 7;
    SysConfig window;
    window.resize(1190, 740);
    // isVisible() is false for every child of a window that is not shown, so without this the
    // three hidden checks would pass for nothing. The check of runstartup proves that the page is
    // up.
    window.show();
    window.OnSwitchPage(0);
    // The items start at one day, so the index is the number of days less one: 7 days is index 6.
    QCOMPARE(window.Form()->keeplogtime->currentIndex(), 6);
    // The row is out of sight but still filled and read back, so a stored keep time survives a
    // save.
    QVERIFY(!window.Form()->keeplogtime->isVisible());
    QVERIFY(!window.Form()->lLogExistTime->isVisible());
    QVERIFY(!window.Form()->cbxpreview->isVisible());
    QVERIFY(window.Form()->runstartup->isVisible());
    // Read back, the last item is 7 again, and the first is one day.
    Dorn::CommonOption out;
    window.PageAt(0)->ReadForm(&out);
    QCOMPARE(out.logKeepDays, 7);
    window.Form()->keeplogtime->setCurrentIndex(0);
    window.PageAt(0)->ReadForm(&out);
    QCOMPARE(out.logKeepDays, 1);
}

void TestSettingsGeneral::generalLeaveCheck_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("warns");
    QTest::newRow("nothing") << "" << false;
    QTest::newRow("last state") << "restorelast" << true;
    QTest::newRow("full screen") << "openfullscreen" << true;
    QTest::newRow("verify on exit") << "verifypwd" << true;
    // This box is left out of the comparison with the record, so changing it alone gives no
    // notice.
    QTest::newRow("start with the system alone") << "runstartup" << false;
}

void TestSettingsGeneral::generalLeaveCheck()
{
    QFETCH(QString, box);
    QFETCH(bool, warns);
    SysConfig window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A copy, not a reference: it has to keep the values from before the edit.
    const Dorn::CommonOption before = Common();
    if (!box.isEmpty()) {
        auto* check = window.findChild<QCheckBox*>(box);
        QVERIFY(check);
        check->setChecked(!check->isChecked());
    }
    // Switching rows never warns.
    window.OnSwitchPage(1);
    window.OnSwitchPage(0);
    QCOMPARE(Notifier()->NoticeCount(), 0);
    // Coming back to row 0 refilled the page and dropped the first change, so the box is changed
    // once more. Had the first change survived, this toggle would undo it and the rows that expect
    // a notice would get none.
    if (!box.isEmpty())
        window.findChild<QCheckBox*>(box)->toggle();
    window.hide();
    QCOMPARE(Notifier()->NoticeCount(), warns ? 1 : 0);
    if (warns) {
        QCOMPARE(Notifier()->LastNotice().title, QStringLiteral("K2352_Unsaved"));
        // The message key is followed by the key of the page that was left.
        QCOMPARE(Notifier()->LastNotice().text, QStringLiteral("K2353_ChangesLost K2002_Base"));
        QCOMPARE(Notifier()->LastNotice().kind, 1);
    }
    // The stored values show again and the store kept them.
    QCOMPARE(window.Form()->restorelast->isChecked(), before.startWithLastState);
    QCOMPARE(window.Form()->openfullscreen->isChecked(), before.autoFullScreen);
    QCOMPARE(window.Form()->verifypwd->isChecked(), before.verifyOnExit);
    QCOMPARE(Common().verifyOnExit, before.verifyOnExit);
}

void TestSettingsGeneral::generalSaveAndRestore()
{
    // Two windows over the same record: a is edited and saved, b must follow without being
    // touched.
    SysConfig a, b;
    SignalCounter signal;
    QSignalSpy saved(&a, &SysConfig::sigSave);
    a.Form()->restorelast->setChecked(true);
    a.Form()->openfullscreen->setChecked(true);
    a.Form()->verifypwd->setChecked(true);
    a.Form()->runstartup->setChecked(true);
    a.Form()->btnSave->click();
    QCOMPARE(saved.count(), 1);
    QCOMPARE(Notifier()->LastNotice().title, QStringLiteral("K2354_Success"));
    QCOMPARE(signal.codes, QList<int>{SysConfigPage::CommonPage});
    QVERIFY(Common().startWithLastState && Common().autoFullScreen && Common().verifyOnExit && Common().startWithSystem);
    QVERIFY(VMSUtility::AutoRunWithSystem());
    // The same page of the other window shows the saved values.
    QVERIFY(b.Form()->restorelast->isChecked());
    QVERIFY(b.Form()->runstartup->isChecked());
    // Stored in the option file, read by the next run.
    QSettings file(DornConfiguration::FilePath(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("CommonOption/verifyOnExit")).toBool(), true);
    // Default: the defaults stored and shown, the entry follows, nothing told.
    a.Form()->btnDefault->click();
    // A freshly built option carries the defaults, so this comparison stays right if a default
    // changes.
    const Dorn::CommonOption defaults;
    QCOMPARE(Common().startWithSystem, defaults.startWithSystem);
    QCOMPARE(a.Form()->verifypwd->isChecked(), defaults.verifyOnExit);
    QCOMPARE(VMSUtility::AutoRunWithSystem(), defaults.startWithSystem);
    QCOMPARE(signal.codes, QList<int>{SysConfigPage::CommonPage});
    // The unconnected slot copies the box straight into the record.
    a.Form()->openfullscreen->setChecked(!Common().autoFullScreen);
    // The box was just set to the opposite of the record, so they can only agree below because of
    // this call. The cast relies on row 0 being the CommonConfig page.
    static_cast<CommonConfig*>(a.PageAt(0))->OnFullscreenPreview();
    QCOMPARE(Common().autoFullScreen, a.Form()->openfullscreen->isChecked());
}

void TestSettingsGeneral::unwritableFileStillTells()
{
    SysConfig a, b;
    SignalCounter signal;
    // The option file cannot be written: a folder stands where it belongs.
    const QString file = DornConfiguration::FilePath();
    // The file has to be there already and has to go, since the folder needs its name.
    QVERIFY(QFile::remove(file));
    // A folder cannot be opened for writing even by root, whom a read-only permission would not
    // stop.
    QVERIFY(QDir().mkpath(file));
    a.Form()->verifypwd->setChecked(!Common().verifyOnExit);
    const bool shown = a.Form()->verifypwd->isChecked();
    a.OnSave();
    // Removed before the comparisons, because a failing QCOMPARE returns at once and would leave
    // the folder in the way of later tests' saves.
    QVERIFY(QDir().rmdir(file));
    QCOMPARE(Notifier()->LastNotice().title, QStringLiteral("K2356_Fail"));
    QCOMPARE(Notifier()->LastNotice().text, QStringLiteral("K2357_SaveFailed"));
    QCOMPARE(Notifier()->LastNotice().kind, 1);
    // The record in memory holds the edit; the twin and the listeners follow it all the same.
    QCOMPARE(Common().verifyOnExit, shown);
    QCOMPARE(b.Form()->verifypwd->isChecked(), shown);
    QCOMPARE(signal.codes, QList<int>{SysConfigPage::CommonPage});
}

void TestSettingsGeneral::autostartExecQuoted_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << "/opt/sight/SightClient" << "\"/opt/sight/SightClient\"";
    QTest::newRow("space") << "/opt/my sight/SightClient" << "\"/opt/my sight/SightClient\"";
    // Two layers of escaping. Inside a quoted Exec argument the quote becomes \", then the entry
    // file's own string rule doubles that backslash, so a"b is written as a\\"b.
    QTest::newRow("quote") << "/opt/a\"b/SightClient" << "\"/opt/a\\\\\"b/SightClient\"";
    QTest::newRow("dollar and backtick") << "/opt/$HOME`id`/c" << "\"/opt/\\\\$HOME\\\\`id\\\\`/c\"";
    // The same two layers turn one backslash into two and then into four.
    QTest::newRow("backslash") << "/opt/a\\b/c" << "\"/opt/a\\\\\\\\b/c\"";
    // A single % would start a field code such as %u, so it is doubled to stand for itself.
    QTest::newRow("field code") << "/opt/%u/c" << "\"/opt/%%u/c\"";
}

void TestSettingsGeneral::autostartExecQuoted()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    QCOMPARE(VMSUtility::AutoRunExec(program), exec);
}

void TestSettingsGeneral::chosenFolderUsesSlashes_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("how");
    // On Linux QDir::fromNativeSeparators() returns a path unchanged, so the slashes have to be
    // replaced outright: C:\Rec\Day becomes C:/Rec/Day.
    QTest::newRow("button, backslashes") << "C:\\Rec\\Day" << "C:/Rec/Day" << "videopathPb";
    QTest::newRow("field click, backslashes") << "C:\\Rec\\Day" << "C:/Rec/Day" << "videopath";
    QTest::newRow("picture button") << "/home/op/Pictures" << "/home/op/Pictures" << "imgpathPb";
    QTest::newRow("picture field") << "D:\\Pic" << "D:/Pic" << "imgpath";
    // An empty answer means the dialog was cancelled; an empty "shown" tells the test to expect
    // the earlier text.
    QTest::newRow("cancelled") << "" << "" << "videopathPb";
}

void TestSettingsGeneral::chosenFolderUsesSlashes()
{
    QFETCH(QString, answer);
    QFETCH(QString, shown);
    QFETCH(QString, how);
    SysConfig window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.Form()->listWidget->setCurrentRow(1);
    auto* page = static_cast<FileConfig*>(window.PageAt(1));
    int asked = 0;
    QWidget* parent = nullptr;
    QString caption, start;
    // Stands in for the folder dialog, which would otherwise wait for a user. It records its
    // arguments in locals by reference, so it is only good while this function runs.
    page->SetFolderChooser([&](QWidget* p, const QString& c, const QString& s) {
        ++asked;
        parent = p;
        caption = c;
        start = s;
        return answer;
    });
    // The widget name picks the case: it starts with "img" for the picture path, and ends with
    // "Pb" for a button rather than the field itself.
    const bool picture = how.startsWith(QLatin1String("img"));
    QLineEdit* field = picture ? window.Form()->imgpath : window.Form()->videopath;
    const QString before = field->text();
    // The cancelled row could not tell a kept path from a cleared one if the field started out
    // empty.
    QVERIFY(!before.isEmpty());
    if (how.endsWith(QLatin1String("Pb")))
        window.findChild<QPushButton*>(how)->click();
    else
        QTest::mouseClick(window.findChild<ClickLineEdit*>(how), Qt::LeftButton);
    // One click must ask once, for the button and for the field alike.
    QCOMPARE(asked, 1);
    QCOMPARE(parent, &window);
    QCOMPARE(caption, QStringLiteral("K2056_SelectFilePath"));
    QCOMPARE(start, QDir::currentPath());
    QCOMPARE(field->text(), shown.isEmpty() ? before : shown);
    // Saved as shown.
    QCOMPARE(page->Save(), 0);
    QCOMPARE(picture ? Files().picturePath : Files().recordPath, field->text());
}

void TestSettingsGeneral::companionCopy_data()
{
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<bool>("playerThere");
    QTest::addColumn<bool>("targetThere");
    QTest::addColumn<bool>("copied");
    QTest::newRow("switch off") << false << true << false << false;
    QTest::newRow("no player in the program folder") << true << false << false << false;
    QTest::newRow("copied") << true << true << false << true;
    QTest::newRow("target kept") << true << true << true << false;
}

void TestSettingsGeneral::companionCopy()
{
    QFETCH(bool, switchOn);
    QFETCH(bool, playerThere);
    QFETCH(bool, targetThere);
    QFETCH(bool, copied);
    QCOMPARE(FileConfig::CompanionPlayerName(), QStringLiteral("SightPlayer"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("program"));
    // Several levels that do not exist yet, so a copy has to create the whole path first.
    const QString video = dir.filePath(QStringLiteral("videos/new/day"));
    QVERIFY(QDir().mkpath(program));
    const QString custom = dir.filePath(QStringLiteral("custom.ini"));
    QVERIFY(Write(custom, switchOn ? "[Client]\nAutoBackupPlayer=1\n" : "[Client]\nAutoBackupPlayer=0\n"));
    SightInfraTest::SetCustomizationFile(custom);
    if (playerThere)
        QVERIFY(Write(QDir(program).filePath(QStringLiteral("SightPlayer")), "player program"));
    // The name the client used to look for is never taken.
    QVERIFY(Write(QDir(program).filePath(QStringLiteral("TesselPlayer")), "other"));
    const QString target = QDir(video).filePath(QStringLiteral("SightPlayer"));
    if (targetThere) {
        QVERIFY(QDir().mkpath(video));
        QVERIFY(Write(target, "older player"));
    }
    const QString oldCurrent = QDir::currentPath();
    // The player is looked for in the current folder. That is a setting of the whole process,
    // hence the saved old value.
    QVERIFY(QDir::setCurrent(program));
    SysConfig window;
    // Showing a page refills it, so this comes before the path is typed in.
    window.OnSwitchPage(1);
    window.Form()->videopath->setText(video);
    // The result is kept and compared only after the current folder is put back; a failing
    // QCOMPARE would return with the process still inside a folder about to be deleted.
    const int result = window.PageAt(1)->Save();
    QDir::setCurrent(oldCurrent);
    QCOMPARE(result, 0);
    QCOMPARE(Files().recordPath, video);
    // With the switch on, the folder is made even if there is no player to copy. With it off,
    // saving stores the path and creates nothing.
    QCOMPARE(QDir(video).exists(), switchOn || targetThere);
    if (copied)
        QCOMPARE(ReadAll(target), QByteArray("player program"));
    else if (targetThere)
        QCOMPARE(ReadAll(target), QByteArray("older player"));
    else
        QVERIFY(!QFile::exists(target));
    QVERIFY(!QFile::exists(QDir(video).filePath(QStringLiteral("TesselPlayer"))));
}

void TestSettingsGeneral::fileLeaveCheck()
{
    SysConfig window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.Form()->listWidget->setCurrentRow(1);
    const QString stored = Files().recordPath;
    // Typed in but never saved, so hiding the window must warn and then show the stored path
    // again.
    window.Form()->videopath->setText(QStringLiteral("/elsewhere"));
    window.hide();
    QCOMPARE(Notifier()->NoticeCount(), 1);
    QCOMPARE(Notifier()->LastNotice().text, QStringLiteral("K2353_ChangesLost K2050_FileSave"));
    QCOMPARE(window.Form()->videopath->text(), stored);
    QCOMPARE(Files().recordPath, stored);
    // A naming rule no item carries leaves the one item there is.
    QCOMPARE(window.Form()->videoreg->count(), 1);
    QCOMPARE(window.Form()->videoreg->currentText(), QStringLiteral("GUID-CHN-STREAM-YYYYMMDD-HHMMSS"));
}

// Boxes starting with P fill the live list and those with T the playback list, in the page's fixed
// reading order. That order is not ascending: TPlayback is 9 and TRecord is 8, but TRecord is read
// last, giving 9, 8.
void TestSettingsGeneral::toolbarReadOrder_data()
{
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QVector<int>>("live");
    QTest::addColumn<QVector<int>>("playback");
    QTest::newRow("playback and record") << QStringList{"TPlayback", "TRecord"} << Ids({}) << Ids({9, 8});
    QTest::newRow("record before snapshot on the live row")
        << QStringList{"PRecord", "PSnapshot"} << Ids({2, 8}) << Ids({});
    QTest::newRow("every box") << QStringList{"PPause", "PLocate", "PSnapshot", "PVideo", "PTalk", "PMagnify", "PLoop",
                                              "PSettings", "PRecord", "TSnapshot", "TVideo", "TMagnify", "TPlayback",
                                              "TDownload", "TTag", "TRecord"}
                               << Ids({0, 1, 2, 3, 4, 5, 6, 7, 8}) << Ids({2, 3, 5, 9, 10, 11, 8});
}

void TestSettingsGeneral::toolbarReadOrder()
{
    QFETCH(QStringList, checked);
    QFETCH(QVector<int>, live);
    QFETCH(QVector<int>, playback);
    SysConfig window;
    window.SwitchToPageId(SysConfigPage::ToolbarPage);
    QCOMPARE(window.CurrentRow(), 5);
    // Each button box is set, not just the listed ones, so a default left checked cannot slip into
    // the result. showonstartup is no button and has its own flag.
    for (QCheckBox* box : window.Form()->ToolbarOption->findChildren<QCheckBox*>())
        if (box != window.Form()->showonstartup)
            box->setChecked(checked.contains(box->objectName()));
    window.Form()->showonstartup->setChecked(false);
    SignalCounter signal;
    window.OnSave();
    QCOMPARE(Notifier()->LastNotice().title, QStringLiteral("K2354_Success"));
    QCOMPARE(Toolbar().liveButtons, live);
    QCOMPARE(Toolbar().playbackButtons, playback);
    QCOMPARE(Toolbar().showToolbar, false);
    QCOMPARE(signal.codes, QList<int>{SysConfigPage::ToolbarPage});
    // And a later run reads the same lists.
    QSettings file(DornConfiguration::FilePath(), QSettings::IniFormat);
    // A second record on the same file stands for the later run. An empty list must come back
    // empty here and not as the defaults.
    Dorn::ToolbarOption reread;
    reread.SetFile(DornConfiguration::FilePath());
    reread.load();
    QCOMPARE(reread.liveButtons, live);
    QCOMPARE(reread.playbackButtons, playback);
}

void TestSettingsGeneral::toolbarStoredOrderWarns()
{
    // The reverse of the order in which the page reads its boxes, where PSnapshot (2) comes before
    // PRecord (8).
    Toolbar().liveButtons = Ids({8, 2});
    QCOMPARE(Toolbar().save(), 0);
    SysConfig window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.SwitchToPageId(SysConfigPage::ToolbarPage);
    QVERIFY(window.Form()->PSnapshot->isChecked());
    QVERIFY(window.Form()->PRecord->isChecked());
    QVERIFY(!window.Form()->PPause->isChecked());
    QVERIFY(!window.Form()->infoPreviewToobar->isVisible());
    QVERIFY(!window.Form()->infoPlaybackToobar->isVisible());
    // Nothing changed, yet the boxes read back as 2, 8.
    window.hide();
    // The lists are compared with their order, so 8, 2 against 2, 8 counts as a change.
    QCOMPARE(Notifier()->NoticeCount(), 1);
    QCOMPARE(Notifier()->LastNotice().text, QStringLiteral("K2353_ChangesLost K2250_ToolBar"));
    QCOMPARE(Toolbar().liveButtons, Ids({8, 2}));
    // Saving without a change stores the same ids in the fixed order.
    window.SwitchToPageId(SysConfigPage::ToolbarPage);
    QCOMPARE(window.PageAt(5)->Save(), 0);
    QCOMPARE(Toolbar().liveButtons, Ids({2, 8}));
    // The show flag alone is not compared.
    Notifier()->ResetLast();
    // The save above brought record and boxes into the same order, so the toggled flag is the only
    // difference left.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.Form()->showonstartup->toggle();
    window.hide();
    QCOMPARE(Notifier()->NoticeCount(), 0);
}

// Unlike the general page, whose twin in another window follows a save, the tool bar page leaves
// the other window's boxes alone.
void TestSettingsGeneral::toolbarSaveKeepsTwins()
{
    SysConfig a, b;
    a.SwitchToPageId(SysConfigPage::ToolbarPage);
    b.SwitchToPageId(SysConfigPage::ToolbarPage);
    QVERIFY(b.Form()->PTalk->isChecked());
    a.Form()->PTalk->setChecked(false);
    QCOMPARE(a.PageAt(5)->Save(), 0);
    // PTalk is id 4.
    QVERIFY(!Toolbar().liveButtons.contains(4));
    // The other window's tool bar page keeps what it shows.
    QVERIFY(b.Form()->PTalk->isChecked());
    // Default stores and shows the defaults, and tells nobody.
    SignalCounter signal;
    a.OnSwitchPage(5);
    a.OnRestore();
    QCOMPARE(Toolbar().liveButtons, Dorn::ToolbarOption().liveButtons);
    QVERIFY(a.Form()->PTalk->isChecked());
    QVERIFY(signal.codes.isEmpty());
}

void TestSettingsGeneral::toolbarStoredLists_data()
{
    QTest::addColumn<QString>("live");
    QTest::addColumn<QVector<int>>("read");
    QTest::newRow("kept in order") << "8,2" << Ids({8, 2});
    QTest::newRow("empty list stays empty") << "" << Ids({});
    // 12 and -1 are no known ids, x is no number and the second 3 is a repeat, which leaves 3 and
    // 0 in the order stored.
    QTest::newRow("unknown and repeated ids dropped") << "3,12,-1,x,3,0" << Ids({3, 0});
}

void TestSettingsGeneral::toolbarStoredLists()
{
    QFETCH(QString, live);
    QFETCH(QVector<int>, read);
    const QString path = m_dir.filePath(QStringLiteral("toolbar.ini"));
    // The rows share one file name, so what the row before wrote has to go first.
    QFile::remove(path);
    {
        // The inner scope ends this object before load() runs: QSettings writes pending values
        // when it is destroyed.
        QSettings s(path, QSettings::IniFormat);
        s.setValue(QStringLiteral("ToolbarOption/live"), live);
    }
    // A record of its own, so the shared one behind Toolbar() is not touched.
    Dorn::ToolbarOption option;
    option.SetFile(path);
    option.load();
    QCOMPARE(option.liveButtons, read);
    // The playback list had no key: the defaults stay.
    QCOMPARE(option.playbackButtons, Dorn::ToolbarOption().playbackButtons);
}

void TestSettingsGeneral::lookAt1280x720_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("shot");
    QTest::newRow("general") << 0 << "settings-general.png";
    QTest::newRow("file saving") << 1 << "settings-filesaving.png";
    QTest::newRow("tool bar") << 5 << "settings-toolbar.png";
}

void TestSettingsGeneral::lookAt1280x720()
{
    QFETCH(int, row);
    QFETCH(QString, shot);
    // The super account, so that the backup row shows up in the picture too.
    LogIn(QStringLiteral("admin"), 1);
    // Set up before the window and, being declared first, destroyed after it.
    ShippedLook look;
    QVERIFY(look.loaded);
    SysConfig window;
    window.resize(1280, 720);
    // Row 5 is hidden in the list, so its page is asked for by id.
    if (row == 5)
        window.SwitchToPageId(SysConfigPage::ToolbarPage);
    else
        window.Form()->listWidget->setCurrentRow(row);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Any text found cut is listed in the failure message.
    const QStringList cut = CutTexts(&window);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String(" | "))));
    // A label with an underscore shows a raw text key, such as K2002_Base, instead of its wording.
    // Labels hidden on the page are skipped.
    for (QLabel* label : window.Form()->stackWidgetSysConfig->currentWidget()->findChildren<QLabel*>())
        if (label->isVisibleTo(&window))
            QVERIFY2(!label->text().contains(QLatin1Char('_')), qPrintable(label->text()));
    // The picture waits for the lookup, or it could be taken before the backup row appears.
    QTRY_VERIFY_WITH_TIMEOUT(!window.BackupRightPending(), 30000);
    QVERIFY(!window.Form()->listWidget->isRowHidden(7));
    const QImage image = window.grab().toImage();
    // grab() scales with the device pixel ratio, so this size holds only at a ratio of 1.
    QCOMPARE(image.size(), QSize(1280, 720));
    // Without SETTINGS_SHOTS the pictures go to the temporary folder and vanish with it.
    const QString folder = qEnvironmentVariableIsSet("SETTINGS_SHOTS") ? qEnvironmentVariable("SETTINGS_SHOTS") : m_dir.path();
    QVERIFY(image.save(QDir(folder).filePath(shot)));
    window.hide();
    app()->SetCurrentUser(nullptr);
}

int main(int argc, char** argv)
{
    // Offscreen unless asked for a screen (a look at the pages under a display server).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built after the platform is chosen, because Qt reads QT_QPA_PLATFORM when the application
    // object is constructed. The test object comes later and so is destroyed first.
    CVMSApplication application(argc, argv);
    TestSettingsGeneral test;
    // The number of failed tests becomes the exit code, so 0 means that all passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings_general.moc"
