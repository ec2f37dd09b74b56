#pragma once

#include <condition_variable>
#include <mutex>

// Waitable flag, created not set. A manual-reset event stays set until Reset(); an auto-reset
// event lets exactly one waiter through per Set() and clears itself.
class CKelEvent
{
public:
    explicit CKelEvent(bool manualReset = true, bool initiallySet = false);
    CKelEvent(const CKelEvent&) = delete;
    CKelEvent& operator=(const CKelEvent&) = delete;

    void Set();
    void Reset();
    // Waits until set; timeoutMs < 0 waits without limit, 0 only tests. True when it was set
    // (an auto-reset event is cleared again by the successful wait).
    bool Wait(int timeoutMs = -1);
    // State test without waiting and without clearing.
    bool IsSet() const;

private:
    mutable std::mutex m_lock;
    std::condition_variable m_cond;
    const bool m_manual;
    bool m_set;
};
