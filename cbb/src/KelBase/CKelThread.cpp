#include <KelBase/CKelThread.h>

#include <chrono>
#include <pthread.h>

CKelThread::CKelThread(const char* name, int /*stackSize*/, int /*priority*/) : m_name(name) {}

CKelThread::~CKelThread()
{
    // Safety net only: the subclass is already gone here, so its overrides are not called.
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
        m_queue.push_front(CKelMessageT{KEL_MSG_QUIT, nullptr, nullptr, 0});
    }
    m_cond.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool CKelThread::ThreadStart()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_thread.joinable())
        return false;
    m_stop = false;
    m_running = true;
    m_queue.clear();
    try {
        m_thread = std::thread(&CKelThread::threadMain, this);
    } catch (const std::system_error&) {
        m_running = false;
        return false;
    }
    return true;
}

void CKelThread::ThreadStop()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_thread.joinable())
            return;
        m_stop = true;
        m_running = false;
        m_queue.push_front(CKelMessageT{KEL_MSG_QUIT, nullptr, nullptr, 0});
    }
    m_cond.notify_all();
    if (m_thread.get_id() == std::this_thread::get_id()) {
        // Asked from inside the worker: it ends when its body sees the quit message.
        m_thread.detach();
        return;
    }
    m_thread.join();

    std::deque<CKelMessageT> left;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        left.swap(m_queue);
    }
    for (CKelMessageT& m : left) {
        if (m.Command != KEL_MSG_QUIT)
            OnMessageCancel(m);
    }
    OnThreadStop();
}

bool CKelThread::IsRunning() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_running && !m_stop;
}

bool CKelThread::IsStopRequested() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_stop;
}

bool CKelThread::PostMessage(unsigned command, void* p0, void* p1, unsigned flags)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_running || m_stop)
            return false;
        m_queue.push_back(CKelMessageT{command, p0, p1, flags});
    }
    m_cond.notify_one();
    return true;
}

CKelMessageT* CKelThread::KelGetMessage(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_lock);
    const auto ready = [this] { return !m_queue.empty(); };
    if (timeoutMs < 0)
        m_cond.wait(lock, ready);
    else if (!m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready))
        return nullptr;
    m_current = m_queue.front();
    // The quit message stays queued, so every later call sees it at once as well.
    if (m_current.Command != KEL_MSG_QUIT || !m_stop)
        m_queue.pop_front();
    return &m_current;
}

int CKelThread::Run()
{
    return OnThread();
}

int CKelThread::OnThread()
{
    for (;;) {
        CKelMessageT* m = KelGetMessage(-1);
        if (!m)
            continue;
        if (m->Command == KEL_MSG_QUIT)
            return 0;
        OnMessage(*m);
    }
}

void CKelThread::OnMessage(CKelMessageT& /*message*/) {}

void CKelThread::OnMessageCancel(CKelMessageT& /*message*/) {}

void CKelThread::threadMain()
{
    if (!m_name.IsEmpty()) {
        // The kernel keeps at most 15 characters of a thread name.
        const QByteArray n = m_name.ToByteArray().left(15);
        pthread_setname_np(pthread_self(), n.constData());
    }
    OnThreadStart();
    Run();
    OnThreadClose();
    std::lock_guard<std::mutex> lock(m_lock);
    m_running = false;
}
