#pragma once

#include <atomic>
#include <cstdint>

// Time-out on the monotonic clock; Setup/Check/Update may be called from different threads.
// A time-out of 0xFFFFFFFF ((unsigned)-1) is disarmed: it never expires.
class CKelTimeout
{
public:
    static constexpr uint32_t Infinite = 0xFFFFFFFFu;

    explicit CKelTimeout(uint32_t ms = Infinite);

    // New length; the period starts again now.
    void Setup(uint32_t ms);
    // True when the period has passed. ms non-zero tests against that length instead of the
    // configured one; restart = start a new period when it has expired.
    bool Check(uint32_t ms = 0, bool restart = false);
    bool IsExpired() const;
    // Starts the period again now; ms non-zero also sets a new length.
    void Update(uint32_t ms = 0);

    int64_t Elapsed() const;
    // Milliseconds left (0 when expired, -1 when disarmed).
    int64_t Remaining() const;
    uint32_t GetTimeout() const { return m_timeout.load(); }

private:
    static int64_t nowNs();
    std::atomic<int64_t> m_start;
    std::atomic<uint32_t> m_timeout;
};
