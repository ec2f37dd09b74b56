#include <KelBase/CKelEvent.h>

#include <chrono>

CKelEvent::CKelEvent(bool manualReset, bool initiallySet) : m_manual(manualReset), m_set(initiallySet) {}

void CKelEvent::Set()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_set = true;
    }
    if (m_manual)
        m_cond.notify_all();
    else
        m_cond.notify_one();
}

void CKelEvent::Reset()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_set = false;
}

bool CKelEvent::Wait(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_lock);
    const auto isSet = [this] { return m_set; };
    if (timeoutMs < 0)
        m_cond.wait(lock, isSet);
    else if (!m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), isSet))
        return false;
    if (!m_manual)
        m_set = false;
    return true;
}

bool CKelEvent::IsSet() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_set;
}
