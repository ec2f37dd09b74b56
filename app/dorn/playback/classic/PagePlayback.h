#pragma once

#include "IRecordSearchOwner.h"
#include "TimeShaft.h"
#include "core/DornDispatcher.h"

#include <KelBase/CKelTime.h>
#include <SightInfra/PageBase.h>
#include <SightInfra/VideoPanel.h>

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QVector>

#include <functional>
#include <memory>

class CDisplayManager;
class CKelFileDescList;
class RecordSearch;
class SearchManager;
struct tag_KelFILEAVINFO;
class RecordClipRange;
class DownloadRecManager;
class FullScreenToolbar;
class CustomizeGrid;
class QAbstractButton;
class QMouseEvent;
class SysConfig;
class ViewSelectWnd;
namespace INFRA {
class FisheyeWnd;
}
class QButtonGroup;
class QLabel;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTimer;
class QToolButton;
class TimeBar2;
class VideoPanelPlayback;
class IVMSData;

// The classic playback page: up to "Playback/maxWndNum" windows of its own video panel, each
// playing one channel's recordings of the searched day through the synchronised-playback
// manager, with a day time bar, a time shaft, a device tool bar and a local-file tool bar.
//
// Settings come from "custom.ini" in the current folder: "Playback/maxWndNum" (9),
// "Playback/maxSyncNum" (4, at most the window count) and the colours "Color/ColorNormal"
// #0CBFC2, "Color/ColorAlarm" #7D0000, "Color/ColorIntelligent" #22AC38, "Color/ColorDefaultTime"
// #3C3C3C, "Color/PlaybackRecordCurTime" #2285CE and "Color/PlaybackRecordTotalTime" #000000.
// These defaults are this page's own; the other playback page keeps its own for absent keys.
//
// The record search panel (RecordSearch) sits in the left column and searches through the page's
// search manager: a channel or group dropped on a window is searched through the search hook,
// which the page points at the panel (tests may answer it themselves), and each window's end
// comes back through search_end / OnWindowSearchEnd. The process-wide download queue is only
// borrowed: it goes at program end.
class PagePlayback : public INFRA::PageBase, public DornDispatcher, public IRecordSearchOwner
{
    Q_OBJECT
public:
    // What the page asks of the record search: a channel of a group into a window, or with
    // channelId 0 a whole group from that window on.
    using SearchHook = std::function<void(unsigned channelId, unsigned groupId, int window)>;

    PagePlayback(int pageId, QWidget* parent = nullptr);
    ~PagePlayback() override;

    // "#RRGGBB" (exactly seven characters): that colour; anything else an invalid colour.
    static QColor ParseColor(const QString& text);
    // Record type 0/4 record colour, 1/2 alarm colour, 33 intelligent colour, other invalid.
    QColor RecordTypeColor(int type) const;
    // The search kind the page publishes for the record search managers.
    static int PublishedSearchKind();
    static void PublishSearchKind(int kind);

    void LoadCustomSettings();
    virtual void CreateManagers();
    virtual void ReleaseManagers();

    int WindowCount() const { return m_wndNum; }
    int SyncLimit() const { return m_syncMax; }
    int SearchKind() const { return m_searchKind; }
    int PanelSource() const { return m_panelSource; }
    QColor NormalColor() const { return m_colorNormal; }
    QColor AlarmColor() const { return m_colorAlarm; }
    QColor IntelligentColor() const { return m_colorIntelligent; }
    QColor DefaultTimeColor() const { return m_colorDefaultTime; }
    CDisplayManager* DisplayManager() const { return m_display; }
    VideoPanelPlayback* VideoPanel() const { return m_panel; }
    TimeBar2* TimeBar() const { return m_timebar; }
    TimeShaft* Shaft() const { return m_shaft; }
    INFRA::VideoPanelLayout CurrentLayout() const { return m_layout; }
    INFRA::VideoPanelLayout SavedLayout() const { return m_savedLayout; }
    int SavedWindow() const { return m_savedWindow; }
    const CKelTime& SearchDay() const { return m_searchDay; }

    void SetSearchHook(SearchHook hook) { m_searchHook = std::move(hook); }
    RecordSearch* SearchPanel() const { return m_recordSearch; }
    SearchManager* Searches() const { return m_search; }

    // IRecordSearchOwner
    void addChannel(unsigned int channelId, unsigned int groupId, int window) override;
    void SetSearchDay(int year, int month, int day) override;
    void ApplyPredefinedLayout(unsigned int layoutId, int window) override;
    bool IsSyncLimitReached() const override;
    int GetSyncMax() const override { return m_syncMax; }
    WidgetResult* GetResultWidget() const override { return m_result; }
    void SetResultWidget(WidgetResult* widget) override { m_result = widget; }
    INFRA::HelperContainer* GetResultContainer() const override { return m_resultContainer; }
    void SetResultContainer(INFRA::HelperContainer* container) override { m_resultContainer = container; }
    INFRA::FrameLessDialog* GetResultPopup() const override { return m_resultPopup; }
    void SetResultPopup(INFRA::FrameLessDialog* dialog) override { m_resultPopup = dialog; }
    QWidget* GetVideoAreaParent() const override;

    // The search day plus seconds (0..86400) as a time.
    void TimeOfSearchDay(int seconds, CKelTime* out) const;
    // The device of a disabled cloud account with a login is the only one not usable.
    static bool IsDeviceUsable(unsigned deviceId);
    bool IsSyncSelected() const;
    // Opens a window at the time, or moves it there when it plays.
    void PlayWindowAt(int window, CKelTime* time, bool select);
    // The record search found the window's files (0) or ended with an error code.
    void OnWindowSearchEnd(int window, int result);
    // Draws the window's record files on its time-bar row (force: also when the row shows
    // already) and places its cursor.
    void ShowWindowRecords(int window, bool force);
    // Back to the saved layout and window after a kind's temporary single window.
    void RestoreSavedLayout();
    // Source 0 devices, 1 local files: the layout, search location and tool bar of the kind.
    void resetPanel(int src);

    // Layouts: a layout of at most N cells; a bigger one is refused with a toast.
    bool ApplyLayout(const INFRA::VideoPanelLayout& layout, int selectWindow);
    bool OnSelectCustomizedLayout(const INFRA::VideoPanelLayout& layout);
    void RestoreLayout();

    // Transport state of the controls.
    void RefreshControls();
    void UpdateControls(int window);
    void ShowSpeed(int level);
    void ResetSpeedDisplay();
    void ShowPlayButton(bool show);
    void ShowBackPlayButton(bool show);
    void ShowFilePosition(qint64 offsetMs, qint64 lengthMs);
    QString ShownSpeedText() const;
    // The page's named controls (by object name) for its tests and its tool tips.
    QWidget* Control(const char* name) const;

    // Cut, snapshot and local files.
    // Cuts the marked span of the selected window through the clip dialog into a download task.
    void CutSelectedWindow();
    // The record files of the window's channel within the cut range (a device search).
    void getCutFileList(int window, CKelFileDescList& list);
    // That search, with what it needs taken from the window now; it reaches the device (or the
    // recording server, its address included) when called, on any thread. Empty when there is
    // nothing to search.
    std::function<void(CKelFileDescList&)> CutSearchOf(int window);
    bool CutSearching() const { return m_cutBusy != nullptr; }
    RecordClipRange& ClipRange() { return *m_clipRange; }
    // The cut folder: the record folder of the file-save options + "/Cut", or "c:/Record/Cut/"
    // when that is empty (on this platform a folder of that name under the current folder).
    static QString CutFolder();
    // "filew://local/type=rec&format=<dav|avi|mp4>&merge=true&pathname=<cut folder>"; empty when
    // the folder's name is over 255 bytes or the folder cannot be made.
    static QByteArray BuildCutTarget(int format);
    // "filer://local/type=rec&format=<dav|avi|mp4>&filename=<path>" by the name's exact ending
    // (no format for any other); empty for a path over 255 bytes.
    static QByteArray LocalFileUri(const QString& path);
    void CaptureSelectedWindow();

    // Smart playback. The smart search's hit flags (86400 bytes, one per second of the day)
    // become hit periods (row 0 of the time bar, intelligent colour) and the hit map: each period
    // widened by the play advance and delay, clamped to the day.
    struct SmartSettings
    {
        bool skipNonFocus = false;
        int nonFocusSpeed = 8;
        int focusSpeed = 1;
        int advance = 5;
        int delay = 5;
    };
    void BuildSmartHitMap(const unsigned char* hitFlags);
    void RebuildHitMap();
    void ApplySmartPlayback(const CKelTime* playTime);
    bool IsPastLastHit(const CKelTime* playTime) const;
    // The first hit second at or after the play time, on its date; false when none is left.
    bool NextSmartHit(const CKelTime& playTime, CKelTime* out) const;
    void SetSmartKind(int kind) { m_smartKind = kind; }
    // The kind buttons of the smart column: only one stays checked; the clear button (null or
    // not checkable) selects no kind and, when asked, clears the hits.
    void SelectSmartKind(QAbstractButton* button, int code, bool clearResults);
    // The code of the checked kind button (0 when none is).
    int GetSmartKind() const;
    int SmartKind() const { return m_smartKind; }
    SmartSettings& SmartPlaybackSettings() { return m_smart; }
    const QVector<QPair<int, int>>& HitPeriods() const { return m_hitPeriods; }
    // 1 where playback counts as focus; empty before the first result.
    const QByteArray& HitMap() const { return m_hitMap; }

    int OnAppEvent(VMSAppEvent* event) override;
    void OnDeviceStateEvent(IVMSData* object);

    static void OnTimeShaftTimePicked(int rowId, const TimeShaftTime* time, void* page);

signals:
    void SetCurrentPage(int tab, int sub);
    void signalPlaybackByTime(int wnd, std::shared_ptr<CKelTime> time);
    void signalDownLoadStar(long devid, uint chn, const char* strDst, const char* szKey);
    void stdStatus(int, long);

public slots:
    void OnLoad() override;
    void OnUnload() override;
    void close(int wndIndex, bool manual);
    void close(int wndIndex) { close(wndIndex, true); }
    void OnCloseAll(bool clearData);
    void OnCloseAll() { OnCloseAll(false); }
    void onChooseTab(int tab, int sub);
    void onHeaderClicked(int index) { onChooseTab(index, -1); }
    void onAddChannel(int gridindex, const QString& info);
    void onGridSelected(int wnd);
    void PlayBackByTime(int wnd, std::shared_ptr<CKelTime> kelTime);
    void OnSeekTimeButton_clicked(QTime time);
    void OnGetTimeBarTime(int seconds, bool inTime);
    void OnTimer();
    void search_start();
    void search_end(int ret, int type, int subtype, int wnd);
    void OnCloseAllTimer();
    void searchBegin(int wnd) { close(wnd, true); }
    void onResultChnChanged(int wnd);
    void onGridExchanged(int from, int to);
    void playbackStart(const tag_KelFILEAVINFO& info);
    void BtnHidePanelSRState(bool hide);
    void on_hidePanelButtonSR_clicked();

    // Listening, volume, lock, zoom, full screen, fisheye, settings and the layout picker.
    void on_m_btnVoice_clicked();
    void on_m_btnVoice1_clicked();
    void on_m_sliderVoice_valueChanged(int value);
    void on_m_sliderVoice1_valueChanged(int value);
    void on_m_btnLock_clicked();
    void OnZoom(bool on);
    void SwitchFullScreen();
    void on_m_btnFullScreen_clicked();
    void on_m_btnFullScreen1_clicked();
    void ExitFullScreen();
    void onFullScreenToolBarMouseLeave();
    void onFullScreenTollBarBtnClicked(int type, bool status);
    void OnFisheyeClicked();
    void onFisheyeModeSet(int mode);
    void on_m_btnSetting_clicked();
    void OnCustomizeLayout();
    void OnSelectGridView(uint id);
    void OnSelectCustomizedGrid(uint number);
    void OnCustomizeGrid();

    void on_m_btnSmartLine_clicked();
    void on_m_btnSmartArea_clicked();
    void on_m_btnSmartMotion_clicked();
    void on_m_btnSmartMotionFull_clicked();
    void on_m_btnSmartFace_clicked();
    void on_m_btnSmartPeds_clicked();
    void on_m_btnSmartVech_clicked();
    void on_m_btnSmartBycy_clicked();
    void on_m_btnSmartClear_clicked();
    void on_m_btnSmartSearch_clicked();
    void on_m_btnSmartSetting_clicked();
    void OnSearchSmartEnd();

    void on_m_btnPlay_clicked();
    void on_m_btnPause_clicked();
    void on_m_btnBackPlay_clicked();
    void on_m_btnBackPause_clicked();
    void on_m_btnStop_clicked();
    void on_m_btnNext_clicked();
    void on_m_btnSlower_clicked();
    void on_m_btnFast_clicked();
    void on_m_btnBackward30_clicked();
    void on_m_btnForward30_clicked();
    void on_m_btnCloseAll_clicked() { OnCloseAll(false); }
    void on_m_btnSync_clicked();
    void on_m_btnAsyn_clicked();
    void on_m_sliderDlg_sliderMoved(int position);
    void on_m_btnRecord_clicked();
    void on_m_btnRecord_2_clicked();
    void on_m_btnCapture_clicked();
    void on_m_btnOpenFile_clicked();

public:
    bool IsFullScreenOn() const { return m_fullScreen; }
    ViewSelectWnd* LayoutPicker() const { return m_layoutPicker; }
    INFRA::HelperContainer* SettingPopup() const { return m_settingPopup; }
    INFRA::FisheyeWnd* FisheyePopup() const { return m_fisheye; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Shown again: the selected window that was listening listens again (another page may have
    // taken the sound meanwhile), and the video area lays its windows out anew.
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildForm();
    void InitPage();
    void InitToolTips();
    void Jump(int seconds);
    void SetTransportEnabled(bool on);
    void InitRecordSearchPanel();
    void BuildSmartColumn(QWidget* videoParent);
    void OnSmartKindButton(const char* name, int code, int drawKind, int whole);
    void UpdateVideoGeometry();
    void OnVoiceButton(const char* name, QSlider* slider);
    void ApplyVolume(int value);
    void InitSettingPopup();
    void ShowFullScreenToolbar();
    void changePlayCtrlPanel();

    // Form
    QWidget* m_searchColumn = nullptr;
    QWidget* m_videoCtrl = nullptr;
    QRect m_videoGeometry; // the video area's place in the page before full screen
    QStackedWidget* m_playCtrl = nullptr;
    QToolButton* m_hidePanel = nullptr;
    QToolButton* m_hidePanelSR = nullptr;
    QTimer* m_tick = nullptr;
    QTimer* m_closeAllTimer = nullptr;
    QButtonGroup* m_zoomGroup = nullptr;
    QButtonGroup* m_syncGroup = nullptr;
    QLabel* m_speed = nullptr;
    QLabel* m_speed1 = nullptr;
    QLabel* m_localTime = nullptr;
    QSlider* m_sliderDlg = nullptr;
    QSlider* m_sliderVoice = nullptr;
    QSlider* m_sliderVoice1 = nullptr;
    FullScreenToolbar* m_fsToolbar = nullptr;

    VideoPanelPlayback* m_panel = nullptr;
    CDisplayManager* m_display = nullptr;
    DownloadRecManager* m_download = nullptr;
    TimeBar2* m_timebar = nullptr;
    TimeShaft* m_shaft = nullptr;
    WidgetResult* m_result = nullptr;
    INFRA::HelperContainer* m_resultContainer = nullptr;
    INFRA::FrameLessDialog* m_resultPopup = nullptr;
    SearchHook m_searchHook;
    SearchManager* m_search = nullptr;
    RecordSearch* m_recordSearch = nullptr;
    QWidget* m_smartColumn = nullptr;
    QPointer<QWidget> m_smartBusy;
    // The cut's device search while it runs.
    QPointer<QWidget> m_cutBusy;
    bool m_fullScreen = false;
    INFRA::FisheyeWnd* m_fisheye = nullptr;
    SysConfig* m_settingWindow = nullptr;
    INFRA::HelperContainer* m_settingPopup = nullptr;
    ViewSelectWnd* m_layoutPicker = nullptr;
    CustomizeGrid* m_layoutEditor = nullptr;
    std::unique_ptr<RecordClipRange> m_clipRange;
    int m_smartKind = 2;
    SmartSettings m_smart;
    QVector<QPair<int, int>> m_hitPeriods; // seconds of day, inclusive
    QByteArray m_hitMap;

    int m_searchKind = 0;
    int m_panelSource = 0;
    int m_selected = 0;
    int m_wndNum = 0;
    int m_syncMax = 4;
    INFRA::VideoPanelLayout m_layout;
    INFRA::VideoPanelLayout m_savedLayout;
    int m_savedWindow = 0;
    CKelTime m_searchDay;
    QColor m_colorNormal;
    QColor m_colorAlarm;
    QColor m_colorIntelligent;
    QColor m_colorDefaultTime;
    QString m_colorCurTime;
    QString m_colorTotalTime;
};
