// Firmware upgrades: the file format, the engine's jobs against simulated devices (local file and
// cloud), the progress arithmetic and the upgrade dialog.
#include "devices/upgrade/DeviceUpdaterLocal.h"
#include "devices/upgrade/DornUpdaterManager.h"
#include "devices/upgrade/UpgradeDialog.h"
#include "support/UiLatency.h"

#include <DeviceSimulator.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelFirmware.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/NotifierManager.h>
#include <test/DeviceWorldTest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int WaitMs = 20000;
const char* const Password = "Upgrade-Phrase-42";
const QString Model = QStringLiteral("N4");

KelWorldDevice Nvr(const QString& name)
{
    KelWorldDevice w;
    w.name = name;
    w.port = DeviceWorldTest::FreePort();
    w.type = 1;
    w.password = QString::fromLatin1(Password);
    w.model = Model;
    w.version = QStringLiteral("V1.0Build:2024-01-01");
    w.channels << KelWorldChannel(QStringLiteral("Gate"));
    w.rebootSeconds = 1;
    return w;
}

KelRefPtr<IVMSDataDEV> DeviceOf(const KelWorldDevice& w)
{
    KelRefPtr<IVMSDataDEV> dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(w.name);
    dev->SetAddress(w.address);
    dev->SetIPPort(w.port);
    dev->SetUser(QStringLiteral("admin"));
    dev->SetPwd(QString::fromLatin1(Password));
    dev->SetModel(w.model);
    dev->SetNewVersion(w.version);
    return dev;
}

QString WorldVersion(const KelWorldDevice& w)
{
    for (const KelWorldDevice& d : DeviceWorldTest::Simulator()->Devices()) {
        if (d.address == w.address && d.port == w.port)
            return d.version;
    }
    return QString();
}

QByteArray Image(int size)
{
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = char(i * 7 + 3);
    return image;
}

// A device reached through a relay on 127.0.0.1 (port chosen by the system) that can be frozen:
// while frozen, what the client sends is kept back and the device hears nothing, as from a
// device that stopped answering. Runs on the thread that made it.
class FreezableRelay
{
public:
    FreezableRelay(const QString& address, int port) : m_address(address), m_port(port)
    {
        m_listening = m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* client = m_server.nextPendingConnection()) {
                auto* device = new QTcpSocket(client);
                device->connectToHost(m_address, quint16(m_port));
                QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, device] { Pass(client, device); });
                QObject::connect(device, &QTcpSocket::connected, client, [this, client, device] { Pass(client, device); });
                QObject::connect(device, &QTcpSocket::readyRead, client, [client, device] { client->write(device->readAll()); });
                QObject::connect(device, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
                QObject::connect(client, &QTcpSocket::disconnected, device, &QTcpSocket::disconnectFromHost);
                m_pairs.append(qMakePair(QPointer<QTcpSocket>(client), QPointer<QTcpSocket>(device)));
            }
        });
    }
    bool IsListening() const { return m_listening; }
    int Port() const { return m_server.serverPort(); }
    void Freeze(bool frozen)
    {
        m_frozen = frozen;
        if (!frozen) {
            for (const auto& pair : m_pairs)
                if (pair.first && pair.second)
                    Pass(pair.first, pair.second);
        }
    }
    // Bytes the client sent while frozen, not passed on yet.
    qint64 KeptBack() const
    {
        qint64 n = 0;
        for (const auto& pair : m_pairs)
            if (pair.first)
                n += pair.first->bytesAvailable();
        return n;
    }

private:
    void Pass(QTcpSocket* client, QTcpSocket* device)
    {
        if (!m_frozen && device->state() == QAbstractSocket::ConnectedState)
            device->write(client->readAll());
    }

    QTcpServer m_server;
    QString m_address;
    int m_port = 0;
    bool m_listening = false;
    bool m_frozen = false;
    QList<QPair<QPointer<QTcpSocket>, QPointer<QTcpSocket>>> m_pairs;
};

} // namespace

class TestUpgrade : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        f.write(bytes);
        return path;
    }

    // Polls until the device's job is gone; the device's last state.
    static int RunToEnd(DornUpdaterManager& engine, IVMSDataDEV* dev)
    {
        QElapsedTimer t;
        t.start();
        while (engine.JobCount() > 0 && t.elapsed() < WaitMs) {
            engine.PollJobs();
            QTest::qWait(50);
        }
        // An ended job is stopped and its device rebooted on a thread of the job's own.
        DornUpdaterManager::WaitRetired(WaitMs);
        return dev->GetUpgState();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void firmwareFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("expected");
        const QByteArray good = KelFirmware::MakeFile("N4", "V2.0", Image(5000));
        QByteArray badSum = good;
        badSum[KelFirmware::HeaderSize + 10] = char(badSum[KelFirmware::HeaderSize + 10] ^ 0x55);
        QByteArray badMagic = good;
        badMagic[0] = 'X';
        QTest::newRow("whole") << good << int(KelFirmware::Ok);
        QTest::newRow("empty") << QByteArray() << int(KelFirmware::NotOpened);
        QTest::newRow("header cut") << good.left(60) << int(KelFirmware::BadHeader);
        QTest::newRow("wrong magic") << badMagic << int(KelFirmware::BadHeader);
        QTest::newRow("image cut") << good.left(good.size() - 1) << int(KelFirmware::BadLength);
        QTest::newRow("bytes appended") << good + "x" << int(KelFirmware::BadLength);
        QTest::newRow("image changed") << badSum << int(KelFirmware::BadChecksum);
        QTest::newRow("no model") << KelFirmware::MakeFile("", "V2.0", Image(10)) << int(KelFirmware::BadHeader);
        QTest::newRow("empty image") << KelFirmware::MakeFile("N4", "V2.0", QByteArray()) << int(KelFirmware::EmptyImage);
    }

    // A FIFO named as the firmware file is refused at once; the check never waits in its open
    // for a writer.
    void firmwareFifoIsRefused()
    {
        const QByteArray fifo = QFile::encodeName(m_dir.filePath(QStringLiteral("fw.fifo")));
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        // A check stuck in the open is let go after 5 s, so that this test fails instead of hanging.
        auto state = std::make_shared<std::atomic<int>>(0); // 1 done, 2 had to let the check go
        std::thread([state, fifo] {
            for (int i = 0; i < 100 && state->load() == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            int expected = 0;
            if (!state->compare_exchange_strong(expected, 2))
                return;
            const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }).detach();
        const int result = KelFirmware::Check(QString::fromLocal8Bit(fifo), nullptr, true);
        int expected = 0;
        const bool inTime = state->compare_exchange_strong(expected, 1);
        QVERIFY2(inTime, "the check waited in the FIFO's open");
        QCOMPARE(result, int(KelFirmware::NotOpened));
    }

    void firmwareFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, expected);
        const QString path = Write(QStringLiteral("fw.bin"), bytes);
        KelFirmware::Header h;
        QCOMPARE(KelFirmware::Check(path, &h, true), expected);
        if (expected == KelFirmware::Ok) {
            QCOMPARE(h.model, QByteArray("N4"));
            QCOMPARE(h.version, QByteArray("V2.0"));
            QCOMPARE(h.length, quint64(5000));
        }
    }

    // The tool writes files the engine takes, and refuses to write an empty image.
    void firmwareTool()
    {
        const QString exe = QDir(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")).filePath(QStringLiteral("dorn-mkfirmware"));
        if (!QFile::exists(exe))
            QSKIP("dorn-mkfirmware is not built beside the programs");
        const QString out = m_dir.filePath(QStringLiteral("tool.fw"));
        QCOMPARE(QProcess::execute(exe, {QStringLiteral("N4"), QStringLiteral("V9 Build:2030"), out, QStringLiteral("--size"), QStringLiteral("5000")}), 0);
        KelFirmware::Header h;
        QCOMPARE(KelFirmware::Check(out, &h, true), int(KelFirmware::Ok));
        QCOMPARE(h.model, QByteArray("N4"));
        QCOMPARE(h.version, QByteArray("V9 Build:2030"));
        QCOMPARE(h.length, quint64(5000));
        QVERIFY(QProcess::execute(exe, {QStringLiteral("N4"), QStringLiteral("V9"), out, QStringLiteral("--size"), QStringLiteral("0")}) != 0);
    }

    // The transfer fills 0-50 %, the device's phase 50-100 %.
    void localProgress_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("percent");
        QTest::newRow("transfer start") << 1000 << 0 << -6 << 0;
        QTest::newRow("transfer half") << 1000 << 500 << -6 << 25;
        QTest::newRow("transfer end") << 1000 << 1000 << -6 << 50;
        QTest::newRow("large values, no overflow") << 2147483647 << 2147483646 << -6 << 49;
        QTest::newRow("device phase start") << -1 << 0 << -6 << 50;
        QTest::newRow("device phase odd") << -1 << 33 << -6 << 66;
        QTest::newRow("device phase end") << -1 << 100 << -6 << 100;
        QTest::newRow("done") << 0 << -1 << 0 << 100;
        QTest::newRow("failed") << 0 << -41 << -5 << 0;
    }

    void localProgress()
    {
        QFETCH(int, total);
        QFETCH(int, current);
        QFETCH(int, state);
        QFETCH(int, percent);
        DeviceUpdaterLocal job(nullptr);
        DeviceUpdaterLocal::UpgradeProgressCallback(nullptr, nullptr, total, current, &job);
        QCOMPARE(job.GetState(), state);
        QCOMPARE(job.GetPercent(), percent);
        DeviceUpdaterLocal::UpgradeProgressCallback(nullptr, nullptr, total, current, nullptr); // ignored
    }

    void localUpgradeRunsToTheNewVersion()
    {
        KelWorldDevice w = Nvr(QStringLiteral("NVR-local"));
        QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
        KelRefPtr<IVMSDataDEV> dev = DeviceOf(w);
        const QString path = Write(QStringLiteral("good.fw"), KelFirmware::MakeFile(Model.toUtf8(), "V2.0Build:2024-06-01", Image(600 * 1024)));
        DornUpdaterManager engine(nullptr, false);
        QSignalSpy progress(&engine, &DornUpdaterManager::SignalProgress);
        QCOMPARE(engine.StartUpgrade(dev.Get(), 0, path.toLocal8Bit().constData()), 0);
        QVERIFY(engine.IsUpgrading(dev.Get()));
        // A second start while the first runs is refused.
        QCOMPARE(engine.StartUpgrade(dev.Get(), 0, path.toLocal8Bit().constData()), -6);
        QCOMPARE(RunToEnd(engine, dev.Get()), 0);
        QCOMPARE(dev->GetUpgPecent(), 100);
        QVERIFY(progress.count() >= 1);
        QVERIFY(!engine.IsUpgrading(dev.Get()));
        QCOMPARE(WorldVersion(w), QStringLiteral("V2.0Build:2024-06-01"));
        DeviceWorldTest::RemoveDevice(w.address, w.port);
    }

    // Nothing reaches the device for a file the engine refuses, nor is another model's file
    // taken by the device; the device shows the failure.
    void refusedStarts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("byDevice");
        QTest::newRow("another model") << KelFirmware::MakeFile("X9", "V9", Image(1000)) << 0 << true;
        QTest::newRow("empty file") << QByteArray() << 0 << false;
        QTest::newRow("bad checksum") << QByteArray(KelFirmware::MakeFile(Model.toUtf8(), "V9", Image(1000))).replace(200, 1, "?") << 0 << false;
        QTest::newRow("no firmware header") << Image(3000) << 0 << false;
        QTest::newRow("unknown kind") << KelFirmware::MakeFile(Model.toUtf8(), "V9", Image(1000)) << 2 << false;
    }

    void refusedStarts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QFETCH(bool, byDevice);
        KelWorldDevice w = Nvr(QStringLiteral("NVR-refused"));
        QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
        KelRefPtr<IVMSDataDEV> dev = DeviceOf(w);
        const QString path = Write(QStringLiteral("refused.fw"), bytes);
        DornUpdaterManager engine(nullptr, false);
        // The device's refusal comes from the job's own thread, after the start returned.
        QCOMPARE(engine.StartUpgrade(dev.Get(), kind, path.toLocal8Bit().constData()), byDevice ? 0 : -1);
        if (!byDevice) {
            QCOMPARE(dev->GetUpgState(), -10);
            QVERIFY(!engine.IsUpgrading(dev.Get()));
        }
        QCOMPARE(RunToEnd(engine, dev.Get()), -10);
        QCOMPARE(WorldVersion(w), w.version);
        DeviceWorldTest::RemoveDevice(w.address, w.port);
    }

    void noDevice()
    {
        DornUpdaterManager engine(nullptr, false);
        QCOMPARE(engine.StartUpgrade(nullptr, 0, "x"), -9);
        QVERIFY(!engine.IsUpgrading(nullptr));
    }

    void cloudUpgrade()
    {
        KelWorldDevice w = Nvr(QStringLiteral("NVR-cloud"));
        w.cloudVersion = QStringLiteral("V3.0Build:2024-09-09");
        QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
        KelRefPtr<IVMSDataDEV> dev = DeviceOf(w);
        DornUpdaterManager engine(nullptr, false);
        QCOMPARE(engine.StartUpgrade(dev.Get(), 1, ""), 0);
        QVERIFY(engine.IsUpgrading(dev.Get()));
        // The device is asked on the job's own thread; the first pass after it reads 25 %.
        QTRY_VERIFY_WITH_TIMEOUT(!engine.IsStarting(dev.Get()), WaitMs);
        engine.PollJobs();
        QCOMPARE(dev->GetUpgState(), -6);
        QCOMPARE(dev->GetUpgPecent(), 25);
        QCOMPARE(RunToEnd(engine, dev.Get()), 0);
        QCOMPARE(dev->GetUpgPecent(), 100);
        QCOMPARE(WorldVersion(w), w.cloudVersion);
        DeviceWorldTest::RemoveDevice(w.address, w.port);
    }

    // A cloud that offers nothing starts nothing; a local file afterwards gets a job of its own
    // kind (the ended cloud job is not run again).
    void failedCloudThenLocal()
    {
        KelWorldDevice w = Nvr(QStringLiteral("NVR-nocloud"));
        QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
        KelRefPtr<IVMSDataDEV> dev = DeviceOf(w);
        DornUpdaterManager engine(nullptr, false);
        // The device's refusal comes from the job's own thread, after the start returned.
        QCOMPARE(engine.StartUpgrade(dev.Get(), 1, ""), 0);
        QCOMPARE(RunToEnd(engine, dev.Get()), -10);
        QCOMPARE(engine.StartUpgrade(dev.Get(), 1, ""), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!engine.IsUpgrading(dev.Get()), WaitMs);
        QCOMPARE(engine.JobCount(), 1); // until the next pass
        const QString path = Write(QStringLiteral("after-cloud.fw"), KelFirmware::MakeFile(Model.toUtf8(), "V2.1", Image(2000)));
        QCOMPARE(engine.StartUpgrade(dev.Get(), 0, path.toLocal8Bit().constData()), 0);
        QCOMPARE(RunToEnd(engine, dev.Get()), 0);
        QCOMPARE(WorldVersion(w), QStringLiteral("V2.1"));
        DeviceWorldTest::RemoveDevice(w.address, w.port);
    }

    void cloudProgressFailsOrStalls_data()
    {
        QTest::addColumn<int>("reported");
        QTest::addColumn<int>("endState");
        QTest::newRow("failed -1") << -1 << -5;
        QTest::newRow("failed -3") << -3 << -5;
        QTest::newRow("stays at 50") << 50 << -5;
    }

    void cloudProgressFailsOrStalls()
    {
        QFETCH(int, reported);
        QFETCH(int, endState);
        KelWorldDevice w = Nvr(QStringLiteral("NVR-stall"));
        w.cloudVersion = QStringLiteral("V3.0");
        w.records.insert(QStringLiteral("132"), QJsonObject{{QStringLiteral("result"), reported}});
        QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
        KelRefPtr<IVMSDataDEV> dev = DeviceOf(w);
        DornUpdaterManager engine(nullptr, false);
        engine.SetStallLimitMs(0);
        QCOMPARE(engine.StartUpgrade(dev.Get(), 1, ""), 0);
        if (reported == 50) {
            QTRY_VERIFY_WITH_TIMEOUT(!engine.IsStarting(dev.Get()), WaitMs);
            engine.PollJobs();
            QCOMPARE(dev->GetUpgState(), -6);
            engine.PollJobs();
            QCOMPARE(dev->GetUpgState(), 7);
            QVERIFY(engine.IsUpgrading(dev.Get()));
        }
        QCOMPARE(RunToEnd(engine, dev.Get()), endState);
        QCOMPARE(WorldVersion(w), w.version);
        DeviceWorldTest::RemoveDevice(w.address, w.port);
    }

    // A local upgrade of a device that takes the connection and never answers: the start comes
    // back at once, the job counts as running while the login waits, and then ends as failed.
    void localStartOnSilentDeviceLeavesUiThread()
    {
        SilentDevice silent(2000);
        QVERIFY(silent.IsListening());
        KelWorldDevice w = Nvr(QStringLiteral("NVR-silent"));
        w.address = QStringLiteral("127.0.0.1");
        w.port = silent.Port();
        KelRefPtr<IVMSDataDEV> dev = DeviceOf(w);
        const QString path = Write(QStringLiteral("silent.fw"), KelFirmware::MakeFile(Model.toUtf8(), "V2.0", Image(2000)));
        DornUpdaterManager engine(nullptr, false);
        UiLatencyProbe probe;
        probe.Start();
        QCOMPARE(engine.StartUpgrade(dev.Get(), 0, path.toLocal8Bit().constData()), 0);
        engine.PollJobs();
        QTest::qWait(20);
        const qint64 worst = probe.Stop();
        QVERIFY2(worst < 200, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(worst)));
        QVERIFY(engine.IsUpgrading(dev.Get()));
        QCOMPARE(RunToEnd(engine, dev.Get()), int(IDeviceUpdater::StartFailed));
        QVERIFY(!engine.IsUpgrading(dev.Get()));
    }

    // A cloud upgrade of a device that takes the connection and never answers: the start comes
    // back at once, and the job ends as failed once the login has.
    void cloudStartOnSilentDeviceLeavesUiThread()
    {
        SilentDevice silent(2000);
        QVERIFY(silent.IsListening());
        KelWorldDevice w = Nvr(QStringLiteral("NVR-silent-cloud"));
        w.address = QStringLiteral("127.0.0.1");
        w.port = silent.Port();
        KelRefPtr<IVMSDataDEV> dev = DeviceOf(w);
        DornUpdaterManager engine(nullptr, false);
        UiLatencyProbe probe;
        probe.Start();
        QCOMPARE(engine.StartUpgrade(dev.Get(), 1, ""), 0);
        engine.PollJobs();
        QTest::qWait(20);
        const qint64 worst = probe.Stop();
        QVERIFY2(worst < 200, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(worst)));
        QVERIFY(engine.IsUpgrading(dev.Get()));
        QCOMPARE(RunToEnd(engine, dev.Get()), int(IDeviceUpdater::StartFailed));
        QVERIFY(!engine.IsUpgrading(dev.Get()));
    }

    // An engine that goes away during a transfer stops it first: no report reaches a deleted job.
    void engineGoneDuringTransfer()
    {
        KelWorldDevice w = Nvr(QStringLiteral("NVR-gone"));
        QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
        KelRefPtr<IVMSDataDEV> dev = DeviceOf(w);
        const QString path = Write(QStringLiteral("big.fw"), KelFirmware::MakeFile(Model.toUtf8(), "V5", Image(4 * 1024 * 1024)));
        {
            DornUpdaterManager engine;
            QCOMPARE(engine.StartUpgrade(dev.Get(), 0, path.toLocal8Bit().constData()), 0);
        }
        // The job ends on its own thread, and lets go of the device there.
        QVERIFY(DornUpdaterManager::WaitRetired(WaitMs));
        QCOMPARE(dev->GetRef(), 1);
        DeviceWorldTest::RemoveDevice(w.address, w.port);
    }

    // A polling pass that waits for a device's answer holds none of the engine's callers: the
    // UI thread asks the engine on while the pass waits, and the pass goes on once the device
    // answers.
    void pollWaitsWithoutTheEngineLock()
    {
        KelWorldDevice w = Nvr(QStringLiteral("NVR-frozen"));
        w.cloudVersion = QStringLiteral("V3.0Build:2024-09-09");
        QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
        auto removeDevice = qScopeGuard([&w] { DeviceWorldTest::RemoveDevice(w.address, w.port); });
        FreezableRelay relay(w.address, w.port);
        QVERIFY(relay.IsListening());
        KelWorldDevice reached = w;
        reached.address = QStringLiteral("127.0.0.1");
        reached.port = relay.Port();
        KelRefPtr<IVMSDataDEV> dev = DeviceOf(reached);
        DornUpdaterManager engine(nullptr, false);
        // The start's login and requests go through the relay on this thread's events.
        QCOMPARE(engine.StartUpgrade(dev.Get(), 1, ""), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!engine.IsStarting(dev.Get()), WaitMs);
        QVERIFY(engine.IsUpgrading(dev.Get()));
        relay.Freeze(true);
        std::atomic<bool> passed{false};
        std::thread pass([&] {
            engine.PollJobs();
            passed = true;
        });
        auto joinPass = qScopeGuard([&] {
            relay.Freeze(false);
            while (!passed)
                QTest::qWait(10);
            pass.join();
        });
        QTRY_VERIFY_WITH_TIMEOUT(relay.KeptBack() > 0, WaitMs);
        UiLatencyProbe probe;
        probe.Start();
        QVERIFY(engine.IsUpgrading(dev.Get()));
        QCOMPARE(engine.JobCount(), 1);
        QTest::qWait(20);
        const qint64 worst = probe.Stop();
        QVERIFY2(worst < 200, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(worst)));
        QVERIFY(!passed);
        relay.Freeze(false);
        QTRY_VERIFY_WITH_TIMEOUT(passed.load(), WaitMs);
        // The answer the pass waited for counts (the relay runs on this thread: the test polls no
        // more here).
        QCOMPARE(dev->GetUpgState(), -6);
        QCOMPARE(dev->GetUpgPecent(), 25);
    }

    // An engine deleted while its polling pass asks a cloud job's progress of a device that stopped
    // answering: the delete does not wait for the device (the question's time-out is 5 s), and
    // the job lets go of the device once the question ended.
    void engineDeletedWhileProgressWaits()
    {
        KelWorldDevice w = Nvr(QStringLiteral("NVR-frozen-gone"));
        w.cloudVersion = QStringLiteral("V3.0Build:2024-09-09");
        QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
        auto removeDevice = qScopeGuard([&w] { DeviceWorldTest::RemoveDevice(w.address, w.port); });
        FreezableRelay relay(w.address, w.port);
        QVERIFY(relay.IsListening());
        KelWorldDevice reached = w;
        reached.address = QStringLiteral("127.0.0.1");
        reached.port = relay.Port();
        KelRefPtr<IVMSDataDEV> dev = DeviceOf(reached);
        auto engine = std::make_unique<DornUpdaterManager>(nullptr, true);
        QCOMPARE(engine->StartUpgrade(dev.Get(), 1, ""), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!engine->IsStarting(dev.Get()), WaitMs);
        relay.Freeze(true);
        // The engine's own pass asks the progress now and waits.
        QTRY_VERIFY_WITH_TIMEOUT(relay.KeptBack() > 0, WaitMs);
        QElapsedTimer clock;
        clock.start();
        engine.reset();
        const qint64 deleteMs = clock.elapsed();
        QVERIFY2(deleteMs < 200, qPrintable(QStringLiteral("the delete waited %1 ms").arg(deleteMs)));
        relay.Freeze(false);
        QTRY_COMPARE_WITH_TIMEOUT(DornUpdaterManager::RetiringJobs(), 0, WaitMs);
        QCOMPARE(dev->GetRef(), 1);
    }

    // An engine deleted while a job logs in to a device that takes the connection and never
    // answers: the delete comes back at once, and the job lets go of the device when the login
    // has failed, without handing anything over.
    void engineDeletedDuringSilentLogin()
    {
        SilentDevice silent(2000);
        QVERIFY(silent.IsListening());
        KelWorldDevice w = Nvr(QStringLiteral("NVR-silent-gone"));
        w.address = QStringLiteral("127.0.0.1");
        w.port = silent.Port();
        KelRefPtr<IVMSDataDEV> dev = DeviceOf(w);
        const QString path = Write(QStringLiteral("silent-gone.fw"), KelFirmware::MakeFile(Model.toUtf8(), "V2.0", Image(2000)));
        auto engine = std::make_unique<DornUpdaterManager>(nullptr, false);
        QCOMPARE(engine->StartUpgrade(dev.Get(), 0, path.toLocal8Bit().constData()), 0);
        UiLatencyProbe probe;
        probe.Start();
        engine.reset();
        QTest::qWait(20);
        const qint64 worst = probe.Stop();
        QVERIFY2(worst < 200, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(worst)));
        QVERIFY(DornUpdaterManager::WaitRetired(WaitMs));
        QCOMPARE(dev->GetRef(), 1);
    }

    void dialogOverallPercent_data()
    {
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QList<int>>("percents");
        QTest::addColumn<int>("bar");
        QTest::newRow("one finished, one at 40") << QList<int>{0, -6} << QList<int>{100, 40} << 70;
        QTest::newRow("three, one cloud at 10") << QList<int>{-4, 0, -5} << QList<int>{10, 100, 0} << 70;
        QTest::newRow("none running") << QList<int>{0, -5} << QList<int>{100, 0} << 100;
        QTest::newRow("one device") << QList<int>{-6} << QList<int>{37} << 37;
    }

    void dialogOverallPercent()
    {
        QFETCH(QList<int>, states);
        QFETCH(QList<int>, percents);
        QFETCH(int, bar);
        QList<KelRefPtr<IVMSDataDEV>> keep;
        QList<IVMSDataDEV*> devices;
        for (int i = 0; i < states.size(); ++i) {
            KelRefPtr<IVMSDataDEV> d = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            keep << d;
            devices << d.Get();
        }
        UpgradeDialog dialog(nullptr);
        dialog.SetDevices(devices);
        for (int i = 0; i < states.size(); ++i) {
            devices[i]->SetUpgState(states[i]);
            devices[i]->SetUpgPercent(percents[i]);
        }
        dialog.OnDeviceUpgrading();
        QCOMPARE(dialog.OverallPercent(), bar);
        QCOMPARE(dialog.findChild<QProgressBar*>(QStringLiteral("progressBar"))->value(), bar);
    }

    void dialogTabsFollowTheDeviceCount()
    {
        KelRefPtr<IVMSDataDEV> a = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        KelRefPtr<IVMSDataDEV> b = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        a->SetNewVersion(QStringLiteral("V1.2Build:2020"));
        UpgradeDialog dialog(nullptr);
        auto* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        auto* version = dialog.findChild<QLabel*>(QStringLiteral("lblCurrentVer"));
        dialog.SetDevices({a.Get(), b.Get()});
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(a->GetRef(), 2);
        dialog.SetDevice(a.Get());
        QCOMPARE(b->GetRef(), 1);
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(1), QStringLiteral("K0447_CloudUpgrade"));
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(version->text(), QStringLiteral("V1.2 Build:2020"));
        // A device that is upgrading locks the choices.
        a->SetUpgState(-6);
        a->SetUpgPercent(30);
        dialog.SetDevice(a.Get());
        QVERIFY(!tabs->isEnabled());
        QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("btnUpgrade"))->isEnabled());
        QCOMPARE(dialog.findChild<QProgressBar*>(QStringLiteral("progressBar"))->value(), 30);
        dialog.SetDevice(nullptr);
        QCOMPARE(a->GetRef(), 1);
    }

    // The cloud page's version comes from the device without holding the dialog: a device that
    // never answers leaves the dialog serving events, one that answers fills the label.
    void dialogCloudVersionOffTheUiThread()
    {
        SilentDevice silent;
        QVERIFY(silent.IsListening());
        KelRefPtr<IVMSDataDEV> quiet = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        quiet->SetAddress(QStringLiteral("127.0.0.1"));
        quiet->SetIPPort(silent.Port());
        quiet->SetUser(QStringLiteral("admin"));
        quiet->SetPwd(QString::fromLatin1(Password));
        UpgradeDialog dialog(nullptr);
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("lblCloudVer"));
        QVERIFY(label);
        dialog.SetDevice(quiet.Get());
        UiLatencyProbe probe;
        probe.Start();
        INFRA::NotifierManager::instance()->ResetLast();
        dialog.OnVersionRefresh();
        QTRY_COMPARE_WITH_TIMEOUT(INFRA::NotifierManager::instance()->LastNotice().text,
                                  QStringLiteral("K0492_NetCfgBadDevice"), 60000);
        const qint64 worst = probe.Stop();
        QVERIFY2(worst < 3000, qPrintable(QStringLiteral("the dialog was held %1 ms").arg(worst)));

        KelWorldDevice w = Nvr(QStringLiteral("Cloud NVR"));
        w.cloudVersion = QStringLiteral("V2.0 Build:2024-06-01");
        QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
        KelRefPtr<IVMSDataDEV> live = DeviceOf(w);
        dialog.SetDevice(live.Get());
        QTRY_VERIFY(!dialog.findChild<INFRA::BusyLoading*>());
        dialog.OnVersionRefresh();
        QVERIFY(dialog.findChild<INFRA::BusyLoading*>());
        QTRY_COMPARE_WITH_TIMEOUT(label->text(), w.cloudVersion, WaitMs);
        DeviceWorldTest::Clear();
    }

    void dialogEmptyPathStartsNothing()
    {
        KelRefPtr<IVMSDataDEV> a = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        DornUpdaterManager engine(nullptr, false);
        UpgradeDialog dialog(&engine);
        dialog.SetDevice(a.Get());
        dialog.OnUpgrade();
        QCOMPARE(engine.JobCount(), 0);
        QCOMPARE(dialog.Devices().size(), 1);
        QCOMPARE(dialog.result(), 0);
    }
};

QTEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
