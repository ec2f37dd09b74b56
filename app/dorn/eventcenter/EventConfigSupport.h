#pragma once

// Small helpers shared by the event configuration pages.

#include <DornClient/DornClient.h>

class IVMSDataDEV;

namespace EventConfigSupport {
// The application's server connection, or null.
DORN_HANDLE ServerHandle();
// A device whose events are configured here: a recorder, or a cloud device not reached by
// login type 4; never one added by "onvif" or "rtsp".
bool IsAdmitted(const IVMSDataDEV* dev);
// Protocol neither "onvif" nor "rtsp".
bool IsOwnProtocol(const QString& protocol);
} // namespace EventConfigSupport
