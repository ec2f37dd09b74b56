#pragma once

#include "eventcenter/IVMSLinkAgeSVC.h"

#include <KelBase/CKelThread.h>

#include <QList>
#include <QMutex>

// Base of the linkage services: a worker thread (wait up to 100 ms for a message, Tick, sleep
// 100 ms) and a queue of events ordered by priority value, at most 63 after an ordinary
// insertion. The larger priority value goes first, as the services have always ranked them.
class VMSLinkAgeSVCImpl : public IVMSLinkAgeSVC, public CKelThread
{
    Q_OBJECT
public:
    static constexpr int QueueLimit = 64;

    // A service starts the worker (ThreadStart) at the end of its own constructor and stops it
    // first in its destructor, so the worker never calls Tick on a half-made or half-gone object.
    explicit VMSLinkAgeSVCImpl(QObject* parent = nullptr, bool startThread = false);
    ~VMSLinkAgeSVCImpl() override;

    int Stop() override;
    int Handle(IVMSEvent*, int, bool) override { return 0; }

    // True when the event was taken (one reference of its own); false for null or an event
    // object found already queued.
    bool Enqueue(IVMSEvent* event, bool preempt, bool front);
    // The queued event at index with its reference, removed from the queue; null out of range.
    IVMSEvent* TakeEvent(int index);
    int QueueLength() const;
    // Moves every queued event to the front of list; the list's new length.
    int TakeAll(QList<IVMSEvent*>& list);
    bool ReplaceQueue(IVMSEvent* event);
    // The queued events in order (borrowed; for the status view and tests).
    QList<IVMSEvent*> QueuedEvents() const;

protected:
    int Run() override;
    // Caller holds m_queueMutex.
    void ClearQueue();

    mutable QMutex m_queueMutex;
    QList<IVMSEvent*> m_queue;
};
