// SightClient as a whole process: the single-instance refusal and the restart hand-over.

#include "core/AppStartup.h"

#include <SightInfra/SingleApp.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Starts real processes and judges them from outside, by exit code and by what they leave on disk.
// For the refusal, the test itself holds the single-instance name while the real program starts.
// For the restart, a small shell script takes the program's place and logs each start, so the
// starts can be counted. Both rely on generous waits, since the processes run on their own.
class TestProcess : public QObject
{
    Q_OBJECT

    QString program() const
    {
        return QDir(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")).filePath("SightClient");
    }

private slots:
    void secondInstanceRefused()
    {
        QVERIFY(QFile::exists(program()));
        // Held until the end of the slot; released earlier, the child process would find the name
        // free and keep running.
        SingleApp first("SightClient");
        QVERIFY(!first.IsRunning());

        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // Lets a message box in the child close by itself; nobody is there to click it, and the
        // wait below would run out.
        env.insert("DORN_MESSAGEBOX_AUTOCLOSE_MS", "200");
        second.setProcessEnvironment(env);
        second.start(program(), QStringList());
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 255); // -1
    }

    void restartStartsExactlyOneProcess_data()
    {
        QTest::addColumn<int>("loopResult");
        QTest::addColumn<int>("starts");
        QTest::newRow("551") << 551 << 1;
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("550") << 550 << 0;
    }
    void restartStartsExactlyOneProcess()
    {
        QFETCH(int, loopResult);
        QFETCH(int, starts);
        QTemporaryDir dir;
        const QString marker = dir.filePath("starts");
        const QString script = dir.filePath("program.sh");
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Each start appends one line holding its argument count, so lines equal starts and a
        // plain start writes 0.
        f.write(QString("#!/bin/sh\necho \"$#\" >> '%1'\n").arg(marker).toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QCOMPARE(RestartIfRequested(loopResult, script), starts == 1);
        if (starts) {
            QTRY_VERIFY(QFile::exists(marker));
            // Leaves time for a second, unwanted start to write its line before counting.
            QTest::qWait(200);
        } else {
            QTest::qWait(300);
        }
        QFile m(marker);
        // A missing marker file means no start and gives an empty list.
        const QList<QByteArray> lines = m.open(QIODevice::ReadOnly) ? m.readAll().split('\n') : QList<QByteArray>();
        const int count = static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const QByteArray& l) { return !l.isEmpty(); }));
        QCOMPARE(count, starts);
        if (starts)
            QCOMPARE(lines.first(), QByteArray("0")); // no arguments
    }
};

QTEST_GUILESS_MAIN(TestProcess)
#include "tst_process.moc"
