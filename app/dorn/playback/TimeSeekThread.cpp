/*
 * Runs seeks one at a time on a worker thread fed from a queue, with one mutex guarding the queue
 * and the pending state. PostSeek() records the target and queues the request; run() debounces it,
 * calls the seek function with the mutex released, then either clears the pending state or arms
 * the hold. IsSeekPending() is polled with the current play position and ends the hold on landing
 * or time-out. Stop() only sets a flag and wakes the worker, and the destructor is what waits for
 * it.
 */
#include "TimeSeekThread.h"

#include <QElapsedTimer>

#include <utility>

namespace {

// Counts from the first call, so only differences between two readings mean anything.
int64_t SteadyMs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

bool Within(int64_t d, int64_t tol) { return -tol <= d && d <= tol; }

} // namespace

TimeSeekThread::TimeSeekThread(SeekFn seekFn, QObject* parent)
    : QThread(parent)
    , m_seekFn(std::move(seekFn))
    , m_sleep([](int ms) { QThread::msleep(unsigned(ms)); })
    , m_clock(&SteadyMs)
{
}

TimeSeekThread::~TimeSeekThread()
{
    Stop();
    // The seek function reaches into the page's cells: the worker must be gone before they
    // are. A seek is bounded by the engine's own time-outs, so this wait ends.
    wait();
}

void TimeSeekThread::SetHooks(SleepFn sleep, ClockFn clock)
{
    QMutexLocker lock(&m_mutex);
    if (sleep)
        m_sleep = std::move(sleep);
    if (clock)
        m_clock = std::move(clock);
}

// The caller must hold m_mutex, as for HoldExpired().
void TimeSeekThread::ClearPending()
{
    m_pending = false;
    m_armed = false;
    m_target = CKelTime(true);
    m_reference = CKelTime(true);
    m_cell = -1;
    m_allCells = false;
}

bool TimeSeekThread::HoldExpired() const
{
    return m_clock() - m_holdStart >= HoldMs;
}

void TimeSeekThread::Start()
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_stopped)
            return;
        ClearPending();
        m_stopped = false;
        // A worker still in its loop (stopped while it slept or sought) simply carries on.
        if (m_inLoop)
            return;
    }
    // A worker that has left its loop but not yet ended is waited for first.
    wait();
    {
        QMutexLocker lock(&m_mutex);
        // Set before start() and not in run(), so a Stop() and Start() that come before the thread
        // gets going find the loop claimed and do not start it twice.
        m_inLoop = true;
    }
    start(QThread::InheritPriority);
}

void TimeSeekThread::Stop()
{
    QMutexLocker lock(&m_mutex);
    if (m_stopped)
        return;
    ClearPending();
    m_stopped = true;
    m_wake.wakeAll();
}

void TimeSeekThread::PostSeek(int cell, const CKelTime& time, bool allCells)
{
    QMutexLocker lock(&m_mutex);
    if (m_stopped)
        return;
    m_pending = true;
    m_armed = false;
    m_target = time;
    m_reference = CKelTime(true);
    m_cell = cell;
    m_allCells = allCells;
    SEEK_TIME req;
    req.cell = cell;
    req.time = time;
    req.allCells = allCells;
    m_queue.push_back(req);
    m_wake.wakeOne();
}

bool TimeSeekThread::IsSeekPending(int cell, const CKelTime& current)
{
    QMutexLocker lock(&m_mutex);
    if (!m_pending)
        return false;
    if (m_armed && HoldExpired()) {
        ClearPending();
        return true;
    }
    if (!m_allCells && m_cell != cell)
        return false;
    if (m_reference.IsEmpty())
        m_reference = current;
    // The seek has landed when the position is within 2 s of the target or has passed it in the
    // direction of the jump. For a jump from 10:00:00 to 10:10:00, 10:09:59 and 10:10:05 both end
    // the wait, while 10:00:03 keeps it.
    if (m_armed && !current.IsEmpty()) {
        const int64_t d = CKelTime::GetTimeSpan(current, m_target);
        const int64_t r = CKelTime::GetTimeSpan(m_target, m_reference);
        if (Within(d, LandingMs) || (r > LandingMs && d >= 0) || (r < -LandingMs && d <= 0))
            ClearPending();
    }
    return m_pending;
}

bool TimeSeekThread::IsArmed()
{
    QMutexLocker lock(&m_mutex);
    return m_pending && m_armed;
}

void TimeSeekThread::run()
{
    QMutexLocker lock(&m_mutex);
    while (!m_stopped) {
        if (m_queue.isEmpty()) {
            m_wake.wait(&m_mutex);
            continue;
        }
        const SEEK_TIME req = m_queue.takeFirst();
        const SleepFn sleep = m_sleep;
        // The mutex is free during the sleep and the seek, so PostSeek() and IsSeekPending() never
        // block for that long.
        lock.unlock();
        sleep(DebounceMs);
        lock.relock();
        if (!m_queue.isEmpty())
            continue; // a newer request takes over and gets its own debounce
        lock.unlock();
        CKelTime before(true);
        CKelTime after(true);
        const int result = m_seekFn ? m_seekFn(req, before, after) : -1;
        lock.relock();

        // The outcome counts only if the pending state still describes this very request; a newer
        // post or a Stop() may have changed it meanwhile.
        if (!m_queue.isEmpty() || !m_pending || m_cell != req.cell || m_allCells != req.allCells
            || m_target.IsEmpty() || CKelTime::GetTimeSpan(m_target, req.time) != 0)
            continue;
        if (result != 0) {
            ClearPending();
            continue;
        }
        const int64_t dist = after.IsEmpty() ? 0 : CKelTime::GetTimeSpan(after, req.time);
        const int64_t moved = (after.IsEmpty() || before.IsEmpty()) ? 0 : CKelTime::GetTimeSpan(after, before);
        // A position already near the target, or one that moved by more than 2 s, proves the seek
        // at once. Otherwise the hold starts and IsSeekPending() watches for the landing.
        if ((!after.IsEmpty() && Within(dist, LandingMs))
            || (!after.IsEmpty() && !before.IsEmpty() && !Within(moved, LandingMs))) {
            ClearPending();
            continue;
        }
        if (!before.IsEmpty())
            m_reference = before;
        m_armed = true;
        m_holdStart = m_clock();
    }
    m_inLoop = false;
}
