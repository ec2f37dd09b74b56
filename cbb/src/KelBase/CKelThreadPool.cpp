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
    Entry& e = m_entries[object];
    e.handler = std::move(handler);
    e.due = Clock::now();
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
    m_entries.erase(object);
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
    it->second.queue.push_back(m);
    m_cond.notify_one();
    return true;
}

CKelObject* CKelThreadPool::Pick(Clock::time_point* wake)
{
    const Clock::time_point now = Clock::now();
    *wake = now + std::chrono::milliseconds(1000);
    for (auto& kv : m_entries) {
        Entry& e = kv.second;
        if (e.busy)
            continue;
        if (!e.queue.empty() || e.due <= now)
            return kv.first;
        *wake = std::min(*wake, e.due);
    }
    return nullptr;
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
        guard.unlock();
        unsigned interval = 100;
        handler(has ? &message : nullptr, 0, interval);
        guard.lock();
        auto it = m_entries.find(object);
        if (it != m_entries.end()) {
            it->second.busy = false;
            it->second.runner = std::thread::id();
            it->second.due = Clock::now() + std::chrono::milliseconds(interval);
        }
        m_idle.notify_all();
    }
}
