#pragma once

// Device connections of the media engine: open a connection to a device, read or write one
// configuration record (KelConfig) by IO-control code, move a PTZ, close it. Every call answers 0
// on success. Devices are reached over the network with the "vesk" protocol (VeskProtocol.h);
// in this suite they are the devices of the device simulator on loopback.

#include <QByteArray>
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
    NotFound = -3,         // a search found nothing (more), or the page is past the end
    NoHandle = -4,
    BadArgument = -6,
    NotSupported = -10,    // IO-control code the device does not answer
    CloudNoAccess = -11,   // relay: the cloud account neither owns the device nor holds an accepted share of it
    WrongPassword = -29,
    UnknownUser = -30,
    Locked = -32,
    CloudTokenRefused = -33, // relay: the cloud account's token has expired or was ended
    FirmwareRefused = -40, // a firmware file that is not whole, not one of ours or too large
    WrongModel = -41,      // a firmware file made for another model
};
}

namespace KelIoCode {
enum : int {
    HddCfg = 57,          // out: CKelHDDCfg
    OnlineUserCfg = 126,  // out: CKelOnlineUserCfg
    ChannelsName = 196,   // out: CKelChannelsName
    CameraImageCfg = 105, // out: CKelCameraImageCfg (the channel of its SetDoChannelNo, -1 every one)
    WriteSmartLight = 0x6A000F, // in: CKelCameraImageChnCfg (its smart light mode)
    WriteAutoFocus = 0x6A0011,  // in: CKelCameraImageChnCfg (its auto focus)
    // Network and maintenance (records of KelConfig.h).
    NetCfg = 7,                 // out: CKelNetCfg
    WriteNetCfg = 8,            // in: CKelNetCfg
    Reboot = 120,               // no records; the device goes away for a while
    CloudUpgradeQuery = 131,    // out (3rd argument): CKelCloudUpgradeInfo, result 4 = newer version
    CloudUpgradeProgress = 132, // out (4th argument): CKelCloudUpgradeInfo, result = percent, -2 done
    CloudUpgradeRequest = 133,  // the device fetches the version of its last query
    StopUpgrade = 184,          // in: the CKelSystemMaintain of the running upgrade
    LocalUpgrade = 0x180001,    // in: CKelSystemMaintain with the firmware file (KelFirmware.h)
    ChangePassword = 0x1B0001,  // in: KelDevicePasswordChange of the connection's account
    RecordCfg = 99,       // out: CKelRecordCfg (the entry of its related channel, -1 every one)
    WriteRecordCfg = 100, // in: CKelRecordCfg (its entries; BadArgument when the device refuses one)
    // PTZ (records of KelConfig/CKelPtzAdvCfg.h, passed as the output argument). The device
    // answers NotSupported (-10) for a fixed channel, BadArgument (-6) for a bad channel, preset
    // or tour point.
    PtzConfig = 174,          // CKelPtzAdvCfg: command and 0-based channel in, the whole record out
    PtzTourWrite = 175,       // CKelPtzAdvCfg: save (10/13), delete a point (14/15) or a tour (18/19)
    PtzPresetRead = 125,      // CKelPtzPresetPointCfg of the channel's SetChannelID
    PtzSetPreset = 0xAF0001,  // CKelPtzPresetPointCfg: its last changed common preset, stored at the position now
    PtzDeletePreset = 0xAF0002, // CKelPtzPresetPointCfg: its last changed common preset
    CameraAbility = 195,      // CKelCameraAbilityCfg of its SetChannelNo
    CoaxControl = 178,        // in: CKelCoaxControl, the command for an analog channel
    // Recordings of an ONVIF device's channel (KelDeviceOnvif.cpp): CKelOnvifRecordSearch out,
    // its channel and window in; NotSupported (-10) for a device that is no ONVIF device.
    OnvifRecordSearch = 124,
    // The lock of a record file (CKelPlayBackLock, KelDeviceLock.cpp): 171 sets it (in), 170
    // reads it (out, its file name set); an unknown file answers BadArgument (-6).
    PlayBackLockRead = 170,
    PlayBackLockWrite = 171,
};
}

// The account's password changed on the device (the old one must be right).
struct KelDevicePasswordChange
{
    QString oldPassword;
    QString newPassword;
};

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
        quint64 abilities = 0; // bit n: the channel's own ability n (IVMSDataCHN::IsAbility)
    };
    QString name, address, protocol, mac, guid, cloudId, model, version;
    int port = 0, httpPort = 0, onvifPort = 0, type = 0;
    QList<Channel> channels;
    QStringList alarmInputs, audioChannels;
    int alarmOutputs = 0, audioOutputs = 0;
    quint64 abilities = 0; // bit n: ability n (IVMSDataDEV::IsSupport)
    // A recorder's analog channels and the channels (bit i: channel i, 0-based) its coaxial
    // control leaves out.
    int analogChannels = 0;
    quint64 channelOrder = 0;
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
// Through the cloud relay to the device of cloudId as the cloud account (user name) with the
// token of its platform login; the relay asks the platform (CloudTokenRefused, CloudNoAccess).
// A connection the device closed is opened again once with the same token.
int KelDeviceLoginToCloud(KEL_DEVICE* dev, const QString& cloudId, const QString& account, const QByteArray& token,
                          KelDeviceLogin* login);
// Reads (or writes) the record of that code. in may be null for reads; out is the record of the
// code (null for writes).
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
// The same for a channel's (1-based) smart-metadata stream: the device also sends that channel's
// smart results ("type":"smart") as long as the session lasts.
int KelDeviceSubscribeSmart(KEL_DEVICE dev, int channel);
int KelDeviceWaitEvent(KEL_DEVICE dev, int timeoutMs, KelDeviceEvent* event);
// One round trip on the session; Unreachable when the device closed it (no reconnect).
int KelDevicePing(KEL_DEVICE dev, int timeoutMs);
// Null is accepted and ignored.
int KelDeviceClose(KEL_DEVICE dev);

// --- Recordings, events, stream addresses ---------------------------------------------------------
//
// Record types (bits of a type mask; 0xFFFF every type): 0x01 schedule, 0x02 motion, 0x04 alarm,
// 0x10 manual. Times are seconds since the epoch; a span is [start, end).
namespace KelRecordType {
enum : int { Schedule = 0x01, Motion = 0x02, Alarm = 0x04, Manual = 0x10, All = 0xFFFF };
}

// One record file of a channel: at most an hour of one recording. url is its playback address
// (see KelDevicePlaybackUrl), without credentials.
struct KelDeviceRecordFile
{
    int channel = 0; // 0-based
    qint64 start = 0, end = 0;
    int type = KelRecordType::Schedule;
    qint64 size = 0; // bytes
    QString url;
    bool locked = false; // kept from overwriting (IO-control 171)
};

// Event kinds (bit kind - 1 of a kind mask): 1 alarm input, 2 motion, 32 to 48 the smart subtypes.
struct KelDeviceRecordEvent
{
    int kind = 0;
    int channel = 0;    // 0-based
    int alarmInput = 0; // 1-based alarm input of kind 1, else 0
    qint64 time = 0;    // seconds
    int ms = 0;
    int duration = 0;   // seconds, 0 when not known
};

// Record files of a channel (0-based) within [start, end), of the types of typeMask, on stream 0
// (main) or 1 (sub), in time order; page (0-based) of pageSize (1..256) files. 0 with the files
// appended (more: another page follows), NotFound when the page holds none, BadArgument for a
// channel the device does not have or an empty span.
int KelDeviceSearchRecords(KEL_DEVICE dev, int channel, qint64 start, qint64 end, int typeMask, int stream, int page,
                           int pageSize, QList<KelDeviceRecordFile>* out, bool* more);
// The channel's pictures within [start, end) of the types of typeMask, paged the same way: one a
// file, its start the picture's time, its url the address the picture is fetched from.
int KelDeviceSearchPictures(KEL_DEVICE dev, int channel, qint64 start, qint64 end, int typeMask, int stream, int page,
                            int pageSize, QList<KelDeviceRecordFile>* out, bool* more);
// Days of a month (local time) that hold recordings of the channel: bit d - 1 for day d.
int KelDeviceRecordDays(KEL_DEVICE dev, int channel, int year, int month, int typeMask, quint32* mask);
// Events of a channel (0-based; -1 every channel) within [start, end) whose kinds are in kindMask;
// paged as KelDeviceSearchRecords.
int KelDeviceSearchEvents(KEL_DEVICE dev, int channel, qint64 start, qint64 end, quint64 kindMask, int page,
                          int pageSize, QList<KelDeviceRecordEvent>* out, bool* more);
// The 28-byte event record of the searches: bytes 0-1 alarm input (u16 little-endian), 5 kind,
// 6 channel on the main stream (0-based), 7 sub-stream flag (0), 8-11 duration in seconds (u32
// little-endian), 12-15 the time as PackedDeviceTime (local time; little-endian), 16-17 ms; the
// other bytes zero.
void KelDevicePackEvent(const KelDeviceRecordEvent& event, unsigned char out[28]);

// The RTSP address of a channel's (0-based) live stream (stream 0 main, 1 sub), as the device
// gives it. No credentials in it.
int KelDeviceStreamUrl(KEL_DEVICE dev, int channel, int stream, QString* url);

// Resolves a live address of the device protocol to the RTSP address the engine plays:
//   "vesk://[user[:password]@]host:port/mode=real&idc=<channel, 1-based>&ids=<stream>"
// ids 0 or 1 (or none) is the main stream, 2 and above the sub stream; no idc is channel 1. A
// record file of the device, "vesk://host:port/mode=file&type=rec&filename=<the device's name>",
// resolves to that file's playback address (NotFound when the device has no such file). The
// device is opened with user and password when given, else with those of the address (a key
// passed as user and password opens it as KelDeviceOpen does), asked once, and closed. The
// data model's masked password "*****" is refused (BadArgument) before the device is asked.
// 0 with *rtspUrl set; BadArgument for an address of another form; the device's codes.
int KelDeviceResolveLiveUrl(const char* veskUrl, const char* user, const char* password, QString* rtspUrl);

// Playback addresses of recordings:
//   "rtsp://host:port/ch<n>/playback?start=<s>&end=<e>&stream=main|sub[&rate=<r>]"
// serve the recorded video of channel n within [s, e): the first frame is that of second s (or
// of the first recording after s), gaps are left out (the timestamps jump over them), the
// stream ends at e. rate 2..64 sends it that many times faster than real time for downloads
// (timestamps unchanged). To seek, open the address again with another start.
// KelDevicePlaybackUrl gives url (such an address) with start, end and rate replaced; rate <= 1
// drops the rate item; an address of another form is returned unchanged.
QString KelDevicePlaybackUrl(const QString& url, qint64 start, qint64 end, int rate = 1);
