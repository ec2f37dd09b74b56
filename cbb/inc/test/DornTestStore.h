#pragma once
// Test-only: an embedded store in a temporary folder whose first account, "admin", is logged in.
// Product code never uses it.
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>

#include <QByteArray>
#include <QTemporaryDir>

struct DornTestStore
{
    explicit DornTestStore(const char* password = "store-test-only1", const char* file = "store/dorn.db")
    {
        path = dir.filePath(QString::fromLatin1(file)).toUtf8();
        rc = DornCreateServer(path.constData(), &h);
        if (rc == DornResult::Ok)
            rc = DornCreateFirstAdmin(h, password);
        if (rc == DornResult::Ok)
            rc = DornUserLogin(h, "admin", password, user.Out());
    }
    ~DornTestStore()
    {
        user.Reset();
        if (h)
            DornDeleteServer(h);
    }
    DornTestStore(const DornTestStore&) = delete;
    DornTestStore& operator=(const DornTestStore&) = delete;

    bool ok() const { return rc == DornResult::Ok && h; }

    QTemporaryDir dir;
    QByteArray path;
    DORN_HANDLE h = nullptr;
    KelRefPtr<IVMSDataUSR> user;
    int rc = DornResult::Failed;
};
