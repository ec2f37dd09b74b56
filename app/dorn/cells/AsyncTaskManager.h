#pragma once

// Named background tasks of the video cells and their bars: the engine's blocking calls run on
// the manager's own thread pool under a name, at most one task of a name at a time, and results come
// back on the UI thread.
//
// Two rules beyond the obvious ones:
// - A cancel mark belongs to the task that was registered when it was set. It stops that task
//   (when it has not started its work yet) and is dropped when that task ends, so it can never
//   swallow a later task of the same name. A name whose task is cancelled takes a new task: at
//   once when the cancelled one never started its work, else as soon as that work ends.
// - A task may name a context object (one of the UI thread, like the manager). Its callbacks are
//   dropped when the context is gone by the time they would run, so an owner that is destroyed
//   while its task runs never sees a callback afterwards. Owners that pass pointers to themselves into the work still
//   cancel and wait for their tasks in their destructors.

#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class AsyncTaskManager : public QObject
{
    Q_OBJECT
public:
    using Work = std::function<QVariant()>;
    using SuccessFn = std::function<void(const QVariant&)>;
    using ErrorFn = std::function<void(const QString&)>;

    static AsyncTaskManager* Instance();
    ~AsyncTaskManager() override;

    // Starts the task unless a task of that name is registered and not cancelled; a refused
    // task is dropped silently (its callbacks never run). A task of a cancelled name replaces
    // the cancelled one, or follows it when that one is already at work (the latest start
    // wins). context: the owner whose end drops the callbacks.
    void Run(const QString& name, Work work, SuccessFn onSuccess = {}, ErrorFn onError = {},
             QObject* context = nullptr);
    // The same under a fresh unique name, which is returned so that its owner can wait for it.
    QString RunAnonymous(Work work, SuccessFn onSuccess = {}, ErrorFn onError = {}, QObject* context = nullptr);

    void Cancel(const QString& name);
    void CancelList(const QStringList& names);
    void CancelByPrefix(const QString& prefix);

    // Blocks until the task registered under the name has ended; at once when there is none.
    // Never called from a pool task on itself.
    void Wait(const QString& name);
    void WaitList(const QStringList& names);
    void WaitByPrefix(const QString& prefix);

    bool Contains(const QString& name) const;
    // A task whose name begins so is registered (started and not yet ended).
    bool ContainsPrefix(const QString& prefix) const;

    // The pool the tasks run on (a test narrows it to hold tasks queued).
    QThreadPool* Pool() { return &m_pool; }

private:
    AsyncTaskManager();

    struct Entry
    {
        QFuture<void> future;
        quint64 id = 0;
        bool started = false; // past its cancel check, in its work
        // Started under the name when this (cancelled) task ends.
        std::function<void()> successor;
    };
    // Starts a task under the name; the lock is held.
    void StartLocked(const QString& name, const Work& work, const SuccessFn& onSuccess, const ErrorFn& onError,
                     const QPointer<QObject>& context, bool hasContext);
    void Body(const QString& name, quint64 id, const Work& work, const SuccessFn& onSuccess,
              const ErrorFn& onError, const QPointer<QObject>& context, bool hasContext);
    // The task's work has ended: its name is free (the body is kept among the retiring ones).
    void Finish(const QString& name, quint64 id);
    // The body has posted its callbacks and returns.
    void Retired(quint64 id);
    void CancelLocked(const QString& name);
    // Waits for every registered task (outside the lock: their last step takes it).
    void WaitAll();
    // At the application's end: the tasks end, and their undelivered callbacks are dropped.
    static void EndTasks();

    mutable QMutex m_mutex;
    QHash<QString, Entry> m_registry;
    // id -> body of a task whose work has ended and whose callbacks are being posted
    QHash<quint64, QFuture<void>> m_retiring;
    // ids of the tasks a cancel mark was set for
    QSet<quint64> m_cancelled;
    quint64 m_nextId = 1;
    // The tasks wait on devices and the network, not on the processor: a wall of cells opens
    // side by side rather than a core's worth at a time. Destroyed after the destructor waited.
    QThreadPool m_pool;
};
