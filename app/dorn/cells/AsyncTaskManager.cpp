#include "AsyncTaskManager.h"

#include <KelBase/KelThreadPriority.h>

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>

AsyncTaskManager* AsyncTaskManager::Instance()
{
    static AsyncTaskManager instance;
    return &instance;
}

AsyncTaskManager::AsyncTaskManager()
{
    m_pool.setMaxThreadCount(std::max(64, 2 * QThread::idealThreadCount()));
    // The manager outlives the application object; its tasks and their callbacks do not.
    if (QCoreApplication::instance())
        qAddPostRoutine(&AsyncTaskManager::EndTasks);
}

void AsyncTaskManager::EndTasks()
{
    AsyncTaskManager* self = Instance();
    self->WaitAll();
    // Its threads end with the application, as those of Qt's global pool do.
    self->m_pool.waitForDone();
    // Results no event loop will deliver any more go now, while Qt can still destroy them.
    QCoreApplication::removePostedEvents(self);
}

void AsyncTaskManager::WaitAll()
{
    // A task that ends may start its name's successor: wait until nothing is left.
    for (;;) {
        QList<QFuture<void>> running;
        {
            QMutexLocker lock(&m_mutex);
            for (const Entry& e : qAsConst(m_registry))
                running.append(e.future);
            for (const QFuture<void>& f : qAsConst(m_retiring))
                running.append(f);
        }
        if (running.isEmpty())
            return;
        for (QFuture<void>& f : running)
            f.waitForFinished();
    }
}

// At process exit a task may still run; its last step takes the mutex and the registry, so
// they must outlive it: wait (outside the lock) for what is left, then clear.
AsyncTaskManager::~AsyncTaskManager()
{
    WaitAll();
    QMutexLocker lock(&m_mutex);
    m_registry.clear();
    m_retiring.clear();
    m_cancelled.clear();
}

void AsyncTaskManager::Run(const QString& name, Work work, SuccessFn onSuccess, ErrorFn onError, QObject* context)
{
    QMutexLocker lock(&m_mutex);
    const QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    const auto it = m_registry.find(name);
    if (it != m_registry.end()) {
        if (!m_cancelled.contains(it->id))
            return;
        if (it->started) {
            // The cancelled task is at work; the name stays its own until it ends.
            it->successor = [=] { StartLocked(name, work, onSuccess, onError, guard, hasContext); };
            return;
        }
        // The cancelled task will skip its work: it retires, and the name goes to this one.
        m_retiring.insert(it->id, it->future);
        m_registry.erase(it);
    }
    StartLocked(name, work, onSuccess, onError, guard, hasContext);
}

void AsyncTaskManager::StartLocked(const QString& name, const Work& work, const SuccessFn& onSuccess,
                                   const ErrorFn& onError, const QPointer<QObject>& context, bool hasContext)
{
    const quint64 id = m_nextId++;
    // Registered before the lock is released: the body's first step waits for it.
    Entry entry;
    entry.id = id;
    entry.future = QtConcurrent::run(&m_pool, [=] {
        // The cells' opens and device calls run below the UI thread.
        KelThreadPriority::LowerToBackground();
        Body(name, id, work, onSuccess, onError, context, hasContext);
    });
    m_registry.insert(name, entry);
}

QString AsyncTaskManager::RunAnonymous(Work work, SuccessFn onSuccess, ErrorFn onError, QObject* context)
{
    const QString name = QUuid::createUuid().toString();
    Run(name, std::move(work), std::move(onSuccess), std::move(onError), context);
    return name;
}

void AsyncTaskManager::Body(const QString& name, quint64 id, const Work& work, const SuccessFn& onSuccess,
                            const ErrorFn& onError, const QPointer<QObject>& context, bool hasContext)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_cancelled.contains(id)) {
            lock.unlock();
            Finish(name, id);
            Retired(id);
            return;
        }
        const auto it = m_registry.find(name);
        if (it != m_registry.end() && it->id == id)
            it->started = true;
    }
    // Always queued to the manager, and the context checked there: the context lives on the UI
    // thread and can only go between events there, so the check and the call cannot race with
    // its destruction (a pointer to it would, on this thread). Queued also because a waiter may
    // run a not yet started body on its own thread (a future's wait does that), and a callback
    // must not run inside the waiter, typically a destructor.
    auto deliver = [&](std::function<void()> call) {
        QMetaObject::invokeMethod(this, [context, hasContext, call] {
            if (!hasContext || context)
                call();
        }, Qt::QueuedConnection);
    };
    // The name is free before the callback is posted, so that a callback may start a task of
    // its own name again; the body stays waited for at the end until it has posted.
    try {
        QVariant result = work ? work() : QVariant();
        Finish(name, id);
        if (onSuccess)
            deliver([onSuccess, result] { onSuccess(result); });
    } catch (const std::exception& e) {
        Finish(name, id);
        const QString text = QString::fromStdString(e.what());
        if (onError)
            deliver([onError, text] { onError(text); });
    }
    Retired(id);
}

void AsyncTaskManager::Finish(const QString& name, quint64 id)
{
    QMutexLocker lock(&m_mutex);
    // A mark ends with the task it was set for.
    m_cancelled.remove(id);
    const auto it = m_registry.find(name);
    if (it != m_registry.end() && it->id == id) {
        m_retiring.insert(id, it->future);
        const std::function<void()> successor = std::move(it->successor);
        m_registry.erase(it);
        if (successor)
            successor();
    }
}

void AsyncTaskManager::Retired(quint64 id)
{
    QMutexLocker lock(&m_mutex);
    m_retiring.remove(id);
}

void AsyncTaskManager::CancelLocked(const QString& name)
{
    const auto it = m_registry.find(name);
    if (it != m_registry.end()) {
        m_cancelled.insert(it->id);
        it->successor = nullptr; // a start waiting for the name is cancelled with it
    }
}

void AsyncTaskManager::Cancel(const QString& name)
{
    QMutexLocker lock(&m_mutex);
    CancelLocked(name);
}

void AsyncTaskManager::CancelList(const QStringList& names)
{
    QMutexLocker lock(&m_mutex);
    for (const QString& name : names)
        CancelLocked(name);
}

void AsyncTaskManager::CancelByPrefix(const QString& prefix)
{
    QMutexLocker lock(&m_mutex);
    const QStringList names = m_registry.keys();
    for (const QString& name : names) {
        if (name.startsWith(prefix, Qt::CaseSensitive))
            CancelLocked(name);
    }
}

void AsyncTaskManager::Wait(const QString& name)
{
    // A task's successor is registered before the task's body ends: wait for it as well.
    for (quint64 last = 0;;) {
        QFuture<void> future;
        bool follows = false;
        {
            QMutexLocker lock(&m_mutex);
            const auto it = m_registry.constFind(name);
            if (it == m_registry.constEnd() || it->id == last)
                return;
            future = it->future;
            follows = bool(it->successor);
            last = it->id;
        }
        future.waitForFinished();
        if (!follows)
            return;
    }
}

void AsyncTaskManager::WaitList(const QStringList& names)
{
    for (const QString& name : names)
        Wait(name);
}

void AsyncTaskManager::WaitByPrefix(const QString& prefix)
{
    QList<QFuture<void>> futures;
    {
        QMutexLocker lock(&m_mutex);
        for (auto it = m_registry.constBegin(); it != m_registry.constEnd(); ++it) {
            if (it.key().startsWith(prefix, Qt::CaseSensitive))
                futures.append(it->future);
        }
    }
    for (QFuture<void>& f : futures)
        f.waitForFinished();
}

bool AsyncTaskManager::Contains(const QString& name) const
{
    QMutexLocker lock(&m_mutex);
    return m_registry.contains(name);
}

bool AsyncTaskManager::ContainsPrefix(const QString& prefix) const
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_registry.constBegin(); it != m_registry.constEnd(); ++it) {
        if (it.key().startsWith(prefix, Qt::CaseSensitive))
            return true;
    }
    return false;
}
