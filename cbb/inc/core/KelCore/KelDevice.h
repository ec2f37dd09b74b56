#pragma once

// Device connections of the media engine: open a connection to a device, read or write one
// configuration record (KelConfig) by IO-control code, close it. Every call answers 0 on success.
// The devices are those of the device world (KelDeviceWorld.h).

#include <QtGlobal>

class CKelUrl;

// An open device connection; null when none.
typedef void* KEL_DEVICE;

namespace KelDeviceError {
enum : int {
    Unreachable = -1,      // no device at that address, or the device is offline
    NoHandle = -4,
    BadArgument = -6,
    NotSupported = -10,    // IO-control code the device does not answer
    WrongPassword = -29,
    UnknownUser = -30,
    Locked = -32,
};
}

namespace KelIoCode {
enum : int {
    HddCfg = 57,          // out: CKelHDDCfg
    OnlineUserCfg = 126,  // out: CKelOnlineUserCfg
};
}

// url: "<protocol>://host:port[/...]" of the device (user and password in the URL are ignored).
// user/password: the device account, or the access key of the device's last login twice (the
// key that IVMSDataDEV::GetAccessKey holds). *dev is null on failure.
int KelDeviceOpen(KEL_DEVICE* dev, const CKelUrl* url, const char* user, const char* password);
int KelDeviceOpen(KEL_DEVICE* dev, const char* url, const char* user, const char* password);
// Reads (or writes) the record of that code. in may be null; out is the record of the code.
// Fails with Unreachable when the device went offline since the open. timeoutMs is accepted for
// the callers' sake; the answers come at once.
int KelDeviceIoControl(KEL_DEVICE dev, int code, const void* in, void* out, int timeoutMs);
// Null is accepted and ignored.
int KelDeviceClose(KEL_DEVICE dev);
