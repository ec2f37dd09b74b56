#include "ServerCall.h"

#include <QCoreApplication>

#include <mutex>

namespace {

std::mutex g_mutex;
QThreadPool* g_pool = nullptr;

// At the program's end, before Qt goes: calls still under way end (bounded by the heartbeat).
void EndPool()
{
    QThreadPool* pool;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        pool = g_pool;
        g_pool = nullptr;
    }
    if (!pool)
        return;
    pool->waitForDone();
    delete pool;
}

} // namespace

namespace ServerCall {

QThreadPool* Pool()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_pool) {
        g_pool = new QThreadPool();
        g_pool->setMaxThreadCount(1);
        g_pool->setExpiryTimeout(30000);
        if (QCoreApplication::instance())
            qAddPostRoutine(&EndPool);
    }
    return g_pool;
}

} // namespace ServerCall
