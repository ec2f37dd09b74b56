#pragma once
// What the cloud tests share around the stand-in platform: the client trusting its certificate,
// the simulator's relay asking it about tokens and shares, and a store's platform configurations
// pointed at it.

#include "cloud/DevSimCloud.h"

#include <DeviceSimulator.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSCloudAccount.h>
#include <SightCore/VMSDataCloud.h>
#include <SightCore/VMSDataTypes.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>

#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

namespace CloudTest {

// Writes the platform's certificate to path and has the client trust it (and wait timeoutMs for
// the platform when that is above 0); false when the file cannot be written.
inline bool TrustPlatform(const DevSimCloud& cloud, const QString& path, int timeoutMs = 0)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(cloud.CertificatePem()) < 0)
        return false;
    file.close();
    VMSCloudAccount::SetCaFile(path);
    if (timeoutMs > 0)
        VMSCloudAccount::SetTimeoutMs(timeoutMs);
    return true;
}

// The simulator's relay lets accounts in to their devices with the tokens of their logins, as the
// simulator program does; with endSessions, a share that ends also ends the receiver's sessions.
inline void HookRelay(DevSimCloud* platform, bool endSessions = false)
{
    DeviceWorldTest::Simulator()->SetCloudCheck(
        [platform](const QString& u, const QString& id, const std::function<bool(const QByteArray&)>& matches,
                   QByteArray* token) { return platform->RelayCheck(u, id, matches, token); });
    if (endSessions)
        platform->SetShareEnded([](const QString& cloudId, const QString& receiver) {
            DeviceWorldTest::Simulator()->EndCloudSessions(cloudId, receiver);
        });
}

// The relay asks no platform any more, and the device link goes back to its 5 s pace.
inline void UnhookRelay()
{
    DornTest::SetDeviceRecheckInterval(5000);
    DeviceWorldTest::Simulator()->SetCloudCheck(nullptr);
}

// Leaves the simulator as a test found it when it goes, also when a check fails: the relay
// unhooked and the world devices of the test (address, port) removed.
class RelayScope
{
public:
    explicit RelayScope(QList<QPair<QString, int>> devices) : m_devices(std::move(devices)) {}
    explicit RelayScope(const QList<KelWorldDevice>& devices)
    {
        for (const KelWorldDevice& d : devices)
            m_devices.append({d.address, d.port});
    }
    ~RelayScope()
    {
        UnhookRelay();
        for (const auto& d : m_devices)
            DeviceWorldTest::RemoveDevice(d.first, d.second);
    }
    RelayScope(const RelayScope&) = delete;
    RelayScope& operator=(const RelayScope&) = delete;

private:
    QList<QPair<QString, int>> m_devices;
};

// A stored account of platform 2, enabled and with its password saved (the device link logs in
// with it); null when the store refuses it.
inline KelRefPtr<IVMSDataCloud> StoreAccount(DORN_HANDLE h, const QString& user, const QString& password)
{
    auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
    account->SetUser(user);
    account->SetPwd(password);
    account->SetType(2);
    account->SetEnabled(true);
    account->SetSavePassword(true);
    if (DornCreateData(h, VMSCategory::Cloud, account.Get()) != 0)
        return {};
    return account;
}

// Points every platform configuration of the store at the platform over https; 0, or the code of
// the first update that failed.
inline int PointStoreAt(DORN_HANDLE h, const DevSimCloud& cloud)
{
    auto configs = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVMSObjectAll(h, VMSType::CloudConfig, configs.Get());
    for (int i = 0; i < configs->GetCount(); ++i) {
        auto* config = VMSDataCast<VMSCloudConfig>(configs->GetDataByIndex(i));
        config->SetScheme(QStringLiteral("https"));
        config->SetPort(cloud.Port(config->GetType()));
        if (const int rc = DornUpdateData(h, VMSCategory::Cloud, config))
            return rc;
    }
    return 0;
}

} // namespace CloudTest
