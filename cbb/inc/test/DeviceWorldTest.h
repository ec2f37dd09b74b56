#pragma once

// Test-only entry of the device world: build a world in code and change it while clients run.
// Product code never calls these. Devices are identified by address and service port.

#include <KelCore/KelDeviceWorld.h>

#include <QByteArray>

namespace DeviceWorldTest {

// Replaces the world by the devices of a JSON text (file format of KelDeviceWorld.h);
// 0, or -1 with KelDeviceWorldLastError set and an empty world.
int LoadJson(const QByteArray& json);
// Empties the world (and keeps it empty: no file is loaded until KelDeviceWorldReload).
void Clear();
// Adds a device or replaces the one at its address and port; -1 for a non-loopback address or
// a port out of range.
int AddDevice(const KelWorldDevice& device);
bool RemoveDevice(const QString& address, int port);
// A new password also ends a lock and the count of wrong passwords.
bool SetPassword(const QString& address, int port, const QString& password);
bool SetOnline(const QString& address, int port, bool online);
// Locks for the device's lock time, or unlocks (and forgets wrong passwords).
bool SetLocked(const QString& address, int port, bool locked);
bool SetRecording(const QString& address, int port, int channelIndex1, bool recording);

} // namespace DeviceWorldTest
