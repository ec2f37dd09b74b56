// SightServer as a program: one copy per user, the exit on SIGTERM, a start after a copy that
// was killed, and the start on a desktop with a tray.
#include "ChannelBlock.h"
#include "CommandChannel.h"
#include "PanelUtils.h"

#include "support/VirtualDisplay.h"

#include <DevSimPorts.h>
#include <SightInfra/ShareMemory.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QtTest>

#include <signal.h>

namespace {

QString Program()
{
    return qEnvironmentVariable("DORN_TEST_PROGRAM_DIR") + QStringLiteral("/SightServer");
}

// Windows of the display the test started that xdotool finds with these search options.
QStringList Windows(const QStringList& search)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), QStringList{QStringLiteral("search")} + search);
    p.waitForFinished(10000);
    return QString::fromLatin1(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

QSize WindowSize(const QString& window)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    p.waitForFinished(10000);
    QSize size;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        if (line.startsWith("WIDTH="))
            size.setWidth(line.mid(6).toInt());
        else if (line.startsWith("HEIGHT="))
            size.setHeight(line.mid(7).toInt());
    }
    return size;
}

// The program's windows that are on screen, by size.
QList<QPair<QString, QSize>> ShownWindows()
{
    QList<QPair<QString, QSize>> shown;
    for (const QString& w : Windows({QStringLiteral("--onlyvisible"), QStringLiteral("--class"), QStringLiteral("^SightServer$")}))
        shown << qMakePair(w, WindowSize(w));
    return shown;
}

bool Answers(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    return socket.waitForConnected(500);
}

// A virtual X server of the test's own, stopped when this goes; started once it answers.
struct OwnDisplay
{
    VirtualDisplay display;
    bool Start()
    {
        if (!display.Start())
            return false;
        // The display answers before anything is started on it.
        QElapsedTimer clock;
        clock.start();
        while (QProcess::execute("xdotool", {"getdisplaygeometry"}) != 0) {
            if (clock.elapsed() > 15000)
                return false;
            QTest::qWait(50);
        }
        return true;
    }
    ~OwnDisplay() { display.Stop(); }
};

} // namespace

class TestServerProgram : public QObject
{
    Q_OBJECT
    int m_port = 0;

    void Start(QProcess& p, const QStringList& args = QStringList(), const QString& platform = "offscreen")
    {
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", platform);
        // The X keyboard library copies names with strndup from buffers without a terminating
        // NUL, which the sanitizers' strict string checks report; every other check stays.
        if (platform == QLatin1String("xcb") && env.contains("ASAN_OPTIONS"))
            env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":strict_string_checks=0");
        env.insert("DORN_MESSAGEBOX_AUTOCLOSE_MS", "50");
        env.insert("QT_LOGGING_RULES", "*.debug=false");
        p.setProcessEnvironment(env);
        p.start(Program(), args);
        QVERIFY(p.waitForStarted(10000));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(Program()).isExecutable(), qPrintable(Program()));
        m_port = DevSimPorts::ReserveWithOffsets({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        QVERIFY(m_port > 0);
        QSettings settings(PanelUtils::SettingsPath("SightServer.ini"), QSettings::IniFormat);
        settings.setValue("PgConfigData/port", m_port);
    }

    void oneCopyAndOrderlyEnd()
    {
        // The test holds both blocks, as a running SightEvents and SightRecorder would.
        SHAREMEMORY_HANDLE events = ShareMemoryCreate(CommandChannel::BlockName(0).toStdString().c_str(), 1);
        SHAREMEMORY_HANDLE recorder = ShareMemoryCreate(CommandChannel::BlockName(1).toStdString().c_str(), 1);
        QProcess first;
        Start(first);
        QTRY_VERIFY_WITH_TIMEOUT(Answers(m_port), 15000);

        // Later copies end with 0, with or without the warning.
        for (const QStringList& args : {QStringList(), QStringList{"-s"}, QStringList{"--silent"}, QStringList{"-s", "x"}}) {
            QProcess second;
            Start(second, args);
            QVERIFY(second.waitForFinished(15000));
            QCOMPARE(second.exitStatus(), QProcess::NormalExit);
            QCOMPARE(second.exitCode(), 0);
        }
        QVERIFY(Answers(m_port));

        // SIGTERM: the exit sequence without the question, both panels told to stop.
        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(15000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(BlockOf(0), QByteArray("stop"));
        QCOMPARE(BlockOf(1), QByteArray("stop"));
        QVERIFY(!Answers(m_port));
        ShareMemoryDelete(events);
        ShareMemoryDelete(recorder);
    }

    void startAfterAKilledCopy()
    {
        QProcess killed;
        Start(killed);
        QTRY_VERIFY_WITH_TIMEOUT(Answers(m_port), 15000);
        killed.kill();
        QVERIFY(killed.waitForFinished(15000));

        QProcess next;
        Start(next);
        // The same port again: the killed copy holds neither the guard nor the port.
        QTRY_VERIFY_WITH_TIMEOUT(Answers(m_port), 15000);
        QCOMPARE(next.state(), QProcess::Running);
        QSettings settings(PanelUtils::SettingsPath("SightServer.ini"), QSettings::IniFormat);
        QCOMPARE(settings.value("PgConfigData/port").toInt(), m_port);
        ::kill(pid_t(next.processId()), SIGTERM);
        QVERIFY(next.waitForFinished(15000));
        QCOMPARE(next.exitStatus(), QProcess::NormalExit);
        QCOMPARE(next.exitCode(), 0);
    }

    // On a desktop with a tray the program starts with its tray icon only; a click on the icon
    // shows the window.
    void startsHiddenInTheTray()
    {
        if (QStandardPaths::findExecutable("trayer").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
            QSKIP("trayer or xdotool is missing (scripts/install-deps.sh installs both)");
        OwnDisplay display;
        QVERIFY2(display.Start(), qPrintable(display.display.error));
        QProcess tray;
        tray.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tray.setStandardOutputFile(QProcess::nullDevice());
        const auto trayShown = [] { return !Windows({"--onlyvisible", "--class", "^trayer$"}).isEmpty(); };
        // The panel is mapped once trayer holds the tray; a tray that could not start (on a busy
        // machine it may not reach a display that has just come up) is started again a moment later.
        for (int attempt = 0; attempt < 4 && !trayShown(); ++attempt) {
            if (attempt > 0)
                QTest::qWait(500);
            tray.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "200",
                                  "--height", "32", "--transparent", "false"});
            QVERIFY(tray.waitForStarted(10000));
            QTRY_VERIFY_WITH_TIMEOUT(trayShown() || tray.state() == QProcess::NotRunning, 15000);
        }
        QVERIFY(trayShown());

        QProcess server;
        Start(server, QStringList(), "xcb");
        QTRY_VERIFY_WITH_TIMEOUT(Answers(m_port), 15000);
        // On screen: the icon in the tray (and the tray's balloon of the start), not the window.
        // A window that goes while it is looked at can hide the others from one look: the icon,
        // once seen, is kept.
        QString icon;
        const auto iconShown = [&icon] {
            for (const auto& w : ShownWindows()) {
                if (icon.isEmpty() && w.second.width() <= 64 && w.second.height() <= 64)
                    icon = w.first;
            }
            return !icon.isEmpty();
        };
        const auto windowShown = [] {
            for (const auto& w : ShownWindows()) {
                if (w.second.width() >= 400 && w.second.height() >= 300)
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(iconShown(), 15000);
        QTest::qWait(1000);
        QVERIFY(!windowShown());

        QProcess click;
        click.start("xdotool", {"mousemove", "--window", icon, "4", "4", "click", "1"});
        QVERIFY(click.waitForFinished(10000));
        bool seen = false;
        QTRY_VERIFY_WITH_TIMEOUT(seen = seen || windowShown(), 15000);

        ::kill(pid_t(server.processId()), SIGTERM);
        QVERIFY(server.waitForFinished(15000));
        QCOMPARE(server.exitCode(), 0);
        tray.terminate();
        tray.waitForFinished(5000);
    }

    // Without a tray the window is shown at start, but behind the windows already open (the
    // client's login that started it stays in front).
    void startsBehindWithoutATray()
    {
        if (QStandardPaths::findExecutable("xlogo").isEmpty() || QStandardPaths::findExecutable("xwininfo").isEmpty() ||
            QStandardPaths::findExecutable("xdotool").isEmpty())
            QSKIP("xlogo, xwininfo or xdotool is missing");
        OwnDisplay display;
        QVERIFY2(display.Start(), qPrintable(display.display.error));
        // The stand-in of the login dialog, where the client's stands: in the middle.
        QProcess login;
        login.setProcessChannelMode(QProcess::MergedChannels);
        login.setStandardOutputFile(QProcess::nullDevice());
        login.start("xlogo", {"-geometry", "400x300+440+210"});
        QVERIFY(login.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!Windows({"--onlyvisible", "--class", "^xlogo$"}).isEmpty(), 15000);

        QProcess server;
        Start(server, QStringList(), "xcb");
        QTRY_VERIFY_WITH_TIMEOUT(Answers(m_port), 15000);
        QString window;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&window] {
                for (const auto& w : ShownWindows())
                    if (w.second.width() >= 400 && w.second.height() >= 300)
                        window = w.first;
                return !window.isEmpty();
            }(),
            15000);
        // The root's children, top-most first: the login's comes before the server's window.
        QProcess tree;
        tree.start("xwininfo", {"-root", "-children"});
        QVERIFY(tree.waitForFinished(10000));
        const QString listing = QString::fromLatin1(tree.readAllStandardOutput());
        const int loginAt = listing.indexOf(QStringLiteral("(\"xlogo\""));
        const int serverAt = listing.indexOf(QStringLiteral("0x%1 ").arg(window.toULongLong(), 0, 16));
        QVERIFY2(loginAt >= 0 && serverAt >= 0, qPrintable(listing));
        QVERIFY2(loginAt < serverAt, qPrintable(listing));

        ::kill(pid_t(server.processId()), SIGTERM);
        QVERIFY(server.waitForFinished(15000));
        login.kill();
        login.waitForFinished(5000);
    }
};

QTEST_MAIN(TestServerProgram)
#include "tst_server_program.moc"
