#pragma once

// The controller of one playback cell: opens the recordings its request names in the cell's
// render window, keeps the cell's play state, turns the day's record files, event results and
// graph-search marks into periods of the 24-hour timeline, watches the position for stalls and
// prepares the clip and download functions. Results: 0; -4 missing device, channel, channel
// index or source, or a bad argument; -9 no player; -10 a record type that is not searched here
// or a source that is not allowed; -11 the record search failed or found nothing; the engine's
// codes otherwise. Opening and search failures are reported by sigErrorReported.

#include "PlaybackRequest.h"
#include "RecordTimePeriod.h"
#include "VideoActionCtrl.h"

#include <KelBase/CKelString.h>
#include <KelFSBase/KelFSBase.h>

#include <QString>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

struct PlaybackState : VideoPlayState
{
    int source = 1;     // bit 0 the device, bit 1 the recording server
    int recordType = 1; // 1 all, 2 while searching by a drawn graph, else the searched type
    int mode = 1;       // 1 forward, -1 backward
    int state = 0;      // 0 idle, 1 playing, 2 paused, 4 stepping
    int speed = 1;
    int stallPosition = 0;
    int stallCount = 0;
    int stallNudged = 0;
    int clipToggle = 0;
    CKelTime start, end;
    CKelTime clipStart, clipEnd;
};

// What the clip and download functions of the cell get from the controller.
struct PlaybackDownloadInfo
{
    int source = 1;
    bool ownsList = false;
    CKelFileDescList* fileList = nullptr;
    QString uri;
    QString channelName;

    PlaybackDownloadInfo() = default;
    // With a new empty list of its own.
    explicit PlaybackDownloadInfo(bool ownList) : ownsList(ownList), fileList(ownList ? new CKelFileDescList(true) : nullptr) {}
    ~PlaybackDownloadInfo()
    {
        if (ownsList)
            delete fileList;
    }
    PlaybackDownloadInfo(const PlaybackDownloadInfo&) = delete;
    PlaybackDownloadInfo& operator=(const PlaybackDownloadInfo&) = delete;
};

// Where a download or clip of the channel goes. Input: format, kind, naming; output the rest.
struct PlaybackDownloadTarget
{
    int format = 1; // 1 dav, 2 avi, 3 mp4, 4 jpg
    int kind = 1;   // 1 record download, 2 clip
    int naming = 2; // 0..3 (3: the picture folder)
    unsigned deviceId = 0;
    unsigned channelIndex = 0;
    CKelString accessKey;
    CKelString uri;
};

class PlaybackActionCtrl : public VideoActionCtrl
{
    Q_OBJECT
public:
    PlaybackActionCtrl(PlaybackRequest* request, QObject* parent);
    ~PlaybackActionCtrl() override;

    VideoPlayState* GetPlayState() override { return &playState; }
    PlaybackState& State() { return playState; }
    int Stop() override;
    int IsPlayback() override { return 1; }

    int StartInWindow(void* window);
    int OpenPlayback();
    void Reset();
    void SetPlayerTask(KEL_TASK task);
    int SetPlaybackMode(int mode);
    int SetSpeed(int speed);
    int Step();
    int Refresh();
    int SeekFile(const QString& uri);
    int OnUrlChanged(const QString& url);
    int CheckPlayEnd(int second);
    int ClearResults(int recordType);
    int SearchEvents(int recordType);
    // Searches the day's recordings by a drawn figure on a worker (the device's smart search):
    // 0 once asked, -4 / -10 when there is nothing to ask. The marks of the last search go at
    // once; the new ones are set on the UI thread when the device answers, a failure is told by
    // sigErrorReported, and done gets the code. A search that another search, ClearResults or
    // a reset overtook changes nothing and calls no done, nor does one whose controller has gone.
    int SearchByGraph(int graphType, const QByteArray& detail, std::function<void(int rc)> done = {});
    // Smart searches asked and not yet answered, of all controllers (tests).
    static int SearchesWaiting();
    int GetFileSegments(QVector<RecordTimePeriod>& out);
    int GetEventListPeriods(int mask, QVector<RecordTimePeriod>& out);
    int GetMarkPeriods(int mask, QVector<RecordTimePeriod>& out);
    static void IntersectPeriods(QVector<RecordTimePeriod> a, QVector<RecordTimePeriod> b, QVector<RecordTimePeriod>& out);
    int GetDownloadInfo(PlaybackDownloadInfo& info);
    // The clip's record files (the clip start to end of the state) into info.fileList, searched
    // at the device on a worker with copies of the request; done on the UI thread with the code,
    // unless the controller has gone meanwhile. 0 once asked, -4 when there is nothing to ask.
    // info must live until done (the caller's shared holder).
    int SearchClipFiles(std::shared_ptr<PlaybackDownloadInfo> info, std::function<void(int rc)> done);
    int MakeDownloadTarget(PlaybackDownloadTarget& target);
    // Whether the device searches smart kinds as such: asked on a worker once as the cell opens
    // (PlaybackCell), the flag set on the UI thread when the device answers, told as
    // ActAbilities; an answer after a reset, or after the controller has gone, changes nothing.
    // 0 once asked (or nothing to ask), -4 without the device. done: the CGI's code.
    int QuerySmartAbility(std::function<void(int rc)> done = {});
    // Ability queries asked and not yet answered, of all controllers (tests).
    static int SmartAbilityQueriesWaiting();

    bool HasSmartAbility() const { return smartAbility.load(); }
    // The current file's URI (empty after a reset); the listed files.
    QString CurrentFileUri() const;
    const CKelFileDescList& FileList() const { return fileList; }
    const IKelEventList& EventList() const { return eventList; }
    bool HasMarks() const { return marks != nullptr; }

    // The record-type tables of the playback page's codes.
    static int DeviceEventMask(int recordType, unsigned* mask);
    static bool IsSmartKind(int recordType);
    static int SmartEventIds(int recordType, QVector<unsigned>* ids);
    static int SmartSubKindIds(int recordType, int mask, QVector<unsigned>* ids);

signals:
    void sigPlayFileDesc(QString fileUrl);
    void sigDownloadFile();

protected:
    // The request's day starts here (midnight, local time).
    CKelTime DayStart() const;
    void EnsureMarks();
    void FreeMarks();

    PlaybackRequest* request = nullptr;
    // Read by searches on the page's worker; set on the UI thread.
    std::atomic<bool> smartAbility{false};
    unsigned abilityEpoch = 0; // bumped by each reset
    unsigned searchRound = 0;  // bumped by each smart search, cleared result and reset
    PlaybackState playState;
    CKelFileDesc currentFile;
    CKelFileDescList fileList{true};
    IKelEventList eventList;
    std::unique_ptr<unsigned char[]> marks;
};
