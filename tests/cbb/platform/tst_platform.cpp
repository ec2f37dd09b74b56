/*
 * Exercises the Platform functions against the real system: live processes, signals, local
 * sockets, crash notes and an INI file standing in for the registry. The same program plays three
 * roles, chosen in main by its first argument: the test run, a child that dies of a signal, or a
 * handler that stays up. fallbackCrashDump and crashReporterKeepsRunning start this program again
 * to get the latter two. Hooks and the registry file set through Platform stay in force until they
 * are set again, so a test that sets one puts the default back at its end.
 */
#include "support/StaleSocket.h"
#include <Platform/Platform.h>
#include <Platform/PlatformHooks.h>

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <memory>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The test program doubles as the helper processes the tests need:
//   --crash-child <folder> <signal>   installs the fallback dump and dies of the signal;
//   --reports=<folder> ...            behaves like a crash handler that keeps running.
namespace {

// Both return codes mean that the child ended normally, 3 when the dump could not be installed and
// 4 when the signal did not kill it. fallbackCrashDump expects a CrashExit, so either code makes
// that test fail instead of passing unnoticed.
int runCrashChild(const char* folder, int sig)
{
    struct rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none); // no core file in the test folder
    if (!Platform::InstallFallbackCrashDump(QString::fromLocal8Bit(folder)))
        return 3;
    // abort() ends the process even if a handler for SIGABRT returns, which a plain raise would
    // not guarantee.
    if (sig == SIGABRT)
        std::abort();
    // Raised rather than caused: a null read would stop at the undefined-behaviour check of a
    // sanitizer build before any signal.
    std::raise(sig);
    // Reached only when raise comes back, that is, when the signal was handled or ignored without
    // ending the process.
    return 4;
}

// Finds the process to watch in its arguments: "--watch-pid=512" is compared over its first 12
// characters and the rest is read as 512. Without that argument, or with text that is no number,
// monitored stays 0 and the function returns at once. Signal 0 in the loop sends nothing and only
// tests whether the process exists.
int runFakeHandler(int argc, char** argv)
{
    qint64 monitored = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--watch-pid=", 12) == 0)
            monitored = std::atoll(argv[i] + 12);
    }
    // Stay up while the monitored program lives, at most ten seconds.
    for (int i = 0; i < 100 && monitored > 0 && ::kill(pid_t(monitored), 0) == 0; ++i)
        ::usleep(100 * 1000);
    return 0;
}

// The other end of a raise request on a thread of its own (the requester blocks until answered):
// takes one connection, records what came and sends answer (nothing when empty).
class RaiseStandIn
{
public:
    // Returns only after the thread has tried to listen, so Listening() is final from here on and
    // a request made right afterwards finds the server.
    RaiseStandIn(const QString& name, const QByteArray& answer)
    {
        // A socket file left under this name by an earlier run would make listen fail.
        QLocalServer::removeServer(name);
        m_thread.reset(QThread::create([this, name, answer] {
            // Made inside the thread because Qt sockets belong to the thread that creates them.
            // The thread runs no event loop, so the steps below use the blocking waitFor calls.
            QLocalServer server;
            server.setSocketOptions(QLocalServer::UserAccessOption);
            m_listening = server.listen(name);
            // Released whether or not listen succeeded, otherwise a failure would leave the
            // constructor waiting forever.
            m_ready.release();
            // The time limit lets the thread end when nobody connects; the destructor waits for it
            // without a limit.
            if (!m_listening || !server.waitForNewConnection(20000))
                return;
            QLocalSocket* socket = server.nextPendingConnection();
            // A local socket is a byte stream, so the request may arrive in pieces. Reading goes
            // on until as many bytes as RaiseRequest has are there, or until ten seconds pass
            // without more, in which case the shorter text is kept and the comparison in
            // raiseRequest fails.
            const int expected = int(std::strlen(Platform::RaiseRequest));
            while (m_request.size() < expected && socket->waitForReadyRead(10000))
                m_request += socket->readAll();
            if (!answer.isEmpty()) {
                socket->write(answer);
                socket->waitForBytesWritten(2000);
            }
            // Held open until the requester has given up or read.
            socket->waitForDisconnected(5000);
            // The socket is a child of server. Deleting it while server still exists takes it off
            // the list of children, so it is not deleted a second time.
            delete socket;
        }));
        m_thread->start();
        m_ready.acquire();
    }
    // The thread writes to members of this object and must have ended before they are destroyed. A
    // QThread may not be destroyed while it runs either.
    ~RaiseStandIn() { m_thread->wait(); }
    bool Listening() const { return m_listening; }
    // Valid once the requester has returned and the thread ended.
    QByteArray Request()
    {
        m_thread->wait();
        return m_request;
    }

private:
    std::unique_ptr<QThread> m_thread;
    QSemaphore m_ready;
    // Written by the thread before m_ready is released and read after the constructor has acquired
    // it, so it needs no lock.
    bool m_listening = false;
    // Filled by the thread without a lock; Request() reads it only after waiting for the thread to
    // end.
    QByteArray m_request;
};


} // namespace

// Qt Test runs the private slots in the order declared here, and a slot whose name ends in _data
// supplies the rows for the slot of the same name. All of them share one process, so a hook left
// behind by one test would act on the tests after it.
class TestPlatform : public QObject
{
    Q_OBJECT
private slots:
    void processListFindsSelf();
    void endedProcessIsNotListed();
    void isProcessRunning_data();
    void isProcessRunning();
    void copyOfAnotherRuntimeFolder_data();
    void copyOfAnotherRuntimeFolder();
    void exeName_data();
    void exeName();
    void startDetachedRunsRealProgram();
    void startDetachedPassesArgumentsVerbatim();
    void startDetachedFailure();
    void hooksReplaceProcessCalls();
    void crashReporterStart_data();
    void crashReporterStart();
    void crashReporterKeepsRunning();
    void registryRoundTrip();
    void libraryProbe();
    void fallbackCrashDump_data();
    void fallbackCrashDump();
    void raiseServerNamePerTitle();
    void raiseRequest_data();
    void raiseRequest();
    void raiseRequestWithoutListener();
    void raiseHookReplacesRequest();

private:
    static QString selfName() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }
};

// Passes only if the process list is read between the child's exit and its reaping. A running
// child would rightly be listed, and a reaped one is gone from /proc, so the order of the steps is
// the test.
void TestPlatform::endedProcessIsNotListed()
{
    // A child that has exited but is not reaped yet stays in /proc as a zombie.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    // _exit leaves at once. A normal exit would run the exit handlers and flush the buffers that
    // the child copied from the test program.
    if (child == 0)
        _exit(0);
    // The state letter follows the program name in brackets, as in "812 (tst_platform) Z 790",
    // hence the search for ") Z ". The loop polls for about two seconds at most: 200 rounds of 10
    // ms.
    bool zombie = false;
    for (int i = 0; i < 200 && !zombie; ++i) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        zombie = stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ");
        if (!zombie)
            QThread::msleep(10);
    }
    QVERIFY(zombie);
    bool listed = false;
    for (const Platform::ProcessInfo& p : Platform::RunningProcesses())
        listed = listed || p.pid == child;
    // Reaped before the check, because a failing QVERIFY returns from the function and would leave
    // the zombie behind.
    waitpid(child, nullptr, 0);
    QVERIFY(!listed);
}

void TestPlatform::processListFindsSelf()
{
    const QList<Platform::ProcessInfo> list = Platform::RunningProcesses();
    QVERIFY(!list.isEmpty());
    bool found = false;
    for (const Platform::ProcessInfo& p : list) {
        if (p.pid == QCoreApplication::applicationPid()) {
            QCOMPARE(p.name, selfName());
            found = true;
        }
    }
    QVERIFY(found);
    // Strictly less, so the list must be in ascending order and may not hold a process id twice.
    for (int i = 1; i < list.size(); ++i)
        QVERIFY(list.at(i - 1).pid < list.at(i).pid);
}

// The rows are derived from the program's own name, the one process sure to be running. With
// tst_platform as the name, "part of the name" asks for "st_pla" and "start of the name" for
// "tst_platfor". The "other case" row needs a name with at least one lower-case letter, or toUpper
// would change nothing.
void TestPlatform::isProcessRunning_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("running");
    const QString self = selfName();
    QTest::newRow("own name") << self << true;
    QTest::newRow("windows file name") << self + QStringLiteral(".exe") << true;
    QTest::newRow("part of the name") << self.mid(1, 6) << false;
    QTest::newRow("start of the name") << self.left(self.size() - 1) << false;
    QTest::newRow("longer name") << self + QStringLiteral("X") << false;
    QTest::newRow("with a folder") << QStringLiteral("/opt/elsewhere/") + self << true;
    QTest::newRow("other case") << self.toUpper() << false;
    QTest::newRow("absent") << QStringLiteral("no-such-program-4711") << false;
    QTest::newRow("empty") << QString() << false;
    // Nothing is left of this name once the suffix is cut, and an empty name must match no
    // process.
    QTest::newRow("only .exe") << QStringLiteral(".exe") << false;
}

void TestPlatform::isProcessRunning()
{
    QFETCH(QString, name);
    QFETCH(bool, running);
    QCOMPARE(Platform::IsProcessRunning(name), running);
}

void TestPlatform::copyOfAnotherRuntimeFolder_data()
{
    QTest::addColumn<bool>("sameFolder");
    QTest::newRow("this runtime folder") << true;
    QTest::newRow("another runtime folder") << false;
}

void TestPlatform::copyOfAnotherRuntimeFolder()
{
    // A copy started with another runtime folder (another session's guard and sockets) is not
    // counted; one started with ours is.
    QFETCH(bool, sameFolder);
    QTemporaryDir dir;
    // The copy gets a name of its own, so that another sleep running on the machine cannot be
    // mistaken for it.
    const QString program = dir.filePath(QStringLiteral("SightProbeSleeper"));
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
    // Shows that no such process is left from an earlier run; one would spoil the result of either
    // row.
    QVERIFY(!Platform::IsProcessRunning(QStringLiteral("SightProbeSleeper")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the value of the variable differs between the rows. The "run" folder is not created
    // here, and sleep has no use for it.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"),
               sameFolder ? QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")) : dir.filePath(QStringLiteral("run")));
    QProcess sleeper;
    sleeper.setProcessEnvironment(env);
    sleeper.start(program, {QStringLiteral("30")});
    // Without this wait the check could come before the program is up, and the row expecting false
    // would pass for the wrong reason.
    QVERIFY(sleeper.waitForStarted(10000));
    QCOMPARE(Platform::IsProcessRunning(QStringLiteral("SightProbeSleeper")), sameFolder);
    // The program would sleep on for 30 seconds. If the comparison above fails and returns early,
    // the destructor of QProcess kills it instead.
    sleeper.kill();
    sleeper.waitForFinished(10000);
}

void TestPlatform::exeName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("player") << QStringLiteral("SightPlayer.exe") << QStringLiteral("SightPlayer");
    QTest::newRow("upper case") << QStringLiteral("SERVER.EXE") << QStringLiteral("SERVER");
    QTest::newRow("with folder") << QStringLiteral("/opt/a/events.exe") << QStringLiteral("/opt/a/events");
    QTest::newRow("no suffix") << QStringLiteral("SightPlayer") << QStringLiteral("SightPlayer");
    // Only a suffix at the very end is cut, in either case of letters; here ".exe" is followed by
    // ".txt" and the name stays whole.
    QTest::newRow("suffix inside") << QStringLiteral("a.exe.txt") << QStringLiteral("a.exe.txt");
}

void TestPlatform::exeName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(Platform::ExeName(name), expected);
}

void TestPlatform::startDetachedRunsRealProgram()
{
    // Starts at a value no process can have, so the check below proves that the call wrote it. It
    // is set back before the second call for the same reason.
    qint64 pid = -1;
    QVERIFY(Platform::StartDetached(QStringLiteral("/bin/true"), {}, QString(), &pid));
    QVERIFY(pid > 0);
    // A Windows program name finds the program without the suffix.
    pid = -1;
    QVERIFY(Platform::StartDetached(QStringLiteral("/bin/true.exe"), {QStringLiteral("x")}, QString(), &pid));
    QVERIFY(pid > 0);
}

void TestPlatform::startDetachedPassesArgumentsVerbatim()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Shell syntax in an argument stays part of the file name; the work folder is honoured.
    const QString name = QStringLiteral("a b; touch injected $(id)");
    QVERIFY(Platform::StartDetached(QStringLiteral("/usr/bin/touch"), {name}, dir.path()));
    // The program runs detached and nothing reports its end, so the file is polled for.
    QTRY_VERIFY(QFileInfo::exists(dir.filePath(name)));
    // With a shell in between, "touch injected" would run only after the first touch, so it gets a
    // moment to show up before its absence is checked.
    QThread::msleep(50);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("injected"))));
    // Exactly one file also rules out an argument split at its blanks, which would have made files
    // such as "a" and "b;".
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

void TestPlatform::startDetachedFailure()
{
    qint64 pid = -1;
    QVERIFY(!Platform::StartDetached(QStringLiteral("/nonexistent/SightServer.exe"), {}, QString(), &pid));
    // A failed start must overwrite the -1 with 0, so a caller never sees an old process id.
    QCOMPARE(pid, qint64(0));
    QVERIFY(!Platform::StartDetached(QString(), {}, QString(), &pid));
}

void TestPlatform::hooksReplaceProcessCalls()
{
    QStringList calls;
    // The lambda refers to the local list calls, so the hook has to be removed before this
    // function returns.
    Platform::SetProcessStarter([&](const QString& program, const QStringList& args, const QString& dir, qint64* pid) {
        calls << program + QLatin1Char('|') + args.join(QLatin1Char(',')) + QLatin1Char('|') + dir;
        *pid = 4242;
        return true;
    });
    // This entry names no user id, and the check below shows that such a process still counts as
    // running.
    Platform::SetProcessLister([] { return QList<Platform::ProcessInfo>{{QStringLiteral("SightServer"), 77}}; });

    qint64 pid = 0;
    QVERIFY(Platform::StartDetached(QStringLiteral("/nowhere/SightServer.exe"), {QStringLiteral("-a")},
                                    QStringLiteral("/nowhere"), &pid));
    QCOMPARE(pid, qint64(4242));
    // The hook receives the program name with ".exe" already cut, while the arguments and the
    // folder arrive as they were given.
    QCOMPARE(calls, QStringList{QStringLiteral("/nowhere/SightServer|-a|/nowhere")});
    QVERIFY(Platform::IsProcessRunning(QStringLiteral("SightServer.exe")));
    // This program is certainly running, but the hook's list takes the place of the real one and
    // does not hold it.
    QVERIFY(!Platform::IsProcessRunning(selfName()));
    // Another user's copy does not count; one of this user does.
    const qint64 me = qint64(::getuid());
    Platform::SetProcessLister([me] {
        return QList<Platform::ProcessInfo>{{QStringLiteral("SightEvents"), 80, me + 1},
                                            {QStringLiteral("SightRecorder"), 81, me}};
    });
    QVERIFY(!Platform::IsProcessRunning(QStringLiteral("SightEvents")));
    QVERIFY(Platform::IsProcessRunning(QStringLiteral("SightRecorder")));

    // Empty hooks give the real calls back.
    Platform::SetProcessStarter({});
    // Setting a hook returns the one it replaces, here the lister installed above, so it must not
    // be empty.
    const Platform::ProcessLister previous = Platform::SetProcessLister({});
    QVERIFY(previous);
    QVERIFY(Platform::IsProcessRunning(selfName()));
    QVERIFY(!Platform::StartDetached(QStringLiteral("/nowhere/SightServer.exe")));
}

void TestPlatform::crashReporterStart_data()
{
    QTest::addColumn<QString>("handler");
    QTest::newRow("missing program") << QStringLiteral("vmscrashrpt/bin/vms_crash_handler_x64.exe");
    QTest::newRow("not executable") << QStringLiteral("plain.txt");
    // Can be started but ends immediately, so a successful start alone must not count as a running
    // reporter.
    QTest::newRow("exits at once") << QStringLiteral("/bin/true");
}

void TestPlatform::crashReporterStart()
{
    QFETCH(QString, handler);
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("plain.txt")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Absolute names are used as they stand and the others are placed in the temporary folder.
    // "plain.txt" is thus the file just created, which has no execute permission, and the first
    // row names a file that is not there.
    const QString path = handler.startsWith(QLatin1Char('/')) ? handler : dir.filePath(handler);
    const QString db = dir.filePath(QStringLiteral("vmscrashrpt/c"));
    QVERIFY(!Platform::StartCrashReporter(path, db, db, 5000));
}

void TestPlatform::crashReporterKeepsRunning()
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("vmscrashrpt/c"));
    const QString metrics = dir.filePath(QStringLiteral("vmscrashrpt/m"));
    // The test program serves as its own crash handler: main sees "--reports=" as the first
    // argument and calls runFakeHandler, which stays up long enough to be found running.
    QVERIFY(Platform::StartCrashReporter(QCoreApplication::applicationFilePath(), db, metrics, 5000));
    // Neither folder existed in the fresh temporary folder, nor did their parent, so the call must
    // have created the whole path.
    QVERIFY(QFileInfo(db).isDir());
    QVERIFY(QFileInfo(metrics).isDir());
}

void TestPlatform::registryRoundTrip()
{
    // The stand-in lives in the user's config folder (the test's own HOME).
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configHome.isEmpty())
        QVERIFY(Platform::RegistryFile().startsWith(configHome));

    const QString key = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\SightServer");
    // The given default comes back only while the key has no value, so the file must not hold one
    // from earlier. The removal further down keeps that true for the next run.
    QCOMPARE(Platform::RegistryValue(key, QStringLiteral("InstallPath"), QStringLiteral("none")).toString(),
             QStringLiteral("none"));
    QVERIFY(Platform::SetRegistryValue(key, QStringLiteral("InstallPath"), QStringLiteral("/opt/sight server")));
    QCOMPARE(Platform::RegistryValue(key, QStringLiteral("InstallPath")).toString(), QStringLiteral("/opt/sight server"));
    // Either separator names the same key.
    QCOMPARE(Platform::RegistryValue(QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/WOW6432Node/SightServer/"),
                                     QStringLiteral("InstallPath")).toString(),
             QStringLiteral("/opt/sight server"));
    // Stored on disk, where another process would find it.
    QSettings onDisk(Platform::RegistryFile(), QSettings::IniFormat);
    // Read through a separate QSettings, with the backslashes of the key turned into the slashes
    // that QSettings uses for groups and the value name added as the last part.
    QCOMPARE(onDisk.value(QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/WOW6432Node/SightServer/InstallPath")).toString(),
             QStringLiteral("/opt/sight server"));
    QVERIFY(Platform::RemoveRegistryValue(key, QStringLiteral("InstallPath")));
    // A second removal finds nothing and has to say so.
    QVERIFY(!Platform::RemoveRegistryValue(key, QStringLiteral("InstallPath")));
    QVERIFY(!Platform::RegistryValue(key, QStringLiteral("InstallPath")).isValid());

    // A chosen file replaces the default until reset.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("reg.ini"));
    Platform::SetRegistryFile(file);
    QVERIFY(Platform::SetRegistryValue(QStringLiteral("HKEY_CURRENT_USER\\Software\\A"), QStringLiteral("n"), 5));
    QVERIFY(QFileInfo::exists(file));
    QCOMPARE(Platform::RegistryValue(QStringLiteral("HKEY_CURRENT_USER\\Software\\A"), QStringLiteral("n")).toInt(), 5);
    Platform::SetRegistryFile(QString());
    // The value 5 lives in the chosen file only, so after the reset the same key must be unknown.
    QVERIFY(!Platform::RegistryValue(QStringLiteral("HKEY_CURRENT_USER\\Software\\A"), QStringLiteral("n")).isValid());
}

void TestPlatform::libraryProbe()
{
    QVERIFY(!Platform::CanLoadLibrary(QStringLiteral("d3d11.dll")));
    QVERIFY(!Platform::CanLoadLibrary(QString()));
    // Ties the test to Qt 5: the loader must find this library by its full versioned name.
    QVERIFY(Platform::CanLoadLibrary(QStringLiteral("libQt5Core.so.5")));
}

void TestPlatform::fallbackCrashDump_data()
{
    QTest::addColumn<int>("sig");
    QTest::newRow("segmentation fault") << int(SIGSEGV);
    QTest::newRow("abort") << int(SIGABRT);
}

void TestPlatform::fallbackCrashDump()
{
    QFETCH(int, sig);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("crash"));
    QProcess child;
    child.setWorkingDirectory(dir.path());
    // Under AddressSanitizer the child's own handler must see the signal, not the sanitizer's.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    // Options are separated by colons, and those already set are kept in front: "detect_leaks=0"
    // becomes "detect_leaks=0:handle_segv=0:" and so on. An empty variable gets no leading colon.
    env.insert(QStringLiteral("ASAN_OPTIONS"), asan + (asan.isEmpty() ? "" : ":") +
                                                  QStringLiteral("handle_segv=0:handle_abort=0:allow_user_segv_handler=1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--crash-child"), folder, QString::number(sig)});
    QVERIFY(child.waitForStarted());
    const qint64 pid = child.processId();
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    // On Unix, QProcess gives the number of the ending signal as the exit code of a crashed
    // program.
    QCOMPARE(child.exitCode(), sig); // the signal went on to end the process

    const QStringList notes = QDir(folder).entryList({QStringLiteral("crash-*.txt")}, QDir::Files);
    QCOMPARE(notes.size(), 1);
    // The last part of the name is a time the test cannot know, so only the part up to the process
    // id is compared. The full form is checked below with fixed numbers.
    QVERIFY(notes.first().startsWith(QStringLiteral("crash-%1-").arg(pid)));
    QFile note(QDir(folder).filePath(notes.first()));
    QVERIFY(note.open(QIODevice::ReadOnly));
    const QByteArray text = note.readAll();
    QVERIFY2(text.startsWith("signal=" + QByteArray::number(sig) + "\npid=" + QByteArray::number(pid) + "\n"),
             text.constData());
    // Neither the group nor other users may read the note.
    QCOMPARE(note.permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

    QCOMPARE(Platform::CrashNoteFileName(12, 1700000000), QStringLiteral("crash-12-1700000000.txt"));
    QVERIFY(!Platform::InstallFallbackCrashDump(QString()));
}

void TestPlatform::raiseServerNamePerTitle()
{
    // The program asking and the program answering work out the name separately, so equal titles
    // must give equal names and different titles different ones.
    const QString a = Platform::RaiseServerName(QStringLiteral("SightPlayer"));
    QCOMPARE(Platform::RaiseServerName(QStringLiteral("SightPlayer")), a);
    QVERIFY(a != Platform::RaiseServerName(QStringLiteral("SightPlayer 2")));
    // The socket lies in the user's private runtime folder, whatever the title holds.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QVERIFY(!runtime.isEmpty());
    // Used as it stands, this title would climb out of the runtime folder and add a folder level
    // of its own.
    const QString odd = Platform::RaiseServerName(QStringLiteral("../a/b \u00e9 \\ c"));
    QCOMPARE(QFileInfo(odd).absolutePath(), QDir(runtime).absolutePath());
    QVERIFY(QFileInfo(odd).fileName().startsWith(QLatin1String("dorn-raise-")));
    QVERIFY(QFileInfo(a).fileName() != QFileInfo(odd).fileName());
}

void TestPlatform::raiseRequest_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("raised");
    QTest::newRow("acknowledged") << QByteArray(Platform::RaiseAnswer) << true;
    QTest::newRow("no answer") << QByteArray() << false;
    QTest::newRow("other answer") << QByteArray("busy\n") << false;
    // The first three bytes are right but the answer never completes, so a matching start must not
    // count as a yes.
    QTest::newRow("half an answer") << QByteArray(Platform::RaiseAnswer).left(3) << false;
}

void TestPlatform::raiseRequest()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, raised);
    // The process id keeps two test runs at the same time from sharing a socket.
    const QString title = QStringLiteral("tst-raise-%1").arg(QCoreApplication::applicationPid());
    RaiseStandIn standIn(Platform::RaiseServerName(title), answer);
    QVERIFY(standIn.Listening());
    // A silent listener is given up after the timeout.
    QCOMPARE(Platform::RequestRaise(title, raised ? 10000 : 500), raised);
    // Request() first waits for the thread to end. The request must have arrived in full in every
    // row, even where no answer was sent.
    QCOMPARE(standIn.Request(), QByteArray(Platform::RaiseRequest));
}

void TestPlatform::raiseRequestWithoutListener()
{
    const QString title = QStringLiteral("tst-raise-none-%1").arg(QCoreApplication::applicationPid());
    const QString name = Platform::RaiseServerName(title);
    QLocalServer::removeServer(name);
    QVERIFY(!Platform::RequestRaise(title));
    // The socket file of a dead program answers nothing either.
    QVERIFY(makeStaleSocket(name));
    QVERIFY(!Platform::RequestRaise(title));
    // The socket file lies in the user's runtime folder rather than in a temporary one, so it has
    // to be removed by hand.
    QLocalServer::removeServer(name);
    QVERIFY(!Platform::RequestRaise(QString()));
}

void TestPlatform::raiseHookReplacesRequest()
{
    QStringList asked;
    Platform::SetWindowRaiser([&](const QString& title) {
        asked << title;
        return title == QLatin1String("up");
    });
    const bool up = Platform::RequestRaise(QStringLiteral("up"));
    const bool down = Platform::RequestRaise(QStringLiteral("down"));
    // Taken out before the results are checked: a failing QVERIFY returns early and would leave a
    // hook that refers to the destroyed list asked.
    QVERIFY(Platform::SetWindowRaiser({}));
    QVERIFY(up);
    QVERIFY(!down);
    QCOMPARE(asked, QStringList({"up", "down"}));
}

// The helper roles are handled before any Qt application object exists and never reach Qt Test,
// which would reject their arguments. In the normal role the arguments go on to Qt Test, so a
// single test can be run by its name.
int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--crash-child") == 0)
        return runCrashChild(argv[2], std::atoi(argv[3]));
    if (argc > 1 && std::strncmp(argv[1], "--reports=", 10) == 0)
        return runFakeHandler(argc, argv);
    QCoreApplication app(argc, argv);
    TestPlatform t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_platform.moc"
