// Automatic logins of 100 cloud accounts at start-up against the loopback stand-in of the cloud
// platform: the time until all are in beside the time of one account's login by the same manager,
// the longest stall of the UI thread while the account manager logs them in, and the same 100
// logins made by the account service alone (one thread per account, as the manager runs them),
// all measured in the same run. A run with failed logins is not valid (exit code 2).
//
//   bench_cloud_logins [accounts] [runs]
#include "cloud/CloudAccountDialog.h"
#include "cloud/CloudServers.h"
#include "cloud/DevSimCloud.h"
#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"

#include "BenchSpin.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSCloudAccount.h>
#include <SightCore/VMSDataCloud.h>
#include <SightCore/VMSDataTypes.h>
#include <test/DornTestStore.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

QString User(int run, int i)
{
    return QStringLiteral("bench%1-%2@sight.test").arg(run).arg(i);
}

QString Password(int i)
{
    return QStringLiteral("Bench-pass%1").arg(i);
}

// The manager's automatic logins: ms until the last ended; *stall the longest gap between two
// turns of the UI thread's 1 ms timer meanwhile.
qint64 ManagerLogins(int accounts, qint64* stall, qint64* initMs, int* failed)
{
    CloudAccountDialog dialog;
    CloudAccountManager& manager = *dialog.Manager();
    QElapsedTimer gap;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, gap.restart());
    });
    QElapsedTimer clock;
    clock.start();
    gap.start();
    tick.start();
    VMSAppEvent init(VMSAppEventType::CategoryReady);
    init.SetIds({VMSCategory::Cloud});
    manager.OnDataInitEvent(&init);
    *initMs = clock.elapsed();
    longest = std::max(longest, gap.restart());
    BenchSpin::SpinUntil([&] { return manager.RunningLogins() == 0; }, 300000);
    const qint64 all = clock.elapsed();
    tick.stop();
    *stall = longest;
    *failed = 0;
    for (int i = 0; i < manager.Model()->GetRowCount(); ++i) {
        const auto* a = VMSDataCast<IVMSDataCloud>(manager.Model()->GetRowData(i));
        if (a && a->GetStatus() != 1)
            ++*failed;
    }
    (void)accounts;
    return all;
}

// The same logins by the account service alone, one thread per account, started by a thread of
// their own; *stall the longest gap between two turns of the UI thread's 1 ms timer meanwhile,
// which is what the load of the logins themselves (and of the machine) costs the UI without
// any work of the manager.
qint64 LayerLogins(int run, int accounts, qint64* stall, int* failed)
{
    const auto config = KelRefPtr<VMSCloudConfig>::Adopt(GetCloudConfig(CloudPlatformAccount));
    std::vector<int> results(size_t(accounts), -1);
    std::atomic<int> done{0};
    QElapsedTimer gap;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, gap.restart()); });
    QElapsedTimer clock;
    clock.start();
    gap.start();
    tick.start();
    std::vector<std::thread> threads;
    threads.reserve(size_t(accounts));
    std::thread starter([&] {
        for (int i = 0; i < accounts; ++i) {
            threads.emplace_back([&, i] {
                VMSCloudAccount service;
                service.SetConfig(config.Get());
                service.SetCredentials(User(run, i), Password(i));
                int out[2] = {0, 0};
                results[size_t(i)] = service.Login(0, out);
                ++done;
            });
        }
    });
    BenchSpin::SpinUntil([&] { return done.load() == accounts; }, 300000);
    const qint64 all = clock.elapsed();
    tick.stop();
    *stall = longest;
    starter.join();
    for (std::thread& t : threads)
        t.join();
    *failed = int(std::count_if(results.begin(), results.end(), [](int rc) { return rc != 0; }));
    return all;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    CVMSApplication app(argc, argv);
    const int accounts = argc > 1 ? qMax(1, atoi(argv[1])) : 100;
    const int runs = argc > 2 ? qMax(1, atoi(argv[2])) : 2;

    QTemporaryDir dir;
    DevSimCloud cloud{DevSimCloudOptions()};
    if (!dir.isValid() || !cloud.Start(0, 0)) {
        std::fprintf(stderr, "no cloud stand-in\n");
        return 1;
    }
    const QString ca = dir.filePath(QStringLiteral("ca.pem"));
    QFile file(ca);
    if (!file.open(QIODevice::WriteOnly) || file.write(cloud.CertificatePem()) <= 0)
        return 1;
    file.close();
    VMSCloudAccount::SetCaFile(ca);
    VMSCloudAccount::SetTimeoutMs(60000);

    std::printf("cloud automatic logins: %d accounts, %d runs, each beside one login\n", accounts, runs);
    // A store of its own with count accounts of the platform (user names of the given run), its
    // platform settings pointed at the stand-in; false when it cannot be made.
    auto fill = [&cloud](DornTestStore& store, int run, int count) {
        if (!store.ok())
            return false;
        CVMSApplication::GetInstance()->SetServerHandle(store.h);
        auto configs = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornGetVMSObjectAll(store.h, VMSType::CloudConfig, configs.Get());
        for (int i = 0; i < configs->GetCount(); ++i) {
            auto* config = VMSDataCast<VMSCloudConfig>(configs->GetDataByIndex(i));
            config->SetScheme(QStringLiteral("https"));
            config->SetPort(cloud.Port(config->GetType()));
            DornUpdateData(store.h, VMSCategory::Cloud, config);
        }
        for (int i = 0; i < count; ++i) {
            cloud.AddAccount(2, User(run, i), Password(i));
            auto a = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
            a->SetUser(User(run, i));
            a->SetPwd(Password(i));
            a->SetType(2);
            a->SetEnabled(true);
            a->SetAutoLogin(true);
            a->SetSavePassword(true);
            if (DornCreateData(store.h, VMSCategory::Cloud, a.Get()) != 0)
                return false;
        }
        return true;
    };
    bool valid = true;
    for (int run = 0; run < runs; ++run) {
        // The baseline: one account logged in by the same manager, in the same run.
        qint64 oneMs = 0;
        int oneFailed = 0;
        {
            DornTestStore single("cloud-bench-only1");
            if (!fill(single, 1000 + run, 1)) {
                std::fprintf(stderr, "no store\n");
                return 1;
            }
            qint64 oneStall = 0, oneInit = 0;
            oneMs = ManagerLogins(1, &oneStall, &oneInit, &oneFailed);
            CVMSApplication::GetInstance()->SetServerHandle(nullptr);
        }
        DornTestStore store("cloud-bench-only1");
        if (!fill(store, run, accounts)) {
            std::fprintf(stderr, "no store\n");
            return 1;
        }
        qint64 stall = 0, initMs = 0, layerStall = 0;
        int managerFailed = 0, layerFailed = 0;
        const qint64 manager = ManagerLogins(accounts, &stall, &initMs, &managerFailed);
        const qint64 layer = LayerLogins(run, accounts, &layerStall, &layerFailed);
        std::printf("run %d: %d logins in %lld ms, one login in %lld ms (%.1f logins' time); %lld ms by the service"
                    " alone, ratio %.2f; longest UI stall %lld ms (service alone: %lld ms; start of the logins %lld ms);"
                    " failed %d / %d\n",
                    run + 1, accounts, static_cast<long long>(manager), static_cast<long long>(oneMs),
                    oneMs > 0 ? double(manager) / double(oneMs) : 0.0, static_cast<long long>(layer),
                    layer > 0 ? double(manager) / double(layer) : 0.0, static_cast<long long>(stall),
                    static_cast<long long>(layerStall), static_cast<long long>(initMs), managerFailed, layerFailed);
        if (managerFailed || layerFailed || oneFailed)
            valid = false;
        CVMSApplication::GetInstance()->SetServerHandle(nullptr);
    }
    if (!valid) {
        std::printf("run not valid: some logins failed\n");
        return 2;
    }
    return 0;
}
