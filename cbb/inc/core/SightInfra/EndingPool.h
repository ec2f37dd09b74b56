#pragma once

#include <mutex>

class QThreadPool;

namespace INFRA {

// A thread pool of a component's own, made at its first use and ended before Qt goes (at the
// application object's end): the jobs still running finish and the pool's threads are joined,
// since an idle thread left to itself would end on its expiry in the middle of the process's
// exit while Qt's own globals are being destroyed. A job that comes after the end makes it afresh
// (a job run without an application object has no end to wait for). Kept as a static object.
class EndingPool
{
public:
    explicit EndingPool(int maxThreads) : m_maxThreads(maxThreads) {}
    EndingPool(const EndingPool&) = delete;
    EndingPool& operator=(const EndingPool&) = delete;

    QThreadPool* Get();
    // Waits for the running jobs and deletes the pool (the application's end does it).
    void End();

private:
    const int m_maxThreads;
    std::mutex m_mutex;
    QThreadPool* m_pool = nullptr;
    bool m_listed = false;
};

} // namespace INFRA
