// The player's start-up through its platform hooks: the restart path, the Direct3D probe, the
// order of the OpenGL steps, a second instance, the command-line file and the skin after show.

#include "MainWindow.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"
#include "PlayerStartup.h"

#include <SightInfra/SingleApp.h>

#include <QtTest>

class TestPlayerStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qunsetenv("QT_ANGLE_PLATFORM");
        qunsetenv("QT_OPENGL");
    }

    void restart_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("debug");
        QTest::newRow("restarted") << int(PlayerStartupHooks::Restarted) << false;
        QTest::newRow("declined") << int(PlayerStartupHooks::Declined) << true;
        QTest::newRow("failed") << int(PlayerStartupHooks::Failed) << false;
    }
    void restart()
    {
        QFETCH(int, result);
        QFETCH(bool, debug);
        PlayerStartupHooks hooks;
        hooks.isElevated = [] { return false; };
        QStringList passed;
        hooks.restartElevated = [&](const QString&, const QStringList& args) {
            passed = args;
            return PlayerStartupHooks::RestartResult(result);
        };
        QStringList steps;
        hooks.trace = [&](const QString& s) { steps << s; };
        QByteArray a0("SightPlayer"), a1("/v/a.mp4"), a2("/v/b.mp4");
        char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
        if (debug)
            QTest::ignoreMessage(QtDebugMsg, "User refused to grant admin rights.\n");
        QCOMPARE(RunPlayer(3, argv, hooks), 0);
        QCOMPARE(passed, QStringList{QStringLiteral("/v/a.mp4")}); // the file goes on to the copy
        QVERIFY(steps.isEmpty()); // no player work at all
        QVERIFY(QApplication::topLevelWidgets().isEmpty() || !qobject_cast<MainWindow*>(QApplication::activeWindow()));
    }

    void secondInstance()
    {
        SingleApp first(QStringLiteral("SightPlayer"));
        QVERIFY(!first.IsRunning());
        PlayerStartupHooks hooks;
        hooks.canLoadLibrary = [](const QString&) { return false; };
        QString title, text;
        hooks.warn = [&](const QString& t, const QString& m) { title = t, text = m; };
        bool ran = false;
        hooks.exec = [&](MainWindow&) { ran = true; return 0; };
        QByteArray a0("SightPlayer");
        char* argv[] = {a0.data(), nullptr};
        QCOMPARE(RunPlayer(1, argv, hooks), -1);
        QVERIFY(!ran);
        QCOMPARE(title, QStringLiteral("warning"));
        QCOMPARE(text, SingleApp::GetAppName() + QStringLiteral(" K6859_Runnig"));
    }

    void normalStart()
    {
        qunsetenv("QT_OPENGL");
        PlayerStartupHooks hooks;
        hooks.canLoadLibrary = [](const QString&) { return false; };
        QStringList steps;
        QByteArray openglAtContext;
        hooks.trace = [&](const QString& s) {
            steps << s;
            if (s == QLatin1String("gl-context"))
                openglAtContext = qgetenv("QT_OPENGL");
        };
        QString sheetBeforeExec;
        bool shownAtExec = false;
        hooks.exec = [&](MainWindow& w) {
            shownAtExec = w.isVisible();
            sheetBeforeExec = qApp->styleSheet();
            return 7;
        };
        // A skin with a picture reference, relative to the program folder.
        const QString qss = CPlayerConfig::GetInstance()->SkinStyleSheetPath();
        QDir().mkpath(QFileInfo(qss).absolutePath());
        QFile f(qss);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("QWidget { border-image: url(data/skin/picture/x.png); }");
        f.close();
        QByteArray a0("SightPlayer"), a1("/nowhere/none.txt"), a2("ignored");
        char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
        QTest::ignoreMessage(QtDebugMsg, "Player not found d3d11");
        QCOMPARE(RunPlayer(3, argv, hooks), 7);
        QCOMPARE(steps, (QStringList{"gl-context", "opengl-software", "window", "open-file", "show", "skin", "exec"}));
        QVERIFY(openglAtContext.isEmpty()); // set only after the context was made
        QCOMPARE(qgetenv("QT_OPENGL"), QByteArray("software"));
        QVERIFY(qgetenv("QT_ANGLE_PLATFORM").isEmpty());
        QVERIFY(shownAtExec);
        QVERIFY(sheetBeforeExec.contains(CPlayerConfig::GetInstance()->programFolder + QStringLiteral("/data/skin/picture/x.png")));
        qApp->setStyleSheet(QString());
        QFile::remove(qss);
    }

    void d3d11Present()
    {
        PlayerStartupHooks hooks;
        hooks.canLoadLibrary = [](const QString& name) { return name == QLatin1String("d3d11.dll"); };
        hooks.exec = [](MainWindow&) { return 0; };
        QByteArray a0("SightPlayer");
        char* argv[] = {a0.data(), nullptr};
        QTest::ignoreMessage(QtDebugMsg, "Player found d3d11, OpenGL auto switch to d3d11");
        QCOMPARE(RunPlayer(1, argv, hooks), 0);
        QCOMPARE(qgetenv("QT_ANGLE_PLATFORM"), QByteArray("d3d11"));
        qunsetenv("QT_ANGLE_PLATFORM");
    }
};

QTEST_MAIN(TestPlayerStartup)
#include "tst_player_startup.moc"
