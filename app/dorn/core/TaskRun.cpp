/*
 * Debounces requests with a polling timer: Trigger restarts the quiet time, OnTimer checks it.
 */
#include "core/TaskRun.h"

#include <QTimer>

TaskRun::TaskRun(QObject* parent) : QObject(parent), m_timer(new QTimer(this)), m_quiet(QuietMs)
{
    m_timer->setInterval(PollMs);
    connect(m_timer, &QTimer::timeout, this, &TaskRun::OnTimer);
}

void TaskRun::Trigger()
{
    if (!m_timer->isActive())
        m_timer->start();
    // Triggers at 0 and 320 ms: quiet ends at 820, so the tick at 900 emits.
    m_quiet.Update();
}

bool TaskRun::IsPending() const
{
    return m_timer->isActive();
}

void TaskRun::OnTimer()
{
    if (!m_quiet.IsExpired())
        return;
    // Stopped before the signal, so a Trigger from a connected slot begins a new wait.
    m_timer->stop();
    emit SignalDoTask();
}
