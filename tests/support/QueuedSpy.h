#pragma once
// Test-only: a signal spy whose records are kept on the thread that made it.
//
// QSignalSpy records on the thread that emits. For a signal of a worker, a pool or a library
// callback thread the test then reads the spy's list while that thread appends to it: a check
// made the moment the worker's other effects show may find its record not there yet, and
// QSignalSpy::wait() takes a record that came before the wait began as already seen. This spy
// takes the arguments on the emitting thread and appends them on its own: at once when the two
// are the same, else through its thread's event queue. A record that came early is then counted
// by the next wait on the event loop (QTRY_COMPARE, QTest::qWaitFor), whenever it came.
//
// The list is QSignalSpy's (one QVariant list per emission), so the checks read as they did;
// an argument's type needs a metatype, as it does for QSignalSpy.

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QVariant>

class QueuedSpy : public QObject, public QList<QList<QVariant>>
{
public:
    template <typename Sender, typename Signal>
    QueuedSpy(const Sender* sender, Signal signal)
    {
        // Direct: the arguments are taken while they still exist (a reference argument may not
        // outlive the emission); only the copies travel.
        connect(sender, signal, this, [this](const auto&... args) { Take(QList<QVariant>{QVariant::fromValue(args)...}); },
                Qt::DirectConnection);
    }

private:
    void Take(const QList<QVariant>& args)
    {
        if (QThread::currentThread() == thread()) {
            append(args);
            return;
        }
        // Dropped with the spy if it goes first.
        QMetaObject::invokeMethod(this, [this, args] { append(args); }, Qt::QueuedConnection);
    }
};
