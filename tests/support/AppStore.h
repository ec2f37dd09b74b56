#pragma once
// A test store that the client application uses as its server, logged in as its user; on its end
// the store's work is waited for and the application lets go of it.

#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QtTest>

struct AppStore : DornTestStore
{
    explicit AppStore(const char* phrase) : DornTestStore(phrase)
    {
        CVMSApplication::GetInstance()->SetServerHandle(h);
        if (user)
            CVMSApplication::GetInstance()->SetCurrentUser(user.Get());
    }
    ~AppStore()
    {
        if (h) {
            DornTest::WaitIdle(h, 5000);
            DornAttachServer(h, nullptr);
        }
        QTest::qWait(20);
        CVMSApplication::GetInstance()->SetServerHandle(nullptr);
        CVMSApplication::GetInstance()->SetCurrentUser(nullptr);
    }
};
