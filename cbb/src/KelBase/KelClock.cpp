/*
 * Gives monotonic time and a sleep, taken from the real steady clock or, while it is installed,
 * from a test clock that is moved by hand. The state sits in one shared TestClock: sleepers wait
 * on its condition variable, and Advance and Uninstall wake them. The mutex guards the sleeper
 * count and the generation, while the atomics let the time be read without it.
 */
#include "KelClock.h"

#include <test/KelClockTest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

int64_t RealNowNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

struct TestClock
{
    std::mutex mutex;
    std::condition_variable cv;
    std::atomic<bool> installed{false};
    std::atomic<int64_t> nowNs{0};
    int sleepers = 0;
    // Bumped by Uninstall so that sleepers of an earlier installation leave.
    uint64_t generation = 0;
};

TestClock& Clock()
{
    static TestClock clock;
    return clock;
}

} // namespace

int64_t KelClockNowNs()
{
    TestClock& c = Clock();
    // Pairs with the release store in Install, which sets nowNs first: whoever sees the clock
    // installed also sees its start time.
    if (c.installed.load(std::memory_order_acquire))
        return c.nowNs.load(std::memory_order_acquire);
    return RealNowNs();
}

void KelClockSleepMs(unsigned ms)
{
    TestClock& c = Clock();
    if (!c.installed.load(std::memory_order_acquire)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    std::unique_lock<std::mutex> l(c.mutex);
    // Uninstall may have run between the first test and the lock, and then nothing would advance
    // the clock to the deadline.
    if (!c.installed.load())
        return;
    const uint64_t generation = c.generation;
    const int64_t deadline = c.nowNs.load() + int64_t(ms) * 1000000;
    ++c.sleepers;
    // Wakes WaitForSleepers, which waits on the same condition variable.
    c.cv.notify_all();
    c.cv.wait(l, [&] { return c.generation != generation || c.nowNs.load() >= deadline; });
    --c.sleepers;
    c.cv.notify_all();
}

namespace KelClockTest {

void Install()
{
    TestClock& c = Clock();
    std::lock_guard<std::mutex> l(c.mutex);
    c.nowNs.store(RealNowNs());
    c.installed.store(true, std::memory_order_release);
    c.cv.notify_all();
}

void Uninstall()
{
    TestClock& c = Clock();
    std::lock_guard<std::mutex> l(c.mutex);
    c.installed.store(false, std::memory_order_release);
    ++c.generation;
    c.cv.notify_all();
}

bool IsInstalled()
{
    return Clock().installed.load();
}

void Advance(int64_t ms)
{
    TestClock& c = Clock();
    std::lock_guard<std::mutex> l(c.mutex);
    if (!c.installed.load())
        return;
    c.nowNs.fetch_add(ms * 1000000);
    c.cv.notify_all();
}

int64_t NowMs()
{
    return KelClockNowNs() / 1000000;
}

int Sleepers()
{
    TestClock& c = Clock();
    std::lock_guard<std::mutex> l(c.mutex);
    return c.sleepers;
}

// timeoutMs runs in real time, so a sleeper that never comes can't hang the caller.
bool WaitForSleepers(int n, int timeoutMs)
{
    TestClock& c = Clock();
    std::unique_lock<std::mutex> l(c.mutex);
    return c.cv.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return c.sleepers >= n; });
}

void Run(int64_t ms, int64_t step)
{
    if (step <= 0)
        step = 1;
    for (int64_t done = 0; done < ms; done += step) {
        // The last step is cut to fit: 25 ms in steps of 10 advance by 10, 10 and 5. The real
        // pause after it gives woken threads time to run.
        Advance(std::min(step, ms - done));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace KelClockTest
