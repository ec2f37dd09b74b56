#include "ServerCall.h"

#include <SightInfra/EndingPool.h>

namespace {

// At the program's end, before Qt goes, calls still under way end (bounded by the heartbeat).
INFRA::EndingPool g_pool(1);

} // namespace

namespace ServerCall {

QThreadPool* Pool()
{
    return g_pool.Get();
}

} // namespace ServerCall
