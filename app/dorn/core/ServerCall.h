#pragma once

// A page's or a dialog's call to the server, off the UI thread: the work holds only what it needs
// (the handle, copies), never the page; its answer comes back on the UI thread to done, which
// runs only while the page exists. A page gone while the server takes its time is gone at once:
// the work ends on its own (the connection's heartbeat bounds it) and its answer is dropped.
// pending counts the calls of the page not yet answered (it shows that it waits meanwhile).

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent>

#include <functional>

namespace ServerCall {

// One thread for the pages' calls: they reach the server in the order they were made (a save,
// then the read that shows it).
QThreadPool* Pool();

template <class R>
void Run(QObject* page, int* pending, std::function<R()> work, std::function<void(const R&)> done)
{
    ++*pending;
    auto* watcher = new QFutureWatcher<R>(page);
    QObject::connect(watcher, &QFutureWatcher<R>::finished, page, [watcher, pending, done = std::move(done)] {
        --*pending;
        const R result = watcher->result();
        watcher->deleteLater();
        done(result);
    });
    watcher->setFuture(QtConcurrent::run(Pool(), std::move(work)));
}

} // namespace ServerCall
