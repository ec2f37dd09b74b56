#include "tst_kelbase.h"

#include <KelBase/CKelEvent.h>
#include <KelBase/CKelGuard.h>
#include <KelBase/CKelThread.h>
#include <KelBase/CKelTimeout.h>
#include <KelBase/KelBase.h>
#include <KelBase/KelThreadPriority.h>

#include <QtTest>

#include <sched.h>

#include <atomic>
#include <condition_variable>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Records the commands of the messages the default loop hands over.
class RecordingThread : public CKelThread
{
public:
    RecordingThread() : CKelThread("recorder") {}
    ~RecordingThread() override { ThreadStop(); }
    QList<unsigned> Seen()
    {
        std::lock_guard<std::mutex> l(lock);
        return seen;
    }

protected:
    void OnMessage(CKelMessageT& m) override
    {
        std::lock_guard<std::mutex> l(lock);
        seen << m.Command;
    }

private:
    std::mutex lock;
    QList<unsigned> seen;
};

// Blocks in KelGetMessage without a time-out until something arrives.
class BlockingThread : public CKelThread
{
public:
    ~BlockingThread() override { ThreadStop(); }
    CKelEvent waiting;
    std::atomic<unsigned> got{0};
    std::atomic<bool> closed{false};

protected:
    int OnThread() override
    {
        waiting.Set();
        CKelMessageT* m = KelGetMessage(-1);
        got = m ? m->Command : 0;
        return 0;
    }
    void OnThreadClose() override { closed = true; }
};

class TimeoutThread : public CKelThread
{
public:
    ~TimeoutThread() override { ThreadStop(); }
    std::atomic<int> result{-1};

protected:
    int OnThread() override
    {
        result = KelGetMessage(30) == nullptr ? 1 : 0;
        while (!IsStopRequested())
            KelSleepMS(1);
        return 0;
    }
};

// Ignores its queue until a stop is asked, then takes one message.
class LateReader : public CKelThread
{
public:
    ~LateReader() override { ThreadStop(); }
    std::atomic<unsigned> first{0};
    QList<unsigned> cancelled;

protected:
    int OnThread() override
    {
        while (!IsStopRequested())
            KelSleepMS(1);
        CKelMessageT* m = KelGetMessage(0);
        first = m ? m->Command : 0;
        return 0;
    }
    void OnMessageCancel(CKelMessageT& m) override { cancelled << m.Command; }
};

} // namespace

void TestThreads::messagesArriveInOrder()
{
    RecordingThread t;
    QVERIFY(t.ThreadStart());
    QVERIFY(t.IsRunning());
    QVERIFY(!t.ThreadStart()); // already running
    QList<unsigned> posted;
    for (unsigned cmd = 100; cmd < 300; ++cmd) {
        QVERIFY(t.PostMessage(cmd));
        posted << cmd;
    }
    QTRY_COMPARE(t.Seen().size(), posted.size());
    QCOMPARE(t.Seen(), posted);
    t.ThreadStop();
    QVERIFY(!t.IsRunning());
}

void TestThreads::stopWakesBlockedThread()
{
    BlockingThread t;
    QVERIFY(t.ThreadStart());
    QVERIFY(t.waiting.Wait(5000));
    t.ThreadStop(); // returns only when the worker has ended
    QCOMPARE(t.got.load(), KEL_MSG_QUIT);
    QVERIFY(t.closed.load());
    QVERIFY(!t.IsRunning());
    QVERIFY(t.IsStopRequested());
}

void TestThreads::getMessageTimesOut()
{
    TimeoutThread t;
    QVERIFY(t.ThreadStart());
    QTRY_COMPARE(t.result.load(), 1);
    t.ThreadStop();
}

void TestThreads::leftMessagesAreCancelled()
{
    LateReader t;
    QVERIFY(t.ThreadStart());
    QVERIFY(t.PostMessage(105));
    QVERIFY(t.PostMessage(106));
    QVERIFY(t.PostMessage(107));
    t.ThreadStop();
    // The quit message goes in front of what was queued; the rest is cancelled in order.
    QCOMPARE(t.first.load(), KEL_MSG_QUIT);
    QCOMPARE(t.cancelled, (QList<unsigned>{105, 106, 107}));
}

void TestThreads::postNeedsRunningThread()
{
    RecordingThread t;
    QVERIFY(!t.PostMessage(100));
    QVERIFY(t.ThreadStart());
    QVERIFY(t.PostMessageW(101));
    QTRY_COMPARE(t.Seen(), QList<unsigned>{101});
    t.ThreadStop();
    QVERIFY(!t.PostMessage(102));
    // A stopped thread can be started again.
    QVERIFY(t.ThreadStart());
    QVERIFY(t.PostMessage(103));
    QTRY_COMPARE(t.Seen(), (QList<unsigned>{101, 103}));
}

void TestThreads::eventWait_data()
{
    QTest::addColumn<bool>("manual");
    QTest::newRow("manual reset") << true;
    QTest::newRow("auto reset") << false;
}

void TestThreads::eventWait()
{
    QFETCH(bool, manual);
    CKelEvent e(manual);
    QVERIFY(!e.IsSet());
    QVERIFY(!e.Wait(0));
    QVERIFY(!e.Wait(20));
    e.Set();
    QVERIFY(e.Wait(0));
    // A manual event stays set; an auto event let one waiter through and cleared itself.
    QCOMPARE(e.Wait(0), manual);
    QCOMPARE(e.IsSet(), manual);
    e.Reset();
    QVERIFY(!e.Wait(0));

    CKelEvent initially(manual, true);
    QVERIFY(initially.Wait(0));
}

void TestThreads::eventWakesWaiterOnOtherThread()
{
    CKelEvent e(false);
    std::atomic<bool> woke{false};
    std::thread waiter([&] { woke = e.Wait(-1); });
    KelSleepMS(20);
    QVERIFY(!woke.load());
    e.Set();
    waiter.join();
    QVERIFY(woke.load());
}

void TestThreads::mutexIsRecursive()
{
    CKelMutex m;
    {
        CKelGuard outer(m);
        CKelGuard inner(&m);
        std::atomic<bool> other{true};
        std::thread t([&] { other = m.TryEnter(); if (other) m.Leave(); });
        t.join();
        QVERIFY(!other.load()); // held by this thread
    }
    std::atomic<bool> after{false};
    std::thread t([&] { after = m.TryEnter(); if (after) m.Leave(); });
    t.join();
    QVERIFY(after.load()); // both levels were left
    CKelGuard none(static_cast<CKelMutex*>(nullptr));
}

void TestThreads::timeoutExpiresAndRestarts()
{
    CKelTimeout t(60000);
    QVERIFY(!t.Check());
    QVERIFY(t.Remaining() > 0);
    t.Setup(20);
    QTRY_VERIFY(t.Check());
    QVERIFY(t.IsExpired());
    // Expired, restarted by the check itself, so not expired right after.
    QVERIFY(t.Check(0, true));
    QVERIFY(!t.Check(60000));
    t.Update(60000);
    QVERIFY(!t.Check());
    QCOMPARE(t.GetTimeout(), 60000u);

    CKelTimeout disarmed;
    disarmed.Setup(CKelTimeout::Infinite);
    KelSleepMS(5);
    QVERIFY(!disarmed.Check());
    QCOMPARE(disarmed.Remaining(), qint64(-1));

    // Never early: a period reads as passed only once its whole length has gone by, measured from
    // before it started. Remaining() rounds up, so waiting for it ends the period.
    for (int i = 0; i < 20; ++i) {
        // Start at varying points within a millisecond.
        std::this_thread::sleep_for(std::chrono::microseconds(137 + 91 * i));
        const auto begin = std::chrono::steady_clock::now();
        CKelTimeout p(3);
        while (!p.IsExpired())
            std::this_thread::yield();
        QVERIFY(std::chrono::steady_clock::now() - begin >= std::chrono::milliseconds(3));
        std::this_thread::sleep_for(std::chrono::microseconds(411 + 53 * i));
        const auto again = std::chrono::steady_clock::now();
        CKelTimeout q(3);
        while (!q.Check())
            std::this_thread::yield();
        QVERIFY(std::chrono::steady_clock::now() - again >= std::chrono::milliseconds(3));
    }
    CKelTimeout r(50);
    std::this_thread::sleep_for(std::chrono::milliseconds(r.Remaining()));
    QVERIFY(r.IsExpired());
}

// A lowered thread never takes the main thread's allocator arena, however many threads run: one
// preempted in a malloc there would hold the UI thread while it waits for a core. More threads
// than the allocator's default arena limit (eight per usable core) live at once, each lowered
// before its first allocation; a chunk of the main arena has the allocator's "non-main arena"
// bit of its size word clear.
namespace {
// The allocator's size word just before a chunk it handed out.
size_t ChunkSizeWord(const void* p)
{
    return *reinterpret_cast<const size_t*>(reinterpret_cast<uintptr_t>(p) - sizeof(size_t));
}
} // namespace

void TestThreads::loweredThreadsKeepOffTheMainArena()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QSKIP("the sanitizers bring an allocator of their own");
#endif
    if (qEnvironmentVariableIsSet("MALLOC_ARENA_MAX") || qEnvironmentVariable("GLIBC_TUNABLES").contains(QLatin1String("arena_max")))
        QSKIP("the environment sets the arena limit");
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    const int cores = ::sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
    // Twice the default limit: the arenas handed out again go round all of them, the main one too.
    const int count = 2 * 8 * cores + 8;
    std::mutex m;
    std::condition_variable cv;
    int allocated = 0;
    bool release = false;
    std::atomic<int> onMain{0};
    std::vector<std::thread> threads;
    threads.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&] {
            KelThreadPriority::LowerToBackground();
            void* p = std::malloc(48);
            if (p && (ChunkSizeWord(p) & 0x4) == 0)
                ++onMain;
            std::unique_lock<std::mutex> l(m);
            ++allocated;
            cv.notify_all();
            // Every thread keeps its arena until all have taken one.
            cv.wait(l, [&] { return release; });
            l.unlock();
            std::free(p);
        });
    }
    {
        std::unique_lock<std::mutex> l(m);
        cv.wait(l, [&] { return allocated == count; });
        release = true;
        cv.notify_all();
    }
    for (std::thread& t : threads)
        t.join();
    QCOMPARE(onMain.load(), 0);
}
