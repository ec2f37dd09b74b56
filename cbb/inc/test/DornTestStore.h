#pragma once
// Test-only: a management server started in this process on a port the system chooses, with
// its store in a temporary folder, and a client handle connected to it whose first account,
// "admin", is logged in. Product code never uses it.
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <PellServer/PellServer.h>
#include <test/PellServerTest.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/IVMSList.h>
#include <PellEvent/PellEvent.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

struct DornTestStore
{
    // file: where the store lives in the temporary folder (its folder is the server's data
    // folder; the server names the store itself, so path is the file the server opened).
    explicit DornTestStore(const char* password = "store-test-only1", const char* file = "store/dorn.db")
    {
#ifdef DORN_TEST_STORE_FILE
        // The layer's own benchmarks measure the store in this process, without a connection.
        path = dir.filePath(QString::fromLatin1(file)).toUtf8();
        rc = DornCreateServer(path.constData(), &h);
        if (rc == DornResult::Ok)
            rc = DornCreateFirstAdmin(h, password);
        if (rc == DornResult::Ok)
            rc = DornUserLogin(h, "admin", password, user.Out());
#else
        const QString folder = QFileInfo(dir.filePath(QString::fromLatin1(file))).absolutePath();
        path = QDir(folder).filePath(QStringLiteral("dorn.db")).toUtf8();
        PellInitialize();
        PellSetDataFolder(folder.toUtf8().constData());
        PellSetDefaultPassword("");
        server = PellCreateServer(0);
        if (!server || PellStartServer(server) < 0)
            return;
        address = "127.0.0.1:" + QByteArray::number(PellServerPort(server));
        rc = DornCreateServer(address.constData(), &h);
        if (rc == DornResult::Ok)
            rc = DornCreateFirstAdmin(h, password);
        if (rc == DornResult::Ok)
            rc = DornUserLogin(h, "admin", password, user.Out());
#endif
    }
    ~DornTestStore()
    {
        user.Reset();
        if (h)
            DornDeleteServer(h);
#ifndef DORN_TEST_STORE_FILE
        if (server) {
            PellStopServer(server);
            PellReleaseServer(server);
        }
#endif
    }
    DornTestStore(const DornTestStore&) = delete;
    DornTestStore& operator=(const DornTestStore&) = delete;

    bool ok() const { return rc == DornResult::Ok && h; }

    // The devices the store holds at most, and an event server serves: settings of the server
    // (a client cannot change them), or of the handle of a store in this process. 0 on success.
    int SetDeviceLimit(int devices)
    {
        deviceLimit = devices;
        return ApplyLimits();
    }
    int SetEventServerDeviceLimit(int devices)
    {
        eventServerDeviceLimit = devices;
        return ApplyLimits();
    }

    QTemporaryDir dir;
    QByteArray path;
    QByteArray address; // "127.0.0.1:<port>" of the server, for further client handles
    PELL_HANDLE server = nullptr;
    DORN_HANDLE h = nullptr;
    KelRefPtr<IVMSDataUSR> user;
    int rc = DornResult::Failed;

private:
    int ApplyLimits()
    {
#ifdef DORN_TEST_STORE_FILE
        return DornSetDeviceLimit(h, deviceLimit) == 0 && DornSetEventServerDeviceLimit(h, eventServerDeviceLimit) == 0 ? 0 : -1;
#else
        return PellTestSetDeviceLimits(server, deviceLimit, eventServerDeviceLimit);
#endif
    }
    int deviceLimit = DornDefaultDeviceLimit;
    int eventServerDeviceLimit = 65535;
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
