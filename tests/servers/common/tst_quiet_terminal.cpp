// The programs SightClient starts (SightServer, SightEvents, SightRecorder, SightPlayer), started
// as it starts them, on the terminal it would share with them: their debug lines go to their own
// debug logs, and what they print on the terminal is no debug or info line.
#include "PanelUtils.h"

#include <DevSimPorts.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <signal.h>

namespace {

QString Program(const QString& name)
{
    return qEnvironmentVariable("DORN_TEST_PROGRAM_DIR") + QLatin1Char('/') + name;
}

// The debug log a program of that name keeps in its data folder.
QString DebugLog(const QString& program)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + program +
           QStringLiteral("/log/vms_debug.log");
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestQuietTerminal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Ports of their own for the three services, as a test run beside others needs.
        const int server = DevSimPorts::ReserveWithOffsets({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        const int events = DevSimPorts::Reserve();
        const int recorder = DevSimPorts::ReserveBelow(32768);
        QVERIFY(server > 0 && events > 0 && recorder > 0);
        QSettings(PanelUtils::SettingsPath(QStringLiteral("SightServer.ini")), QSettings::IniFormat)
            .setValue(QStringLiteral("PgConfigData/port"), server);
        QSettings(PanelUtils::SettingsPath(QStringLiteral("SightEvents.ini")), QSettings::IniFormat)
            .setValue(QStringLiteral("port"), events);
        QSettings(PanelUtils::SettingsPath(QStringLiteral("SightRecorder.ini")), QSettings::IniFormat)
            .setValue(QStringLiteral("port"), recorder);
    }

    void noDebugLineOnTheTerminal_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("logged"); // a debug line of its start that its log gets
        QTest::newRow("SightServer") << "SightServer" << QByteArray("langFile");
        QTest::newRow("SightEvents") << "SightEvents" << QByteArray("langFile");
        QTest::newRow("SightRecorder") << "SightRecorder" << QByteArray("langFile");
        QTest::newRow("SightPlayer") << "SightPlayer" << QByteArray("d3d11");
    }
    void noDebugLineOnTheTerminal()
    {
        QFETCH(QString, program);
        QFETCH(QByteArray, logged);
        QVERIFY2(QFileInfo(Program(program)).isExecutable(), qPrintable(Program(program)));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("DORN_MESSAGEBOX_AUTOCLOSE_MS"), QStringLiteral("50"));
        // Every category's debug lines on, and each line on the terminal names its kind.
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        env.remove(QStringLiteral("DORN_TERMINAL_DEBUG"));
        env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{type}|%{category}|%{message}"));
        p.setProcessEnvironment(env);
        p.start(Program(program), QStringList());
        QVERIFY(p.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(ReadAll(DebugLog(program)).contains(logged), 20000);
        ::kill(pid_t(p.processId()), SIGTERM);
        if (!p.waitForFinished(15000)) {
            p.kill();
            p.waitForFinished(5000);
        }
        const QByteArray err = p.readAllStandardError();
        for (const QByteArray& line : err.split('\n')) {
            QVERIFY2(!line.startsWith("debug|") && !line.startsWith("info|"), line.constData());
            QVERIFY2(!line.contains(logged), line.constData());
        }
    }
};

QTEST_GUILESS_MAIN(TestQuietTerminal)
#include "tst_quiet_terminal.moc"
