#include "DeviceSimulator.h"

#include <KelCore/KelDevice.h>
#include <test/DeviceWorldTest.h>

#include "DevSimClock.h"
#include "DevSimFaceStore.h"
#include "DevSimPorts.h"

#include <QCoreApplication>

#include <mutex>

namespace {

DeviceSimulator* g_sim = nullptr;

// Before the application object goes, while the process can still serve: the ports close,
// and the threads the simulator started (its own, the streams' loop, the recording services) are
// stopped and joined. Left running, they would meet Qt's globals being
// destroyed by the process's exit. Nothing of a test calls the simulator after this.
void StopSimulator()
{
    DeviceSimulator* sim = g_sim;
    g_sim = nullptr;
    delete sim;
}

} // namespace

namespace DeviceWorldTest {

DeviceSimulator* Simulator()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_sim = new DeviceSimulator; // lives until the application object goes (StopSimulator)
        DeviceSimulator* sim = g_sim;
        QString error;
        DeviceSimulatorOptions options; // every port free, chosen by the system
        options.frameTimeoutMs = 2000;
        if (!sim->Start(options, &error))
            qFatal("device simulator: %s", qPrintable(error));
        KelDeviceNetSettings s = KelDeviceGetNetSettings();
        s.probeAddress = QStringLiteral("127.0.0.1");
        s.probePort = sim->ProbePort();
        s.cloudRelayAddress = QStringLiteral("127.0.0.1");
        s.cloudRelayPort = sim->RelayPort();
        s.probeWaitMs = 5000;
        KelDeviceSetNetSettings(s);
        qAddPostRoutine(StopSimulator);
    });
    return g_sim;
}

int FreePort()
{
    return DevSimPorts::Reserve();
}

int LoadJson(const QByteArray& json)
{
    return Simulator()->LoadJson(json, QStringLiteral("world"), nullptr) ? 0 : -1;
}

void Clear()
{
    Simulator()->Clear();
    // An empty world keeps no face lists, pictures or tasks from before.
    DevSimFaceStore::Wipe();
}

int AddDevice(KelWorldDevice& device)
{
    QString error;
    if (Simulator()->AddDevice(device, &error))
        return 0;
    qWarning("device simulator: %s", qPrintable(error));
    return -1;
}

bool RemoveDevice(const QString& address, int port)
{
    return Simulator()->RemoveDevice(address, port);
}

bool SetPassword(const QString& address, int port, const QString& password)
{
    return Simulator()->SetPassword(address, port, password);
}

bool SetOnline(const QString& address, int port, bool online)
{
    return Simulator()->SetOnline(address, port, online);
}

bool SetLocked(const QString& address, int port, bool locked)
{
    return Simulator()->SetLocked(address, port, locked);
}

bool SetRecording(const QString& address, int port, int channelIndex1, bool recording)
{
    return Simulator()->SetRecording(address, port, channelIndex1, recording);
}

qint64 AudioReceived(const QString& address, int port, int channelIndex1)
{
    return Simulator()->AudioReceived(address, port, channelIndex1);
}

bool SetCameraPasswordWrong(const QString& address, int port, int channelIndex1, bool wrong)
{
    return Simulator()->SetCameraPasswordWrong(address, port, channelIndex1, wrong);
}

bool StallRecorded(const QString& address, int port, int channelIndex1)
{
    return Simulator()->StallRecorded(address, port, channelIndex1);
}

bool HoldCgi(const QString& address, int port, const QByteArray& path, bool hold)
{
    return Simulator()->HoldCgi(address, port, path, hold);
}

int HeldCgi(const QString& address, int port)
{
    return Simulator()->HeldCgi(address, port);
}

int OpenTalks(const QString& address, int port, int channelIndex1)
{
    return Simulator()->OpenTalks(address, port, channelIndex1);
}

int SmartStreams(const QString& address, int port, int channelIndex1)
{
    return Simulator()->SmartStreams(address, port, channelIndex1);
}

int StreamSessions(const QString& address, int port, int channelIndex1, int kind)
{
    return Simulator()->StreamSessions(address, port, channelIndex1, kind);
}

void FreezePtzClock()
{
    DevSimClock::Freeze();
}

void AdvancePtzClock(qint64 ms)
{
    DevSimClock::Advance(ms);
}

void ReleasePtzClock()
{
    DevSimClock::Release();
}

QString PtzAux(const QString& address, int port, int channelIndex1)
{
    return Simulator()->PtzAux(address, port, channelIndex1 - 1);
}

} // namespace DeviceWorldTest
