#pragma once

#include <mutex>

// Recursive lock: the owning thread may enter again; it must leave as often as it entered.
class CKelMutex
{
public:
    CKelMutex() = default;
    CKelMutex(const CKelMutex&) = delete;
    CKelMutex& operator=(const CKelMutex&) = delete;

    void Enter() { m_mutex.lock(); }
    bool TryEnter() { return m_mutex.try_lock(); }
    void Leave() { m_mutex.unlock(); }
    void Lock() { Enter(); }
    void Unlock() { Leave(); }

private:
    std::recursive_mutex m_mutex;
};
