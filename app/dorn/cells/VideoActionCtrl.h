#pragma once

// The shared base of the live and playback controllers of a video cell: it holds the cell's
// player and channel and offers what both kinds of cell do (readiness checks, listening,
// snapshots, display scale, zoom, pause/resume, seek, bit rate, fisheye dewarping, closing).
// Results: 0, the engine's code unchanged, or -1 missing right / generic, -4 bad argument or no
// channel reference, -9 no player or dewarper, -10 not possible for this picture, -27 audio in
// use or a continuous snapshot already running. Readiness errors go by sigErrorReported.

#include <KelBase/CKelMutex.h>
#include <KelBase/CKelTime.h>
#include <KelCore/KelMedia.h>

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPolygon>
#include <QString>
#include <QTimer>

class CKelFishEyeDewarper;
class IKelCallback;
class IVMSDataCHN;
class IVMSDataDEV;
class IVMSDataGRP;

// The first four fields of a cell's request record (live and playback requests start with them).
struct VideoChannelRef
{
    unsigned groupId = 0;
    unsigned devId = 0;
    unsigned chnObjectId = 0;
    unsigned chnIndex = 0; // 1-based
};

struct VideoPlayState
{
    int64_t bitrate = 0;
    int displayScale = 0;
    int digitalZoom = 0;
    int smartOverlay = 0;
    int stream = 0;
    int streamKind = 1; // 1 main, 2 sub, 3 third
    int fisheyeMode = 0; // low 4 bits: number of dewarped views
    int listening = 0;
    int frameWidth = 0;
    int frameHeight = 0;
};

class VideoActionCtrl : public QObject
{
    Q_OBJECT
public:
    enum ActionCode {
        ActBitrate = 0, ActLocalRecord = 1, ActStitching = 2, ActWarningLight = 3, ActSmartLight = 4,
        ActListen = 5, ActTalkDevice = 6, ActTalkChannel = 7, ActZoom = 8, ActInstantPlay = 9,
        ActPtzPanel = 11, ActFisheye = 12, ActRemoteConfig = 13, ActGotoPlayback = 14, ActSystemConfig = 15,
        ActLocalFile = 16, ActClip = 17, ActPlayLive = 19, ActAbilities = 20
    };

    VideoActionCtrl(VideoChannelRef* channelRef, QObject* parent);
    ~VideoActionCtrl() override;

    virtual VideoPlayState* GetPlayState() = 0;
    virtual int Stop() = 0;
    virtual int IsPlayback() = 0;

    // Data-model objects, each with one reference for the caller (null when missing).
    IVMSDataDEV* GetDevice() const;
    IVMSDataGRP* GetGroup() const;
    IVMSDataCHN* GetChannel();
    // 0 group item name, 1 device name, 2 channel name.
    QString GetDisplayName(int kind);
    bool CheckReady(bool checkChannelState);

    int GetPlayStatus(int& status, CKelTime& time);
    int UpdateBitrate();
    int PauseResume(int how);
    int SeekTime(const CKelTime& time);
    int SetDisplayScale(int choice);
    // UI thread, after the frame size in the play state changed: the scale follows the
    // picture's shape (see SetDisplayScale).
    void OnFrameShape();
    int EnableShowSmart(bool on);
    int SetZoom(bool on);
    int SetListen(bool on);
    int Snapshot();
    int SaveSnapshot(QString& outPath);
    int StartContinuousSnapshot();
    void SetStreamCallback(IKelCallback* callback) { streamCallback = callback; }
    int ClosePlayer();

    bool IsSquareFrame();
    static bool IsFisheyeModeValid(int mode);
    int SetFisheyeMode(int mode);
    // windows: native window handles or KelPlayerWindow pointers, the main view first.
    int OpenFisheyeDewarp(int installMode, int viewType, const QList<void*>& windows);
    int CloseFisheyeDewarp();
    int FisheyeHitTest(const QPoint& point, int& region);
    // The outline on the main view that the hit test uses for sub view `view` of `views`.
    static bool FisheyeViewOutline(const CKelFishEyeDewarper* dewarper, int view, int views, QPolygon* outline);
    int FisheyeDrag(int region, int view, const QPoint& pos, const QPoint& delta);
    int FisheyeZoom(int region, int step);

    KEL_PLAYER Player() const { return player; }
    const QString& SnapshotPath() const { return snapshotPath; }
    const QString& RecordPath() const { return recordPath; }
    VideoChannelRef* ChannelRef() const { return channelRef; }

signals:
    void sigCloseWnd();
    void sigZoomView(bool zoom);
    void sigFisheyeDewarp(uint fisheyeMode, bool bOpen);
    void sigContinousSnapshot(int ret, QString fileFullPath);
    void sigDevPwdChanged(bool bChanged);
    void sigErrorReported(int err, QString name);
    void sigActionCtrl(int act);
    void sigFisheyeClicked();
    void sigStopRenderView();

protected slots:
    void ContinuousSnapshotTick();

protected:
    // Right 21 (snapshots) for this channel; a failure toast when it is missing.
    bool HasSnapshotRight();

    VideoChannelRef* channelRef = nullptr;
    void* renderWindow = nullptr;
    KEL_PLAYER player = nullptr;
    KEL_TASK playTask = nullptr;
    bool ownsPlayTask = true;
    CKelFishEyeDewarper* fisheye = nullptr;
    IKelCallback* streamCallback = nullptr;
    CKelMutex lock;
    bool squareShown = false;
    QTimer* snapshotTimer = nullptr;
    int snapshotCount = 0;
    QString snapshotPath;
    QString recordPath;
};
