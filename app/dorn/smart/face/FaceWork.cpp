#include "smart/face/FaceWork.h"

#include <KelNetSDK/KelFaceSearch.h>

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
