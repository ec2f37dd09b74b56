#include "smart/face/FaceWork.h"

#include <KelNetSDK/KelFaceSearch.h>

#include <QPointer>

#include <atomic>

namespace {
std::atomic<int> g_running{0};
} // namespace

namespace FaceWork {

QThreadPool* Pool()
{
    // At exit the pool waits for the exchanges still running: each is bounded by its time-out.
    static QThreadPool pool;
    static const bool once = [] {
        pool.setMaxThreadCount(4);
        return true;
    }();
    Q_UNUSED(once);
    return &pool;
}

int Running()
{
    return g_running.load();
}

void Started()
{
    ++g_running;
}

void Ended()
{
    --g_running;
}

void RunSerial(QWidget* page, QThreadPool* worker, int* pending, std::function<int()> work,
               std::function<void(int)> done)
{
    ++*pending;
    page->setEnabled(false);
    QPointer<QWidget> self(page);
    worker->start([self, pending, work = std::move(work), done = std::move(done)] {
        const int ret = work();
        QMetaObject::invokeMethod(self.data(), [self, pending, done, ret] {
            if (!self)
                return;
            if (--*pending == 0)
                self->setEnabled(true);
            done(ret);
        }, Qt::QueuedConnection);
    });
}

} // namespace FaceWork

FaceSearchSession::~FaceSearchSession()
{
    if (m_handle)
        KelFaceSearchDelete(m_handle);
}

int FaceSearchSession::Open(const QByteArray& url)
{
    if (m_handle)
        return 0;
    void* handle = nullptr;
    const int rc = KelFaceSearchCreate(&handle, url.constData());
    if (rc != 0)
        return rc;
    m_handle = handle;
    return 0;
}
