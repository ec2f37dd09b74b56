#pragma once

// The one place where the video cells reach the media engine: address builders for streams,
// downloads, clips, snapshots and local files, the open sequences, and thin wrappers over the
// player, play-task, download and dewarper calls. Results: 0, the engine's code unchanged, or
// -1 generic / no dewarper, -4 bad argument or missing input, -9 no player or empty live
// address, -10 not supported, -12 no smart stream.
//
// Folder and file names inside "filew://" and "filer://" addresses are escaped ("%" "&" "="
// as %XX) so that a name cannot add items to the address; device and channel names also lose
// the characters a path cannot hold and cannot be "." or "..".

#include <KelBase/CKelString.h>
#include <KelBase/CKelTime.h>
#include <KelBase/IKelCallback.h>
#include <KelCore/KelMedia.h>

#include "MediaOptions.h"

#include <QList>
#include <QString>

#include <atomic>

class CKelFileDesc;
class CKelFileDescList;
class CKelFishEyeDewarper;
class CPacket;

struct LiveOpenSpec
{
    CKelString url;
    CKelString key1, key2, key3;
    void* context = nullptr;        // stream callback context (an IKelCallback), may be null
    KelCallbackFn function = nullptr; // IKelCallback::OnSignal, may be null
};

struct SmartStreamSpec
{
    CKelString url, user, password;
    CKelString key1, key2, key3;
    void* context = nullptr;
    KelCallbackFn function = nullptr;
};

struct LocalRecordSpec
{
    int format = 1;  // 1 dav, 2 avi, 3 mp4
    int segmentSeconds = 0;
    int reserved = 0;
    QString folder;
    QString fileName;
    CKelString url;
    CKelString key1, key2, key3;
    void* context = nullptr;
    KelCallbackFn function = nullptr;
};

struct SnapshotSpec
{
    int format = 0; // 0 jpg, 1 bmp
    QString folder;
    QString fileName;
};

struct DownloadTarget
{
    int kind = 0;   // 2 clip, any other value a download
    int type = 2;   // 0, 1, 2 recording, 3 picture
    int format = 1; // 1 dav, 2 avi, 3 mp4, 4 jpg
    QString deviceName;
    QString channelName;
    QString baseFolder;

    int BuildUri(CKelString& out) const;
};

struct DewarpSetup
{
    int installMode = 0;
    int viewType = 0;
    int param1 = 0, param2 = 0, param3 = 0, param4 = 0;
    void* mainWindow = nullptr;
    void* subWindows[8] = {};
    int subViewCount = 0;
    unsigned lastValue = 0;
    int threads = 4;
};

struct DewarpControl
{
    int view = -1;     // negative: the whole picture
    int zFlag = 0;     // non-zero Z, zero Y
    int groundOrWall = 0;
    int angle = 0;
    int moveFlag = 0;
    short pointX = 0, pointY = 0;
    float wallAngle = 0;
};

struct FisheyeSnapSizes
{
    int mainWidth = 0, mainHeight = 0;
    int subWidth = 0, subHeight = 0;
    int picWidth = 0, picHeight = 0;
    int format = 0;
    QString path;
};

// A found picture fetched into a packet (the caller learns of success by a non-null picture).
struct PictureDownloadRequest
{
    const CKelFileDesc* desc = nullptr;
    CKelString key1, key2, key3;
    int timeoutMs = 10000;
    int Run(CPacket** picture) const;
};

// Record files fetched into a local target. Polls once a second until the download ends; a
// cancel flag (set from another thread) or a time limit (0 = none) ends it early with -2.
struct FileDownloadRequest
{
    QString target;
    const CKelFileDescList* list = nullptr;
    CKelString key1, key2, key3;
    std::atomic<bool>* cancel = nullptr;
    int timeLimitMs = 0;
    int pollMs = 1000;
    int Run() const;
};

namespace MediaHelper {

// A new play task with one player on it, in window, playing list (with key for its encrypted files
// when given) under the video options; the first failing engine call's code. What was made stays
// in *task and *player for the caller to close.
int StartListPlayer(KEL_TASK* task, KEL_PLAYER* player, void* window, CKelFileDescList* list, const char* key);
int OpenLiveStream(KEL_PLAYER* player, void* window, const LiveOpenSpec& spec);
// Plays the records an instant-playback search found: a list player (stream callback function
// with context attached when given) sought to start in forward play. A file served from its own
// start (the search already cut it to the span) plays on without a seek and is forward only.
// On failure nothing stays open. *base the first file's start, starts/ends each file's span in
// seconds from it.
int PlayFoundRecords(KEL_PLAYER* player, KEL_TASK* task, void* window, CKelFileDescList* list, const char* key,
                     const CKelTime& start, void* context, KelCallbackFn function, CKelTime* base,
                     QList<int>* starts, QList<int>* ends);
// *base the first found file's start, starts/ends each file's span in seconds from it.
void FoundSpans(CKelFileDescList* list, CKelTime* base, QList<int>* starts, QList<int>* ends);
int BuildSmartStreamUrl(const char* deviceUrl, SmartStreamSpec* spec);
int StartLocalRecord(KEL_DOWNLOAD* download, const LocalRecordSpec& spec);
int SaveSnapshot(KEL_PLAYER player, const SnapshotSpec& spec, CKelString* savedName = nullptr);
bool IsPlayableFile(const QString& suffix);
// "filer://local/type=rec&format=<suffix>&filename=<path>" of a playable local file (backslashes
// become "/"), in the local 8-bit code page: -10 for a suffix that is not playable, -4 too long.
int LocalFileUri(const QString& path, CKelString* uri);
int OpenLocalFile(KEL_PLAYER* player, KEL_TASK* task, void* window, const QString& path);
// "%1/mode=file&type=rec&filename=%2" of a file found on a device.
CKelString RecordFileUri(const char* deviceUrl, const char* user, const char* password, const char* fileName);
int AddCloudAuthen(CKelFileDescList* list, const char* user, const char* password);
// A device's CGI address with the given account when the address carries none (stored CGI
// addresses have no credentials); empty for an empty or unusable address.
QByteArray CgiWithAccount(const QString& base, const QString& user, const QString& password);

int PlayerDetachStream(KEL_PLAYER player, void* context, KelCallbackFn fn);
int PlayerPause(KEL_PLAYER player);
int PlayerResume(KEL_PLAYER player);
int PlayerStep(KEL_PLAYER player);
int PlayerSetSpeed(KEL_PLAYER player, int speed);
int PlayerSeekFile(KEL_PLAYER player, const CKelFileDesc* desc);
int PlayerSetPlayBackMode(KEL_PLAYER player, int mode);
int PlayerSetDisplayScale(KEL_PLAYER player, int mode, float ratio);
int PlayerGetBitrate(KEL_PLAYER player, int64_t* bps);
int PlayerSwitchStream(KEL_PLAYER player, int stream);
int PlayerListenOn(KEL_PLAYER player);
int PlayerListenOff(KEL_PLAYER player);
int PlayerRefresh(KEL_PLAYER player, void* window);
int PlayerEnableShowSmart(KEL_PLAYER player, bool show);
int PlayerGetPosition(KEL_PLAYER player, unsigned* state, CKelTime* time);
int PlayerStartAt(KEL_PLAYER player, const CKelTime& time);
int PlayerShowPicture(KEL_PLAYER player, void* window, bool show);
int PlayerOpenDewarp(KEL_PLAYER player, CKelFishEyeDewarper* dewarper);
int PlayerCloseDewarp(KEL_PLAYER player, CKelFishEyeDewarper* dewarper);
int PlayerClose(KEL_PLAYER* player);
// Tells the player's thread to end ahead of its close, without waiting (see KelPlayerAbort).
int PlayerAbort(KEL_PLAYER player);

int PlayTaskCreate(KEL_TASK* task, int windows);
int PlayTaskPause(KEL_TASK task);
int PlayTaskResume(KEL_TASK task);
int PlayTaskSync(KEL_TASK task, const CKelTime* time, bool on);
int PlayTaskSetSpeed(KEL_TASK task, int speed);
int PlayTaskSetPlayBackMode(KEL_TASK task, int mode);
int PlayTaskGetSpeed(KEL_TASK* task);
int PlayTaskClose(KEL_TASK* task);

int DownloadClose(KEL_DOWNLOAD* download, void* context, KelCallbackFn fn);

int CreateDewarper(CKelFishEyeDewarper** dewarper, const DewarpSetup& setup);
int UpdateDewarper(CKelFishEyeDewarper** dewarper, const DewarpSetup& setup);
int DeleteDewarper(CKelFishEyeDewarper** dewarper);
int ArrangeDewarpViews(CKelFishEyeDewarper* dewarper);
int ApplyDewarpControl(CKelFishEyeDewarper* dewarper, const DewarpControl& control);
int DewarperZoomView(CKelFishEyeDewarper* dewarper, int zoom, int view);
int GetFisheyeSnapSizes(int streamKind, int modeCode, FisheyeSnapSizes* sizes);
int SnapFisheyePicture(CKelFishEyeDewarper* dewarper, const FisheyeSnapSizes& sizes);

} // namespace MediaHelper

// Smart-metadata streams and talk (MediaHelperSmartTalk.cpp).
typedef void* KEL_SMART;
namespace MediaHelper {
// -4 empty URL or no slot, -12 not created; else the start's result (the handle stays set when
// the start fails; close it with SmartStreamClose).
int OpenSmartStream(KEL_SMART* smart, const SmartStreamSpec& spec);
int SmartStreamClose(KEL_SMART* smart);
int TalkStart(const char* talkUrl, const char* key);
int TalkStop(const char* talkUrl);
} // namespace MediaHelper

// Saved-file names and folders, keys and disk space of the cell actions (MediaHelperFiles.cpp).
class QDateTime;
namespace MediaHelper {
// The key of a device without one of its own: the client setting "Devices/DefaultDeviceKey"
// (16 digits, "5274093816502947" unless set). Never logged.
QString DefaultDeviceKey();
// "<device>_<channel>_<stream>_<yyyyMMddHHmmss>" (a recording adds "_rec"), no suffix.
QString SaveFileName(unsigned devId, int chnIndex, int stream, const QDateTime& time, bool record);
// Folder of the snapshots of a channel below the picture folder: "<Live|Playback>/<dev>_<chn>".
QString SnapshotSubFolder(bool playback, unsigned devId, int chnIndex);
// Folder of a channel's local recordings: the record folder + "/<dev>_<chnObjectId>".
QString LocalRecordFolder(unsigned devId, unsigned chnObjectId);
// True when the folder's volume (or its nearest existing parent's) has at least bytes free.
bool HasFreeSpace(const QString& folder, qint64 bytes);
} // namespace MediaHelper

// Result notices of the cell actions: toasts and the folder message (MediaHelperNotify.cpp).
namespace MediaHelper {
void NotifyOperationResult(int code);
void NotifyFailCode(int code);
void NotifyRecordResult(int code, const QString& savedFile);
void NotifySnapshotResult(bool failed, const QString& savedFile);
void NotifySnapshotSaved(bool failed, const QString& savedFile);
void NotifyDownloadResult(bool failed, const QString& savedFile);
void NotifyInstantPlaybackResult(bool failed, const QString& name);
// Explains a -27: names the channel whose listening or talk blocks; 0, or -1 when no audio use
// is active (nothing shown). text receives the shown text.
int NotifyAudioBusy(QString& text);
} // namespace MediaHelper

// Instant playback and PTZ moves of the live cell (MediaHelperPlay.cpp).
namespace MediaHelper {
// One channel's recordings on its device over a span.
struct InstantPlaybackRequest
{
    CKelString deviceUrl; // "vesk://host:port/", no credentials
    CKelString key1, key2; // the access key twice, or the device user and password
    int channelIndex = 0;  // 1-based
    int stream = 0;        // 0 main, 1 sub
    CKelTime start, end;
};
// Searches and plays the found files from the request's start in a new play task: -11 when the
// search failed or found nothing; otherwise the engine's code. On success base gets the first
// file's start and starts/ends each file's span in seconds from it; on failure nothing is left open.
int OpenInstantPlayback(KEL_PLAYER* player, KEL_TASK* task, void* window, const InstantPlaybackRequest& request,
                        CKelTime* base, QList<int>* starts, QList<int>* ends);
} // namespace MediaHelper

// A PTZ move of a channel over a short device connection: to the device that serves the open
// stream for devices of the internet-of-things kind, else to the device's own address. It holds
// no handle of the cell, so that any thread may send it (PtzCommandQueue).
struct PtzControlRequest
{
    int command = 0;
    bool stop = false;
    bool throughStream = false;
    int channelIndex = 0; // 1-based
    int speed1 = 0, speed2 = 0;
    CKelString streamUrl, streamKey; // the open stream and its access key (through the stream)
    CKelString deviceUrl;
    CKelString key1, key2;
    // Blocks for the device's answer (not on the UI thread).
    int Send() const;
};

// Device features of a live channel (MediaHelperDevice.cpp): each opens a short connection, over
// the device's CGI (url: its CGI base URL with credentials) or the device connection, and closes
// it. channel is 1-based. A CGI connection that does not open returns the library's code.
struct KelCGILightWhistle;
namespace MediaHelper {
// state -1 toggles: the output and its state are read first (the output of the channel, "on"
// becomes 0, anything else 1). The code of the switch.
int SetAlarmOut(const char* url, int channel, int output, int state);
// out: switch, distance, 0, 0; zeros when the read fails, which still answers 0.
int GetImageStitching(const char* url, int channel, int out[4]);
int SetImageStitching(const char* url, int channel, int value);
// out zero-filled, then the device's answer; 0 also when the read fails.
int GetWarningLightWhistle(const char* url, int channel, KelCGILightWhistle* out);
// The device toggles the light / whistle; 0 once the connection opened.
int SetWarningLight(const char* url, int channel);
int SetWhistle(const char* url, int channel);
} // namespace MediaHelper

// The smart light of a channel's camera image settings, over the device connection.
struct SmartLightRequest
{
    int channelIndex = 0; // 1-based
    CKelString deviceUrl;
    CKelString key1, key2;
    // mode: the current mode, or -1 when the light has both abilities 0 and 1. -1 without the
    // device, the channel's settings or its image profile (mode kept).
    int Query(int& mode) const;
    // The next supported mode of 0, 1, 2 after the current one, written and read back; settings
    // without function 22 or without any supported mode write nothing (mode kept).
    int Cycle(int& mode) const;
};

// 3D positioning: the view goes to a box drawn on the picture (0..8191 square).
struct Ptz3DLocateRequest
{
    int fromX = 0, fromY = 0, toX = 0, toY = 0;
    int operation = 0;
    int channelIndex = 0; // 1-based
    CKelString cgiUrl;    // without credentials
    CKelString user, password;
    int Send() const;
};
