/*
 * Runs a worker loop around the subclass's Tick and keeps a queue of events for the subclasses.
 * Enqueue and ReplaceQueue take one reference per queued event; TakeEvent and TakeAll pass it on
 * to the caller, while ClearQueue releases it. The queue is guarded by m_queueMutex, so events may
 * arrive from other threads while the worker takes them.
 */
#include "eventcenter/VMSLinkAgeSVCImpl.h"

#include <PellEvent/PellEvent.h>

#include <QThread>

VMSLinkAgeSVCImpl::VMSLinkAgeSVCImpl(QObject* parent, bool startThread)
    : IVMSLinkAgeSVC(parent), CKelThread(nullptr, 0, 30)
{
    if (startThread)
        ThreadStart();
}

VMSLinkAgeSVCImpl::~VMSLinkAgeSVCImpl()
{
    ThreadStop();
    QMutexLocker lock(&m_queueMutex);
    ClearQueue();
}

int VMSLinkAgeSVCImpl::Stop()
{
    ThreadStop();
    return 0;
}

int VMSLinkAgeSVCImpl::Run()
{
    while (!IsStopRequested()) {
        CKelMessageT* message = KelGetMessage(100);
        if (message && message->Command == KEL_MSG_QUIT)
            break;
        Tick();
        // A stop that came during Tick skips the last sleep.
        if (IsStopRequested())
            break;
        QThread::msleep(100);
    }
    return 0;
}

bool VMSLinkAgeSVCImpl::Enqueue(IVMSEvent* event, bool preempt, bool front)
{
    if (!event)
        return false;
    QMutexLocker lock(&m_queueMutex);
    // This is the queue's own reference, given back below if the event is found already queued.
    event->AddRef();
    if (front) {
        m_queue.prepend(event);
        return true;
    }
    if (m_queue.isEmpty()) {
        m_queue.append(event);
        return true;
    }
    // Priorities are compared as unsigned bytes, so -1 ranks as 255.
    const quint8 headPriority = quint8(m_queue.first()->GetPriority());
    const quint8 priority = quint8(event->GetPriority());
    if (preempt && priority > headPriority) {
        StopCurrent();
        ClearQueue();
        m_queue.append(event);
        return true;
    }
    int at = 0;
    for (; at < m_queue.size(); ++at) {
        if (m_queue.at(at) == event) {
            event->Release();
            return false;
        }
        if (priority >= headPriority)
            break;
    }
    m_queue.insert(at, event);
    // The 64th event pushes out the tail, which leaves 63.
    if (m_queue.size() >= QueueLimit)
        m_queue.takeLast()->Release();
    return true;
}

IVMSEvent* VMSLinkAgeSVCImpl::TakeEvent(int index)
{
    QMutexLocker lock(&m_queueMutex);
    if (index < 0 || index >= m_queue.size())
        return nullptr;
    return m_queue.takeAt(index);
}

int VMSLinkAgeSVCImpl::QueueLength() const
{
    QMutexLocker lock(&m_queueMutex);
    return m_queue.size();
}

int VMSLinkAgeSVCImpl::TakeAll(QList<IVMSEvent*>& list)
{
    QMutexLocker lock(&m_queueMutex);
    // Queued events go in front and their references move to the caller: queue a, b and list c
    // give a, b, c and the result 3.
    list = m_queue + list;
    m_queue.clear();
    return list.size();
}

bool VMSLinkAgeSVCImpl::ReplaceQueue(IVMSEvent* event)
{
    QMutexLocker lock(&m_queueMutex);
    // The old events are released before the new reference is taken, so the caller must hold its
    // own, in case this same event was queued.
    ClearQueue();
    if (event) {
        event->AddRef();
        m_queue.append(event);
    }
    return true;
}

QList<IVMSEvent*> VMSLinkAgeSVCImpl::QueuedEvents() const
{
    QMutexLocker lock(&m_queueMutex);
    return m_queue;
}

void VMSLinkAgeSVCImpl::ClearQueue()
{
    for (IVMSEvent* event : qAsConst(m_queue))
        event->Release();
    m_queue.clear();
}
