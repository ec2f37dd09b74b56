// A device that keeps its connections but stops answering (a hung or stopped device process):
// the device link reports it offline soon after its heartbeat goes unanswered, and online again
// soon after it answers again.
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelDevice.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTestStore.h>

#include "support/FreezingRelay.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The bounds below follow from these three figures: going offline may take 500 + 6000 + 3000 =
// 9500 ms, coming back 500 + 3000 = 3500 ms. Changing one figure moves both checks.
constexpr int HeartbeatMs = 500;
// Longer than the heartbeat, so that a second time-out spent on a login shows in the figure.
constexpr int TimeoutMs = 6000;
// What a loaded machine may add to a figure.
constexpr int SlackMs = 3000;

} // namespace

class TestDeviceLinkSilence : public QObject
{
    Q_OBJECT

private slots:
    void silentDeviceGoesOfflineAndComesBack();
    void devicesOfOneHostGoOfflineEachInTime_data();
    void devicesOfOneHostGoOfflineEachInTime();
};

void TestDeviceLinkSilence::silentDeviceGoesOfflineAndComesBack()
{
    KelWorldDevice cam;
    cam.name = QStringLiteral("Silent cam");
    cam.password = QStringLiteral("silent-pass1");
    cam.lockAfter = 0;
    cam.channels.append(KelWorldChannel{QStringLiteral("ch1"), {}, false});
    QCOMPARE(DeviceWorldTest::AddDevice(cam), 0);
    // After the simulator started: it points the settings at itself.
    KelDeviceNetSettings net = KelDeviceGetNetSettings();
    net.heartbeatMs = HeartbeatMs;
    net.connectTimeoutMs = TimeoutMs;
    KelDeviceSetNetSettings(net);
    // The relay stands between the link and the simulated device, and the stored device gets the
    // relay's port, not cam.port. Freezing the relay therefore silences the device while the
    // simulator itself keeps running.
    FreezingRelay relay(cam.port);
    QVERIFY(relay.Listen());

    DornTestStore store;
    QVERIFY(store.ok());
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(cam.name);
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    dev->SetIPPort(relay.Port());
    dev->SetUser(cam.user);
    dev->SetPwd(cam.password);
    dev->SetProtocal(QStringLiteral("vesk"));
    dev->SetEnabled(true);
    QCOMPARE(DornCreateData(store.h, VMSCategory::Device, dev.Get()), 0);
    const unsigned id = dev->GetID();
    QVERIFY(id != 0);

    // Reads the state afresh from the store at every poll. A failed read gives -1, which matches
    // neither awaited value, so an error cannot pass as offline.
    auto online = [&] {
        auto stored = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        return DornGetDev(store.h, id, stored.Get()) == 0 ? stored->IsOnline() : -1;
    };
    QTRY_COMPARE_WITH_TIMEOUT(online(), 1, 30000);
    // A few heartbeats on the open session first.
    QTest::qWait(3 * HeartbeatMs);
    QCOMPARE(online(), 1);

    relay.SetFrozen(true);
    QElapsedTimer silent;
    silent.start();
    // The 60 seconds are just the ceiling of the wait. The requirement is checked on the measured
    // time below, so a late answer fails with its figure instead of a bare time-out.
    QTRY_COMPARE_WITH_TIMEOUT(online(), 0, 60000);
    const qint64 offlineMs = silent.elapsed();
    QVERIFY2(offlineMs <= HeartbeatMs + TimeoutMs + SlackMs, qPrintable(QStringLiteral("offline after %1 ms").arg(offlineMs)));

    // Silent for a while longer: the link keeps trying.
    QTest::qWait(4 * HeartbeatMs);
    QCOMPARE(online(), 0);

    relay.SetFrozen(false);
    QElapsedTimer answering;
    answering.start();
    QTRY_COMPARE_WITH_TIMEOUT(online(), 1, 60000);
    const qint64 onlineMs = answering.elapsed();
    // The bound of 3500 ms is shorter than the 6000 ms time-out. A link that first sat out a whole
    // time-out on an attempt begun during the silence would miss it.
    QVERIFY2(onlineMs <= HeartbeatMs + SlackMs, qPrintable(QStringLiteral("online after %1 ms").arg(onlineMs)));
    DeviceWorldTest::RemoveDevice(cam.address, cam.port);
}

void TestDeviceLinkSilence::devicesOfOneHostGoOfflineEachInTime_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("two devices") << 2;
    QTest::newRow("six devices") << 6;
}

// Devices of one host, stopped at once, at the product's heartbeat and time-out: each is found
// offline within a heartbeat, a time-out and a second, not one time-out after the other.
void TestDeviceLinkSilence::devicesOfOneHostGoOfflineEachInTime()
{
    QFETCH(int, count);
    const KelDeviceNetSettings defaults;
    KelDeviceNetSettings net = KelDeviceGetNetSettings();
    const KelDeviceNetSettings saved = net;
    net.heartbeatMs = defaults.heartbeatMs;
    net.connectTimeoutMs = defaults.connectTimeoutMs;
    KelDeviceSetNetSettings(net);
    // The settings belong to no store handle, so they would carry over into the next row or test.
    // The guard also runs when a failed check returns early.
    const auto restore = qScopeGuard([saved] { KelDeviceSetNetSettings(saved); });
    // The bound does not grow with the number of devices. If six silent devices were waited for in
    // turn, the last would need about six time-outs and break it, while a single device would
    // still pass.
    const qint64 boundMs = defaults.heartbeatMs + defaults.connectTimeoutMs + 1000;

    DornTestStore store;
    QVERIFY(store.ok());
    std::vector<std::unique_ptr<FreezingRelay>> relays;
    QVector<KelWorldDevice> cams;
    QVector<unsigned> ids;
    for (int i = 0; i < count; ++i) {
        KelWorldDevice cam;
        cam.name = QStringLiteral("Host cam %1").arg(i + 1);
        cam.password = QStringLiteral("host-pass-%1x").arg(i + 1);
        cam.lockAfter = 0;
        cam.channels.append(KelWorldChannel{QStringLiteral("ch1"), {}, false});
        QCOMPARE(DeviceWorldTest::AddDevice(cam), 0);
        cams.append(cam);
        relays.emplace_back(new FreezingRelay(cam.port));
        QVERIFY(relays.back()->Listen());
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(cam.name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(relays.back()->Port());
        dev->SetUser(cam.user);
        dev->SetPwd(cam.password);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        QCOMPARE(DornCreateData(store.h, VMSCategory::Device, dev.Get()), 0);
        ids.append(dev->GetID());
    }
    // Declared after cams, so it runs before cams is destroyed and the reference it captures is
    // still valid.
    const auto cleanup = qScopeGuard([&cams] {
        for (const KelWorldDevice& cam : qAsConst(cams))
            DeviceWorldTest::RemoveDevice(cam.address, cam.port);
    });
    auto online = [&](unsigned id) {
        auto stored = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        return DornGetDev(store.h, id, stored.Get()) == 0 ? stored->IsOnline() : -1;
    };
    for (unsigned id : qAsConst(ids))
        QTRY_COMPARE_WITH_TIMEOUT(online(id), 1, 30000);

    for (auto& relay : relays)
        relay->SetFrozen(true);
    QElapsedTimer silent;
    silent.start();
    // -1 marks a device not yet seen offline. The polled expression below fills each slot once, at
    // the first poll that reads 0, and the wait ends when no -1 is left. A time is thus late by at
    // most one polling round, which the bound has to absorb.
    QVector<qint64> offlineMs(count, -1);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (int i = 0; i < count; ++i) {
                if (offlineMs[i] < 0 && online(ids[i]) == 0)
                    offlineMs[i] = silent.elapsed();
            }
            return !offlineMs.contains(-1);
        }(),
        60000);
    // Collects the times of all devices for the failure text: evenly growing figures show devices
    // being waited for in turn, one high figure shows a single straggler.
    QStringList figures;
    for (qint64 ms : qAsConst(offlineMs))
        figures << QString::number(ms);
    const qint64 worst = *std::max_element(offlineMs.begin(), offlineMs.end());
    QVERIFY2(worst <= boundMs, qPrintable(QStringLiteral("offline after %1 ms").arg(figures.join(QStringLiteral(", ")))));
    for (auto& relay : relays)
        relay->SetFrozen(false);
}

QTEST_GUILESS_MAIN(TestDeviceLinkSilence)
#include "tst_DeviceLinkSilence.moc"
