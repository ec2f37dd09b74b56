#pragma once

// Device connections of the media engine: open a connection to a device, read or write one
// configuration record (KelConfig) by IO-control code, move a PTZ, close it. Every call answers 0
// on success. Devices are reached over the network with the "vesk" protocol (VeskProtocol.h);
// in this suite they are the devices of the device simulator on loopback.

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class CKelUrl;

// An open device connection; null when none.
typedef void* KEL_DEVICE;

namespace KelDeviceError {
enum : int {
    Unreachable = -1,      // no device at that address, the device is offline or closed the connection
    TimedOut = -2,         // the device accepted the connection but did not answer in time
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
    ChannelsName = 196,   // out: CKelChannelsName
};
}

// Where and how the device-facing libraries reach devices. Process-wide; the client sets it from
// its configuration, tests point it at their own simulator. Every address is loopback here.
struct KelDeviceNetSettings
{
    QString probeAddress = QStringLiteral("127.0.0.1"); // LAN search query goes here (UDP)
    int probePort = 37000;
    int probeWaitMs = 3000;                               // a search ends at the latest after this
    QString cloudRelayAddress = QStringLiteral("127.0.0.1"); // devices known by cloud id only
    int cloudRelayPort = 37000;
    int connectTimeoutMs = 3000;                          // TCP connect and login
    int ioTimeoutMs = 5000;                               // IO-control when the caller gives none
    int heartbeatMs = 5000;                               // device link: check of an online device
};
void KelDeviceSetNetSettings(const KelDeviceNetSettings& settings);
KelDeviceNetSettings KelDeviceGetNetSettings();

// What a device tells about itself at login.
struct KelDeviceInfo
{
    struct Channel
    {
        QString name;
        QStringList streams;
    };
    QString name, address, protocol, mac, guid, cloudId, model, version;
    int port = 0, httpPort = 0, onvifPort = 0, type = 0;
    QList<Channel> channels;
    QStringList alarmInputs, audioChannels;
    int alarmOutputs = 0, audioOutputs = 0;
};

// Result of a login.
struct KelDeviceLogin
{
    int code = KelDeviceError::Unreachable;
    int triesLeft = 0;       // after a wrong password: wrong ones left before the lock
    int lockSecondsLeft = 0; // while locked
    QString accessKey;       // on success: a key that opens the device again in place of the password
    KelDeviceInfo device;    // on success
};

// url: "<protocol>://host:port[/...]" of the device (user and password in the URL are ignored).
// user/password: the device account, or the access key of the device's last login twice (the
// key that IVMSDataDEV::GetAccessKey holds). *dev is null on failure.
int KelDeviceOpen(KEL_DEVICE* dev, const CKelUrl* url, const char* user, const char* password);
int KelDeviceOpen(KEL_DEVICE* dev, const char* url, const char* user, const char* password);
// host:port, or a cloud id as host and port 0 (through the cloud relay). accessKey true: secret is
// an access key. login (may be null) gets the whole result.
int KelDeviceLoginTo(KEL_DEVICE* dev, const QString& host, int port, const QString& user, const QString& secret,
                     bool accessKey, KelDeviceLogin* login);
// Reads (or writes) the record of that code. in may be null; out is the record of the code.
// timeoutMs <= 0: the settings' IO-control time-out. A connection the device closed is opened
// again once with the same credentials.
int KelDeviceIoControl(KEL_DEVICE dev, int code, const void* in, void* out, int timeoutMs);
// PTZ move of a channel (0-based); stop ends a continuous move.
int KelDevicePTZControl(KEL_DEVICE dev, int command, int channel, int p1, int p2, int p3, bool stop);
// Events of the device (alarm inputs, motion, smart results): after a subscription the device
// sends them on the session; KelDeviceWaitEvent gives the next one (TimedOut when none came).
// A session the device closed ends the subscription (Unreachable; no reconnect).
struct KelDeviceEvent
{
    QString type; // "alarm", "motion", "smart"
    int channel = 0; // 1-based
    qint64 time = 0; // seconds since the epoch
    QString data;
};
int KelDeviceSubscribe(KEL_DEVICE dev);
int KelDeviceWaitEvent(KEL_DEVICE dev, int timeoutMs, KelDeviceEvent* event);
// One round trip on the session; Unreachable when the device closed it (no reconnect).
int KelDevicePing(KEL_DEVICE dev, int timeoutMs);
// Null is accepted and ignored.
int KelDeviceClose(KEL_DEVICE dev);
