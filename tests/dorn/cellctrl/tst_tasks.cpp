// Named background tasks: names, cancel marks, waits, and callbacks that never outlive their
// owners.

#include "AsyncTaskManager.h"
#include "CellCtrlTest.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <stdexcept>

namespace {

// The tests share this one manager, so task names and the pool's thread limit carry over from one
// test to the next and have to be settled before a test ends.
AsyncTaskManager* M()
{
    return AsyncTaskManager::Instance();
}

// A gate that a work waits at until the test opens it.
struct Gate
{
    // Both semaphores start at zero. A successful acquire of entered proves that the work is on a
    // pool thread; a release of open that comes early is kept, so no wake-up is lost.
    QSemaphore entered, open;
    void Pass()
    {
        entered.release();
        open.acquire();
    }
};

} // namespace

// The slots run on the thread whose event loop delivers the callbacks. A finished work therefore
// has no visible result until a test spins that loop with QTRY, qWait or processEvents.
class TestTasks : public QObject
{
    Q_OBJECT

private slots:
    void secondRunOfANameIsDropped()
    {
        Gate gate;
        std::atomic<int> works{0};
        QList<int> results;
        M()->Run(QStringLiteral("T#dup"), [&] { ++works; gate.Pass(); return QVariant(1); },
                 [&](const QVariant& v) { results << v.toInt(); });
        // The ten-second limit turns a task that never starts into a failure instead of a hang.
        QVERIFY(gate.entered.tryAcquire(1, 10000));
        QVERIFY(M()->Contains(QStringLiteral("T#dup")));
        // The first work still stands at the gate, so the name is taken. If this run were
        // accepted, works would reach 2 and results would gain a 2.
        M()->Run(QStringLiteral("T#dup"), [&] { ++works; return QVariant(2); }, [&](const QVariant& v) { results << v.toInt(); });
        gate.open.release();
        M()->Wait(QStringLiteral("T#dup"));
        QTRY_COMPARE(results, QList<int>{1});
        // One more pass of the event loop gives a wrongly queued second callback the chance to
        // show before the list is compared again.
        QCoreApplication::processEvents();
        QCOMPARE(results, QList<int>{1});
        QCOMPARE(works.load(), 1);
        QVERIFY(!M()->Contains(QStringLiteral("T#dup")));
    }

    // Cancelled before a pool thread takes it: no work, no callback, and the name is free again.
    void cancelBeforeStartSkipsTheTask()
    {
        QThreadPool* pool = M()->Pool();
        const int threads = pool->maxThreadCount();
        // With one thread, and that one held by T#busy, T#skip has to stay in the queue, so the
        // cancel surely comes before its work.
        pool->setMaxThreadCount(1);
        Gate busy;
        M()->Run(QStringLiteral("T#busy"), [&] { busy.Pass(); return QVariant(); });
        QVERIFY(busy.entered.tryAcquire(1, 10000));
        std::atomic<int> works{0};
        int callbacks = 0;
        M()->Run(QStringLiteral("T#skip"), [&] { ++works; return QVariant(); }, [&](const QVariant&) { ++callbacks; },
                 [&](const QString&) { ++callbacks; });
        M()->Cancel(QStringLiteral("T#skip"));
        // The thread is let go only after the cancel; the other way round T#skip could already be
        // running when it is marked.
        busy.open.release();
        M()->WaitList({QStringLiteral("T#busy"), QStringLiteral("T#skip")});
        pool->setMaxThreadCount(threads);
        QCoreApplication::processEvents();
        QCOMPARE(works.load(), 0);
        QCOMPARE(callbacks, 0);
        QVERIFY(!M()->Contains(QStringLiteral("T#skip")));
        bool ran = false;
        M()->Run(QStringLiteral("T#skip"), [] { return QVariant(7); }, [&](const QVariant& v) { ran = v.toInt() == 7; });
        QTRY_VERIFY(ran);
    }

    // A mark set on a task that already runs ends with that task: the next task of the name runs.
    void cancelMarkNeverDropsALaterTask_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("CancelList") << 1;
        QTest::newRow("CancelByPrefix") << 2;
    }
    void cancelMarkNeverDropsALaterTask()
    {
        QFETCH(int, how);
        const QString name = QStringLiteral("T#late");
        Gate gate;
        bool first = false;
        M()->Run(name, [&] { gate.Pass(); return QVariant(); }, [&](const QVariant&) { first = true; });
        QVERIFY(gate.entered.tryAcquire(1, 10000));
        // All three forms must reach T#late: the list also carries a name that was never started,
        // and the prefix T#la matches the start of the name.
        if (how == 0)
            M()->Cancel(name);
        else if (how == 1)
            M()->CancelList({name, QStringLiteral("T#none")});
        else
            M()->CancelByPrefix(QStringLiteral("T#la"));
        gate.open.release();
        M()->Wait(name);
        QTRY_VERIFY(first); // past its first step, it still delivers
        // Counted apart from the callback, so that the test sees the second work itself run and
        // not just a delivery.
        std::atomic<int> works{0};
        bool second = false;
        M()->Run(name, [&] { ++works; return QVariant(); }, [&](const QVariant&) { second = true; });
        QTRY_VERIFY(second);
        QCOMPARE(works.load(), 1);
        // A name never registered is not marked.
        M()->Cancel(QStringLiteral("T#never"));
        bool third = false;
        M()->Run(QStringLiteral("T#never"), [] { return QVariant(); }, [&](const QVariant&) { third = true; });
        QTRY_VERIFY(third);
    }

    // Started, cancelled and started again at once: the cancelled task does no work (when it
    // had not begun) and the second start runs, after the cancelled work when that had begun.
    void startAfterCancelRuns_data()
    {
        QTest::addColumn<bool>("atWork");
        QTest::newRow("queued") << false;
        QTest::newRow("at work") << true;
    }
    void startAfterCancelRuns()
    {
        QFETCH(bool, atWork);
        const QString name = QStringLiteral("T#restart");
        QThreadPool* pool = M()->Pool();
        const int threads = pool->maxThreadCount();
        Gate busy, first;
        std::atomic<int> firstWorks{0}, secondWorks{0};
        // firstIn is true only while the first work is inside its body. The second work reads it
        // and latches overlap, which would show both running at the same time.
        std::atomic<bool> overlap{false}, firstIn{false};
        // In the queued row T#hold takes the only thread, which keeps the first start waiting
        // until after its cancel.
        if (!atWork) {
            pool->setMaxThreadCount(1);
            M()->Run(QStringLiteral("T#hold"), [&] { busy.Pass(); return QVariant(); });
            QVERIFY(busy.entered.tryAcquire(1, 10000));
        }
        M()->Run(name, [&] {
            ++firstWorks;
            firstIn = true;
            if (atWork)
                first.Pass();
            firstIn = false;
            return QVariant(1);
        });
        if (atWork)
            QVERIFY(first.entered.tryAcquire(1, 10000));
        M()->Cancel(name);
        int result = 0;
        M()->Run(name, [&] {
            overlap = overlap || firstIn;
            ++secondWorks;
            return QVariant(2);
        }, [&](const QVariant& v) { result = v.toInt(); });
        // The name counts as present again right after the cancel, because the second start now
        // holds it.
        QVERIFY(M()->Contains(name));
        if (atWork)
            first.open.release();
        else
            busy.open.release();
        // The wait has to cover the second start too: secondWorks is checked on the next line
        // without a turn of the event loop.
        M()->Wait(name);
        QCOMPARE(secondWorks.load(), 1);
        pool->setMaxThreadCount(threads);
        QTRY_COMPARE(result, 2);
        QCOMPARE(firstWorks.load(), atWork ? 1 : 0);
        QVERIFY(!overlap);
        QVERIFY(!M()->Contains(name));
        // The work of T#hold uses the local gate by reference, so it must have ended before this
        // function returns. In the other row the name was not started here and there is nothing to
        // wait for.
        M()->Wait(QStringLiteral("T#hold"));
    }

    // A start waiting for a cancelled task's work to end is cancelled with a later cancel.
    void cancelDropsAWaitingStart()
    {
        const QString name = QStringLiteral("T#drop");
        Gate first;
        M()->Run(name, [&] { first.Pass(); return QVariant(); });
        QVERIFY(first.entered.tryAcquire(1, 10000));
        M()->Cancel(name);
        std::atomic<int> works{0};
        M()->Run(name, [&] { ++works; return QVariant(); });
        // The first work is still at its gate, so this cancel meets a second start that has not
        // begun; works staying 0 shows that it was dropped.
        M()->Cancel(name);
        first.open.release();
        M()->Wait(name);
        QCOMPARE(works.load(), 0);
        QVERIFY(!M()->Contains(name));
    }

    void noCallbackAfterTheOwnerIsGone_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("success") << false;
        QTest::newRow("error") << true;
    }
    void noCallbackAfterTheOwnerIsGone()
    {
        QFETCH(bool, fails);
        auto* owner = new QObject;
        Gate gate;
        int callbacks = 0;
        M()->Run(QStringLiteral("T#owner"),
                 [&gate, fails]() -> QVariant {
                     gate.Pass();
                     if (fails)
                         throw std::runtime_error("gone");
                     return QVariant(1);
                 },
                 [&](const QVariant&) { ++callbacks; }, [&](const QString&) { ++callbacks; }, owner);
        QVERIFY(gate.entered.tryAcquire(1, 10000));
        // The owner goes while the work is held at the gate, before there is a result or an error
        // to deliver.
        delete owner;
        gate.open.release();
        M()->Wait(QStringLiteral("T#owner"));
        QTest::qWait(50);
        QCoreApplication::processEvents();
        QCOMPARE(callbacks, 0);

        // Delivered already but not yet run when the owner goes: still dropped.
        owner = new QObject;
        M()->Run(QStringLiteral("T#owner"), [] { return QVariant(1); }, [&](const QVariant&) { ++callbacks; }, {}, owner);
        // The wait must not run the callback itself, or the count would already be 1 when the
        // owner is deleted.
        M()->Wait(QStringLiteral("T#owner"));
        delete owner;
        QCoreApplication::processEvents();
        QCOMPARE(callbacks, 0);
    }

    void errorComesOnceOnTheUiThread()
    {
        QThread* ui = QThread::currentThread();
        QStringList errors;
        bool onUi = false, success = false;
        // The return type is written out because a lambda that only throws would be deduced to
        // return void.
        M()->Run(QStringLiteral("T#throw"), []() -> QVariant { throw std::runtime_error("disk on fire"); },
                 [&](const QVariant&) { success = true; },
                 [&](const QString& e) { errors << e; onUi = QThread::currentThread() == ui; });
        QTRY_COMPARE(errors, QStringList{QStringLiteral("disk on fire")});
        QVERIFY(onUi);
        QVERIFY(!success);
        QTRY_VERIFY(!M()->Contains(QStringLiteral("T#throw")));
    }

    void waitByPrefixWaitsForEveryMatch()
    {
        M()->Wait(QStringLiteral("T#unused")); // returns at once
        Gate a, b;
        std::atomic<int> done{0};
        M()->Run(QStringLiteral("P#a"), [&] { a.Pass(); ++done; return QVariant(); });
        M()->Run(QStringLiteral("P#b"), [&] { b.Pass(); ++done; return QVariant(); });
        // Both works are known to be under way before either gate opens, so the prefix wait starts
        // with two live matches unless they finish first.
        QVERIFY(a.entered.tryAcquire(1, 10000));
        QVERIFY(b.entered.tryAcquire(1, 10000));
        a.open.release();
        b.open.release();
        M()->WaitByPrefix(QStringLiteral("P#"));
        // Each work counts after passing its gate, so 2 means that both bodies had finished when
        // the wait returned.
        QCOMPARE(done.load(), 2);
        QVERIFY(!M()->Contains(QStringLiteral("P#a")));
        QVERIFY(!M()->Contains(QStringLiteral("P#b")));
    }

    // Tasks wait on devices and the network: a wall of cells has every open under way at once,
    // however few the cores.
    void aWallOfTasksRunsSideBySide()
    {
        const int wall = 64;
        Gate gate;
        QStringList names;
        for (int i = 0; i < wall; ++i) {
            names << QStringLiteral("W#%1").arg(i);
            M()->Run(names.last(), [&] { gate.Pass(); return QVariant(); });
        }
        // No work can leave before the gate opens, so 64 arrivals mean 64 threads at once. The
        // outcome is checked only at the end, since leaving here would destroy the gate under the
        // blocked works.
        const bool together = gate.entered.tryAcquire(wall, 10000);
        gate.open.release(wall);
        M()->WaitList(names);
        QVERIFY(together);
    }

    void aCallbackMayStartItsOwnNameAgain()
    {
        int rounds = 0;
        // The function names itself, so it needs a variable that is captured by reference and that
        // lives until the last round has run.
        std::function<void(const QVariant&)> again = [&](const QVariant&) {
            // Rounds 1 and 2 start the name again from inside its own callback and round 3 does
            // not, which ends the chain at 3.
            if (++rounds < 3)
                M()->Run(QStringLiteral("T#again"), [] { return QVariant(); }, again);
        };
        M()->Run(QStringLiteral("T#again"), [] { return QVariant(); }, again);
        QTRY_COMPARE(rounds, 3);
        const QString anonymous = M()->RunAnonymous([] { return QVariant(5); });
        QVERIFY(!anonymous.isEmpty());
        M()->Wait(anonymous);
        QVERIFY(!M()->Contains(anonymous));
    }
};

// The test class is local to this source file, so code elsewhere gets an instance through this
// function. The object has no parent and belongs to the caller.
QObject* NewTaskTests()
{
    return new TestTasks;
}

#include "tst_tasks.moc"
