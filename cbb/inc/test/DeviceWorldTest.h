#pragma once

// Test-only entry of the device world: the test process's own device simulator (started on free
// ports at first use, with the device-facing libraries pointed at it), built in code and changed
// while clients run. Product code never calls these. Devices are identified by address and
// service port. A port left 0 is chosen by AddDevice; a port a test needs before that (for a
// world text, or one where nothing may answer) comes from FreePort. Either way it is held by this
// process, so test programs running side by side never meet on one.

#include <DevSimWorld.h>

#include <QByteArray>

class DeviceSimulator;

namespace DeviceWorldTest {

// The simulator of this process (started when needed).
DeviceSimulator* Simulator();
// A port on 127.0.0.1 that this process holds until it ends (DevSimPorts): connections to it are
// refused until a device of this process listens on it.
int FreePort();
// Replaces the world by the devices of a JSON text (file format of DevSimWorld.h);
// 0, or -1 (the devices that could be taken are served).
int LoadJson(const QByteArray& json);
// Empties the world.
void Clear();
// Adds a device or replaces the one at its address and port; -1 for a non-loopback address,
// a port out of range or a port that cannot be bound. Service, HTTP and RTSP ports left 0 are
// chosen and written back (no port is derived from another).
int AddDevice(KelWorldDevice& device);
// A device whose ports the caller has no need to learn.
inline int AddDevice(KelWorldDevice&& device)
{
    return AddDevice(device);
}
bool RemoveDevice(const QString& address, int port);
// A new password also ends a lock, the count of wrong passwords and the sessions.
bool SetPassword(const QString& address, int port, const QString& password);
bool SetOnline(const QString& address, int port, bool online);
// Locks for the device's lock time, or unlocks (and forgets wrong passwords).
bool SetLocked(const QString& address, int port, bool locked);
bool SetRecording(const QString& address, int port, int channelIndex1, bool recording);
// Bytes of talk or broadcast audio the device took for a channel (1-based; 0 the device itself).
qint64 AudioReceived(const QString& address, int port, int channelIndex1);

// The recorder's login to a channel's camera fails (its live address answers -120) or works.
bool SetCameraPasswordWrong(const QString& address, int port, int channelIndex1, bool wrong);
// Talks open with a channel (1-based; 0 the device itself), -1 no such device.
int OpenTalks(const QString& address, int port, int channelIndex1);
// Smart-metadata streams open on a channel (1-based), -1 no such device.
int SmartStreams(const QString& address, int port, int channelIndex1);
// RTSP streams of a channel (1-based) served now: kind 0 live main, 1 live sub, 2 recorded; -1 no
// such channel. A closed stream stops counting a moment later (wait with QTRY_COMPARE).
int StreamSessions(const QString& address, int port, int channelIndex1, int kind);

// The recorded streams of a channel (1-based) open now stall: connected, no more pictures.
// Streams asked for later play. false: no such channel.
bool StallRecorded(const QString& address, int port, int channelIndex1);
// Authenticated CGI requests of a path ("/cgi-bin/recordmonth") wait unanswered while held;
// released, the waiting ones are answered. HeldCgi: requests waiting now, -1 no such device.
bool HoldCgi(const QString& address, int port, const QByteArray& path, bool hold);
int HeldCgi(const QString& address, int port);

// The clock of the simulated PTZ motion (moves, tours, scans, patterns): stopped, it moves only
// when stepped, so a test reads where a camera looks after a given time whatever the load.
// Release it at the end of the test (it runs on from where it stood).
void FreezePtzClock();
void AdvancePtzClock(qint64 ms);
void ReleasePtzClock();
// Wiper, light, focus mode and iris of a channel (1-based) as the picture shows them:
// "WIPER OFF LIGHT OFF FOCUS AF IRIS 5"; empty for no such channel.
QString PtzAux(const QString& address, int port, int channelIndex1);

} // namespace DeviceWorldTest
