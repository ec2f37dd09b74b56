// What the libraries start in a program stops with its application object: the toolkit's
// worker pool, the talk thread, the cells' task manager and the device simulator of the tests
// all end and join their threads before Qt goes. A thread left behind would run (or end on its
// own expiry) while the process's exit destroys Qt's globals.

#include "AsyncTaskManager.h"

#include <KelNetSDK/KelNetSDK.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/VideoPanel.h>
#include <test/DeviceWorldTest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <memory>

namespace {

// The names of the threads this process runs besides the main one.
QStringList ThreadNames()
{
    QStringList names;
    const QString self = QString::number(QCoreApplication::applicationPid());
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& id : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (id == self)
            continue;
        QFile comm(tasks.filePath(id + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll()).trimmed();
    }
    return names;
}

// Threads of ours, by the names they run under (cut to 15 characters): Qt's pool threads, the
// toolkit's threads (the talk thread), the simulator's own thread and its streams' loop, the
// cloud library's thread, a recording service's thread.
QStringList OursLeft()
{
    static const QStringList ours{QStringLiteral("Thread (pooled)"), QStringLiteral("INFRA::"), QStringLiteral("devsim"),
                                  QStringLiteral("KelNetSDK"), QStringLiteral("QThread")};
    QStringList left;
    for (const QString& name : ThreadNames()) {
        for (const QString& prefix : ours) {
            if (name.startsWith(prefix))
                left << name;
        }
    }
    return left;
}

} // namespace

class TestExitThreads : public QObject
{
    Q_OBJECT

private slots:
    // Everything runs once, so that there is something to end.
    void startsItsThreads()
    {
        QWidget page;
        page.resize(200, 100);
        page.show();
        INFRA::BusyLoading* busy = INFRA::BusyLoading::run(&page, [] { return 7; });
        QSignalSpy returned(busy, &INFRA::BusyLoading::returned);
        QTRY_COMPARE_WITH_TIMEOUT(returned.count(), 1, 20000);
        QCOMPARE(returned.at(0).at(0).toInt(), 7);

        bool done = false;
        AsyncTaskManager::Instance()->Run(QStringLiteral("exit-threads"), [] { return QVariant(1); },
                                          [&done](const QVariant&) { done = true; }, {}, &page);
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        // A task whose result is still on its way when the program ends.
        AsyncTaskManager::Instance()->Run(QStringLiteral("exit-threads-late"), [] { return QVariant(2); },
                                          [](const QVariant&) {});

        QVERIFY(INFRA::TalkThread::Instance()->isRunning());

        KelWorldDevice camera;
        camera.name = QStringLiteral("Exit camera");
        camera.port = DeviceWorldTest::FreePort();
        camera.rtspPort = DeviceWorldTest::FreePort();
        camera.channels << KelWorldChannel(QStringLiteral("Door"));
        QCOMPARE(DeviceWorldTest::AddDevice(camera), 0);
        DeviceWorldTest::Clear();

        // The cloud library's thread, with a tunnel to the simulator's relay still open at the end.
        void* cloud = nullptr;
        QCOMPARE(KelNETSDKCreateCloud(&cloud, "http://127.0.0.1:1/"), 0);
        int64_t tunnel = 0;
        QCOMPARE(KelNETSDKCreateCloudID(&tunnel, cloud, "EXIT-CLOUD-1", 1), 0);

        QVERIFY(!OursLeft().isEmpty());
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int rc = 0;
    {
        QApplication application(argc, argv);
        TestExitThreads test;
        rc = QTest::qExec(&test, argc, argv);
    }
    // A thread that was joined may still be on its last steps for a moment: a while is given,
    // far less than a pool thread's expiry.
    QDeadlineTimer deadline(20000);
    QStringList left = OursLeft();
    while (!left.isEmpty() && !deadline.hasExpired()) {
        QThread::msleep(50);
        left = OursLeft();
    }
    if (!left.isEmpty()) {
        std::fprintf(stderr, "FAIL!  : threads left after the application object: %s\n",
                     qPrintable(left.join(QStringLiteral(", "))));
        return rc ? rc : 1;
    }
    std::printf("PASS   : no thread of ours is left after the application object\n");
    return rc;
}

#include "tst_exitthreads.moc"
