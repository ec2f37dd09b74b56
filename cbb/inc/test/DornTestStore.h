#pragma once
// Test-only: an embedded store in a temporary folder whose first account, "admin", is logged in.
// Product code never uses it.
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/IVMSList.h>
#include <PellEvent/PellEvent.h>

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

// Every stored log record of one module (any module for -1), oldest first; null when the
// search fails.
inline KelRefPtr<IVMSList> DornTestLogs(DORN_HANDLE h, int module = -1)
{
    auto cmd = KelRefPtr<IVMSCmdLOG>::Adopt(IVMSCmdLOG::CreateObject());
    cmd->GetValue().operation = 1;
    cmd->GetValue().start.FromQDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC));
    cmd->GetValue().end.FromQDateTime(QDateTime(QDate(2063, 12, 31), QTime(23, 59, 59), Qt::UTC));
    cmd->GetValue().logTypeMask = 3;
    auto all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    if (DornSearchLog(h, cmd.Get(), all.Get()) != DornResult::Ok)
        return nullptr;
    auto kept = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (int i = 0; i < all->GetCount(); ++i) {
        auto* log = static_cast<IVMSDataLOG*>(all->GetDataByIndex(i));
        if (module < 0 || log->GetValue().module == module)
            kept->Add(log);
    }
    return kept;
}
