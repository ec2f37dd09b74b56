#include "DevSimClock.h"

#include <QDateTime>

#include <mutex>

namespace {

std::mutex g_mutex;
bool g_frozen = false;
qint64 g_standing = 0; // the frozen clock's time
qint64 g_offset = 0;   // the running clock's lead over the real time

qint64 RealMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

namespace DevSimClock {

qint64 NowMs()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_frozen ? g_standing : RealMs() + g_offset;
}

void Freeze()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_frozen)
        return;
    g_standing = RealMs() + g_offset;
    g_frozen = true;
}

void Advance(qint64 ms)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_frozen && ms > 0)
        g_standing += ms;
}

void Release()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_frozen)
        return;
    // Continue from the standing time; a clock stepped ahead of the real one keeps its lead.
    g_offset = qMax<qint64>(g_offset, g_standing - RealMs());
    g_frozen = false;
}

bool IsFrozen()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_frozen;
}

} // namespace DevSimClock
