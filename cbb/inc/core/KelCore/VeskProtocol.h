#pragma once

// The "vesk" device protocol: what a device (here: the device simulator, app/devsim) speaks on its
// service port, and what the device-facing libraries speak to it. TCP, loopback in this suite.
//
// Frames (both directions):
//   u32  length   big-endian; the number of bytes after this field: 4 .. MaxFrame
//   u16  kind     big-endian; a request kind, its answer (kind | AnswerBit) or Event
//   u16  tag      big-endian; chosen by the client, echoed in the answer (events carry 0)
//   ...  body     UTF-8 JSON object (length - 4 bytes; empty means {})
// A reader checks the length before it allocates anything. A frame that is too long or too short,
// a body that is not a JSON object, an unknown kind, any request but Hello/Login before the login,
// or a frame that does not arrive whole within the frame time-out closes that connection (and only
// that one). Every answer body carries "code": 0, or a KelDeviceError code.
//
// Session:
//   1. Hello     {"version":1[, "cloudId":"..."]}  -> {"code", "nonce": 32 hex digits}
//      On the device's own port the device is that of the port; on the cloud relay port of the
//      simulator, "cloudId" chooses it (unknown or offline: code -1, then the connection closes).
//   2. Login     {"user", "key": bool, "cnonce": 32 hex, "proof": hex}
//      secret = the password (key false) or the access key of an earlier login (key true, "user"
//      empty). proof = HMAC-SHA256(secret, "vesk-login|" nonce "|" cnonce "|" user).
//      -> {"code":0, "proof": HMAC-SHA256(secret, "vesk-device|" nonce "|" cnonce),
//          "sealedKey": hex(access key XOR HMAC-SHA256(secret, "vesk-seal|" nonce "|" cnonce)),
//          "device": identity (below)}
//      or {"code":-29, "triesLeft"} wrong password (counts toward the lock), -30 unknown user or
//      access key no longer valid, -32 locked {"lockSeconds"}, -1 offline; the device then closes.
//      Neither the password nor the access key ever travels in a frame; the nonce is used once.
//      On the cloud relay {"user": the cloud account, "token": true, ...} logs in with the token
//      of that account's platform login as the secret (key false): the platform takes it when
//      the token is valid and the account owns the device or holds an accepted share of it;
//      else -33 (token expired or ended, unknown account) or -11 (not the account's device).
//   3. Requests of the session (one answer each, in order):
//      Ping       {}                                   -> {"code"}
//      IoControl  {"code": n[, "in": {...}]}           -> {"code"[, "out": {...}]}
//                 57 disks      out {"disks":[{"name","capacityMB","usedMB","backup","status"}]}
//                 126 users     out {"users":[{"name","ip","loginType","loginTime"}]}
//                 196 channels  out {"names":["..."]}
//                 105 camera image  in {"channel"(0-based, -1 every)} out {"channels":[part]}, a
//                               part as the simulator's DevSimWorld::CameraImage gives it
//                 0x6A000F smart light  in {"channel","smartLight":{"mode"}} (a mode the camera has)
//                 0x6A0011 auto focus   in {"channel","autoFocus"}
//                 other codes   the device's record of that code as it stands; a write code
//                               (8 network, 100 recording) with "in" replaces the record its
//                               read code (7, 99) gives; else code -10 (not supported)
//      Ptz        {"command","channel"(0-based),"p1","p2","p3","stop"} -> {"code"}
//      Subscribe  {["smart": channel, 1-based]}  -> {"code"}; afterwards the device sends Event
//                 frames {"type":"alarm"|"motion"|"smart", "channel": 1-based, "time": seconds, "data"};
//                 with "smart" (a smart-metadata stream; -6 for a channel the device lacks) also
//                 that channel's smart results; a channel with body detection sends one five
//                 times a second: "data" a KelSmartResultJson (KelSmart.h) with one human body,
//                 the box of the moving mark in the main picture
//      RecordSearch {"channel"(0-based),"start","end"(seconds),"types"(record type bits),
//                    "stream"(0 main, 1 sub),"page"(0-based),"pageSize"(1..256)}
//                 -> {"code", "files":[{"channel","start","end","type","size","locked","url"}], "more"}
//                 files of the recorded spans within [start, end), cut to it, at most one hour
//                 each, in time order; code -3 when the page holds none. With "media": 2 the
//                 channel's pictures instead: one per five minutes of its recorded spans (on the
//                 clock's five minutes), "start" its time, "end" a second later, "url" the
//                 playback address of that second
//      RecordDays {"channel","year","month","stream","types"} -> {"code","mask"}: bit d - 1 set
//                 when day d (local time) holds a recording
//      EventSearch {"channel"(0-based, -1 every),"start","end","kinds"(bit kind - 1),"page",
//                   "pageSize"} -> {"code","events":[{"kind","channel","time","ms","duration",
//                   "alarmInput"}],"more"}; kinds: 1 alarm input, 2 motion, 32-48 smart subtypes; -3 when none
//      StreamUrl  {"channel"(0-based),"stream"(0 main, 1 sub)[,"start","end"]} -> {"code","url"}:
//                 the channel's live RTSP URL, or its playback URL for [start, end); a live URL of
//                 a recorder's channel whose camera refuses the recorder's password: code -120
//      Ptz        also command 10: go to preset p2; IoControl 0xAF0001 / 0xAF0002 with
//                 "in" {"channel"(0-based),"preset"} set / delete a preset at the current view
//   A device that goes offline, changes its password or leaves the world closes its sessions.
//
// Identity (login answer and LAN search):
//   {"name","address","port","httpPort","onvifPort","type","protocol","mac","guid","cloudId",
//    "model","version","channels":[{"name","streams":[...]}],"alarmInputs":[...],
//    "alarmOutputs","audioChannels":[...],"audioOutputs"}
//
// LAN search (UDP): the client sends {"probe":1, "id": n, "protocols":["vesk","onvif"]} to the
// search address and port (settings); the simulator answers with datagrams
// {"id": n, "devices":[identity without channels, ...]} of at most ProbeBatch devices, then
// {"id": n, "end": true, "count": total}.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace Vesk {

constexpr int Version = 1;
constexpr quint32 MaxFrame = 1u << 20; // bytes after the length field
constexpr quint32 MinFrame = 4;
constexpr int HeaderSize = 8;
constexpr int ProbeBatch = 8;
constexpr int MaxPage = 256; // files or events per search answer

enum Kind : quint16 {
    Hello = 1,
    Login = 2,
    Ping = 3,
    IoControl = 4,
    Ptz = 5,
    Subscribe = 6,
    RecordSearch = 7,
    RecordDays = 8,
    EventSearch = 9,
    StreamUrl = 10,
    Event = 0x4001,
    AnswerBit = 0x8000,
};

inline bool IsRequestKind(quint32 kind)
{
    return kind >= Hello && kind <= StreamUrl;
}

// A whole frame: header and body.
QByteArray EncodeFrame(quint16 kind, quint16 tag, const QJsonObject& body);

// Header fields; false when the length is out of range (the connection must be closed).
bool DecodeHeader(const char* header, quint32* length, quint16* kind, quint16* tag);
// The body as a JSON object; false when it is not one.
bool DecodeBody(const QByteArray& body, QJsonObject* out);

// Cryptography of the login (OpenSSL).
QByteArray Hmac(const QByteArray& secret, const QByteArray& message);
QByteArray RandomHex(int bytes);
bool ConstantTimeEqual(const QByteArray& a, const QByteArray& b);
QByteArray LoginProof(const QByteArray& secret, const QByteArray& nonce, const QByteArray& cnonce, const QByteArray& user);
QByteArray DeviceProof(const QByteArray& secret, const QByteArray& nonce, const QByteArray& cnonce);
// Seals (and unseals: the same operation) an access key of at most 32 bytes.
QByteArray SealKey(const QByteArray& secret, const QByteArray& nonce, const QByteArray& cnonce, const QByteArray& key);

} // namespace Vesk
