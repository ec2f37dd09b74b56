/*
 * Queues notices from any thread and delivers them one at a time to the attached callbacks on a
 * thread of its own. Post() wakes Run(), which calls the holders with m_mutex released, so a
 * callback may itself post, attach or detach. m_running and m_delivering tell Detach() and
 * WaitIdle() what is in progress, and m_done wakes them when that changes.
 */
#include "PellNotices.h"

#include <KelBase/CKelString.h>

#include <algorithm>
#include <chrono>

PellNotices::PellNotices()
{
    m_thread = std::thread([this] { Run(); });
    std::unique_lock<std::mutex> lock(m_mutex);
    m_threadId = m_thread.get_id();
}

PellNotices::~PellNotices()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void PellNotices::Attach(IKelCallback* holder, KelCallbackFn fn)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto entry = std::make_pair(holder, fn);
    if (std::find(m_holders.begin(), m_holders.end(), entry) == m_holders.end())
        m_holders.push_back(entry);
}

bool PellNotices::Detach(IKelCallback* holder, KelCallbackFn fn)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto it = std::find(m_holders.begin(), m_holders.end(), std::make_pair(holder, fn));
    if (it == m_holders.end())
        return false;
    m_holders.erase(it);
    // On the notice thread this would wait for itself, as m_running is cleared only after the
    // callback returns. The test is on the holder alone, so a call through another function of the
    // same holder is waited out too.
    if (std::this_thread::get_id() != m_threadId)
        m_done.wait(lock, [&] { return m_running != holder; });
    return true;
}

void PellNotices::Post(unsigned code, const QString& line)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(Notice{code, line});
    }
    m_wake.notify_one();
}

bool PellNotices::WaitIdle(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_done.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_queue.empty() && !m_delivering; });
}

void PellNotices::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
        // Notices still queued at this point are not delivered.
        if (m_stop)
            return;
        const Notice notice = m_queue.front();
        m_queue.pop_front();
        m_delivering = true;
        CKelString text(notice.line);
        // Holders may attach or detach while one of them runs: each round takes a copy and
        // skips a holder that left meanwhile.
        const auto holders = m_holders;
        for (const auto& h : holders) {
            if (std::find(m_holders.begin(), m_holders.end(), h) == m_holders.end())
                continue;
            m_running = h.first;
            lock.unlock();
            // The text lives only for this round, so the pointer must not be kept after the
            // callback returns.
            h.second(h.first, notice.code, notice.code == 1 ? static_cast<void*>(&text) : nullptr, nullptr, nullptr);
            lock.lock();
            m_running = nullptr;
            m_done.notify_all();
        }
        m_delivering = false;
        m_done.notify_all();
    }
}
