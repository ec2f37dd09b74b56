#pragma once

// The cell panel of live cells (the one-cell live dialog, the smart pages' live pane): it
// chooses main or sub stream for automatic cells by their size, answers the live cells'
// commands 2001-2008 with signals for its page, opens lists of channels in consecutive cells,
// imposes the page's tool switches and draws the shared live cell menu.

#include "CellPanel.h"
#include "PreviewActionCtrl.h"
#include "PreviewCellInfo.h"

#include <QList>
#include <QMap>
#include <QPointer>

class IKelCallback;
class PreviewCell;
class PreviewMenuCtrl;
class SmartActionCtrl;
class VideoPanelMenu;

class PreviewCellPanel : public CellPanel
{
    Q_OBJECT
public:
    explicit PreviewCellPanel(QWidget* parent = nullptr);
    ~PreviewCellPanel() override;

    // Cells a large open starts in one turn of the event loop: each start (its views, its task
    // and the thread that may come with it) costs the UI thread a few hundred microseconds, and
    // a turn must stay well inside a frame.
    static constexpr int StartsPerTurn = 8;
    void OpenChannels(int start, const PreviewCellInfos& list);
    void SnapshotAll();
    void EnableSmartOverlay(IKelCallback* callback);
    void SetToolOptions(const FeatureSwitches& options);
    // 1 main, 2 sub for the cell at index.
    int GetStreamChoice(int index) const;
    void SetCellInfo(int index, const PreviewCellInfo& info);
    bool SetCellInfos(const QMap<int, PreviewCellInfo>& infos);
    void SetLocalRecordAll(bool on);
    void ShowVideoAll(bool show);
    bool IsSelectedCellDewarped() const;

    PreviewCell* LiveCell(int index) const;
    VideoPanelMenu* GetPanelMenu() const { return panelMenu; }
    SmartActionCtrl* GetSmartCtrl() const { return smartCtrl; }
    static PreviewMenuCtrl* SharedMenuCtrl();
    QVariant OnCommand(unsigned int command, QVariant arg) override;

signals:
    void sigDataDropped(int index, QString data);
    void sigDeviceRelogin(uint devid);
    void sigRemoteConfig(uint devid);
    void sigNav2Playback();
    void sigSystemConfig();
    void sigClearInMeta(int index);
    void sigChnStatusChanged(int type, uint itemId, uint chnId, int status);
    void sigChnCellSelected(int type, uint itemId, uint chnId);

protected:
    Cell* CreateCell() override;
    void AttachCell(Cell* cell, int index) override;
    void ShowContextMenu(const QPoint& globalPos, bool working) override;
    int GetPageLabelBottom() const override;
    void OnCellPressed(Cell* cell, const QPoint& pos) override;
    void OnDataDropped(int index, const QString& text) override;

private:
    void Init();
    void InitMenu();
    void OnCellSelected(int index);
    // The layout the page of the cell at index shows (the last page may use a smaller one).
    CellLayout LayoutOfPage(int page) const;
    void AttachSmart(const PreviewCellInfo& info);
    // Starts the next few of the cells an open left waiting, and schedules the rest.
    void StartWaitingCells(QList<QPointer<PreviewCell>> cells, quint64 open);

    VideoPanelMenu* panelMenu = nullptr;
    SmartActionCtrl* smartCtrl = nullptr;
    quint64 openSerial = 0; // of the last OpenChannels: an earlier open's waiting cells stay put
};
