#include <KelBase/CKelTimeout.h>

#include <chrono>

CKelTimeout::CKelTimeout(uint32_t ms) : m_start(nowMs()), m_timeout(ms) {}

int64_t CKelTimeout::nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void CKelTimeout::Setup(uint32_t ms)
{
    m_timeout.store(ms);
    m_start.store(nowMs());
}

bool CKelTimeout::Check(uint32_t ms, bool restart)
{
    const uint32_t limit = ms ? ms : m_timeout.load();
    if (limit == Infinite)
        return false;
    const int64_t now = nowMs();
    int64_t start = m_start.load();
    if (now - start < int64_t(limit))
        return false;
    // Only one of several racing callers renews the period.
    if (restart)
        m_start.compare_exchange_strong(start, now);
    return true;
}

bool CKelTimeout::IsExpired() const
{
    const uint32_t limit = m_timeout.load();
    return limit != Infinite && Elapsed() >= int64_t(limit);
}

void CKelTimeout::Update(uint32_t ms)
{
    if (ms)
        m_timeout.store(ms);
    m_start.store(nowMs());
}

int64_t CKelTimeout::Elapsed() const
{
    return nowMs() - m_start.load();
}

int64_t CKelTimeout::Remaining() const
{
    const uint32_t limit = m_timeout.load();
    if (limit == Infinite)
        return -1;
    const int64_t left = int64_t(limit) - Elapsed();
    return left > 0 ? left : 0;
}
