#pragma once
// What a soak run leaves: the rows as CSV, a picture of memory, threads, descriptors and the UI
// thread's gap over time, and the findings against the goals.

#include "SoakSite.h"

#include <QString>
#include <QStringList>

struct SoakStage
{
    QString name;
    qint64 count = 0, lost = 0, doubled = 0;
};

struct SoakFindings
{
    QVector<SoakStage> stages; // stored by SightEvents, in SightServer's store, shown by each console
    qint64 sent = 0;
    int drops = 0, dropsBack = 0, dropsLate = 0; // late: back after more than 10 s
    double backMsMax = 0;
    double uiGapMsMax = 0;
    int uiGapRowsOver = 0;                 // periods with a gap over 50 ms
    double loadMax = 0;                    // the machine's highest load in the run
    int cores = 0;
    // Timings (the UI gap, the cells' return) are valid only while the machine had a core for
    // every runnable thread; a busier machine measures its own queue.
    bool TimingsValid() const { return cores > 0 && loadMax <= cores; }
    QStringList levels;                    // threads or descriptors not back to their level
    QStringList growth;                    // memory grown by more than 5 % from minute 10
    QStringList crashes;
    // The recorder: channels planned and recorded, their files and bytes, and the gaps (over 5 s)
    // that no drop of the channel's device explains.
    int recordPlanned = 0, recordedChannels = 0, recordedFiles = 0, recordingGaps = 0;
    qint64 recordedBytes = 0;
    double recordingGapSeconds = 0;
    // The console's playback searches and downloads: those that ended, those that gave a file.
    int downloads = 0, downloadsDone = 0;
    qint64 downloadBytes = 0;
    bool Lossless() const;
    bool Pass() const;
};

namespace SoakReport {

// threadSlack, fdSlack: how far above the first row's level the last row may end.
SoakFindings Assess(const SoakSite& site, const SoakPlan& plan, int threadSlack = 2, int fdSlack = 4);
bool WriteCsv(const SoakSite& site, const QString& file, QString* error);
bool WritePicture(const SoakSite& site, const QString& file, QString* error);
QString Verdict(const SoakFindings& f, const SoakPlan& plan);
// One progress line for a row.
QString RowLine(const SoakRow& row);
// One line for a download when it ended.
QString DownloadLine(const SoakDownload& download);

} // namespace SoakReport
