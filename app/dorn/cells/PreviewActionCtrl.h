#pragma once

// The controller of a live cell: opens the channel's live stream in the cell's render window
// and closes it, switches the stream, records it locally, plays the last minutes of the
// channel's recordings in place of the live picture, plays a local file, talks, and moves the
// PTZ. Every change is told by sigActionCtrl with the act codes of VideoActionCtrl.
//
// The blocking opens run as named tasks (RunTask); the controller cancels and waits for every
// task it was given before it goes, so no task outlives it and no callback reaches it after.
// A PTZ move started here is remembered until stopped: a new direction, closing the live
// stream and destruction stop it, so a move is never left running.

#include "RecordTimePeriod.h"
#include "VideoActionCtrl.h"

#include <KelBase/CKelString.h>
#include <KelCore/KelMedia.h>

#include <QMutex>
#include <QPoint>
#include <QStringList>

#include <functional>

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
    // Plays the channel's last minutes (type 1-5) from the device or, when it has none, from the
    // recording server that records the channel; 0 or below returns to live.
    int InstantPlayback(int type);
    int PlayLocalFile(bool open);
    int OpenLocalFile(void* window, const QString& path);
    int TalkToChannel(bool on);
    int TalkToDevice(bool on);
    int QueryAbilities();
    // Device features over the device's CGI (its URL from the application's device service).
    int QueryImageStitching(int& state);
    int SetImageStitching(int value);
    int ShowStitching(bool show);
    int QueryWarningLightWhistle();
    int ToggleWarningLight();
    int ToggleWhistle();
    // output, state -1, -1 toggles the channel's output.
    int SetAlarmOut(int output, int state);
    int SmartLight(bool cycle);
    int Ptz3DLocate(const QPoint& from, const QPoint& to, int value);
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
    int Talk(bool device, bool on);
    int SendPtz(int command, bool stop, int speed);
    int ReopenLive(int stream);
    bool HasLocation() const;
    // The device's CGI URL with its account; empty when there is none.
    QByteArray CgiUrl(const IVMSDataDEV* dev) const;
    QString CgiBaseUrl(unsigned devId) const;
    int ToggleLightOrWhistle(bool light);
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
};
