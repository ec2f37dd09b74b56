#pragma once
// The checks every public call of the client library starts with.

#include "DornFailPoint.h"
#include "DornServer.h"

#include <mutex>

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
    std::unique_lock<std::mutex> locker((h)->mutex);     \
    if (!(h)->LoggedIn())                                \
        return DornResult::NotLoggedIn
