// Start-up services of the toolkit: folder copy, single-instance guard, configuration files,
// customisation, permissions and utilities.
#include "support/StaleSocket.h"
#include <Platform/Platform.h>
#include <SightInfra/CLogout.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/Customization.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/PasswordEdit.h>
#include <SightInfra/RaiseListener.h>
#include <SightInfra/SingleApp.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VMSUtility.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QtTest>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <unistd.h>
#include <sys/stat.h>

namespace {

// Creates missing parent folders and replaces existing content, so a test can lay out a tree by
// naming its files. A file that cannot be opened fails the test, but QVERIFY2 returns from this
// helper only.
void WriteText(const QString& path, const QByteArray& text, QFileDevice::Permissions extra = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(text);
    f.close();
    // The extra bits are added to those the new file already has, so ExeOwner makes it executable
    // and leaves it readable.
    if (extra)
        f.setPermissions(f.permissions() | extra);
}

// Mode bits as the system keeps them (owner, group, others).
int FileMode(const QString& path)
{
    // The mask keeps the nine permission bits, for example 0600 out of 0100600. A path that cannot
    // be examined gives -1, which matches no expected mode.
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// A missing file and an empty one both give an empty array, so compare with a text that is not
// empty when the file's existence matters.
QByteArray ReadText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test stands alone: init, which QtTest calls before every test and every data row, drops the
// loaded configuration objects and deletes their files. Rights and message box settings are static
// and are put back by the tests that change them. Tests that need a second process start this same
// program with a child option, which main hands to RunChild before any test runs.
class TestSightInfra : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void rightNames_data();
    void rightNames();

    void copyDirectoryFiles_data();
    void copyDirectoryFiles();
    void copyKeepsExistingWithoutOverwrite();
    void copyNeverWritesThroughTargetLinks();
    void copyMissingSourceIsNoOp();

    void singleAppSecondGuardInProcess();
    void singleAppSecondProcess();
    void killByTimeEndsProcess_data();
    void killByTimeEndsProcess();

    void raiseListenerBringsWindowUp_data();
    void raiseListenerBringsWindowUp();
    void raiseListenerReplacesStaleSocket();
    void raiseListenerKeepsLiveListener();
    void raiseListenerIgnoresOtherMessages();
    void singleAppRaisesFirstCopy();

    void logoutTextFitsDialog_data();
    void logoutTextFitsDialog();
    void logoutOwnTextStays();

    void clientCfgRoundTrip();
    void dornConfigurationDefaultsAndSave();
    void videoOptionsKeepTheDecoderLine();

    void customizationFromFile();
    void customizationDefaults();
    void shippedCustomizationHasStartupColours();

    void rolePermission_data();
    void rolePermission();
    void resourcePermission_data();
    void resourcePermission();

    void p2pClientIdIsStable();
    void messageBoxAutoCloses();
    void saveFolderIsAFolderThatExists();

private:
    // Shared by all tests for the whole run, so the file names in it must differ. none.ini must
    // never be written, as customizationDefaults relies on its absence.
    QTemporaryDir m_tmp;
};

void TestSightInfra::rightNames_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("key");
    QTest::newRow("account management") << 0 << "K0021_AccountManager";
    QTest::newRow("log search") << 6 << "K0031_LogSearch";
    QTest::newRow("group management") << 15 << "K0657_GroupManager";
    // An unlisted number between listed ones gives an empty name, just like the numbers outside
    // the range, 23 and -1.
    QTest::newRow("never listed, no name") << 16 << "";
    QTest::newRow("broadcast") << 20 << "K9290_Broadcast_Broadcast";
    QTest::newRow("local recording") << 22 << "K0843_LocalRecord";
    QTest::newRow("past the last right") << 23 << "";
    QTest::newRow("negative") << -1 << "";
}

// The shipped right.ini names each listed right; a missing file names none.
void TestSightInfra::rightNames()
{
    QFETCH(int, right);
    QFETCH(QString, key);
    // The macro is a string literal joined to the path at compile time, so the names are read from
    // the source tree and not from an installed copy.
    QCOMPARE(VMSUtility::GetRightName(QStringLiteral(DORN_SOURCE_DIR "/res/program/right.ini"), right), key);
    QCOMPARE(VMSUtility::GetRightName(QDir::temp().filePath(QStringLiteral("no-such/right.ini")), right), QString());
}

void TestSightInfra::init()
{
    // The loaded objects go together with their files; otherwise a test asking for defaults could
    // get the values of the one before it.
    ClientCfg::Teardown();
    DornConfiguration::Teardown();
    QFile::remove(ClientCfg::FilePath());
    QFile::remove(DornConfiguration::FilePath());
}

// --- Folder copy -----------------------------------------------------------------------------

void TestSightInfra::copyDirectoryFiles_data()
{
    // Each row names one path relative to the source folder and tells whether the copy must have
    // it.
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("copied");

    QTest::newRow("ini at top") << "client.ini" << true;
    QTest::newRow("json at top") << "layout.json" << true;
    // At the top level the kind of file decides: ini and json are taken and this one is left.
    QTest::newRow("other file at top") << "notes.txt" << false;
    QTest::newRow("windows program") << "TesselPlayer.exe" << false;
    QTest::newRow("windows library") << "codec.dll" << false;
    QTest::newRow("shared library") << "libcodec.so.1" << false;
    // The name alone would be allowed; the executable bit is what keeps it out.
    QTest::newRow("executable bit") << "tool.ini" << false;
    QTest::newRow("file link") << "linked.ini" << false;
    // The path leads through a link to a folder outside the source. Following it would bring the
    // outside file into the program folder.
    QTest::newRow("folder link named as allowed folder") << "config/secret.ini" << false;
    QTest::newRow("nested allowed folder") << "DornClient/store/dorn.db" << true;
    QTest::newRow("allowed folder file") << "DornClient/layout.xml" << true;
    // Written without an executable bit, so the refusal cannot depend on the permission alone, and
    // being in an allowed folder does not help it.
    QTest::newRow("program in allowed folder") << "DornClient/run.sh" << false;
    // The same extension is accepted at the top level; here the folder rules it out.
    QTest::newRow("folder not allowed") << "plugins/plugin.ini" << false;
}

void TestSightInfra::copyDirectoryFiles()
{
    QFETCH(QString, path);
    QFETCH(bool, copied);

    // The whole tree is built anew for every row while only one path is checked, so a failure
    // names the exact rule that broke.
    QTemporaryDir root;
    const QString src = root.filePath("TempBak");
    const QString dst = root.filePath("program");
    const QString outside = root.filePath("outside");
    // The target of both links below lies beside the source folder, so its content can arrive only
    // through a link.
    WriteText(outside + "/secret.ini", "secret");
    WriteText(src + "/client.ini", "[a]\nb=1\n");
    WriteText(src + "/layout.json", "{}");
    WriteText(src + "/notes.txt", "x");
    WriteText(src + "/TesselPlayer.exe", "MZ");
    WriteText(src + "/codec.dll", "MZ");
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, the E would be read as part of the number.
    WriteText(src + "/libcodec.so.1", "\x7f" "ELF");
    WriteText(src + "/tool.ini", "#!/bin/sh\n", QFileDevice::ExeOwner);
    QVERIFY(QFile::link(outside + "/secret.ini", src + "/linked.ini"));
    // The second argument is the link and the first is what it points to.
    QVERIFY(QFile::link(outside, src + "/config"));
    WriteText(src + "/DornClient/store/dorn.db", "db");
    WriteText(src + "/DornClient/layout.xml", "<a/>");
    WriteText(src + "/DornClient/run.sh", "#!/bin/sh\n");
    WriteText(src + "/plugins/plugin.ini", "x");

    // Skipped entries are not errors: the copy reports success although most of this tree is left
    // behind.
    QVERIFY(VMSUtility::copyDirectoryFiles(src, dst, true, false));
    const QFileInfo target(dst + "/" + path);
    QCOMPARE(target.exists(), copied);
    if (copied) {
        // The result has to be a file of its own and not a link back to the source.
        QVERIFY(!target.isSymLink());
        QCOMPARE(ReadText(target.filePath()), ReadText(src + "/" + path));
    }
}

void TestSightInfra::copyKeepsExistingWithoutOverwrite()
{
    QTemporaryDir root;
    WriteText(root.filePath("src/a.ini"), "new");
    WriteText(root.filePath("dst/a.ini"), "old");
    // The third argument permits overwriting. Without it the existing file stays as it is, and the
    // call still succeeds.
    QVERIFY(VMSUtility::copyDirectoryFiles(root.filePath("src"), root.filePath("dst"), false, false));
    QCOMPARE(ReadText(root.filePath("dst/a.ini")), QByteArray("old"));
    QVERIFY(VMSUtility::copyDirectoryFiles(root.filePath("src"), root.filePath("dst"), true, false));
    QCOMPARE(ReadText(root.filePath("dst/a.ini")), QByteArray("new"));
}

void TestSightInfra::copyNeverWritesThroughTargetLinks()
{
    QTemporaryDir root;
    WriteText(root.filePath("outside/victim.ini"), "keep");
    WriteText(root.filePath("src/a.ini"), "new");
    WriteText(root.filePath("src/DornClient/b.ini"), "new");
    QDir().mkpath(root.filePath("dst"));
    // An allowed file name that already exists in the target as a link. Opening it for writing
    // would change the file it points to.
    QVERIFY(QFile::link(root.filePath("outside/victim.ini"), root.filePath("dst/a.ini")));
    // The same for a folder: a copy that entered this link would create b.ini in the outside
    // folder.
    QVERIFY(QFile::link(root.filePath("outside"), root.filePath("dst/DornClient")));

    // The return value is left unchecked on purpose of scope: this test looks only at what
    // happened outside the target.
    VMSUtility::copyDirectoryFiles(root.filePath("src"), root.filePath("dst"), true, false);
    QCOMPARE(ReadText(root.filePath("outside/victim.ini")), QByteArray("keep"));
    QVERIFY(!QFileInfo::exists(root.filePath("outside/b.ini")));
}

void TestSightInfra::copyMissingSourceIsNoOp()
{
    QTemporaryDir root;
    // Having nothing to restore is a success, so a start without a backup folder is not reported
    // as a failure.
    QVERIFY(VMSUtility::copyDirectoryFiles(root.filePath("TempBak"), root.filePath("dst"), true, false));
    QVERIFY(!QFileInfo::exists(root.filePath("dst/anything")));
}

// --- Single instance -------------------------------------------------------------------------

void TestSightInfra::singleAppSecondGuardInProcess()
{
    // The random part keeps the guard apart from other runs of the test and from a running client.
    const QString key = "tst-guard-" + QUuid::createUuid().toString(QUuid::Id128);
    {
        SingleApp first(key);
        QVERIFY(!first.IsRunning());
        // The spy is attached before the second guard exists, since creating that guard is what
        // triggers the signal.
        QSignalSpy spy(&first, &SingleApp::SigAnotherInstance);
        SingleApp second(key);
        QVERIFY(second.IsRunning());
        // The notice is delivered through the event loop, which wait runs. One that had already
        // arrived before this call would not end the wait.
        QVERIFY(spy.wait(2000));
    }
    // The guard is free again once its holder is gone.
    SingleApp again(key);
    // This guard is created after the block has destroyed both earlier ones, so it must find the
    // key free.
    QVERIFY(!again.IsRunning());
}

void TestSightInfra::singleAppSecondProcess()
{
    const QString key = "tst-proc-" + QUuid::createUuid().toString(QUuid::Id128);
    SingleApp first(key);
    QVERIFY(!first.IsRunning());

    QProcess child;
    // The program starts itself; the option makes main run the guard check instead of the tests.
    child.start(QCoreApplication::applicationFilePath(), {"--guard-child", key});
    // This call blocks without running the event loop, so the child has to recognise the taken
    // guard without this thread handling any events.
    QVERIFY(child.waitForFinished(20000));
    // The child prints "alone" if it took the guard itself, so a failed check shows which way it
    // went.
    QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("running"));
}

void TestSightInfra::killByTimeEndsProcess_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("flag");
    QTest::newRow("loop that never ends") << "loop" << false;
    QTest::newRow("hung after the loop") << "hang" << false;
    // The same stuck process as the row above, this time with the second argument of KillByTime
    // set.
    QTest::newRow("hard at the deadline") << "hang" << true;
}

void TestSightInfra::killByTimeEndsProcess()
{
    QFETCH(QString, mode);
    QFETCH(bool, flag);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--kill-child", mode, flag ? "1" : "0"});
    // The guard is armed for 100 ms. The long limit only leaves room for a slow start, and a child
    // that never ends makes this return false.
    QVERIFY(child.waitForFinished(20000));
    // An end by signal would be reported as CrashExit, so the deadline has to end the process with
    // a regular exit and code 0.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // Proves that the child got as far as arming the guard, and did not end early for some other
    // reason.
    QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("armed"));
}

// --- Raising another program's window -------------------------------------------------------

namespace {

QString uniqueTitle()
{
    // The title decides the name of the listener's socket, so a random one keeps parallel runs
    // apart.
    return "tst-raise-" + QUuid::createUuid().toString(QUuid::Id128);
}

// The requester blocks until answered, so it runs on a thread of its own while the listener's
// thread keeps its event loop.
std::future<bool> requestRaise(const QString& title)
{
    // launch::async forces a real thread; a deferred call would run only in get and block the
    // listener's own thread. The title is copied into the lambda because the thread may outlive
    // the caller's string. The limit of 10000 ms is below the 20000 ms the tests wait, so the
    // answer, good or bad, is there before they give up.
    return std::async(std::launch::async, [title] { return Platform::RequestRaise(title, 10000); });
}

// A wait of zero only looks at the state, so it can be polled from QTRY_VERIFY while the event
// loop keeps running.
bool isReady(const std::future<bool>& f)
{
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}


} // namespace

void TestSightInfra::raiseListenerBringsWindowUp_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("minimised") << "minimised";
    QTest::newRow("hidden") << "hidden";
    QTest::newRow("behind another window") << "behind";
}

void TestSightInfra::raiseListenerBringsWindowUp()
{
    QFETCH(QString, state);
    const QString title = uniqueTitle();
    QWidget player;
    player.setWindowTitle(title);
    player.resize(200, 100);
    QWidget other;
    other.resize(200, 100);
    // The "hidden" row takes neither branch: its window has never been shown when the request
    // arrives.
    if (state == "minimised") {
        player.showMinimized();
        QTRY_VERIFY(player.isMinimized());
    } else if (state == "behind") {
        player.show();
        QVERIFY(QTest::qWaitForWindowExposed(&player));
    }
    other.show();
    other.activateWindow();
    // The other window must hold the activation first; otherwise the player being active at the
    // end would prove nothing.
    QTRY_VERIFY(other.isActiveWindow());

    INFRA::RaiseListener listener(title, &player);
    QVERIFY(listener.Listen());
    QVERIFY(listener.IsListening());
    // Attached before the request leaves, so the one expected signal cannot be missed.
    QSignalSpy spy(&listener, &INFRA::RaiseListener::SigRaiseRequested);
    std::future<bool> answer = requestRaise(title);
    // The listener answers from this thread, so the wait has to run its event loop. Calling get
    // straight away would block the very thread that must reply, and the request would run into
    // its time limit.
    QTRY_VERIFY_WITH_TIMEOUT(isReady(answer), 20000);
    QVERIFY(answer.get());
    QCOMPARE(spy.count(), 1);
    QVERIFY(player.isVisible());
    QVERIFY(!player.isMinimized());
    // Activation is confirmed by the window system some time after the answer, hence the repeated
    // check.
    QTRY_VERIFY(player.isActiveWindow());
}

void TestSightInfra::raiseListenerReplacesStaleSocket()
{
    const QString title = uniqueTitle();
    INFRA::RaiseListener listener(title);
    // The name is known before Listen, which lets the test put a dead socket in exactly the place
    // the listener wants.
    QVERIFY(makeStaleSocket(listener.ServerName()));
    // Confirms that the leftover socket really blocks the way: nobody answers. Calling it on this
    // thread is fine here, as no listener is waiting for the event loop.
    QVERIFY(!Platform::RequestRaise(title));
    // A name without a live owner must not keep the program from listening, so the leftover has to
    // give way.
    QVERIFY(listener.Listen());
    QSignalSpy spy(&listener, &INFRA::RaiseListener::SigRaiseRequested);
    std::future<bool> answer = requestRaise(title);
    QTRY_VERIFY_WITH_TIMEOUT(isReady(answer), 20000);
    QVERIFY(answer.get());
    QCOMPARE(spy.count(), 1);
}

void TestSightInfra::raiseListenerKeepsLiveListener()
{
    const QString title = uniqueTitle();
    INFRA::RaiseListener first(title);
    QVERIFY(first.Listen());
    QSignalSpy spy(&first, &INFRA::RaiseListener::SigRaiseRequested);
    // A second program of the same title must not take the name away from the running one.
    INFRA::RaiseListener second(title);
    // Compare the leftover socket in the test above: here somebody answers under the name, so the
    // second listener gives up instead of replacing it.
    QVERIFY(!second.Listen());
    QVERIFY(!second.IsListening());
    std::future<bool> answer = requestRaise(title);
    QTRY_VERIFY_WITH_TIMEOUT(isReady(answer), 20000);
    QVERIFY(answer.get());
    // The spy sits on the first listener, so one signal shows that the refused second one did not
    // cut it off.
    QCOMPARE(spy.count(), 1);
}

void TestSightInfra::raiseListenerIgnoresOtherMessages()
{
    const QString title = uniqueTitle();
    QWidget player;
    player.showMinimized();
    QTRY_VERIFY(player.isMinimized());
    INFRA::RaiseListener listener(title, &player);
    QVERIFY(listener.Listen());
    QSignalSpy spy(&listener, &INFRA::RaiseListener::SigRaiseRequested);
    QLocalSocket socket;
    socket.connectToServer(listener.ServerName());
    // The connection succeeds before the listener has handled it, because the system queues it
    // until the event loop runs.
    QVERIFY(socket.waitForConnected(5000));
    socket.write("hello\n");
    // The listener hangs up without an answer and leaves its window alone.
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QLocalSocket::UnconnectedState, 20000);
    // Data received before a hang-up stays readable, so an empty result means that no reply was
    // ever sent.
    QCOMPARE(socket.readAll(), QByteArray());
    QCOMPARE(spy.count(), 0);
    QVERIFY(player.isMinimized());
}

void TestSightInfra::singleAppRaisesFirstCopy()
{
    const QString key = "tst-raise-guard-" + QUuid::createUuid().toString(QUuid::Id128);
    const QString title = uniqueTitle();
    QWidget window;
    window.setWindowTitle(title);
    window.showMinimized();
    QTRY_VERIFY(window.isMinimized());
    SingleApp first(key);
    // Only the holder of the guard may register a window; the second guard is refused below.
    QVERIFY(first.SetRaiseWindow(&window, title));
    {
        // A second start of the program brings the first copy's window up.
        SingleApp second(key);
        QVERIFY(second.IsRunning());
        QVERIFY(!second.SetRaiseWindow(&window, title));
        // The test sends no raise request of its own here; the second guard brings the window up.
        QTRY_VERIFY_WITH_TIMEOUT(!window.isMinimized(), 20000);
    }
    // Minimised again, so the request by title has something to prove and does not just find the
    // window already up.
    window.showMinimized();
    QTRY_VERIFY(window.isMinimized());
    // The client's raise request for the title reaches it, too.
    std::future<bool> answer = requestRaise(title);
    QTRY_VERIFY_WITH_TIMEOUT(isReady(answer), 20000);
    QVERIFY(answer.get());
    QVERIFY(!window.isMinimized());
}

// --- Exit confirmation -----------------------------------------------------------------------

void TestSightInfra::logoutTextFitsDialog_data()
{
    QTest::addColumn<bool>("needPassword");
    QTest::addColumn<QString>("text");
    // The expected texts are the bare keys, which is what the dialog shows in this program.
    QTest::newRow("exit verify off") << false << "K0081_ConfirmExitQuestion";
    QTest::newRow("exit verify on") << true << "K0086_ConfirmExitText";
}

void TestSightInfra::logoutTextFitsDialog()
{
    QFETCH(bool, needPassword);
    QFETCH(QString, text);
    INFRA::CLogout dialog;
    // Start from the other state: the option may change between two runs of the dialog.
    dialog.SetLogoutNeedPassword(!needPassword);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The dialog is hidden and shown a second time, so the text and the password field have to
    // follow the changed option and not the state of the first showing.
    dialog.hide();
    dialog.SetLogoutNeedPassword(needPassword);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* label = dialog.findChild<QLabel*>("logoutText");
    QVERIFY(label);
    // The label on screen and GetText are checked separately, so neither can lag behind the other.
    QCOMPARE(label->text(), text);
    QCOMPARE(dialog.GetText(), text);
    // A child widget counts as visible only while its window is shown, which is why the test waits
    // for the dialog first.
    QCOMPARE(dialog.GetPasswordEdit()->isVisible(), needPassword);
    QVERIFY(!dialog.GetErrorLabel()->isVisible());
}

void TestSightInfra::logoutOwnTextStays()
{
    INFRA::CLogout dialog;
    // A text set by the caller wins over both built-in ones, so switching the password request on
    // and off must not replace it.
    dialog.SetText("own question");
    dialog.SetLogoutNeedPassword(true);
    QCOMPARE(dialog.GetText(), QStringLiteral("own question"));
    dialog.SetLogoutNeedPassword(false);
    QCOMPARE(dialog.GetText(), QStringLiteral("own question"));
    // An empty text hands the choice back to the password request.
    dialog.SetText(QString());
    // The request was last switched off, so the plain question returns and not the password text.
    QCOMPARE(dialog.GetText(), QStringLiteral("K0081_ConfirmExitQuestion"));
}

// --- Configuration ---------------------------------------------------------------------------

void TestSightInfra::clientCfgRoundTrip()
{
    ClientCfg* cfg = ClientCfg::GetInstance();
    cfg->SetSwitchLogin(1);
    cfg->SetServerAddress("local");
    cfg->SetUserName("operator1");
    cfg->SetLoginToken("tok-123");
    cfg->SetRememberPassword(true);
    cfg->SetAutoLogin(true);
    cfg->SetLanguage("Chinese");
    QVERIFY(cfg->OnSave());

    // The file holds a login token, so no one but its owner may read it.
    QCOMPARE(FileMode(ClientCfg::FilePath()), 0600);

    // Without this the checks below would compare the object in memory with itself and never touch
    // the file.
    ClientCfg::Teardown();
    cfg = ClientCfg::GetInstance();
    QCOMPARE(cfg->GetSwitchLogin(), 1);
    QCOMPARE(cfg->GetServerAddress(), QString("local"));
    QCOMPARE(cfg->GetUserName(), QString("operator1"));
    QCOMPARE(cfg->GetLoginToken(), QString("tok-123"));
    QVERIFY(cfg->GetRememberPassword());
    QVERIFY(cfg->GetAutoLogin());
    QCOMPARE(cfg->GetLanguage(), QString("Chinese"));

    // Lowered first, so any spelling is caught. This covers key names as well: even the remember
    // option must be stored under a key without that word.
    const QByteArray text = ReadText(ClientCfg::FilePath()).toLower();
    QVERIFY(!text.contains("password"));
    QVERIFY(!text.contains("pwd"));

    // The start-up clears the switch flag; a cleared token leaves no key behind.
    cfg->SetSwitchLogin(0);
    // Clearing the token has to remove its key, as checked below through a separate settings
    // object.
    cfg->SetLoginToken(QString());
    QVERIFY(cfg->OnSave());
    // Checked again because the second save must not loosen the permissions of the file it
    // rewrites.
    QCOMPARE(FileMode(ClientCfg::FilePath()), 0600);
    QSettings s(ClientCfg::FilePath(), QSettings::IniFormat);
    QCOMPARE(s.value("Login/SwitchLogin").toInt(), 0);
    QVERIFY(!s.contains("Login/Token"));

    // The device world option is read, and a save of the client's own keys keeps it.
    s.setValue("Devices/World", "/tmp/lab-world.json");
    // Written out to the file at once, as the settings object loaded next reads from there.
    s.sync();
    ClientCfg::Teardown();
    cfg = ClientCfg::GetInstance();
    QCOMPARE(cfg->GetDeviceWorld(), QString("/tmp/lab-world.json"));
    // A save must leave keys it does not own in place; rewriting the file from the client's own
    // values would lose this one.
    QVERIFY(cfg->OnSave());
    QCOMPARE(QSettings(ClientCfg::FilePath(), QSettings::IniFormat).value("Devices/World").toString(),
             QString("/tmp/lab-world.json"));

    // The cloud platform options: unset values stay empty, set ones are read and kept on save.
    QCOMPARE(cfg->GetCloudPlatform(2).server, QString());
    // Asking for a platform that was never configured gives empty values and port 0.
    QCOMPARE(cfg->GetCloudPlatform(2).port, 0);
    s.setValue("CloudPlatform2/Server", " 127.0.0.1 ");
    s.setValue("CloudPlatform2/Port", 9443);
    s.setValue("CloudPlatform2/Scheme", "https");
    s.setValue("CloudPlatform2/Account", "Guest1");
    s.sync();
    ClientCfg::Teardown();
    cfg = ClientCfg::GetInstance();
    const ClientCfg::CloudPlatform account = cfg->GetCloudPlatform(2);
    QCOMPARE(account.server, QString("127.0.0.1"));
    QCOMPARE(account.port, 9443);
    QCOMPARE(account.scheme, QString("https"));
    QCOMPARE(account.account, QString("Guest1"));
    // The number is part of the section name, so filling platform 2 must not show through in its
    // neighbours 1 and 3.
    QCOMPARE(cfg->GetCloudPlatform(1).server, QString());
    QCOMPARE(cfg->GetCloudPlatform(3).port, 0);
    QVERIFY(cfg->OnSave());
    QCOMPARE(QSettings(ClientCfg::FilePath(), QSettings::IniFormat).value("CloudPlatform2/Port").toInt(), 9443);
}

void TestSightInfra::dornConfigurationDefaultsAndSave()
{
    // The reference points into the configuration object and must not be used after Teardown, so
    // the object is fetched again below.
    Dorn::FileSaveOption& files = DornConfiguration::GetDornConfig()->GetFileOption();
    QVERIFY(files.GetRecordPath().endsWith("/SightClient"));
    QVERIFY(QDir::isAbsolutePath(files.GetRecordPath()));

    files.recordPath = m_tmp.filePath("records");
    // Each group of options is saved on its own and gives 0 on success; the exit option below
    // needs its own call.
    QCOMPARE(files.save(), 0);
    DornConfiguration::GetDornConfig()->GetCommonOption().verifyOnExit = true;
    QCOMPARE(DornConfiguration::GetDornConfig()->GetCommonOption().save(), 0);

    DornConfiguration::Teardown();
    DornConfiguration* cfg = DornConfiguration::GetDornConfig();
    QCOMPARE(cfg->GetFileOption().GetRecordPath(), m_tmp.filePath("records"));
    QVERIFY(cfg->GetCommonOption().verifyOnExit);
    // Both configuration files belong in the same folder.
    QCOMPARE(QFileInfo(DornConfiguration::FilePath()).absolutePath(), QFileInfo(ClientCfg::FilePath()).absolutePath());

    cfg->GetFileOption().reset(false);
    // The path saved earlier in this test must give way to the default and not come back from the
    // file.
    QCOMPARE(cfg->GetFileOption().GetRecordPath(), Dorn::FileSaveOption::DefaultRecordPath());
}

void TestSightInfra::videoOptionsKeepTheDecoderLine()
{
    Dorn::VideoOption& video = DornConfiguration::GetDornConfig()->GetVideoOption();
    QCOMPARE(video.GetSnapshotFormat(), 0);
    QCOMPARE(video.hardDecoder, 0);
    video.hardDecoder = 1;
    // Written here as a plain field and read back below through GetSnapshotFormat, with 0 as the
    // value for an untouched configuration.
    video.pictureFormat = 1;
    video.displayScale = 4;
    QCOMPARE(video.save(), 0);
    // The standalone player reads this very section and key.
    QCOMPARE(QSettings(DornConfiguration::FilePath(), QSettings::IniFormat).value("VideoOption/harddecoder").toInt(), 1);
    DornConfiguration::Teardown();
    // A new reference is needed, since the object behind the first one went with Teardown.
    Dorn::VideoOption& again = DornConfiguration::GetDornConfig()->GetVideoOption();
    QCOMPARE(again.GetSnapshotFormat(), 1);
    QCOMPARE(again.displayScale, 4);
    // With true the defaults also reach the file: the next line finds 0 there although save is not
    // called.
    again.reset(true);
    QCOMPARE(QSettings(DornConfiguration::FilePath(), QSettings::IniFormat).value("VideoOption/harddecoder").toInt(), 0);
    // Players are refused before any option is read; snapshot folders by kind, device and channel.
    QCOMPARE(VMSUtility::SetDisplayScale(nullptr), -4);
    // Device and channel 0 add no folders below the kind, while 7 and 3 in the next line give
    // "Live/7/3".
    QCOMPARE(VMSUtility::GetSnapshotPath(2, 0, 0), QStringLiteral("Playback"));
    QCOMPARE(VMSUtility::GetSnapshotPath(1, 7, 3), QStringLiteral("Live/7/3"));
}

// --- Customisation ---------------------------------------------------------------------------

void TestSightInfra::customizationFromFile()
{
    const QString file = m_tmp.filePath("custom.ini");
    // The file mixes values that differ from the defaults, one colour that cannot be read and
    // several missing keys, so reading and falling back are checked together.
    WriteText(file, "[Client]\nName=MyClient\nAutoBackupPlayer=1\nProtocol=Acme\n"
                    "[Server]\nSightServer=MyServer\n"
                    "[Font]\nFamily=DejaVu Serif\nPointSize=13\n"
                    "[UxColor]\nUX_FONT=#112233\nUX_Alpha=#80FF0000\nUX_Bad=notacolour\n"
                    "[Feature]\nShowPlate=0\n");
    const INFRA::Customization c(file);
    const QMap<QString, QColor> colours = c.GetUxColor();
    // The map sorts its keys, so UX_Alpha comes before UX_FONT whatever the order in the file.
    // UX_Bad is absent because its value is no colour.
    QCOMPARE(colours.keys(), QStringList({"UX_Alpha", "UX_FONT"}));
    QCOMPARE(colours.value("UX_FONT"), QColor("#112233"));
    // With eight digits the first pair is the opacity: 80 is 128 of 255, over pure red. Reading
    // the pairs in another order would give a different colour.
    QCOMPARE(colours.value("UX_Alpha").name(QColor::HexArgb), QString("#80ff0000"));
    QCOMPARE(c.GetUxColor("UX_FONT"), QColor("#112233"));
    QCOMPARE(c.GetUxColor("UX_Missing"), QColor(Qt::black));
    // A value that cannot be read counts as missing, so the caller's own default is returned and
    // not black.
    QCOMPARE(c.GetUxColor("UX_Bad", Qt::red), QColor(Qt::red));
    // Keys are case-sensitive, as the style-sheet placeholders are.
    QCOMPARE(c.GetUxColor("ux_font"), QColor(Qt::black));
    QCOMPARE(c.GetClientName(), QString("MyClient"));
    QCOMPARE(c.GetAutoBackupPlayer(), 1);
    QCOMPARE(c.GetProtocol(), QString("Acme"));
    QCOMPARE(c.GetSightServer(), QString("MyServer"));
    // The file has no entry for this name, so the built-in one must appear beside the customised
    // server name.
    QCOMPARE(c.GetEventServerName(), QString("SightEvents"));
    QCOMPARE(c.GetFont().family(), QString("DejaVu Serif"));
    QCOMPARE(c.GetFont().pointSize(), 13);
    // A stored 0 has to be told apart from a missing key: ShowPlate is 0 by the file, while
    // ShowANPR is not listed and gives 1.
    QCOMPARE(c.GetShowPlate(), 0);
    QCOMPARE(c.GetShowANPR(), 1);
}

void TestSightInfra::customizationDefaults()
{
    // No test creates this file, so every value below is the built-in one.
    const INFRA::Customization c(m_tmp.filePath("none.ini"));
    QVERIFY(c.GetUxColor().isEmpty());
    QCOMPARE(c.GetClientName(), QString("SightClient"));
    QCOMPARE(c.GetSightServer(), QString("SightServer"));
    QCOMPARE(c.GetEventServerName(), QString("SightEvents"));
    QCOMPARE(c.GetRecorderServerName(), QString("SightRecorder"));
    QCOMPARE(c.GetAutoBackupPlayer(), 0);
    QVERIFY(c.GetDefaultPassword().isEmpty());
    QCOMPARE(c.GetPlaybackStreamType(), 2);
}

void TestSightInfra::shippedCustomizationHasStartupColours()
{
    const INFRA::Customization c(QStringLiteral(DORN_SOURCE_DIR "/res/program/custom.ini"));
    const QMap<QString, QColor> colours = c.GetUxColor();
    // An unreadable colour is left out of the map, so this catches a mistyped value as well as a
    // missing name. The failure message carries the name.
    for (const char* key : {"UX_FONT", "UX_CanvasBackground", "UX_Disabled", "UX_Splash", "UX_CanvasBackgroundLight"})
        QVERIFY2(colours.contains(QLatin1String(key)), key);
    QCOMPARE(c.GetClientName(), QString("SightClient"));
    QCOMPARE(c.GetSightServer(), QString("SightServer"));
}

// --- Permissions -----------------------------------------------------------------------------

void TestSightInfra::rolePermission_data()
{
    QTest::addColumn<QList<int>>("rights");
    QTest::addColumn<int>("userType");
    QTest::addColumn<int>("right");
    QTest::addColumn<bool>("allowed");

    // User type 1 needs no list: right 9 is granted although none are given.
    QTest::newRow("super user without list") << QList<int>() << 1 << 9 << true;
    QTest::newRow("admin with right") << QList<int>{2, 9} << 2 << 9 << true;
    // For the other types the list decides alone; being an admin of type 2 does not grant the
    // absent right 9.
    QTest::newRow("admin without right") << QList<int>{2} << 2 << 9 << false;
    QTest::newRow("operator with right") << QList<int>{4} << 3 << 4 << true;
    QTest::newRow("operator without right") << QList<int>{4} << 3 << 3 << false;
    // Type 0 with an empty list is the state without a login, and nothing is granted.
    QTest::newRow("nobody logged in") << QList<int>() << 0 << 2 << false;
}

void TestSightInfra::rolePermission()
{
    QFETCH(QList<int>, rights);
    QFETCH(int, userType);
    QFETCH(int, right);
    QFETCH(bool, allowed);

    INFRA::VMSPermWidget::SetCurrentRights(rights, userType);
    QCOMPARE(INFRA::VMSPermWidget::VerifyUserRolePermission(right), allowed);
    // Worker threads read the same snapshot.
    bool fromThread = !allowed;
    // The result variable starts as the opposite of the expected value, so a thread that never ran
    // its check fails the test. It is captured by reference, so it may be read only after the wait
    // below has succeeded.
    QThread* t = QThread::create([&] { fromThread = INFRA::VMSPermWidget::VerifyUserPermission(right); });
    t->start();
    QVERIFY(t->wait(5000));
    // Deleted after the wait, because a QThread must not be destroyed while it is still running.
    delete t;
    QCOMPARE(fromThread, allowed);
    // The rights are static and would otherwise carry over into the next test.
    INFRA::VMSPermWidget::ClearCurrentRights();
}

void TestSightInfra::resourcePermission_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<unsigned>("devId");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("listed device") << 1 << 7u << true;
    QTest::newRow("other device") << 1 << 8u << false;
    // Device 0 asks about the right in general, and a limit to certain devices does not stand
    // against that.
    QTest::newRow("right alone") << 1 << 0u << true;
    QTest::newRow("right without limits") << 2 << 8u << true;
    QTest::newRow("missing right") << 3 << 7u << false;
}

void TestSightInfra::resourcePermission()
{
    QFETCH(int, right);
    QFETCH(unsigned, devId);
    QFETCH(bool, allowed);
    AolMap map;
    // Right 1 is limited to device 7, right 2 has an empty list and so no limits, and right 3 is
    // missing altogether. The rows ask about each of the three.
    map.insert(1, {__AolAct{1, 7, 0, 0}});
    map.insert(2, {});
    INFRA::VMSPermWidget::ApplyUserAOL(map, 3);
    // A default-constructed entry expresses "no particular device".
    const __AolAct act = devId ? __AolAct{1, devId, 0, 0} : __AolAct{};
    QCOMPARE(INFRA::VMSPermWidget::VerifyUserPermission(right, act, nullptr), allowed);
    // The role check looks at the right alone. For right 1 and device 8 it says yes while the full
    // check above says no.
    QCOMPARE(INFRA::VMSPermWidget::VerifyUserRolePermission(right), right != 3);
    INFRA::VMSPermWidget::ClearCurrentRights();
}

// --- Utilities -------------------------------------------------------------------------------

void TestSightInfra::p2pClientIdIsStable()
{
    // Starts with a slash because it is appended directly to the folder below.
    const QString name = "/tst_sightinfra_" + QUuid::createUuid().toString(QUuid::Id128) + ".ini";
    const QString file = VMSUtility::GetModuleFileInformations() + name;
    const QString id = VMSUtility::SetP2PClinetID(name);
    // Parsing gives a null QUuid for any text that is not a proper id, so this checks the form as
    // well as the presence.
    QVERIFY(!QUuid(id).isNull());
    // The second call has to find the stored id; a new one each time would make the same
    // installation look like another client.
    QCOMPARE(VMSUtility::SetP2PClinetID(name), id);
    QCOMPARE(QSettings(file, QSettings::IniFormat).value("Cloud/ClientId").toString(), id);
    // This file lies in the program's folder and not in a temporary one, so the test removes it
    // itself.
    QFile::remove(file);
}

void TestSightInfra::messageBoxAutoCloses()
{
    // The boxes are modal and would wait for a user forever; with this limit each closes after 50
    // ms.
    INFRA::MessageBox::SetAutoCloseMs(50);
    // The counter is static and may already have been raised, so only the difference is compared.
    const int before = INFRA::MessageBox::ShownCount();
    const int r = INFRA::MessageBox::Warning(nullptr, QString(), "SightClient is running");
    QCOMPARE(r, int(QMessageBox::Ok));
    QCOMPARE(INFRA::MessageBox::ShownCount(), before + 1);
    QCOMPARE(INFRA::MessageBox::LastText(), QString("SightClient is running"));
    // A question that closes unanswered counts as No, so nothing is agreed to on behalf of an
    // absent user.
    QCOMPARE(INFRA::MessageBox::Question(nullptr, "t", "q"), int(QMessageBox::No));
    // Switched off again, because the setting applies to every later box in the process.
    INFRA::MessageBox::SetAutoCloseMs(0);
}

// Child modes for the tests that need a second process.
static int RunChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == "--guard-child") {
        SingleApp guard(args.value(2));
        // The parent process compares this word exactly. Returning from main afterwards flushes
        // it.
        std::printf("%s\n", guard.IsRunning() ? "running" : "alone");
        return 0;
    }
    // --kill-child <loop|hang> <flag>: a process that does not end by itself, either in an event
    // loop nobody quits or stuck after its loop; only the guard's deadline ends it.
    SingleApp guard("tst-kill-" + QString::number(QCoreApplication::applicationPid()));
    // Armed before the word is printed, so the parent reads "armed" only from a child whose
    // deadline is already running.
    guard.KillByTime(100, args.value(3) == "1");
    std::printf("armed\n");
    // Output to a pipe is held in a buffer, and this process never reaches a normal return from
    // main, so the word is pushed out now.
    std::fflush(stdout);
    if (args.value(2) == "loop")
        app.exec();
    // Handles no events at all, so a deadline that depended on the event loop would never fire
    // here.
    for (;;)
        QThread::sleep(1);
}

int main(int argc, char** argv)
{
    // Decided before anything else: RunChild creates its own QApplication, of which a process may
    // have only one, and QTest would not know these options.
    if (argc > 1 && (qstrcmp(argv[1], "--guard-child") == 0 || qstrcmp(argv[1], "--kill-child") == 0))
        return RunChild(argc, argv);
    QApplication app(argc, argv);
    app.setApplicationName("tst_sightinfra");
    TestSightInfra t;
    return QTest::qExec(&t, argc, argv);
}

// A chooser opened on a folder that is not there offers nothing to choose: the desktop folder
// only while it exists, the home folder otherwise.
void TestSightInfra::saveFolderIsAFolderThatExists()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    QVERIFY(!desktop.isEmpty());
    if (desktop != QDir::homePath()) {
        QDir(desktop).removeRecursively();
        QCOMPARE(VMSUtility::DefaultSaveFolder(), QDir::homePath());
        QVERIFY(QDir().mkpath(desktop));
    }
    QCOMPARE(VMSUtility::DefaultSaveFolder(), desktop);
    QVERIFY(QFileInfo(VMSUtility::DefaultSaveFolder()).isDir());
}

#include "tst_sightinfra.moc"
