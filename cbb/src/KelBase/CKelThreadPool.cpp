#include <KelBase/CKelThreadPool.h>

#include <algorithm>

using Clock = std::chrono::steady_clock;

CKelThreadPool::CKelThreadPool(int maxThreads, const char* name, int stackSize, int priority)
    : m_name(name)
{
    (void)stackSize;
    (void)priority;
    // Handlers mostly wait on the network; a few threads serve many objects.
    const int n = std::max(1, std::min(maxThreads, 8));
    for (int i = 0; i < n; ++i)
        m_threads.emplace_back([this] { Work(); });
}

CKelThreadPool::~CKelThreadPool()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    m_cond.notify_all();
    for (std::thread& t : m_threads)
        t.join();
}

bool CKelThreadPool::AttachHandler(CKelObject* object, Handler handler)
{
    if (!object || !handler)
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_entries.find(object);
    if (found != m_entries.end()) {
        // Attached again: the new handler serves it from now on, at once.
        found->second.handler = std::move(handler);
        if (!found->second.busy) {
            m_due.erase({found->second.due, object});
            found->second.due = Clock::now();
            m_due.insert({found->second.due, object});
        }
        m_cond.notify_one();
        return true;
    }
    Entry& e = m_entries[object];
    e.handler = std::move(handler);
    e.serial = ++m_serial;
    e.due = Clock::now();
    // Attached again from its own handler after a detach: it counts as busy until that call
    // ends, so that the next call never overlaps it.
    if (m_running.count(object))
        e.busy = true;
    else
        m_due.insert({e.due, object});
    m_cond.notify_one();
    return true;
}

void CKelThreadPool::DetachObject(CKelObject* object)
{
    std::unique_lock<std::mutex> guard(m_lock);
    auto it = m_entries.find(object);
    if (it == m_entries.end())
        return;
    // From the object's own handler: the running call ends by itself.
    if (it->second.busy && it->second.runner != std::this_thread::get_id())
        m_idle.wait(guard, [&] {
            auto now = m_entries.find(object);
            return now == m_entries.end() || !now->second.busy;
        });
    it = m_entries.find(object);
    if (it == m_entries.end())
        return;
    if (!it->second.busy)
        m_due.erase({it->second.due, object});
    m_entries.erase(it);
}

bool CKelThreadPool::PostPoolMessage(CKelObject* object, unsigned command, void* param)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_entries.find(object);
    if (it == m_entries.end())
        return false;
    CKelMessageT m;
    m.Command = command;
    m.Param0 = param;
    Entry& e = it->second;
    e.queue.push_back(m);
    if (!e.busy && !e.ready) {
        e.ready = true;
        m_ready.emplace_back(object, e.serial);
    }
    m_cond.notify_one();
    return true;
}

void CKelThreadPool::Schedule(CKelObject* object, Entry& e)
{
    m_due.insert({e.due, object});
    if (!e.queue.empty() && !e.ready) {
        e.ready = true;
        m_ready.emplace_back(object, e.serial);
    }
}

CKelObject* CKelThreadPool::Pick(TimePoint* wake)
{
    while (!m_ready.empty()) {
        const auto [object, serial] = m_ready.front();
        m_ready.pop_front();
        auto it = m_entries.find(object);
        if (it == m_entries.end() || it->second.serial != serial || !it->second.ready)
            continue;
        it->second.ready = false;
        m_due.erase({it->second.due, object});
        return object;
    }
    const Clock::time_point now = Clock::now();
    *wake = now + std::chrono::milliseconds(1000);
    if (m_due.empty())
        return nullptr;
    const auto first = m_due.begin();
    if (first->first > now) {
        *wake = std::min(*wake, first->first);
        return nullptr;
    }
    CKelObject* object = first->second;
    m_due.erase(first);
    m_entries[object].ready = false;
    return object;
}

void CKelThreadPool::Work()
{
    std::unique_lock<std::mutex> guard(m_lock);
    while (!m_stop) {
        Clock::time_point wake;
        CKelObject* object = Pick(&wake);
        if (!object) {
            m_cond.wait_until(guard, wake);
            continue;
        }
        Entry& e = m_entries[object];
        e.busy = true;
        e.runner = std::this_thread::get_id();
        CKelMessageT message;
        const bool has = !e.queue.empty();
        if (has) {
            message = e.queue.front();
            e.queue.pop_front();
        }
        Handler handler = e.handler;
        m_running.insert(object);
        guard.unlock();
        unsigned interval = 100;
        handler(has ? &message : nullptr, 0, interval);
        guard.lock();
        auto it = m_entries.find(object);
        m_running.erase(object);
        // Gone when the handler detached its own object; a new attachment made during the call
        // is scheduled now.
        if (it != m_entries.end()) {
            it->second.busy = false;
            it->second.runner = std::thread::id();
            it->second.due = Clock::now() + std::chrono::milliseconds(interval);
            Schedule(object, it->second);
            if (it->second.ready)
                m_cond.notify_one();
        }
        m_idle.notify_all();
    }
}
