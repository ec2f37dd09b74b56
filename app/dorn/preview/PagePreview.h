#pragma once

#include <QHash>
#include <QMultiHash>
#include <QMutex>
#include <QPointer>

#include "core/DornDispatcher.h"
#include "core/ILivePage.h"
#include "preview/PanelView.h"
#include "ptz/ICruiseOwner.h"
#include "SightInfra/PageBase.h"
#include <SightInfra/HelperContainer.h>

#include <KelBase/KelRefPtr.h>

#include <QDateTime>

#include <functional>
#include <memory>

class CKelFileDescList;
class CoaxialCtrl;
class CruiseManager;
class IKelCallback;
class SysConfig;
class IVMSDataCHN;
class IVMSDataDEV;
class IVMSDataGRP;
class LiveWorkerHub;
class MessageCenter;
class PanelGridControl;
class StitchingWidget;
class SubWinToolbar;
class VMSAppEvent;
class CustomizeGrid;
class GroupChanWidget;
class IVMSData;
class IVMSDataPanelGrid;
class IVMSDataPanelVIEW;
class IVMSDataPRE;
class IVMSList;
class IVMSDataCruiseTask;
class IVMSDataCruiseSchedule;
class QTimer;
class IVMSVirtualCruiseTask;
class QAction;
class QMenu;
class PTZWidget;
class ViewSelectWnd;
struct Ui_PagePreview;

namespace INFRA {
class FisheyeWnd;
class VideoDisplayPanel;
class VideoGrid;
class VideoPanelLayout;
}

// Fills a cell record from its group id and channel id: channel index, device id and the
// stream URL of `stream` (negative: the group item's stream type) with the device's account,
// and the device's talk addresses. 0, or -1 when the record, its channel, device, group or the
// channel's item in the group is missing.
int FillPanelGridData(IVMSDataPanelGrid* record, int stream);
void FillTalkUrls(IVMSDataPanelGrid* record, const IVMSDataDEV* dev);

// A plan item starting at time of day `start` is due on the plan clock's tick at `now` when
// that time of day passed after the previous tick (`previous` < start <= `now`), midnight
// included. A tick a day or more after the previous one finds every item due; a clock that
// went back finds none.
bool PlanItemDue(const QTime& start, const QDateTime& previous, const QDateTime& now);

// Live page of one preview screen. It is registered under 501 plus the screen id; the control
// panel that creates it makes its dispatcher late right afterwards.
//
// The page never plays anything directly: opening content writes cell records into the screen's
// preview data and stores it; the change notice that comes back applies the records to the
// video panel, whose cells open their streams themselves.
class PagePreview : public INFRA::PageBase, public DornDispatcher, public ILivePage, public ICruiseOwner, public IViewPanelOwner
{
    Q_OBJECT
public:
    static constexpr int MaxLiveCells = 128;

    // reserved: kept for the creator's call form; not used.
    PagePreview(int pageId, QWidget* parent = nullptr, void* reserved = nullptr);
    ~PagePreview() override;

    int GetScreenId() const { return GetId() - 501; }

    // Remembers the id of the screen's live-view data for the later data initialisation; 0.
    int InitData(int metaId) override;
    void SetLatePage(bool late) override { SetLate(late); }
    int GetMetaId() const { return int(metaId); }

    // A cell of the page waits for the cloud login of device devId.
    void WaitCloudLogin(uint devId, int cell);
    int CloudLoginWaitingCount() const;

    // The monitor the page is bound to (number counted from 1, and its name).
    void SetBindScreenNo(int screenNo) override { m_bindScreenNo = screenNo; }
    int GetBindScreenNo() const { return m_bindScreenNo; }
    void SetScreen(const QString& screenName) override { m_screenName = screenName; }
    QString GetScreen() const { return m_screenName; }

    void OnLoad() override;
    void OnUnload() override;
    void OnUISettled() override;
    void OnUIDismissed() override;
    void OnFullScreen() override;
    void ExitFullScreen() override;

    int OnAppEvent(VMSAppEvent*) override { return 0; }
    int OnServerReady(VMSAppEvent*) override { return 0; }
    int OnDataChangeEvent(VMSAppEvent* event) override;

    // --- preview data ---
    void SaveMetaData(bool setPage = true, bool markDirty = true);
    void LoadMetaData();
    int OnMetaUpdated(IVMSDataPRE* data);
    IVMSDataPRE* PreviewData() const { return previewData.Get(); }
    void ShowCurrentVideos(bool show);
    // Sum of the cell records of every live page.
    static int GlobalCellCount();

    // --- opening content ---
    int OpenGroup(const QList<unsigned>& ids, int start);
    int OpenGroupItems(unsigned groupId, const QList<unsigned>& ids, int start);
    bool IsSameStream(INFRA::VideoGrid* cell, unsigned groupId, unsigned itemId, int& stream);
    void MergeGrids(IVMSList* records);
    int FillViewFromPage(IVMSDataPanelVIEW* view);
    int RefreshGridUrls(IVMSDataPanelVIEW* view);

    // --- layout and pages ---
    INFRA::VideoPanelLayout ResolveLayout(unsigned id, bool predefined);
    void RebuildLayout();
    void TurnPage(int step);
    void SelectCurrentGrid();
    void NotifyPlayStatus() override;
    void CloseVideoGrid(INFRA::VideoGrid* cell) override;

    // The name dialog of the save-view button; tests answer it (accepted, name) without one.
    static void SetViewNameAsker(std::function<bool(QWidget*, QString*)> asker);

    // Tours: a group in one window (cell >= 0) or over all windows (cell -1), stored as the
    // user's virtual tour task of this page; the task's notice starts the runner.
    int StartGroupCruise(int groupId, int cell);
    int OnCruizeMetaChangedEvent(VMSAppEvent* event);
    void StartVirtualCruise(IVMSVirtualCruiseTask* task);
    void ExecuteCruiseTask(IVMSDataCruiseTask* task);
    void StopCruise();
    void SetCruiseButtons(bool running, bool showInterval);
    void SetCruiseChecked(bool checked);
    QMenu* IntervalMenu() const { return intervalMenu; }

    // Tour plans: a plan's items start stored tasks at their times of day on the plan clock.
    // A stored tour task as this page's virtual task (type 3): 0 for none, -1 without channels
    // or without a channel the user may view.
    int RunCruiseTask(IVMSDataCruiseTask* task);
    // Where the plan clock reads the time (null: the local time); tests step it.
    static void SetPlanClockSource(std::function<QDateTime()> now);
    QTimer* PlanClock() const { return planClock.get(); }
    IVMSDataCruiseSchedule* CruisePlan() const { return cruisePlan.Get(); }

    // A tour runs on this page.
    bool IsCruising() const;

    INFRA::VideoDisplayPanel* VideoPanel() const { return videoPanel; }
    PanelView* ViewTree() const { return viewTree; }
    GroupChanWidget* GroupTree() const { return groupTree; }
    ViewSelectWnd* LayoutPicker() const { return layoutPicker; }
    CustomizeGrid* LayoutEditor() const { return layoutEditor; }
    CruiseManager* Cruise() const { return cruiseManager.get(); }
    // The settings window beside the page (built hidden; the settings button shows it).
    SysConfig* SettingsPanel() const { return settingsPanel; }
    INFRA::HelperContainer* SettingsHolder() const { return settingsHolder; }
    // The settings-changed signal: for the video settings (page 3) every cell's player takes the
    // display options again; the number of players, -1 for other pages.
    int OnConfigChanged(int pageId);
    Ui_PagePreview* Form() const { return ui; }

    // --- cell tools and per-cell actions (PagePreviewCells.cpp) ---
    SubWinToolbar* GetGridToolBar() const { return gridToolBar; }
    PanelGridControl* GetGridControl() const { return gridControl.get(); }
    LiveWorkerHub* Workers() const { return workers; }
    StitchingWidget* GetStitchingWidget() const { return stitchingWidget; }
    CoaxialCtrl* CoaxialPanel() const { return coaxialPanel; }
    QMenu* CellMenu() const;
    QMenu* InstantMenu() const { return instantMenu; }
    QMenu* StreamMenu() const { return streamMenu; }
    QList<QAction*> StreamActions() const { return streamActions; }
    // The cell menu's entry of a text key ("K0843_LocalRecord" ...), or null.
    QAction* CellAction(const char* key) const;
    // The live pages that exist: talk and listening exclude each other over all of them.
    static QList<PagePreview*> LivePages();
    static bool AnyCellListening();
    void StopTalk(INFRA::VideoGrid* cell);
    // Span (s) of the instant playback chosen last.
    int InstantSpan() const { return instantSpan; }
    int OnRecordSearch(INFRA::VideoGrid* cell);
    static int SearchInstantRecords(PagePreview* page, INFRA::VideoGrid* cell, IVMSDataPanelGrid record, bool fisheye, int mode,
                                    int span);
    void UpdateStreamToGroupData(int group, unsigned channel, int stream);
    void UpdateStreamToGroupData(int group, int stream);
    void UpdateStreamToPreData(int group, unsigned channel, int stream, int cellIndex);
    void UpdateStreamToPreData(int group, int stream, int cellIndex);
    void ResetStitchingWidget();
    // Data changes of devices, groups and channels (category 1, 3, 5).
    int OnCellDataChange(VMSAppEvent* event);
    int OnDeviceUpdated(IVMSDataDEV* dev, IVMSDataDEV* old);
    void ReplayGrid(INFRA::VideoGrid* cell);
    void RemoveGroupItemsFromViews(IVMSDataGRP* group, IVMSDataGRP* old);
    void OnGroupUpdated(IVMSDataGRP* group, IVMSDataGRP* old);
    void OnChannelUpdated(IVMSDataCHN* chn);
    void CollectCloudGrids();
    bool IsCloudWaiting(int cell) const;
    // An event (2818) or event list (256002) of the message centre.
    void OnEventBatch(IVMSData* data);
    // The page's event feed (batches), on from load to unload.
    MessageCenter* GetMessageCenter() const { return messageCenter.get(); }
    // The device edit dialog of a refused login; tests answer it (device id, mode) without one.
    static void SetDeviceEditor(std::function<void(QWidget*, unsigned, int)> editor);
    // The remote configuration dialog; tests answer it (device id) without one.
    static void SetRemoteConfigOpener(std::function<void(QWidget*, unsigned)> opener);

public slots:
    void OnReconnect(uint nDevId);
    // With the cloud auto-login of the build on, the device's cells stop waiting for it.
    void OnDevLogin(uint nDevId);
    // list: a const QVector<int>* of channel status items, three ints each (group, channel,
    // status), borrowed for the call. May run on the thread that raised the status: the items
    // are copied and applied on the UI thread.
    void OnChannelStatusChanged(void* list);

    void OnAddChannel(const QString& info);
    int OnAddChannelIndex(int index, const QString& info);
    void OnPlayView(IVMSData* view);
    void OnPlayView();
    void SaveView();
    void on_btnSaveView_clicked();
    void OnExchangeGrid(int from, int to);

    void OnSelectGridView(uint id);
    void OnSelectCustomizedGrid(uint position);
    void OnCustomizeLayout();
    void OnCustomizeGrid();
    void refreshCustomizedLayout(int id);
    void on_btnNextScreen_clicked() { TurnPage(1); }
    void on_btnPreviousScreen_clicked() { TurnPage(-1); }
    void OnPanelGridPressed(int index);
    void OnCloseWnd();
    void OnCloseAllWnd(bool save);
    void OnCloseAllWnd() { OnCloseAllWnd(true); }
    void OnAllStopPlay();
    void OnCloseBefore(INFRA::VideoGrid* cell);

    void on_btnShowOrHide();
    void on_btnptz();
    void onPTZUpOrDown();
    void OnToolBoxCollpesing(int index, bool collapsed);
    void OnGroupTreeFlush();
    void OnExitFullScreen();
    void OnSigFullScreen() {}

    // Tours.
    void OnStartSingleWindowCruise(int groupId, int cell);
    void OnStartMultiWindowCruise(int groupId);
    void OnBtnPreClicked();
    void OnBtnNextClicked();
    void OnBtnStopClicked();
    void OnBtnResumeClicked();
    void OnBtnTimeintervalClicked();
    void OnBtnMonitorPlayClicked();
    void On_TimeIntervalMenuTriggered(QAction* action);
    void OnSelectGridViewChanged(int cell);
    void OnCbxMonitorPlanLoadItems();

    // The settings side panel.
    void OnConfig();
    void OnConfigSave();
    void OnBtnConfigHide();
    void OnBtnMonitorPlanClicked();
    void OnScheduleTimeOut();
    // Cell tool bar, cell menu, group tree and worker answers.
    void OnSubToolAction(INFRA::VideoGrid* cell, int action);
    void OnSubToolTalk(INFRA::VideoGrid* cell, bool open, int type);
    void OnStitching(INFRA::VideoGrid* cell, bool open);
    void OnSmartLight(INFRA::VideoGrid* cell);
    void OnSetSmartLightMode(INFRA::VideoGrid* cell);
    void OnWarnningLight(INFRA::VideoGrid* cell);
    void OnWhistle(INFRA::VideoGrid* cell);
    void OnGetWarnningLightWhistle(INFRA::VideoGrid* cell);
    void OnGetImageStitchingSupport(INFRA::VideoGrid* cell);
    void OnGetAlarmOutSupport(INFRA::VideoGrid* cell);
    void OnSetAlarmOut(INFRA::VideoGrid* cell);
    void OnGetAlarmOutStatus(INFRA::VideoGrid* cell);
    void OnInstantPlayback(INFRA::VideoGrid* cell);
    void OnGetListenSupport(INFRA::VideoGrid* cell);
    void OnVerifyUserPermission(INFRA::VideoGrid* cell);
    void OnSmartLightMode(int mode);
    void OnWhiteLight(int light, int siren, INFRA::VideoGrid* cell, bool lightSupported, bool sirenSupported);
    void OnStitchingSupport(INFRA::VideoGrid* cell, bool supported);
    void OnSetAlarmOutSupport(INFRA::VideoGrid* cell, bool supported);
    void OnSetAlarmOutStatus(INFRA::VideoGrid* cell, bool on);
    void OnTipAlarmOut(bool ok);
    void OnSetListenSupport(INFRA::VideoGrid* cell, bool supported);
    void OnStitchingDistance(INFRA::VideoGrid* cell, int distance);
    void OnStitchingDistanceChanged(double distance);
    void OnSlotPopupMenu(void* cell);
    void onMenuTriggeredPanel(QAction* action);
    void onInstantMenuTriggeredPanel(QAction* action);
    void OnSearchResult(INFRA::VideoGrid* cell, int result, bool fisheye, uint mode);
    void OnStopPreview(INFRA::VideoGrid* cell, int result);
    void OnRecord(bool on);
    void OnAudio(bool on);
    void OnSnapshot();
    void OnContinuousSnapshot();
    void OnFisheyeMode(uint mode);
    void OnCoaxialControl(IVMSDataPanelGrid* record);
    void UpdateCoaxData(bool onlyUpdate, IVMSDataPanelGrid* record);
    void OnSwitchStreamChannel(int group, uint channel, int stream, int cellIndex);
    void OnSwitchStreamGroup(int group, int stream);
    void OnPopupMenu(int device, int channelIndex, QAction* thirdStream);
    void OnGroupMenuPopup();
    void OnAutoStreamChanged(int cellIndex);
    void OnGridConnected(void* cell);
    void OnGridReLogin(void* cell);

signals:
    void sigInstantPlayback(INFRA::VideoGrid* cell, int result, bool fisheye, uint mode);
    void sigStopPreview(INFRA::VideoGrid* cell, int result);
    void SignalGroupTreeInit();
    void SignalViewUpdate(int groupid);
    void sigGroupTreeFlush();
    void sigViewStatusChanged(bool clearstatus = false);
    void sigGrpCollapsed(bool);
    void sigViewCollapsed(bool);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void CreatePageWidgets();
    void CreateIntervalMenu();
    KelRefPtr<IVMSVirtualCruiseTask> StoredVirtualTask() const;
    void RestorePanelStates();
    void SetPtzPanelState(int state);
    bool RefuseWhileCruising();
    void CreatePlanClock();
    void CreateSettingsPanel();
    void SetBarPictures();
    void DestroySettingsPanel();
    void StartPlan(unsigned planId);
    static QDateTime PlanNow();
    void ClearPlayStatus(INFRA::VideoGrid* cell);
    QList<IVMSDataPanelGrid> Records() const;

    Ui_PagePreview* ui;
    int screenIndex = 0;
    unsigned metaId = 0;
    KelRefPtr<IVMSDataPRE> previewData;
    INFRA::VideoDisplayPanel* videoPanel = nullptr;
    GroupChanWidget* groupTree = nullptr;
    PanelView* viewTree = nullptr;
    PTZWidget* ptzPanel = nullptr;
    ViewSelectWnd* layoutPicker = nullptr;
    CustomizeGrid* layoutEditor = nullptr;
    std::unique_ptr<CruiseManager> cruiseManager;
    QMenu* intervalMenu = nullptr;
    // Tour plans (no parent: stopped and deleted with the page).
    std::unique_ptr<QTimer> planClock;
    KelRefPtr<IVMSDataCruiseSchedule> cruisePlan;
    QDateTime planTick;
    // The settings side panel and the settings-changed callback.
    SysConfig* settingsPanel = nullptr;
    QPointer<INFRA::HelperContainer> settingsHolder;
    std::unique_ptr<IKelCallback> configCallback;
    int maxWindowNum = 128;
    int cellCount = 0;
    bool firstShow = true;
    bool panelShown = true;
    bool fullScreen = false;

    int m_bindScreenNo = 0;
    QString m_screenName;
    mutable QMutex m_lock;
    QMultiHash<uint, int> m_cloudWaiting;

    // Cell tools (PagePreviewCells.cpp).
    void CreateCellTools();
    void DestroyCellTools();
    void CreateCellMenu();
    void ApplyChannelStates(const QVector<int>& triples);
    INFRA::VideoGrid* CellOfRecord(int index) const;
    // One record of a stream switch: its cell follows and the record is stored in the preview
    // data (not saved). The cell, or null when it holds no record.
    INFRA::VideoGrid* SwitchRecordStream(IVMSDataPanelGrid rec, int stream);
    SubWinToolbar* gridToolBar = nullptr;
    std::unique_ptr<PanelGridControl> gridControl;
    LiveWorkerHub* workers = nullptr;
    StitchingWidget* stitchingWidget = nullptr;
    CoaxialCtrl* coaxialPanel = nullptr;
    QMenu* streamMenu = nullptr;
    QMenu* fisheyeMenu = nullptr;
    QMenu* instantMenu = nullptr;
    QList<QAction*> streamActions;
    QHash<QByteArray, QAction*> cellActions;
    QPointer<INFRA::FisheyeWnd> fisheyeWnd;
    void CreateMessageCenter();
    std::unique_ptr<MessageCenter> messageCenter;
    std::unique_ptr<CKelFileDescList> recordSearchResult;
    int instantSpan = 30;
};
