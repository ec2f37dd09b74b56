#pragma once

#include <functional>

// The grid of recorded-playback cells. It owns one play task of the media engine to which the
// player of every cell is bound, so that the cells can play in step; the playback page hands it
// one request per channel and drives it by cell index. The cells' and the menu's commands 3001
// to 3006 come out as signals. Per-cell operations answer -1 when the index names no playback
// cell (and, for most, when the cell is not working); engine failures pass unchanged.

#include "CellPanel.h"
#include "PlaybackActionCtrl.h"
#include "PlaybackRequest.h"
#include "RecordTimePeriod.h"

#include <KelCore/KelMedia.h>

#include <QVector>

#include <memory>

class PlaybackCell;
class PlaybackMenuCtrl;
class VideoPanelMenu;

class PlaybackCellPanel : public CellPanel
{
    Q_OBJECT
public:
    explicit PlaybackCellPanel(uint maxWindowCount = MaxCells, QWidget* parent = nullptr);
    ~PlaybackCellPanel() override;

    QVariant OnCommand(unsigned int command, QVariant arg) override;

    void OpenPlayback(const PlaybackRequests& requests);
    int GetRecordPeriods(int index, int mask, QVector<RecordTimePeriod>& out);
    int GetFileSegments(int index, QVector<RecordTimePeriod>& out);
    int GetEventPeriods(int index, int mask, QVector<RecordTimePeriod>& out);
    int GetPlaybackMode(int index, int& out);
    int GetSpeed(int index, int& out);
    int GetPlayState(int index, int& out);
    int GetPlayerStatus(int index, CKelTime& out);
    int GetDownloadInfo(int index, PlaybackDownloadInfo* info);
    int GetWorkingCellCount();
    int GetGraphType(int index);
    bool IsSmartSearchMode() const;
    int IsCellPlaying(int index);
    int Pause(int index);
    int Resume(int index);
    int SetPlaybackMode(int index, int mode);
    int SetSpeed(int index, int speed);
    int SeekTime(int index, const CKelTime& time);
    // time null: keep the first player's position.
    int SetSyncPlay(const CKelTime* time, bool on);
    int StepFrame(int index);
    int RefreshCell(int index);
    void CheckPlayEnd(int index, int second);
    int ResearchRecords(int index);
    // See PlaybackCell::SmartSearch: type 2 answers through done.
    int SmartSearch(int index, int type, std::function<void(int rc)> done = {});
    int BeginSmartSearch();
    int StartDrawGraph(int type, int flag);
    int StopDrawGraph();
    int PlayFileByUrl(const QString& uri);
    int DownloadSelected();
    int SnapshotAll();
    void ShowSmartInfo(bool flag);
    void EnlargeCell(int index, bool enlarge);

    bool IsSynchronised() const;
    KEL_TASK PlayerTask() const { return m_task; }
    VideoPanelMenu* PanelMenu() const { return m_menu; }
    int MaxCellCount() const { return m_maxCells; }
    PlaybackCell* PlaybackCellAt(int index);
    // The menu controller all playback panels share; null while no panel exists.
    static PlaybackMenuCtrl* SharedMenuCtrl();

signals:
    void sigDataDropped(int index, QString data);
    void sigSystemConfig();
    void sigPlayRealtime(int index);
    void sigPlayFileDesc(QString fileUrl);
    // The texts live only while the signal is emitted: connect directly and copy them.
    void sigDownLoadStar(long devId, uint chnIdx, const char* strDst, const char* szKey);
    void sigCellWorking(int index);
    void sigCellClicked(int index);

protected:
    Cell* CreateCell() override;
    void AttachCell(Cell* cell, int index) override;
    void ShowContextMenu(const QPoint& globalPos, bool cellWorking) override;
    int GetPageLabelBottom() const override;
    bool OnCellEvent(QObject* cell, QEvent* event) override;
    void OnCellPressed(Cell* cell, const QPoint& pos) override;
    void OnCellNotify() override;
    void OnDataDropped(int index, const QString& text) override;

private:
    struct Flags
    {
        bool smartSearch = false;
        bool synchronised = false;
    };
    PlaybackCell* SelectedPlaybackCell() const;
    // Working cells among 0 to the maximum count minus 1.
    template <class F>
    void ForWorkingCells(F f);

    VideoPanelMenu* m_menu = nullptr;
    KEL_TASK m_task = nullptr;
    int m_maxCells = 0;
    std::unique_ptr<Flags> m_flags;
};
