#pragma once

// Device exchanges of the face dialogs, off the UI thread. A dialog hands Run a work that holds
// only what it needs (copies, shared blocks), never the dialog; the work's answer comes back on
// the UI thread to done, which runs only while context still exists. A dialog closed while a
// device takes its time is gone at once: the work ends on its own (its time-outs bound it) and
// its answer is dropped.

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QWidget>
#include <QtConcurrent>

#include <functional>
#include <memory>
#include <mutex>

namespace FaceWork {

// The threads the exchanges run on (a device that stops answering holds one of them until its
// time-out, not the toolkit's shared pool).
QThreadPool* Pool();
// Exchanges started and not yet answered (tests wait for none before their store goes).
int Running();

void Started();
void Ended();

template <class R>
void Run(QObject* context, std::function<R()> work, std::function<void(const R&)> done)
{
    Started();
    auto* watcher = new QFutureWatcher<R>(context);
    QObject::connect(watcher, &QFutureWatcher<R>::finished, context, [watcher, done = std::move(done)] {
        const R result = watcher->result();
        watcher->deleteLater();
        done(result);
    });
    watcher->setFuture(QtConcurrent::run(Pool(), [work = std::move(work)] {
        struct End
        {
            ~End() { Ended(); }
        } end;
        return work();
    }));
}

// A page's exchange on its own serial worker: the page is off while any of its exchanges waits,
// and done gets the work's answer on the UI thread only while the page exists (a page waits for
// its worker when it goes). pending is the page's count of waiting exchanges.
void RunSerial(QWidget* page, QThreadPool* worker, int* pending, std::function<int()> work,
               std::function<void(int)> done);

} // namespace FaceWork

// A face-search connection shared by a dialog and the exchanges it started: used by one thread
// at a time, closed when the last of them lets it go.
class FaceSearchSession
{
public:
    FaceSearchSession() = default;
    ~FaceSearchSession();
    FaceSearchSession(const FaceSearchSession&) = delete;
    FaceSearchSession& operator=(const FaceSearchSession&) = delete;

    // Opens the connection on the first call (0 or the code of the open); the lock is held by the
    // caller of Handle's users.
    int Open(const QByteArray& url);
    void* Handle() const { return m_handle; }
    std::mutex& Lock() { return m_lock; }

private:
    std::mutex m_lock;
    void* m_handle = nullptr;
};

using FaceSearchSessionPtr = std::shared_ptr<FaceSearchSession>;
