#include "CellPlayerJob.h"

#include <KelBase/KelThreadPriority.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <vector>

namespace INFRA {

namespace {

std::mutex g_poolMutex;
QThreadPool* g_pool = nullptr;

// Jobs the pool is done with. A player object is deleted on the UI thread: with it goes its
// painter on the cell's window, which belongs to that thread.
std::mutex g_doneMutex;
std::vector<std::shared_ptr<CellPlayerJob>> g_done;

void DeleteDone()
{
    std::vector<std::shared_ptr<CellPlayerJob>> done;
    {
        std::lock_guard<std::mutex> l(g_doneMutex);
        done.swap(g_done);
    }
}

// Hands the pool's reference to the UI thread, so that the last one is never dropped here.
void ReleaseOnUiThread(std::shared_ptr<CellPlayerJob> job)
{
    bool first;
    {
        std::lock_guard<std::mutex> l(g_doneMutex);
        first = g_done.empty();
        g_done.push_back(std::move(job));
    }
    if (!QCoreApplication::instance())
        DeleteDone();
    else if (first)
        QMetaObject::invokeMethod(QCoreApplication::instance(), &DeleteDone, Qt::QueuedConnection);
}

// At the program's end, before its widgets go: every open and close ends, and the closed players
// are deleted.
void DrainPool()
{
    QThreadPool* pool;
    {
        std::lock_guard<std::mutex> l(g_poolMutex);
        pool = g_pool;
    }
    if (!pool)
        return;
    pool->waitForDone();
    {
        std::lock_guard<std::mutex> l(g_poolMutex);
        g_pool = nullptr;
    }
    delete pool;
    DeleteDone();
}

QThreadPool* Pool()
{
    std::lock_guard<std::mutex> l(g_poolMutex);
    if (!g_pool && QCoreApplication::instance()) {
        g_pool = new QThreadPool;
        // Opens wait on the network, not on the processor: a wall of cells opens side by side.
        g_pool->setMaxThreadCount(std::min(32, std::max(8, 2 * QThread::idealThreadCount())));
        qAddPostRoutine(&DrainPool);
    }
    return g_pool;
}

} // namespace

CellPlayerJob::CellPlayerJob(std::unique_ptr<IVideoCellPlayer> player) : m_player(std::move(player))
{
}

CellPlayerJob::~CellPlayerJob() = default;

void CellPlayerJob::RunOnPool(std::function<void()> fn)
{
    if (QThreadPool* pool = Pool())
        pool->start([fn = std::move(fn)] {
            // Opens and closes, and the player threads they start, run below the UI thread.
            KelThreadPriority::LowerToBackground();
            fn();
        });
    else
        fn();
}

void CellPlayerJob::WaitForPool()
{
    QThreadPool* pool;
    {
        std::lock_guard<std::mutex> l(g_poolMutex);
        pool = g_pool;
    }
    if (pool)
        pool->waitForDone();
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        DeleteDone();
}

void CellPlayerJob::Attach(QObject* cell, std::function<void(unsigned, int)> fn)
{
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_cell = cell;
        m_notice = std::move(fn);
    }
    // The job lives until its player's close returned, and no notice comes after that.
    m_player->SetNotice([this](unsigned code, int status) {
        std::lock_guard<std::mutex> l(m_mutex);
        if (m_cell)
            QMetaObject::invokeMethod(m_cell, [fn = m_notice, code, status] { fn(code, status); }, Qt::QueuedConnection);
    });
}

void CellPlayerJob::Open(const QByteArray& url, QWidget* window, const QByteArray& key, std::function<void(int)> done)
{
    if (!m_player->Bound()) {
        const int rc = m_player->Open(url, window, key);
        std::lock_guard<std::mutex> l(m_mutex);
        if (m_cell)
            QMetaObject::invokeMethod(m_cell, [done, rc] { done(rc); }, Qt::QueuedConnection);
        return;
    }
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_opening = true;
    }
    std::shared_ptr<CellPlayerJob> self = shared_from_this();
    RunOnPool([self, url, key, done]() mutable {
        const int rc = self->m_player->Open(url, nullptr, key);
        bool close;
        {
            std::lock_guard<std::mutex> l(self->m_mutex);
            self->m_opening = false;
            close = self->m_closeAfterOpen;
            if (!close && self->m_cell)
                QMetaObject::invokeMethod(self->m_cell, [done, rc] { done(rc); }, Qt::QueuedConnection);
        }
        if (close)
            self->m_player->Close();
        ReleaseOnUiThread(std::move(self));
    });
}

void CellPlayerJob::Detach()
{
    // Both before the close can start: it ends the handle that Hide paints with.
    m_player->Hide();
    const bool bound = m_player->Bound();
    bool closeNow;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_cell = nullptr;
        closeNow = !m_opening;
        m_closeAfterOpen = m_opening;
    }
    if (!closeNow)
        return;
    if (bound)
        CloseOnPool();
    else
        m_player->Close();
}

void CellPlayerJob::CloseOnPool()
{
    std::shared_ptr<CellPlayerJob> self = shared_from_this();
    RunOnPool([self]() mutable {
        self->m_player->Close();
        ReleaseOnUiThread(std::move(self));
    });
}

} // namespace INFRA
