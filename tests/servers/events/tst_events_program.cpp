// SightEvents as a program: one copy per user (a second ends with -1), "stop" in its command
// block and SIGTERM end it in order.
#include "CommandChannel.h"
#include "PanelUtils.h"

#include <DevSimPorts.h>
#include <SightInfra/ShareMemory.h>

#include <QProcess>
#include <QSettings>
#include <QTcpSocket>
#include <QtTest>

#include <signal.h>

namespace {

QString Program()
{
    return qEnvironmentVariable("DORN_TEST_PROGRAM_DIR") + QStringLiteral("/SightEvents");
}

// True if something accepts a connection on the local port within 500 ms. The tests use this as
// the sign that the service is up, or gone.
bool Answers(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    return socket.waitForConnected(500);
}

// Returns the word in the event service's block, cut at the first zero byte, so a cleared block
// gives an empty array. The handle is released at once and does not keep the block alive between
// calls.
QByteArray Block()
{
    SHAREMEMORY_HANDLE h = ShareMemoryCreate(CommandChannel::BlockName(CommandChannel::EventService).toStdString().c_str(), 1);
    QByteArray data(ShareMemoryBlockSize, '\0');
    ShareMemoryRead(h, 1, data.data(), data.size());
    ShareMemoryDelete(h);
    return data.left(int(qstrlen(data.constData())));
}

} // namespace

class TestEventsProgram : public QObject
{
    Q_OBJECT
    int m_port = 0;

    // Returns once the process has started, which is earlier than the service being ready; callers
    // wait for Answers() themselves.
    void Start(QProcess& p)
    {
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("DORN_MESSAGEBOX_AUTOCLOSE_MS", "50");
        env.insert("QT_LOGGING_RULES", "*.debug=false");
        p.setProcessEnvironment(env);
        p.start(Program(), QStringList());
        QVERIFY(p.waitForStarted(10000));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(Program()).isExecutable(), qPrintable(Program()));
        m_port = DevSimPorts::Reserve();
        QVERIFY(m_port > 0);
        // The port has to be in the settings file before the program starts. Being reserved for
        // this run, it should not meet a service already running.
        QSettings settings(PanelUtils::SettingsPath("SightEvents.ini"), QSettings::IniFormat);
        settings.setValue("port", m_port);
    }

    void secondCopyAndStopWord()
    {
        QProcess first;
        Start(first);
        // The first copy must be fully up before the second starts, or it would be open which of
        // them is the one to give way.
        QTRY_VERIFY_WITH_TIMEOUT(Answers(m_port), 15000);

        QProcess second;
        Start(second);
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        // The exit code -1 arrives as 255, since the system passes on only its low eight bits.
        QCOMPARE(second.exitCode(), 255);
        // The refused copy must not disturb the running one: the port still answers and the first
        // process lives on.
        QVERIFY(Answers(m_port));
        QCOMPARE(first.state(), QProcess::Running);

        // SightServer's "stop": the block is cleared, the service stopped, the program ends with 0.
        CommandSender sender;
        QVERIFY(sender.SendStop(CommandChannel::EventService));
        QVERIFY(first.waitForFinished(15000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(Block(), QByteArray());
        QVERIFY(!Answers(m_port));
    }

    void terminateSignal()
    {
        QProcess p;
        Start(p);
        QTRY_VERIFY_WITH_TIMEOUT(Answers(m_port), 15000);
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(15000));
        // A process killed by the unhandled signal would be reported as CrashExit. NormalExit with
        // code 0 shows that SIGTERM led to an ordinary shutdown.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(!Answers(m_port));
    }
};

QTEST_MAIN(TestEventsProgram)
#include "tst_events_program.moc"
