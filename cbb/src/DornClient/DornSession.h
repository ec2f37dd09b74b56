#pragma once
// The checks every public call of the client library starts with.

#include "DornFailPoint.h"
#include "DornServer.h"

#include <mutex>

// Writes the log records that the store queued during a call, after the call has let go of the
// handle lock (declared before the lock, so destroyed after it).
void DornFlushStoreLogs(DornServer* h);
struct DornLogFlush
{
    explicit DornLogFlush(DornServer* h) : server(h) {}
    ~DornLogFlush() { DornFlushStoreLogs(server); }
    DornLogFlush(const DornLogFlush&) = delete;
    DornLogFlush& operator=(const DornLogFlush&) = delete;
    DornServer* server;
};

// Test entry: a failure injected for this call returns at once.
#define DORN_FAIL_POINT(failValue)                 \
    do {                                           \
        int injected_ = 0;                         \
        if (DornTakeFailure(__func__, &injected_)) \
            return failValue;                      \
    } while (0)

#define DORN_FAIL_RESULT() DORN_FAIL_POINT(injected_)

// Handle check, lock and login check of every call that needs a session.
#define DORN_SESSION(h)                                  \
    if (!(h))                                            \
        return DornResult::NoHandle;                     \
    DornLogFlush logFlush_(h);                           \
    std::unique_lock<std::mutex> locker((h)->mutex);     \
    if (!(h)->LoggedIn())                                \
        return DornResult::NotLoggedIn

// Copies the stored object of a type into out (which must be of that type): Ok, BadArgument or
// NotFound. The typed single-object reads (cruise tasks and plans, maps) share it.
inline int DornCopyStored(DornServer* h, int type, unsigned id, IVMSData* out)
{
    if (!out || out->GetObjectID() != type)
        return DornResult::BadArgument;
    auto stored = KelRefPtr<IVMSData>::Adopt(h->GetObject(type, id));
    return stored && out->Copy(stored.Get()) == 0 ? int(DornResult::Ok) : int(DornResult::NotFound);
}
