#pragma once

#include <KelBase/CKelMutex.h>

// Holds a CKelMutex for the life of the guard. A null mutex is allowed and guards nothing.
class CKelGuard
{
public:
    explicit CKelGuard(CKelMutex& mutex) : m_mutex(&mutex) { m_mutex->Enter(); }
    explicit CKelGuard(CKelMutex* mutex) : m_mutex(mutex) { if (m_mutex) m_mutex->Enter(); }
    ~CKelGuard() { if (m_mutex) m_mutex->Leave(); }
    CKelGuard(const CKelGuard&) = delete;
    CKelGuard& operator=(const CKelGuard&) = delete;

private:
    CKelMutex* m_mutex;
};
