#pragma once

// Two-way talk and broadcast: the computer's microphone sent to devices.
//
// Addresses (8-bit strings):
//   talk       "vesk://[user:password@]host:port/mode=talk&idc=<channel, 0 = the device>"
//   broadcast  "vesk://[user:password@]host:port/mode=broadcast&ipc=<1-based channels, comma
//              separated>&ips=<IPS channels, likewise>" (either list may be empty)
// Credentials: those of the URL; without them the key (the device's access key) logs in.
//
// Transport: the device protocol (VeskProtocol.h) on the device's service port, after the
// login, with the request kinds of KelAudioProtocol (below). Audio: G.711, mono, 8000 Hz, in
// frames of 20 ms (160 bytes), A-law or mu-law as the device answers the open; each frame is one
// request with its answer (so that a device that stops listening is noticed at once). The capture
// is encoded once per frame for every session of the same law.
//
// Audio source (KelAudioSettings::inputDevice): a source registered under that name
// (KelAudioRegisterSource), else the input device of that name through Qt Multimedia, else the
// default input device. Without any (a machine without a sound card) a start fails with
// NoInputDevice before anything is sent to the device. The source is read at its real-time rate.
//
// Threads: each talk has one of its own; all broadcasts share one, which sends every two frames
// (40 ms) to every device in one pass, one write per device, and reads their answers in one wait.
// Notices, on the session's engine thread:
//   talk (KelTalkAttach): 2104 when a talk fails or ends by the device: p1 = an IKelTalkResult*,
//     p3 = a CKelMsg* (error = the code, url = the talk URL; lent, never log it).
//   broadcast (KelBroadcastAttach): 6101 with every device report: p1 = a CKelMsg* whose param0
//     is a CKelString* with the result text and whose url names the device. Result text:
//     "IPC(<code>=<mask word>[&<mask word>...][&&<code>=...])" then, when IPS channels are named,
//     ";IPS(...)" likewise; a mask word is 32 channel bits in decimal, least significant first
//     (bit p-1 of the words = channel p).
// No notice runs after the matching Detach returned. Stop calls join the session threads; from a
// broadcast notice, starting or stopping a broadcast answers -9 (StopAll skips them).

#include <KelCore/KelMedia.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace KelMediaError {
enum : int {
    NoInputDevice = -123, // talk or broadcast: no audio input device to capture from
};
}

// The first data of a failed talk. Its operations in order: the talk URL, the channel, the code
// (the third one: the failure code, < 0).
class IKelTalkResult
{
public:
    virtual const char* GetTalkUrl() const = 0;
    virtual int GetChannel() const = 0;
    virtual int GetErrorCode() const = 0;

protected:
    ~IKelTalkResult() = default;
};

// A talk URL ending in "/ips" talks with one of the device's audio channels (idc) and not a
// video channel. What the device sends back in a talk plays on the engine's sound output.
// Starts a talk to the URL (one talk per URL; a second start of the same URL answers 0). The
// connection is made before the call returns: 0, or the device's code (-1 unreachable, -29 wrong
// password, -10 the device cannot talk ...).
int KelTalkStart(const char* talkUrl, const char* k1, const char* k2, const char* k3);
// Null or an unknown URL: -9.
int KelTalkStop(const char* talkUrl);
// Bytes of the device's own audio that came back on the talk so far; -9 for null or an unknown
// URL.
long long KelTalkReceivedBytes(const char* talkUrl);
// Test-only: sees the device's sound of every talk as it goes to the speakers (s16le, 8000 Hz,
// mono), on the session's thread. Returns the previous tap; an empty function removes it.
using KelTalkSoundTap = std::function<void(const std::string& talkUrl, const QByteArray& pcm)>;
KelTalkSoundTap KelTalkSetSoundTap(KelTalkSoundTap tap);
int KelTalkAttach(void* context, KelCallbackFn fn);
int KelTalkDetach(void* context, KelCallbackFn fn);

int KelBroadcastAttach(void* context, KelCallbackFn fn);
int KelBroadcastDetach(void* context, KelCallbackFn fn);
// Connects to the device of the URL and starts its broadcast; the device's per-channel report
// comes as notice 6101. 0 or the code of the connection.
int KelBroadcastStart(const char* url, const char* k1, const char* k2, const char* k3);
int KelBroadcastStop(const char* url);
int KelBroadcastStopAll();

namespace KelAudioProtocol {
// Request kinds of the device protocol for audio (answers carry kind | AnswerBit, "code").
enum : quint16 {
    TalkOpen = 0x0101,      // {"channel", "formats":["g711a","g711u"], "rate":8000, "channels":1,
                            //   "frameMs":20} -> {"code", "format": the law the device takes}
    BroadcastOpen = 0x0102, // {"ipc":[...], "ips":[...], format as above}
                            //   -> {"code", "format", "ipc":[{"code","channels":[...]}], "ips":[...]}
    AudioData = 0x0103,     // {"g711": base64 of one frame, "n": its number in the capture, "t":
                            //   captured at (steady clock, ms)} -> {"code"[, "g711"]}; code != 0
                            //   ends the session; in a talk the answer may carry the device's
                            //   audio, in the same law and framing
    AudioClose = 0x0104,    // {} -> {"code"}
};
constexpr int SampleRate = 8000;
constexpr int ChunkMs = 20;                                  // one frame on the wire
constexpr int FrameSamples = SampleRate * ChunkMs / 1000;    // 160
constexpr int FrameBytes = FrameSamples;                     // G.711: one byte per sample
constexpr int ChunkBytes = FrameSamples * 2;                 // the frame as s16le, 320 bytes
}

// What talk and broadcast send: s16le, 8000 Hz, mono. The engine makes the source on its capture
// thread when the first session starts, reads it there every few milliseconds and destroys it
// there when the last session ends.
class IKelAudioSource
{
public:
    virtual ~IKelAudioSource() = default;
    // Starts capturing; false when it cannot (the sessions fail with NoInputDevice).
    virtual bool Start() = 0;
    // Up to maxBytes of what was captured since the last read (the engine never asks for more
    // than its real-time rate); < 0 when the source failed (the sessions end with NoInputDevice).
    virtual qint64 Read(char* data, qint64 maxBytes) = 0;
};
using KelAudioSourceFactory = std::function<std::unique_ptr<IKelAudioSource>()>;
// Adds a source that KelAudioSettings::inputDevice can name (before the devices of the same name);
// an empty factory removes the name. Takes effect with the next capture.
void KelAudioRegisterSource(const QString& name, KelAudioSourceFactory factory);
// Whether the configured input can capture: a registered source of its name or an input device
// Qt Multimedia lists.
bool KelAudioHasInput();

struct KelAudioSettings
{
    QString inputDevice;  // the source or input device by name ("" or a name none has: the default)
    int connectTimeoutMs = 3000;
    int answerTimeoutMs = 3000; // a device that does not answer an audio chunk in time: -2
};
void KelAudioSetSettings(const KelAudioSettings& settings);
KelAudioSettings KelAudioGetSettings();
