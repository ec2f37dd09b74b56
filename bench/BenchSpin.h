#pragma once

// Event loop helpers of the benchmarks: they keep the UI thread serving queued calls and paints
// while a benchmark waits, so that what it measures is what a running program would show.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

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

} // namespace BenchSpin
