#pragma once

// Event loop helpers of the benchmarks: they keep the UI thread serving queued calls and paints
// while a benchmark waits, so that what it measures is what a running program would show.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace BenchSpin {

// Serves events for ms milliseconds.
inline void Spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Serves events until ready() holds (true) or ms milliseconds passed (false). Short slices:
// the moment ready() turns true is part of what some benchmarks time.
template <class F>
bool SpinUntil(F ready, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!ready()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    return true;
}

// Runs the event loop as the program's UI thread does, asleep while nothing is due, until done()
// holds (looked at every millisecond) or ms passed; whether it holds. A loop that polled for
// events without sleeping would keep the thread on the CPU all the time, and the scheduler would
// then keep it behind other threads each time it wakes, which the program's UI thread is not.
inline bool RunUntil(const std::function<bool()>& done, int ms)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return done();
}

// Sleeps in the event loop for ms milliseconds.
inline void Idle(int ms)
{
    RunUntil([] { return false; }, ms);
}

} // namespace BenchSpin
