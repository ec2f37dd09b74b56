#include <SightInfra/EndingPool.h>

#include <QCoreApplication>
#include <QThreadPool>

#include <vector>

namespace INFRA {

namespace {

std::mutex g_listMutex;
std::vector<EndingPool*>* g_pools = nullptr;

void EndPools()
{
    std::vector<EndingPool*> pools;
    {
        std::lock_guard<std::mutex> l(g_listMutex);
        if (!g_pools)
            return;
        pools.swap(*g_pools);
        delete g_pools;
        g_pools = nullptr;
    }
    for (EndingPool* p : pools)
        p->End();
}

// The pools that end with the present application object, one post routine for all of them.
void List(EndingPool* pool)
{
    std::lock_guard<std::mutex> l(g_listMutex);
    if (!g_pools) {
        g_pools = new std::vector<EndingPool*>;
        qAddPostRoutine(&EndPools);
    }
    g_pools->push_back(pool);
}

} // namespace

QThreadPool* EndingPool::Get()
{
    bool list = false;
    QThreadPool* pool;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        if (!m_pool) {
            m_pool = new QThreadPool();
            m_pool->setMaxThreadCount(m_maxThreads);
            m_pool->setExpiryTimeout(30000);
            list = !m_listed && QCoreApplication::instance();
            m_listed = m_listed || list;
        }
        pool = m_pool;
    }
    if (list)
        List(this);
    return pool;
}

void EndingPool::End()
{
    QThreadPool* pool;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        pool = m_pool;
        m_pool = nullptr;
        m_listed = false;
    }
    if (!pool)
        return;
    pool->waitForDone();
    delete pool;
}

} // namespace INFRA
