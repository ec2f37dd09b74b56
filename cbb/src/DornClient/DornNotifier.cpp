#include "DornNotifier.h"

#include <QThread>

#include <algorithm>
#include <chrono>

DornNotifier::DornNotifier() : m_state(std::make_shared<State>())
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_thread = std::thread(&DornNotifier::Run, m_state);
    m_state->done.wait(lock, [this] { return m_state->threadId != nullptr; });
}

DornNotifier::~DornNotifier()
{
    Stop();
}

void DornNotifier::Run(std::shared_ptr<State> s)
{
    std::unique_lock<std::mutex> lock(s->mutex);
    s->threadId = QThread::currentThreadId();
    s->stdId = std::this_thread::get_id();
    s->done.notify_all();
    for (;;) {
        s->wake.wait(lock, [&] { return s->stop || !s->queue.empty(); });
        if (s->stop)
            break;
        Item item = std::move(s->queue.front());
        s->queue.pop_front();
        s->delivering = true;
        std::vector<IKelCallback*> targets;
        if (item.event)
            targets = s->events;
        else if (s->server)
            targets.push_back(s->server);
        for (IKelCallback* cb : targets) {
            // A callback earlier in this round may have detached this one.
            const bool attached = item.event ? std::find(s->events.begin(), s->events.end(), cb) != s->events.end()
                                             : s->server == cb;
            if (!attached || s->stop)
                continue;
            s->running = cb;
            lock.unlock();
            if (item.event)
                cb->Invoke(item.code, nullptr, item.obj.Get());
            else
                cb->Invoke(item.code, nullptr, item.obj.Get(), item.second.Get());
            lock.lock();
            s->running = nullptr;
            s->done.notify_all();
        }
        // Release the objects outside the lock: a release may run arbitrary destructors.
        lock.unlock();
        item = Item();
        lock.lock();
        s->delivering = false;
        ++s->delivered;
        s->done.notify_all();
    }
    s->delivering = false;
    s->done.notify_all();
}

void DornNotifier::WaitNotRunning(std::unique_lock<std::mutex>& lock, const IKelCallback* callback)
{
    if (!callback || std::this_thread::get_id() == m_state->stdId)
        return;
    m_state->done.wait(lock, [&] { return m_state->running != callback; });
}

void DornNotifier::SetServerCallback(IKelCallback* callback)
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    IKelCallback* old = m_state->server;
    m_state->server = callback;
    if (old != callback)
        WaitNotRunning(lock, old);
}

void DornNotifier::AddEventCallback(IKelCallback* callback)
{
    if (!callback)
        return;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    auto& v = m_state->events;
    if (std::find(v.begin(), v.end(), callback) == v.end())
        v.push_back(callback);
}

bool DornNotifier::RemoveEventCallback(IKelCallback* callback)
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    auto& v = m_state->events;
    const auto it = std::find(v.begin(), v.end(), callback);
    if (it == v.end())
        return false;
    v.erase(it);
    WaitNotRunning(lock, callback);
    return true;
}

void DornNotifier::Enqueue(Item item)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->stop)
        return;
    m_state->queue.push_back(std::move(item));
    ++m_state->posted;
    m_state->wake.notify_one();
}

void DornNotifier::PostNotice(unsigned code, IVMSData* obj, IKelRef* second)
{
    Item item;
    item.code = code;
    item.obj = KelRefPtr<IVMSData>::Retain(obj);
    item.second = KelRefPtr<IKelRef>::Retain(second);
    Enqueue(std::move(item));
}

void DornNotifier::PostEvent(unsigned code, IVMSData* event)
{
    Item item;
    item.event = true;
    item.code = code;
    item.obj = KelRefPtr<IVMSData>::Retain(event);
    Enqueue(std::move(item));
}

bool DornNotifier::WaitIdle(int ms)
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    return m_state->done.wait_for(lock, std::chrono::milliseconds(ms), [this] {
        return m_state->stop || (m_state->queue.empty() && !m_state->delivering);
    });
}

void DornNotifier::WaitDelivered()
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    if (std::this_thread::get_id() == m_state->stdId)
        return;
    const quint64 wanted = m_state->posted;
    m_state->done.wait(lock, [&] { return m_state->stop || m_state->delivered >= wanted; });
}

Qt::HANDLE DornNotifier::ThreadId() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->threadId;
}

void DornNotifier::Stop()
{
    std::deque<Item> dropped;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (m_state->stop && !m_thread.joinable())
            return;
        m_state->stop = true;
        m_state->server = nullptr;
        m_state->events.clear();
        dropped.swap(m_state->queue);
        m_state->wake.notify_all();
    }
    dropped.clear();
    if (!m_thread.joinable())
        return;
    if (std::this_thread::get_id() == m_thread.get_id())
        m_thread.detach(); // called from a callback: the thread ends when it returns
    else
        m_thread.join();
}
