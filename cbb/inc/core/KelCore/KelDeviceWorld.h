#pragma once

// The simulated device world that the device-facing libraries talk to: devices at loopback
// addresses and ports, with credentials, identity, channels, disks and logged-in users.
//
// The world is process-wide and loaded on first use from a JSON file:
//   - the path given to KelDeviceWorldSetPath (the client's setting), else
//   - the environment variable DORN_DEVICE_WORLD, else
//   - "devworld.json" in the program folder.
// A missing or broken file gives an empty world and an error text (KelDeviceWorldLastError).
//
// File format (unknown keys are ignored; every key but "port" is optional):
// {
//   "devices": [
//     {
//       "name": "NVR-01",             shown in search results
//       "address": "127.0.0.1",       loopback only; other addresses are refused
//       "port": 37001,                service port; address + port identify the device
//       "httpPort": 38001,            CGI port (default: port + 1000)
//       "onvifPort": 0,               ONVIF port (default: http port for "onvif" devices, else 0)
//       "type": 1,                    0 IPC, 1 NVR, 2 DVR, 3 IoT, 5 decoder
//       "protocol": "vesk",           "vesk", "onvif" or "rtsp"
//       "user": "admin", "password": "...",
//       "mac": "00:11:22:33:44:55", "guid": "...", "cloudId": "...",
//       "model": "N4", "version": "V1.2 Build:2020-01-02",
//       "channels": [ { "name": "Front", "streams": ["rtsp://127.0.0.1:37001/ch1/main"],
//                       "recording": true } ],
//       "alarmInputs": ["Door"], "alarmOutputs": 1,
//       "audioChannels": ["Mic"], "audioOutputs": 1,
//       "disks": [ { "name": "HDD1", "capacityMB": 1048576, "usedMB": 524288,
//                    "backup": false, "status": 0 } ],
//       "onlineUsers": [ { "name": "admin", "ip": "127.0.0.1", "loginType": "WEB",
//                          "loginTime": 1700000000 } ],
//       "lockAfter": 5,               wrong passwords in a row that lock the device (0 never)
//       "lockSeconds": 300,           how long a lock lasts
//       "online": true                false: the device does not answer
//     }
//   ]
// }
// A channel without "streams" gets "rtsp://<address>:<port>/ch<n>/main" and ".../sub".

#include <QList>
#include <QString>
#include <QStringList>

struct KelWorldChannel
{
    QString name;
    QStringList streams;
    bool recording = false;
};

struct KelWorldDisk
{
    QString name;
    unsigned capacityMB = 0;
    unsigned usedMB = 0;
    bool backup = false;
    int status = 0;
};

struct KelWorldUser
{
    QString name;
    QString ip;
    QString loginType;
    unsigned loginTime = 0;
};

struct KelWorldDevice
{
    QString name;
    QString address = QStringLiteral("127.0.0.1");
    int port = 0;
    int httpPort = 0;
    int onvifPort = 0;
    int type = 0;
    QString protocol = QStringLiteral("vesk");
    QString user = QStringLiteral("admin");
    QString password;
    QString mac, guid, cloudId, model, version;
    QList<KelWorldChannel> channels;
    QStringList alarmInputs;
    int alarmOutputs = 0;
    QStringList audioChannels;
    int audioOutputs = 0;
    QList<KelWorldDisk> disks;
    QList<KelWorldUser> onlineUsers;
    int lockAfter = 5;
    int lockSeconds = 300;
    bool online = true;
};

// Result of a login to a world device.
struct KelWorldLogin
{
    int code = -1;          // 0, or a KelDeviceError code
    int triesLeft = 0;      // wrong passwords left before the lock (after a wrong password)
    int lockSecondsLeft = 0; // while locked
    QString accessKey;      // on success: the session key that KelDeviceOpen also accepts
    KelWorldDevice device;  // on success: what the device reports (password left empty)
};

// Path of the world file; takes effect at the next load (an already loaded world is replaced
// when the path differs). Empty: back to the environment variable / program folder.
void KelDeviceWorldSetPath(const QString& path);
QString KelDeviceWorldPath();
// Loads the world file again; 0, or -1 with KelDeviceWorldLastError set (the world is then empty).
int KelDeviceWorldReload();
QString KelDeviceWorldLastError();

// Read access for the device-facing libraries (loads the world on first use). Passwords are
// not handed out.
QList<KelWorldDevice> KelDeviceWorldDevices();
// The device at address:port, by its service, HTTP or ONVIF port; false when none.
bool KelDeviceWorldFind(const QString& address, int port, KelWorldDevice* out);
bool KelDeviceWorldFindByCloudId(const QString& cloudId, KelWorldDevice* out);
// Logs in: checks the device is there and online, then the user, then the password (counting
// wrong ones toward the lock). A cloud id may stand for address:port (address = the cloud id,
// port 0).
KelWorldLogin KelDeviceWorldLogin(const QString& address, int port, const QString& user, const QString& password);
// Changes every time the world changes (load, device added, removed or changed).
quint64 KelDeviceWorldRevision();
