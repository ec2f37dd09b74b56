#pragma once
// A small site run as an operator runs it: the device simulator program serving the shipped
// world, SightServer, SightEvents and SightRecorder as programs, and in this process the console
// logged in to SightServer with 16 live cells on the live page and the alarm centre open, plus a
// second console, the SightClient program, logged in to the same server. Device events go out
// through the simulator's control port at a steady rate; on a schedule a device stops answering
// and comes back and SightEvents is stopped through its command block and started again. Each sample period the
// site measures every program (memory, threads, descriptors, CPU), the UI thread's longest gap,
// the cells and the events at every stage. On a schedule the console also searches a channel's
// recordings on its playback page and downloads a span of them through its download list.

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

struct SoakPlan
{
    int seconds = 3600;       // the whole run, after the site is up
    int sampleSeconds = 60;   // one row per period
    int dropFirst = 30;       // a device stops answering at this second, then every dropEvery
    int dropEvery = 60;
    int dropFor = 20;         // for this long
    int restartFirst = 300;   // SightEvents stopped and started again (0: never)
    int restartEvery = 600;
    int eventsPerSecond = 100; // over the devices that raise events
    int cells = 16;
    int recordChannels = 4;   // SightRecorder records this many channels (of as many devices) on a plan
    int downloadFirst = 295;  // a playback search and a download in the console (0: never), then every downloadEvery
    int downloadEvery = 300;
    int downloadSeconds = 30; // the span downloaded
    int settleSeconds = 30;   // at most, after the last event, for the stores to catch up
};

struct SoakProgramSample
{
    qint64 rssKb = 0;
    // Of it, the program's own memory (anonymous): the rest are pages of its program and library
    // files, which the kernel drops and reads again as the machine needs its memory.
    qint64 anonKb = 0;
    int threads = 0;
    int fds = 0;
    double cpuSeconds = 0;
    bool running = false;
};

struct SoakRow
{
    int index = 0;
    double atSeconds = 0;
    QMap<QString, SoakProgramSample> programs;
    double uiGapMs = 0;   // the UI thread's longest gap in the period
    double load = 0;      // the machine's load (one-minute average) at the row
    int cellsPlaying = 0;
    int dropsEnded = 0;   // drops whose device came back, up to this row
    int dropsBack = 0;    // of them, those whose cells all played again
    double backMsMax = 0; // the longest wait for a cell of a returned device, this period
    qint64 sent = 0, stored = 0, server = 0, shown = 0, shownSecond = 0;
    int recorderFiles = 0;
    qint64 recorderBytes = 0;
    // The recorder's files of the planned channels in the run so far: their channels, files and
    // bytes, and the gaps (over 5 s) between consecutive files of a channel that no drop of its
    // device explains.
    int recordedChannels = 0, recordedFiles = 0, recordingGaps = 0;
    qint64 recordedBytes = 0;
    double recordingGapSeconds = 0;
    // What the simulator sends now: live main and sub streams, and the stream pipelines it holds
    // (-1: not read).
    int streamsMain = -1, streamsSub = -1, pipelines = -1;
    // The console's downloads up to this row: begun, finished with a file, and their bytes.
    int downloads = 0, downloadsDone = 0;
    qint64 downloadBytes = 0;
};

struct SoakDrop
{
    QString device;
    double downAt = 0, upAt = 0;
    int cells = 0;    // cells showing the device
    int lost = 0;     // of them, those that showed the loss
    int back = 0;     // those that played again
    double backMs = -1; // until the last of them played again; -1 while one has not
};

// A playback search on the console's playback page and the download of a span of what it found,
// through the clip of the playback cell and the download list.
struct SoakDownload
{
    QString device;
    double at = 0;      // the second of the run it began
    int files = -1;     // files the search found (-1: it found none in time)
    QString result;     // "finished", or what went wrong
    qint64 bytes = -1;  // the downloaded file's size
    double seconds = -1; // from the clip's queueing to the end of its transfer
    bool Done() const { return result == QLatin1String("finished") && bytes > 0; }
};

// Events per source ("address/channel") at each stage.
struct SoakEvents
{
    QHash<QString, qint64> sent, stored, server, shown, shownSecond;
};

class SoakSite : public QObject
{
    Q_OBJECT
public:
    explicit SoakSite(const SoakPlan& plan, QObject* parent = nullptr);
    ~SoakSite() override;

    // Starts the programs, logs in, adds the world's devices, opens the cells and the alarm
    // centre; false with the reason when the site could not come up.
    bool Start(QString* error);
    // Runs the plan on the event loop; emits RowReady for every period. Returns at its end,
    // after the stores caught up (or settleSeconds passed).
    void Run();
    // Ends the programs (SIGTERM) and notes how each ended.
    void Stop();

    const QVector<SoakRow>& Rows() const { return m_rows; }
    const QVector<SoakDrop>& Drops() const { return m_drops; }
    const QVector<SoakDownload>& Downloads() const { return m_downloads; }
    const SoakEvents& Events() const { return m_events; }
    // Programs that ended before Stop, or ended badly at Stop (crash, non-zero code).
    const QStringList& Crashes() const { return m_crashes; }
    int Restarts() const { return m_restarts; }
    QStringList ProgramNames() const;

signals:
    void RowReady(const SoakRow& row);
    void DownloadDone(const SoakDownload& download);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    SoakPlan m_plan;
    QVector<SoakRow> m_rows;
    QVector<SoakDrop> m_drops;
    QVector<SoakDownload> m_downloads;
    SoakEvents m_events;
    QStringList m_crashes;
    int m_restarts = 0;
};
