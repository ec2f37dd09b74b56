#pragma once

// Between the device connection (KelDevice.cpp) and its maintenance calls (KelDeviceMaintain.cpp).

#include <KelCore/KelDevice.h>

#include <QJsonObject>

// One IO-control request with a JSON body; the device's code, or the connection's error.
int KelDeviceCallIo(KEL_DEVICE dev, const QJsonObject& request, int timeoutMs, QJsonObject* answer);
// The model the device told at login.
QString KelDeviceModel(KEL_DEVICE dev);
// Handles the codes of network, reboot, cloud and local upgrade; false for any other code.
bool KelDeviceMaintainIoControl(KEL_DEVICE dev, int code, const void* in, void* out, int timeoutMs, int* rc);
// Handles the PTZ configuration, camera ability and coaxial codes (KelDevicePtz.cpp); false for
// any other code.
bool KelDevicePtzIoControl(KEL_DEVICE dev, int code, const void* in, void* out, int timeoutMs, int* rc);
// Handles the ONVIF record search (KelDeviceOnvif.cpp); false for any other code.
bool KelDeviceOnvifIoControl(KEL_DEVICE dev, int code, const void* in, void* out, int timeoutMs, int* rc);
// Handles the record-file lock codes 170 and 171 (KelDeviceLock.cpp); false for any other code.
bool KelDeviceLockIoControl(KEL_DEVICE dev, int code, const void* in, void* out, int timeoutMs, int* rc);
