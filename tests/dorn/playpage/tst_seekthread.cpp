/*
 * Drives the seek thread with a sleep, a clock and a seek function that the test controls. A post
 * goes to the worker, which sleeps for the debounce, drops the request if a newer one has come and
 * otherwise calls the seek function. The positions before and after that call decide whether the
 * seek has settled or a hold is armed. Polls through IsSeekPending then keep the cursor held or
 * let it go. Outcomes are set in the Harness before the post, and results are awaited with the
 * QTRY macros because the worker runs on its own.
 */
#include "TimeSeekThread.h"

#include <QMutex>
#include <QTest>
#include <QWaitCondition>

#include <atomic>
#include <memory>
#include <vector>

namespace {

CKelTime At(int64_t msFromNoon)
{
    CKelTime t(QDateTime(QDate(2026, 12, 1), QTime(12, 0)));
    t.Add(msFromNoon);
    return t;
}

// A seek thread whose debounce sleep waits for the test to open a gate and whose hold clock the
// test moves, so nothing depends on real time. The seek function reports the positions that the
// current row gives it.
struct Harness
{
    // Guards gateOpen and the list of seeks, which the worker and the test thread both touch.
    QMutex mutex;
    QWaitCondition opened;
    bool gateOpen = false;
    std::atomic<int> sleeps{0};
    std::atomic<int> lastSleepMs{0};
    std::atomic<int64_t> now{0};
    std::vector<SEEK_TIME> seeks;
    // What the seek function returns. Set it and the positions below before the post, since the
    // worker reads them when it seeks.
    int result = 0;
    // Positions relative to the request's time, or empty.
    bool beforeEmpty = false;
    bool afterEmpty = false;
    int64_t beforeMs = 0;
    int64_t afterMs = 0;
    std::unique_ptr<TimeSeekThread> thread;

    Harness()
    {
        thread = std::make_unique<TimeSeekThread>([this](const SEEK_TIME& req, CKelTime& before, CKelTime& after) {
            QMutexLocker lock(&mutex);
            seeks.push_back(req);
            if (!beforeEmpty) {
                before = req.time;
                before.Add(beforeMs);
            }
            // A failing seek still reports where it started, as before is set by now, but leaves
            // after empty.
            if (result != 0)
                return result;
            if (!afterEmpty) {
                after = req.time;
                after.Add(afterMs);
            }
            return 0;
        });
        thread->SetHooks(
            [this](int ms) {
                // Counted before the wait, so a value of 1 tells a test that the worker is inside
                // its debounce.
                ++sleeps;
                lastSleepMs = ms;
                QMutexLocker lock(&mutex);
                // The loop copes with spurious wakeups. Once opened the gate stays open, so later
                // sleeps return at once.
                while (!gateOpen)
                    opened.wait(&mutex);
            },
            [this] { return now.load(); });
    }
    ~Harness()
    {
        // Open first, because a worker waiting at the gate could not finish. The thread then goes
        // while the mutex and the condition it uses still exist.
        Open();
        thread.reset();
    }
    void Open()
    {
        QMutexLocker lock(&mutex);
        gateOpen = true;
        opened.wakeAll();
    }
    int SeekCount()
    {
        QMutexLocker lock(&mutex);
        return int(seeks.size());
    }
    SEEK_TIME LastSeek()
    {
        QMutexLocker lock(&mutex);
        return seeks.back();
    }
};

} // namespace

class TestSeekThread : public QObject
{
    Q_OBJECT
private slots:
    void onePostOneSeek()
    {
        Harness h;
        h.thread->Start();
        h.thread->PostSeek(2, At(5000), false);
        QVERIFY(h.thread->IsSeekPending(2, At(0)));
        h.Open();
        QTRY_COMPARE_WITH_TIMEOUT(h.SeekCount(), 1, 20000);
        QCOMPARE(h.sleeps.load(), 1);
        QCOMPARE(h.lastSleepMs.load(), 1000);
        QCOMPARE(h.LastSeek().cell, 2);
        QCOMPARE(h.LastSeek().time, At(5000));
        QVERIFY(!h.LastSeek().allCells);
        // Landed on the target: nothing pending any more.
        QTRY_VERIFY_WITH_TIMEOUT(!h.thread->IsSeekPending(2, At(5000)), 20000);
    }

    void burstRunsOnlyTheLast()
    {
        Harness h;
        h.thread->Start();
        for (int i = 1; i <= 5; ++i) {
            h.thread->PostSeek(0, At(i * 10000), false);
            QVERIFY(h.thread->IsSeekPending(0, At(0)));
        }
        // The gate opens after the last post, so the first four requests each find a newer one
        // when their sleep ends. Five sleeps thus lead to one seek, at 5 * 10000 = 50000 ms.
        h.Open();
        QTRY_COMPARE_WITH_TIMEOUT(h.SeekCount(), 1, 20000);
        QCOMPARE(h.LastSeek().time, At(50000));
        // Every dropped request cost one debounce sleep.
        QTRY_COMPARE_WITH_TIMEOUT(h.sleeps.load(), 5, 20000);
        QCOMPARE(h.SeekCount(), 1);
    }

    void pendingPerCell_data()
    {
        QTest::addColumn<bool>("allCells");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("pending");
        QTest::newRow("same cell") << false << 1 << true;
        QTest::newRow("other cell") << false << 3 << false;
        QTest::newRow("all cells, other cell") << true << 3 << true;
        QTest::newRow("all cells, same cell") << true << 1 << true;
    }
    void pendingPerCell()
    {
        QFETCH(bool, allCells);
        QFETCH(int, asked);
        QFETCH(bool, pending);
        Harness h;
        h.thread->Start();
        QVERIFY(!h.thread->IsSeekPending(1, At(0)));
        h.thread->PostSeek(1, At(60000), allCells);
        // The gate stays shut during the poll, so the answer depends on the waiting request alone.
        // It is for cell 1 and counts for cell 3 just when it was posted for all cells.
        QCOMPARE(h.thread->IsSeekPending(asked, At(0)), pending);
    }

    void landing_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("beforeEmpty");
        QTest::addColumn<qint64>("beforeMs");
        QTest::addColumn<bool>("afterEmpty");
        QTest::addColumn<qint64>("afterMs");
        QTest::addColumn<bool>("armed");
        // Times relative to the target.
        QTest::newRow("landed 1500 ms off") << 0 << false << qint64(-60000) << false << qint64(1500) << false;
        QTest::newRow("not moved yet: hold") << 0 << false << qint64(-60000) << false << qint64(-60000) << true;
        // Going from -60000 to -30000 is still 30 s short of the target, but the player has left
        // its start, so no hold is needed.
        QTest::newRow("visibly jumped") << 0 << false << qint64(-60000) << false << qint64(-30000) << false;
        QTest::newRow("no position after: hold") << 0 << false << qint64(-60000) << true << qint64(0) << true;
        QTest::newRow("no positions at all: hold") << 0 << true << qint64(0) << true << qint64(0) << true;
        QTest::newRow("failed seek") << -1 << false << qint64(-60000) << true << qint64(0) << false;
    }
    void landing()
    {
        QFETCH(int, result);
        QFETCH(bool, beforeEmpty);
        QFETCH(qint64, beforeMs);
        QFETCH(bool, afterEmpty);
        QFETCH(qint64, afterMs);
        QFETCH(bool, armed);
        Harness h;
        h.result = result;
        h.beforeEmpty = beforeEmpty;
        h.beforeMs = beforeMs;
        h.afterEmpty = afterEmpty;
        h.afterMs = afterMs;
        h.thread->Start();
        h.thread->PostSeek(0, At(0), false);
        h.Open();
        QTRY_COMPARE_WITH_TIMEOUT(h.SeekCount(), 1, 20000);
        if (armed) {
            // The seek is recorded before its function returns, so a count of 1 does not mean that
            // the worker has judged the outcome yet. That is why this check waits.
            QTRY_VERIFY_WITH_TIMEOUT(h.thread->IsArmed(), 20000);
            // Still far from the target: the cursor stays held.
            QVERIFY(h.thread->IsSeekPending(0, At(-60000)));
        } else {
            // Settled: the next poll lets the cursor follow the player again.
            QTRY_VERIFY_WITH_TIMEOUT(!h.thread->IsSeekPending(0, At(-60000)), 20000);
            QVERIFY(!h.thread->IsArmed());
        }
    }

    void armedPolls_data()
    {
        // The reference tells from which side the seek came. From -60000 the hold ends once the
        // position is less than 2 s short of the target or past it; from 60000 it ends at the
        // target or before it. A reference as near as -1500 gives no direction, so 2500 ms off on
        // either side still holds and 1900 does not.
        QTest::addColumn<qint64>("referenceMs");
        QTest::addColumn<qint64>("currentMs");
        QTest::addColumn<bool>("pending");
        // Times relative to the target.
        QTest::newRow("forward, 2.5 s short") << qint64(-60000) << qint64(-2500) << true;
        QTest::newRow("forward, 10 s past") << qint64(-60000) << qint64(10000) << false;
        QTest::newRow("forward, within 2 s") << qint64(-60000) << qint64(-1999) << false;
        QTest::newRow("backward, 5 s after target") << qint64(60000) << qint64(5000) << true;
        QTest::newRow("backward, at target") << qint64(60000) << qint64(0) << false;
        QTest::newRow("backward, before target") << qint64(60000) << qint64(-9000) << false;
        QTest::newRow("small, 2.5 s past") << qint64(-1500) << qint64(2500) << true;
        QTest::newRow("small, 2.5 s short") << qint64(1500) << qint64(-2500) << true;
        QTest::newRow("small, within 2 s") << qint64(-1500) << qint64(1900) << false;
    }
    void armedPolls()
    {
        QFETCH(qint64, referenceMs);
        QFETCH(qint64, currentMs);
        QFETCH(bool, pending);
        Harness h;
        // No position after the seek: it arms with its start as the reference.
        h.beforeMs = referenceMs;
        h.afterEmpty = true;
        h.thread->Start();
        h.thread->PostSeek(0, At(0), false);
        h.Open();
        QTRY_VERIFY_WITH_TIMEOUT(h.thread->IsArmed(), 20000);
        // Each row polls once on a fresh thread, because a poll can itself end the hold, as
        // holdExpires shows.
        QCOMPARE(h.thread->IsSeekPending(0, At(currentMs)), pending);
    }

    void holdExpires()
    {
        Harness h;
        h.beforeMs = -60000;
        h.afterMs = -60000;
        h.thread->Start();
        h.thread->PostSeek(0, At(0), false);
        h.Open();
        // Move the clock only after arming: the 3000 ms count from its value at that moment, which
        // is 0 here.
        QTRY_VERIFY_WITH_TIMEOUT(h.thread->IsArmed(), 20000);
        h.now = 2999;
        QVERIFY(h.thread->IsSeekPending(0, At(-60000)));
        h.now = 3000;
        // The poll that finds the hold over still holds once; the next lets go.
        QVERIFY(h.thread->IsSeekPending(0, At(-60000)));
        QVERIFY(!h.thread->IsSeekPending(0, At(-60000)));
    }

    void stoppedRefusesPosts()
    {
        Harness h;
        h.Open();
        h.thread->PostSeek(0, At(1000), false); // never started
        QVERIFY(!h.thread->IsSeekPending(0, At(0)));
        h.thread->Start();
        h.thread->Stop();
        h.thread->PostSeek(0, At(2000), false);
        QVERIFY(!h.thread->IsSeekPending(0, At(0)));
        // A restart must not bring back posts refused while stopped. The one seek for 3000 and the
        // single sleep show that the posts for 1000 and 2000 were dropped and not queued.
        h.thread->Start();
        QVERIFY(!h.thread->IsSeekPending(0, At(0)));
        h.thread->PostSeek(1, At(3000), true);
        QTRY_COMPARE_WITH_TIMEOUT(h.SeekCount(), 1, 20000);
        QCOMPARE(h.LastSeek().time, At(3000));
        QVERIFY(h.LastSeek().allCells);
        QCOMPARE(h.sleeps.load(), 1);
    }

    void stopWhileSleeping()
    {
        // A worker stopped during its debounce and started again carries on with the queue.
        Harness h;
        h.thread->Start();
        h.thread->PostSeek(0, At(1000), false);
        QTRY_COMPARE_WITH_TIMEOUT(h.sleeps.load(), 1, 20000);
        // The gate is shut and this same thread opens it further down, so Stop must return without
        // waiting for the sleep to end, or the test would hang.
        h.thread->Stop();
        h.thread->Start();
        h.thread->PostSeek(0, At(7000), false);
        h.Open();
        QTRY_COMPARE_WITH_TIMEOUT(h.SeekCount(), 1, 20000);
        QCOMPARE(h.LastSeek().time, At(7000));
    }
};

QObject* NewSeekThreadTest() { return new TestSeekThread; }

#include "tst_seekthread.moc"
