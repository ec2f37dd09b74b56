// SightServer as a program: one copy per user, the exit on SIGTERM, a start after a copy that
// was killed.
#include "ChannelBlock.h"
#include "CommandChannel.h"
#include "PanelUtils.h"

#include <DevSimPorts.h>
#include <SightInfra/ShareMemory.h>

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTcpSocket>
#include <QtTest>

#include <signal.h>

namespace {

QString Program()
{
    return qEnvironmentVariable("DORN_TEST_PROGRAM_DIR") + QStringLiteral("/SightServer");
}

bool Answers(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    return socket.waitForConnected(500);
}

} // namespace

class TestServerProgram : public QObject
{
    Q_OBJECT
    int m_port = 0;

    void Start(QProcess& p, const QStringList& args = QStringList())
    {
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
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
};

QTEST_MAIN(TestServerProgram)
#include "tst_server_program.moc"
