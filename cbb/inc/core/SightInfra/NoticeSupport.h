#pragma once

// What the toolkit's notifiers share: the record of what they were asked to show, readable from
// any thread, the hop to the thread that owns their windows, and the windows' own end.

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace INFRA {

template <class Notice>
class NoticeLog
{
public:
    void Add(const Notice& notice)
    {
        QMutexLocker lock(&m_mutex);
        m_last = notice;
        ++m_count;
    }
    Notice Last() const
    {
        QMutexLocker lock(&m_mutex);
        return m_last;
    }
    int Count() const
    {
        QMutexLocker lock(&m_mutex);
        return m_count;
    }
    void Reset()
    {
        QMutexLocker lock(&m_mutex);
        m_last = Notice();
        m_count = 0;
    }

private:
    mutable QMutex m_mutex;
    Notice m_last;
    int m_count = 0;
};

// Runs show on owner's thread: at once when called there, else queued. Without an application
// there is nothing to show on.
template <class Show>
void ShowOnOwnerThread(QObject* owner, Show&& show)
{
    if (!QCoreApplication::instance())
        return;
    if (QThread::currentThread() == owner->thread())
        show();
    else
        QMetaObject::invokeMethod(owner, std::forward<Show>(show), Qt::QueuedConnection);
}

// A notice window hides and goes after ms milliseconds.
inline void CloseNoticeAfter(QWidget* window, int ms)
{
    QTimer::singleShot(ms, window, [window] {
        window->hide();
        window->deleteLater();
    });
}

} // namespace INFRA
