#include <KelBase/CKelTimeout.h>

#include "KelClock.h"

CKelTimeout::CKelTimeout(uint32_t ms) : m_start(nowNs()), m_timeout(ms) {}

// Kept in the clock's own nanoseconds: with whole milliseconds on both ends a period could read
// as passed up to a millisecond early.
int64_t CKelTimeout::nowNs()
{
    return KelClockNowNs();
}

void CKelTimeout::Setup(uint32_t ms)
{
    m_timeout.store(ms);
    m_start.store(nowNs());
}

bool CKelTimeout::Check(uint32_t ms, bool restart)
{
    const uint32_t limit = ms ? ms : m_timeout.load();
    if (limit == Infinite)
        return false;
    const int64_t now = nowNs();
    int64_t start = m_start.load();
    if (now - start < int64_t(limit) * 1000000)
        return false;
    // Only one of several racing callers renews the period.
    if (restart)
        m_start.compare_exchange_strong(start, now);
    return true;
}

bool CKelTimeout::IsExpired() const
{
    const uint32_t limit = m_timeout.load();
    return limit != Infinite && nowNs() - m_start.load() >= int64_t(limit) * 1000000;
}

void CKelTimeout::Update(uint32_t ms)
{
    if (ms)
        m_timeout.store(ms);
    m_start.store(nowNs());
}

int64_t CKelTimeout::Elapsed() const
{
    return (nowNs() - m_start.load()) / 1000000;
}

int64_t CKelTimeout::Remaining() const
{
    const uint32_t limit = m_timeout.load();
    if (limit == Infinite)
        return -1;
    // Rounded up: a wait of what is left finds the period passed.
    const int64_t left = int64_t(limit) * 1000000 - (nowNs() - m_start.load());
    return left > 0 ? (left + 999999) / 1000000 : 0;
}
