#pragma once

// The actions on one live cell that the client does itself: audio, snapshots (one or a
// continuous series), local recording of the live stream, digital zoom, and closing the cell
// with all of that stopped first. Every state lives in the cell's record, so several instances
// (the page's, each tool bar's) work on the same cells. Codes: 0 success, -1 no cell, record or
// player, -22 too little free space for a recording, or the media engine's code.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class IKelCallback;

namespace INFRA {
class VideoGrid;
}

class PanelGridControl : public QObject
{
    Q_OBJECT
public:
    PanelGridControl();
    ~PanelGridControl() override;

    // A talk needs a microphone; without one the error box is shown.
    bool HasAudioInput();
    int SetListen(INFRA::VideoGrid* cell, bool on);
    void SetZoom(INFRA::VideoGrid* cell, bool on);
    // One picture of what the cell shows (live, or its instant playback); path gets the file.
    int Snapshot(INFRA::VideoGrid* cell, QString& path);
    void SnapshotWithMessage(INFRA::VideoGrid* cell);
    void StartContinuousSnapshot(INFRA::VideoGrid* cell);
    // Takes the cell out of a running continuous snapshot (closed, or given another channel);
    // the series ends with its last cell.
    void StopContinuousSnapshot(INFRA::VideoGrid* cell);
    int SetLocalRecord(INFRA::VideoGrid* cell, bool on);
    void RestartLocalRecord(INFRA::VideoGrid* cell);
    int StartLocalRecord(INFRA::VideoGrid* cell);
    int StopLocalRecord(INFRA::VideoGrid* cell, bool resetStatus, bool showMessage);
    void CloseGrid(INFRA::VideoGrid* cell, bool flag);
    void SetSmartLightFlag(INFRA::VideoGrid* cell);
    void SnapshotPlates(const QList<INFRA::VideoGrid*>& cells);
    void StopTalkOfCell(INFRA::VideoGrid* cell);

    // Free space a recording needs (2 GB).
    static qint64 RecordFreeBytes();
    int SnapshotInterval() const { return m_snapshotInterval; }
    int SnapshotCount() const { return m_snapshotCount; }
    bool IsContinuousSnapshotRunning() const { return m_snapshotTimer.isActive(); }
    int ContinuousSnapshotCells() const { return m_series.size(); }

public slots:
    void OnContinuiusSnapshot();

private:
    // A cell of the continuous snapshot, with the channel it showed when it joined.
    struct SeriesCell
    {
        QPointer<INFRA::VideoGrid> cell;
        int group = 0, device = 0, channel = 0;
        int taken = 0;
    };
    static bool ShowsChannelOf(const SeriesCell& entry);

    static int OnSettingsChanged(void* context, unsigned code, void*, void*, void*);
    static int OnRecordNotice(void* context, unsigned code, void*, void*, void*);
    void ReadOptions();

    QTimer m_snapshotTimer;
    int m_snapshotInterval = 1;
    int m_snapshotCount = 2;
    IKelCallback* m_settingsCallback = nullptr;
    // Guarded: a cell deleted during a continuous snapshot drops out of it.
    QList<SeriesCell> m_series;
    // The folder box of a pass is modal: a timer tick while it shows must not start another pass.
    bool m_inPass = false;
};
