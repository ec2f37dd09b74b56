#pragma once

// The device world of the simulator: devices at loopback addresses and ports, with credentials,
// identity, channels, disks, logged-in users and scripted events, read from a JSON file.
//
// File format (unknown keys are ignored; every key but "port" is optional):
// {
//   "devices": [
//     {
//       "name": "NVR-01",             shown in search results
//       "address": "127.0.0.1",       loopback only; other addresses are refused
//       "port": 37001,                service port (vesk protocol); address + port identify the device
//       "httpPort": 38001,            CGI port (default: port + 1000)
//       "httpAuth": "digest",         "digest" (default) or "basic"
//       "rtspAuth": "",               RTSP asks for the device's user and password: "digest",
//                                     "basic", or "" (default: anyone may play the streams)
//       "onvifPort": 0,               ONVIF port (default: http port for "onvif" devices, else 0)
//       "type": 1,                    0 IPC, 1 NVR, 2 DVR, 3 IoT, 5 decoder
//       "protocol": "vesk",           "vesk", "onvif" or "rtsp"
//       "user": "admin", "password": "...",
//       "mac": "00:11:22:33:44:55", "guid": "...", "cloudId": "...",
//       "model": "N4", "version": "V1.2 Build:2020-01-02",
//       "rtspPort": 39001,            RTSP port of the channels' streams (default: port + 2000)
//       "mainSize": "1920x1080", "subSize": "640x360", "fps": 25,
//       "fileSeconds": 3600,          longest record file of a search (cut on its multiples), 60..3600
//                                     picture of the streams (default: the simulator's options)
//       "channels": [ { "name": "Front", "streams": ["rtsp://127.0.0.1:39001/ch1/main"],
//                       "recording": true,      records now: a span from the load (or from
//                                               "recording ... on") that grows until now
//                       "recordings": [ { "start": 1700000000, "end": 1700003600,
//                                         "type": "schedule" } ] } ],
//                                     or a number of channels. "recordings": recorded spans
//                                     (seconds since the epoch; type schedule, motion, alarm
//                                     or manual), or a number of past days to generate (default
//                                     3: today and the two days before, with gaps; 0 none)
//                       "image": { "imageMode": 1, "smartLight": { "mode": 0, "modes": [0, 2] } }
//                                     camera image settings (see DevSimWorld::CameraImage)
//                       "warningLight": false, "whistle": false,   the channel has them
//                       "warningLightOn": false, "whistleOn": false, their state
//                       "stitching": false, "stitchingDistance": 0, image stitching (metres)
//                       "alarmOutput": 0,       alarm output (1-based) of the channel, 0 none
//                       "ptz3D": false,         3D positioning
//                       "ptz": { ... },         a PTZ camera: presets, tours, limits (DevSimPtz.h)
//                       "fisheye": false,       a fisheye lens: square pictures (main 1024x1024,
//                                               sub 512x512 unless "fisheyeSize" gives the main side)
//                       "cameraPasswordWrong": false,  a recorder's channel whose camera refuses
//                                               the recorder's password: no video, status -120
//                       "bodyDetection": false,  the camera finds the moving mark as a human body:
//                                               its smart-metadata streams carry the mark's box
//                                               with the scene and the cut-out body, once a second
//                       "faceSnapshots": false,  stores face snapshots (DevSimFaces.h)
//                       "smartResults": [],     scripted smart results in turn ("face", "body",
//                                               "vehicle"): binary frames whose scene is the
//                                               channel's picture, with the mark cut out as the
//                                               object, picture information, device time, rising ids
//                                               ("plate": a plate of the device, DevSimPlateSmart.h)
//                       "smartPeriod": 3,       seconds between two scripted results
//                       "audio": "",            sound in the live streams: "pcma" or "pcmu"
//                                               (G.711, 8 kHz) or "aac" (16 kHz), a 1 kHz tone
//                       "schedule": [ ... ],    the channel's record schedule (DevSimSchedule.h)
//                       "abilities": [21],      ability codes of the channel (21 people counting)
//                       "counting": { ... } }   its people counts (DevSimCounting.h)
//       "alarmInputs": ["Door"], "alarmOutputs": 1,
//       "alarmOutputsOn": [1],        outputs (1-based) switched on
//       "abilities": [8, 9, 15],      ability codes the device reports at login (IsSupport)
//       "audioChannels": ["Mic"], "audioOutputs": 1,
//       "toneHz": 1000, "audioLaw": "g711u",   a talk's tone back; the law of its audio
//       "disks": [ { "name": "HDD1", "capacityMB": 1048576, "usedMB": 524288,
//                    "backup": false, "status": 0 } ],
//       "onlineUsers": [ { "name": "admin", "ip": "127.0.0.1", "loginType": "WEB",
//                          "loginTime": 1700000000 } ],
//       "events": [ { "type": "motion", "channel": 1, "everySeconds": 30 } ],
//       "records": { "7": { ... } },  further IO-control records by code, read as they stand;
//                                     a write code (8 for 7, 100 for 99) replaces its record
//       "lockAfter": 5,               wrong passwords in a row that lock the device (0 never)
//       "lockSeconds": 300,           how long a lock lasts
//       "online": true,               false: the device does not answer
//       "isEmbed": false,             its web page "/js/Common.js" declares the embedded login
//       "armingNumber": "1",          what an NVR answers as its arming number
//       "clock": "2024-05-06T10:00:00", the device's local time when the world is loaded
//       "arming": { "mode": 0, "number": "", "start": "...", "end": "..." },
//                                     the arm or disarm it was sent last (mode -1 none)
//       "iotStorage": { "totalMB": 1024, "freeMB": 512 },   storage of an IoT device
//       "streamKey": "...",           the key of its streams (CGI "existkey")
//       "cgiAbility": { "20": 1 },    bytes (by offset) of its 128-byte CGI ability block
//       "cloudVersion": "V2.0 Build:2024-06-01",
//                                     the version the cloud offers (IO-controls 131-133); none:
//                                     the cloud query fails
//       "rebootSeconds": 3,           how long a reboot (IO-control 120) keeps it away
//       "userRights": { "admin": { "Audio_01": true, "Audio_02": false } },
//                                     what the CGI's "userinfo" tells of a user's rights
//       "faces": { ... },             face databases and face search settings (DevSimFaces.h)
//       "plates": { ... },            plate channels, libraries and captures (DevSimPlates.h)
//       "analogChannels": 4,          a recorder's analog channels (coaxial control)
//       "channelOrder": 5             channels its coaxial control leaves out (bit i: channel i)
//     }
//   ]
// }
// A channel without "streams" gets "rtsp://<address>:<rtspPort>/ch<n>/main" and ".../sub".

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

// Record types of recorded spans, as bits of a search's type mask.
namespace KelWorldRecordType {
enum : int { Schedule = 0x01, Motion = 0x02, Alarm = 0x04, Manual = 0x10 };
}

// A recorded span of a channel: [start, end) in seconds since the epoch.
struct KelWorldSpan
{
    qint64 start = 0;
    qint64 end = 0;
    int type = KelWorldRecordType::Schedule;
    // A motion span's moving object (2 human, 4 vehicle, 8 bicycle): it crosses the picture from
    // the left edge to the right at half height over the span (smart searches by drawn area).
    int object = 2;
    // A motion span raised by a smart rule: the event kind its start reports to the event search
    // (32 to 48, the smart subtypes; 0 a plain motion event). World key "eventKind".
    int eventKind = 0;
};

struct KelWorldChannel
{
    KelWorldChannel() = default;
    KelWorldChannel(const QString& n, const QStringList& s = {}, bool r = false) : name(n), streams(s), recording(r) {}
    QString name;
    QStringList streams;
    bool recording = false;
    QList<KelWorldSpan> recordings; // sorted by start, not overlapping
    int recordDays = 3; // days generated when recordings is empty
    qint64 recordingSince = 0; // while recording: since when (the span grows until now)
    // Camera image settings (IO-control 105), keys as DevSimWorld::CameraImage gives them; what
    // is not given keeps the default.
    QJsonObject image;
    // CGI features of the channel.
    bool warningLight = false, whistle = false;
    // The code this channel answers a broadcast with (world key "broadcastCode"): 0 takes it;
    // a device code (1 password, 2 account, 4 locked, 5 blacklist, 7 users, 11 busy, 110 not
    // supported) refuses it.
    int broadcastCode = 0;
    bool warningLightOn = false, whistleOn = false;
    bool stitching = false;
    int stitchingDistance = 0;
    int alarmOutput = 0; // 1-based output of the device, 0 none
    bool ptz3D = false;
    // A fisheye camera streams square pictures.
    bool fisheye = false;
    int fisheyeSize = 0; // side of the main picture, 0: 1024 (the sub stream has half of it)
    // The recorder cannot reach this channel's camera with the password it holds.
    bool cameraPasswordWrong = false;
    // Smart-metadata streams of the channel carry the moving mark as a human body, 5 a second.
    bool bodyDetection = false;
    // Scripted smart result kinds in turn (0 face, 2 body, 3 vehicle) and the seconds between two.
    QList<int> smartResults;
    int smartPeriod = 3;
    // Sound of the live streams: "pcma", "pcmu", "aac"; empty none.
    QString audio;
    // Record schedule (IO-control 99/100) in the form of DevSimSchedule; undefined: the default.
    QJsonValue schedule;
    // PTZ configuration (DevSimPtz.h); empty: a fixed camera.
    QJsonObject ptz;
    // Ability codes of the channel itself (21 people counting), told at login with the channel.
    QList<int> abilities;
    // People counting of the channel (DevSimCounting.h); read when abilities holds 21.
    QJsonObject counting;
    // The camera stores face snapshots of the persons it sees in its recorded spans (DevSimFaces.h).
    bool faceSnapshots = false;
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

// An event the device raises by itself, again and again.
struct KelWorldEvent
{
    QString type; // "alarm", "motion", "smart"
    int channel = 1;
    int everySeconds = 0;
    // The alarm's code ("code": number or "0x..." text; 0 from the type), the first time after
    // the start (-1: after everySeconds), how long it lasts (an end follows; 0: no end) and
    // whether a JPEG of the channel goes with it.
    unsigned code = 0;
    int firstSeconds = -1;
    int durationSeconds = 0;
    bool picture = false;
};

struct KelWorldDevice
{
    QString name;
    QString address = QStringLiteral("127.0.0.1");
    int port = 0;
    int httpPort = 0;
    int onvifPort = 0;
    int rtspPort = 0;
    int mainWidth = 0, mainHeight = 0, subWidth = 0, subHeight = 0, fps = 0; // 0: the simulator's
    QString httpAuth = QStringLiteral("digest");
    QString rtspAuth; // "", "basic" or "digest"
    int type = 0;
    QString protocol = QStringLiteral("vesk");
    QString user = QStringLiteral("admin");
    QString password;
    QString mac, guid, cloudId, model, version;
    QList<KelWorldChannel> channels;
    QStringList alarmInputs;
    int alarmOutputs = 0;
    QList<int> alarmOutputsOn; // 1-based outputs that are on
    QList<int> abilities;      // ability codes (bit numbers of the ability word)
    // Byte 20 of the device's 128-byte CGI ability record: the device answers smart searches.
    int smartSearch = 0;
    // A record search cuts the recordings into files of at most this many seconds, on its
    // multiples of the day (an hour: files cut on the hour).
    int fileSeconds = 3600;
    QStringList audioChannels;
    // The tone a talk hears back from the device (world key "toneHz").
    int toneHz = 1000;
    // The G.711 law of the device's audio (world key "audioLaw": "g711a" or "g711u").
    QString audioLaw = QStringLiteral("g711a");
    int audioOutputs = 0;
    QList<KelWorldDisk> disks;
    QList<KelWorldUser> onlineUsers;
    QList<KelWorldEvent> events;
    QJsonObject records; // IO-control code (decimal text) -> record
    int lockAfter = 5;
    int lockSeconds = 300;
    bool online = true;
    // Web, alarm and IoT services of the HTTP port.
    bool isEmbed = false;
    QString armingNumber = QStringLiteral("1");
    // The device's clock: seconds it runs ahead of the computer's local time (world key "clock",
    // the device's local time "yyyy-MM-ddThh:mm:ss" at load; runtime command "clock").
    qint64 clockOffset = 0;
    int armMode = -1; // the last arm or disarm: mode, number and window as sent
    QString armNumber, armStart, armEnd;
    int iotTotalMB = -1, iotFreeMB = 0; // -1: no IoT storage
    QString streamKey;
    QJsonObject cgiAbility;
    // Analog channels of a recorder and the channels its coaxial control leaves out (bit i:
    // channel i, 0-based); told at login.
    int analogChannels = 0;
    quint64 channelOrder = 0;
    QString cloudVersion;
    int rebootSeconds = 3;

    // Rights of the device's users as its CGI tells them: user name -> {"Audio_07": true, ...}.
    // A user not named here: the device's login user may listen to every channel, others to none.
    QJsonObject userRights;

    // Face databases and face search settings of an intelligent device (DevSimFaces.h); the
    // databases change as clients add to them.
    QJsonObject faces;
    // Plate channels, plate libraries and captures of a plate-recognition device (DevSimPlates.h);
    // the libraries change as clients add plates.
    QJsonObject plates;
};

namespace DevSimWorld {

bool IsLoopback(const QString& address);
// Why a device cannot be part of the world; empty when it can.
QString Refusal(const KelWorldDevice& d);
// Default HTTP/ONVIF/RTSP ports, channel names, streams and recordings (generated relative to
// nowSecs, local days).
void FillDefaults(KelWorldDevice& d, qint64 nowSecs = 0);
// The generated recordings of the days before nowSecs (today included): per day 00:00-06:00
// schedule, 06:10-06:20 motion, 07:00-12:00 schedule, 12:00-12:05 alarm, 13:00-24:00 schedule,
// each cut at nowSecs.
QList<KelWorldSpan> GeneratedSpans(int days, qint64 nowSecs);
QString RecordTypeName(int type);
// The recorded spans of a channel at nowSecs: its recordings and, while it records, the span
// from recordingSince to now.
QList<KelWorldSpan> Spans(const KelWorldChannel& c, qint64 nowSecs);
QList<KelWorldSpan> Spans(const QList<KelWorldSpan>& recordings, qint64 since, qint64 nowSecs);
// Turns recording on (from nowSecs) or off (the running span joins the recordings).
void SetRecording(KelWorldChannel& c, bool on, qint64 nowSecs);
// The camera image part of a channel (0-based) as the device answers IO-control 105:
// {"channel","imageMode","dayNightMode","dayBegin","dayEnd" (seconds of the day),"autoFocus",
//  "autoFocusMask","smartLight":{"mode","modes":[...],"abilities":[...]},
//  "profiles":[{"funcs":[...],"iris"} x 3, or null for a profile without information]}
// Defaults: image mode 1, day 06:00-18:00, smart light off with modes 0, 1, 2 and ability 0,
// every profile with function 22 and auto iris.
QJsonObject CameraImage(const KelWorldChannel& c, int channel);
int RecordTypeFromName(const QString& name); // 0 when unknown
bool SameDevice(const KelWorldDevice& a, const KelWorldDevice& b);
// Parses a world; the devices that can be used go to out (with defaults filled), every problem to
// the error text. false when there was any problem; a text that is not a world gives no devices.
bool Parse(const QByteArray& json, const QString& origin, QList<KelWorldDevice>* out, QString* error);
// What the device tells about itself (no password).
QJsonObject Identity(const KelWorldDevice& d, bool withChannels);

} // namespace DevSimWorld
