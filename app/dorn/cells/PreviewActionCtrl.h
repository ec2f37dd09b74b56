#pragma once

// The controller of a live cell: opens the channel's live stream in the cell's render window
// and closes it, switches the stream, records it locally, plays the last minutes of the
// channel's recordings in place of the live picture, plays a local file, talks, and moves the
// PTZ. Every change is told by sigActionCtrl with the act codes of VideoActionCtrl.
//
// The blocking opens run as named tasks (RunTask); the controller cancels and waits for every
// task it was given before it goes, so no task outlives it and no callback reaches it after.
// The device features (abilities, alarm output, light, whistle, stitching, smart light, 3D
// positioning) are not such tasks: their calls hold copies of what they need, so that the
// controller never waits for a device that stopped answering them.
// A PTZ move started here is remembered until stopped: a new direction, closing the live
// stream and destruction stop it, so a move is never left running.

#include "RecordTimePeriod.h"
#include "VideoActionCtrl.h"

#include <KelBase/CKelString.h>
#include <KelCore/KelMedia.h>

#include <QMutex>
#include <QPoint>
#include <QStringList>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

struct PreviewPlayState : VideoPlayState
{
    int liveOpen = 0;
    int instantType = 0;
    int localFile = 0;
    int liveStream = 0;
    int localRecording = 0;
    int smartLightMode = -1;
    int warningLight = 0;
    int whistle = 0;
    int stitchingView = 0;
    int ptzPanel = 0;
    int talkChannel = 0;
    int talkDevice = 0;
};

struct LiveAbilityFlags
{
    bool thirdStream = false;
    bool talkChannel = false;
    bool talkDevice = false;
    bool alarmOut = false;
    bool warningLight = false;
    bool smartLight = false;
    bool whistle = false;
    bool stitching = false;
    bool ptz3D = false;
};

// What the cell's bars and menu may offer; the controller never changes them.
struct FeatureSwitches
{
    bool localRecord = true;
    bool snapshot = true;
    bool listen = true;
    bool talk = true;
    bool instantPlay = true;
    bool ptz = true;
    bool zoom = true;

    // The seven switches by position, as the embedding page sets them: 0 alarm output, 1 instant
    // playback in the menu, 2 close all, 3 full screen, 4 audio, 5 snapshot all, 6 spare.
    bool At(int i) const
    {
        switch (i) {
        case 0: return localRecord;
        case 1: return snapshot;
        case 2: return listen;
        case 3: return talk;
        case 4: return instantPlay;
        case 5: return ptz;
        case 6: return zoom;
        default: return false;
        }
    }
    void Set(int i, bool on)
    {
        switch (i) {
        case 0: localRecord = on; break;
        case 1: snapshot = on; break;
        case 2: listen = on; break;
        case 3: talk = on; break;
        case 4: instantPlay = on; break;
        case 5: ptz = on; break;
        case 6: zoom = on; break;
        default: break;
        }
    }
};

class PreviewActionCtrl : public VideoActionCtrl
{
    Q_OBJECT
public:
    PreviewActionCtrl(VideoChannelRef* channelRef, QObject* parent);
    ~PreviewActionCtrl() override;

    VideoPlayState* GetPlayState() override { return &playState; }
    int Stop() override;
    // Tells the player's thread to end ahead of a Stop, without waiting for it, unless the close
    // still needs it (a local recording or talk to end first) or an open holds the controller.
    void EndPlayerSoon();
    int IsPlayback() override { return 0; }

    PreviewPlayState& LiveState() { return playState; }
    const LiveAbilityFlags& GetAbilities() const { return abilities; }
    const FeatureSwitches& GetFeatureSwitches() const { return switches; }
    // The page's switches for this cell until the next reset.
    void SetFeatureSwitches(const FeatureSwitches& s) { switches = s; }
    // Right 22 (local recording) for this channel, on the UI thread; a failure toast when missing.
    bool CheckLocalRecordRight();

    // Runs work as a named task of this controller (callbacks on the controller's thread, never
    // after it is gone); the destructor cancels and waits for it.
    void RunTask(const QString& name, std::function<QVariant()> work, std::function<void(const QVariant&)> onSuccess = {},
                 std::function<void(const QString&)> onError = {});

    int OpenLiveOn(void* window);
    int OpenLive();
    int Close();
    int Reset();
    int SwitchStream(int stream);
    int ShowPicture(bool show);
    int ShowPictureOn(void* window, bool show);
    int LocalRecord(bool on);
    using Done = std::function<void(int rc)>;
    // Plays the channel's last minutes (type 1-5) from the device or, when it has none, from the
    // recording server that records the channel; 0 or below returns to live (the live stream
    // opens on a task, as the cell's own open does, told by ActInstantPlay at once). A span is searched
    // and opened on a worker: the call closes the live stream and returns at once, 0 once asked
    // (-4 for a bad span or channel, done is not called then); InstantPending() tells the span
    // while the sources are asked. With the answer, on the UI thread: the span plays
    // (sigInstantPlayStart), or the live stream opens again (on a task); done gets the code
    // either way (0, -11 when no source has the span, the engine's code). An answer that comes
    // after the controller has gone, was closed, or was asked for another span closes what it
    // opened and reaches nothing; the controller never waits for it.
    int InstantPlayback(int type, Done done = {});
    int InstantPending() const { return instantPending; }
    int PlayLocalFile(bool open);
    int OpenLocalFile(void* window, const QString& path);
    // Talk with the channel or the device: a start asks the device on a worker and returns at
    // once, 0 once asked (the process-wide talk slot is this cell's meanwhile, TalkPending() says
    // which talk waits: 1 the channel, 2 the device); done gets the device's code on the UI
    // thread with the state change (ActTalkChannel / ActTalkDevice). An end takes effect at once
    // and closes the session on a worker. done(0) also when there is nothing to change; another
    // code is returned without done (-9 no stream or device, -10 not offered, -27 talk or
    // listening in use or a start waits). A start answered after the controller has gone or
    // closed its stream ends the session it opened and reaches nothing.
    int TalkToChannel(bool on, Done done = {});
    int TalkToDevice(bool on, Done done = {});
    int TalkPending() const { return talkPending; }
    // The device features below ask the device on a worker, with copies of what the call needs,
    // and return at once: 0 once asked, -4 / -9 when there is nothing to ask (done is not called
    // then). done and the state change run on the UI thread with the device's code when it
    // answers, unless the controller has gone or was reset since (a late answer of the channel
    // before changes nothing). The controller never waits for them.
    // What the device offers on the channel: asked once as the live stream opens (OpenLive);
    // the flags and the light / whistle states change with the answer, told as ActAbilities.
    int QueryAbilities();
    // done gets the code and the distance; the stitching flag follows the device's switch.
    int QueryImageStitching(std::function<void(int rc, int distance)> done);
    int SetImageStitching(int value, Done done = {});
    int ShowStitching(bool show);
    // A read while another of this cell still waits is not asked again: its answer serves both.
    int QueryWarningLightWhistle(Done done = {});
    int ToggleWarningLight(Done done = {});
    int ToggleWhistle(Done done = {});
    // output, state -1, -1 toggles the channel's output.
    int SetAlarmOut(int output, int state, Done done = {});
    // cycle false reads the mode; true moves to the next one. ActSmartLight with the answer.
    int SmartLight(bool cycle, Done done = {});
    // Through the device's PTZ queue (PtzCommandQueue), behind the moves and stops asked before.
    int Ptz3DLocate(const QPoint& from, const QPoint& to, int value, Done done = {});
    // Device feature calls of all controllers whose answer has not been handled yet (tests).
    static int DeviceCallsWaiting();
    // Where the CGI base URL of a device comes from (tests); by default the application's service.
    using CgiUrlSource = std::function<QString(unsigned devId)>;
    void SetCgiUrlSource(CgiUrlSource source) { cgiUrlSource = std::move(source); }
    int ShowPtzPanel(bool show);
    // Queues the move or stop for the device (PtzCommandQueue): 0 once queued, -4 for another
    // direction or no device.
    int PtzControl(int direction, int stop, int speed);
    // Stops the move that runs, if any (UI thread); 0 also when none runs. The stop is queued
    // once: the move no longer counts as running, whatever the device answers.
    int StopPtzMove();
    // The command of a move asked for and not stopped, while the device has not refused it or
    // left it unanswered (-1 none).
    int RunningPtzCommand() const { return ptzCommand; }
    int ReLoginDevice();

    int CloseLive();
    int CloseFilePlay();

    // Span of an instant playback type (1-5), 0 for another type.
    static int InstantSpanSeconds(int type);
    // Engine command of a border direction (1-8), -1 for another direction.
    static int PtzCommandOf(int direction);

signals:
    void sigClearInMeta();
    void sigInstantPlayStart(int type, CKelTime beginTime, RecordTimePeriods periods);
    void sigInstantPlayStop();
    void sigPlaybackFile(QString fileName);
    void sigInstantPlayClicked();

private:
    int Talk(bool device, bool on, Done done);
    // A talk start asked before changes nothing when it answers; its slot is free again.
    void ForgetTalkStart();
    int SendPtz(int command, bool stop, int speed);
    // The device's queue in PtzCommandQueue: the open stream's for devices reached through it.
    std::string PtzQueueKey(const IVMSDataDEV* dev) const;
    int ReopenLive(int stream);
    // An instant open asked before changes nothing when it answers.
    void ForgetInstantOpen();
    // Opens the live stream again on a task of the controller (after an instant playback).
    void BackToLive();
    bool HasLocation() const;
    // The device's CGI URL with its account; empty when there is none.
    QByteArray CgiUrl(const IVMSDataDEV* dev) const;
    QString CgiBaseUrl(unsigned devId) const;
    int ToggleLightOrWhistle(bool light, Done done);
    // What a device feature call brings back to the UI thread.
    struct DeviceAnswer
    {
        int rc = 0;
        int values[4] = {0, 0, 0, 0};
        LiveAbilityFlags flags;
    };
    // Runs call on a worker and apply on the UI thread with its answer, unless the controller
    // has gone or was reset meanwhile; settled runs before, whenever the controller is there.
    void AskDevice(std::function<void(DeviceAnswer&)> call, std::function<void(const DeviceAnswer&)> apply,
                   std::function<void()> settled = {});
    void CancelAndWaitTasks();

    LiveAbilityFlags abilities;
    PreviewPlayState playState;
    FeatureSwitches switches;
    KEL_DOWNLOAD recordDownload = nullptr;
    bool iotDevice = false;
    CKelString liveUrl;
    CKelString accessKey;
    int ptzCommand = -1;
    int ptzSpeed = 0;
    unsigned ptzSent = 0; // PTZ requests queued; the answer of the last one counts
    QMutex tasksMutex;
    QStringList tasks;
    bool dying = false;
    CgiUrlSource cgiUrlSource;
    // Bumped by each reset: answers asked before it are dropped.
    std::atomic<unsigned> featureEpoch{0};
    // Who waits for the light / whistle and the stitching read asked last (one at a time).
    std::vector<Done> lightWaiters;
    std::vector<std::function<void(int, int)>> stitchingWaiters;
    unsigned stitchingSets = 0;
    // The span whose open a worker runs (0 none), and the count of instant opens asked or
    // dropped: an answer of an earlier count changes nothing.
    int instantPending = 0;
    unsigned instantRound = 0;
    // The talk whose start a worker asks (0 none, 1 channel, 2 device), and the count of starts.
    int talkPending = 0;
    unsigned talkRound = 0;
};
