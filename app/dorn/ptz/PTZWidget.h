#pragma once

// The PTZ side panel of the live page: steers the camera of the bound live window (directions,
// zoom, focus, iris at speed 1..8), lists its presets, tours, line scans and patterns, and runs
// the auxiliary functions. Everything here is for the UI thread unless a comment says otherwise.
//
// The device work runs in the workers of IPTZManager; their results reach the panel's widgets,
// models and maps only through queued signals and queued calls.

#include <KelBase/CKelMutex.h>
#include <KelConfig/CKelPtzAdvCfg.h>

#include <QMap>
#include <QModelIndex>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class IPTZManager;
class IVMSData;
class IVMSDataCHN;
class IVMSDataDEV;
class IVMSDataPRE;
class IVMSList;
class PTZCruiseDelegate;
class PTZCruiseInfoDataModel;
class PTZDataModel;
class PTZDelegate;
class PTZLineEdit;
class PTZLineScanDelegate;
class PTZPatrolDelegate;
class QAbstractItemView;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;
class QTableView;

namespace INFRA {
class BusyLoading;
class VideoGrid;
}

// What the panel last started on a channel: kind 0 nothing, 1 tour, 2 line scan, 3 patrol,
// 4 horizontal scan; state 0..6 (see CheckNotRunning); index the row in its table, -1 none.
struct ChannelRunState
{
    int kind = 0;
    int state = 0;
    int index = -1;
};

class PTZWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PTZWidget(QWidget* parent = nullptr);
    ~PTZWidget() override;

    // --- What the live page calls.
    // Forgets what the panel last started on that channel (tour, scan, patrol).
    void RemoveChannelState(int channelId);
    void SetPtzEnabled(bool enable);
    // Enables the panel and binds it again to the bound view and window.
    void Reload(bool enable);
    void UpdateAdvanceFunc(bool show);
    void SetAdvanceFuncVisible(bool visible);
    // Index of the bound window in its view; -1 when unbound.
    int GetGridIndex() const;

    // --- Rights and stream of a window.
    static bool HasStream(IVMSDataPRE* view, int index, INFRA::VideoGrid* cell = nullptr);
    static bool HasPtzRight(IVMSDataPRE* view, int index);

    // --- What the workers call (any thread unless noted).
    bool IsCurrentChannel(IVMSData* channel);
    // UI thread.
    void EnsureChannelState(int channelId);
    void SetCurrentChannelKey(int channelId) { m_currentChannelKey = channelId; }
    void SetOnvifFlag(int flag) { m_onvif = flag; }
    // The record's lists are built on the calling thread and handed to the UI thread.
    // onvif: the reporting connection's ONVIF flag (the panel's own flag reaches the UI thread
    // later); -1 takes the panel's.
    void OnPTZReady(std::shared_ptr<CKelPtzAdvCfg> record, int onvif = -1);
    void SetFocusState(unsigned autoFocus, unsigned mask, IVMSData* channel);

    // --- Running state of the current channel.
    // True when nothing runs; else the running toast and false.
    bool CheckNotRunning();
    void SetChannelState(int kind, int state, int index);
    int GetChannelState() const;
    int GetRunningIndex() const;
    ChannelRunState GetChannelRunState(int channelId) const { return m_runStates.value(channelId); }
    bool HasChannelState(int channelId) const { return m_runStates.contains(channelId); }
    int GetCurrentChannelKey() const { return m_currentChannelKey; }
    int GetOnvifFlag() const { return m_onvif; }

    // Sends a pad code (press: stop false, release: stop true) at the panel's speed.
    bool SendPadCommand(unsigned code, bool stop);
    int GetSpeed() const { return m_speed; }

    // --- List builders: the preset and tour lists read the device (or the IoT camera's CGI), so
    // they run on the connection's worker, never on the UI thread.
    IVMSList* BuildPresetList();
    IVMSList* BuildPresetList(bool onvif);
    IVMSList* BuildTourList();
    IVMSList* BuildTourPointList(int tourNumber, bool show);
    IVMSList* BuildTourPointList(int tourNumber, bool show, CKelPtzAdvCfg* record, const QMap<int, QString>& names);
    void BuildLineScanList();
    void BuildPatternList();
    QString SpecialPresetName(unsigned number) const;
    static QString SpecialPresetName(unsigned number, int version);

    // --- Row actions (UI thread): they return at once; the device call runs on the worker pool
    // under the panel's busy overlay, and its toast, read again and table change follow its answer.
    void StartTour(int row);
    void StopTour(int row);
    void OpenTour(int row);
    void DeleteTour(int row);
    void AddTourPoint();
    void DeleteTourPoint(int row);
    void SetLineScanLeft(int row);
    void StartLineScan(int row);
    void SetLineScanRight(int row);
    void StopLineScan(int row);
    void StartPatrol(int row);
    void StartPatrolRecord(int row);
    void StopPatrol(int row);
    void StopPatrolRecord(int row);
    void ShowTourPoints(bool show);

    // --- For the panel's own parts and checks.
    IPTZManager* GetManager() const { return m_manager; }
    PTZDataModel* PresetModel() const { return m_presetModel; }
    PTZDataModel* TourModel() const { return m_tourModel; }
    PTZDataModel* LineScanModel() const { return m_lineScanModel; }
    PTZDataModel* PatrolModel() const { return m_patrolModel; }
    PTZCruiseInfoDataModel* TourPointModel() const { return m_tourPointModel; }
    PTZDelegate* PresetDelegate() const { return m_presetDelegate; }
    PTZDelegate* TourDelegate() const;
    PTZDelegate* LineScanDelegate() const;
    PTZDelegate* PatrolDelegate() const;
    const QMap<int, QString>& PresetNames() const { return m_presetNames; }
    bool HasPresetRecord() const { return bool(m_presetRecord); }
    bool HasTourRecord() const { return bool(m_tourRecord); }
    int GetOpenTourNumber() const { return m_openTour; }

signals:
    void OnSignalChnSelect();
    void OnSignalPTZRead(void* ptzadvcfg, void* listPresent, void* listCruise, void* listCruiseInfo);
    void OnSignalAutoFocus(uint nAutoFocus, uint nAutoFocusMask);
    void OnSignalAutoIris(bool support);
    void OnSignal3DPTZSupport(bool support);
    void OnSignalWiperSupport(bool support);

public slots:
    // Binds the panel to window index of view (the live page's preview data), played by grid,
    // on device dev (read only; the panel keeps a copy).
    void OnSelectGridViewChanged(IVMSDataPRE* view, int index, INFRA::VideoGrid* grid, IVMSDataDEV* dev);
    void OnChnSelect();
    void OnSlotPTZRead(void* ptzadvcfg, void* listPresent, void* listCruise, void* listCruiseInfo);
    void OnPTZSpeedSliderMoved(int position);

    void OnsigActionTriggered(QAbstractItemView* table, const QModelIndex& index, int action);
    void OnPresetRowGoto(int row);
    void OnPresetRowSet(int row);
    void OnPresetRowDelete(int row);
    void OnPresetRowSelected(const QModelIndex& index);
    void OnPresetDoubleClicked(const QModelIndex& index);
    void OnPresetAdd(int row, const QString& strText);
    void OnCruiseSelect(const QModelIndex& index);
    void OnPatrolSelect(const QModelIndex& index);
    void OnBtnReturn(bool checked = false);
    void OnCruiseAdd(bool checked = false);
    void OnCruiseDel(bool checked = false);

    void OnBtn3DPTZSupport(bool support);
    void OnBtn3DPTZ();
    void On3dptzLocated(QPoint pos1, QPoint pos2, int zoomInstruction);
    void OnBtnWiperSupport(bool support);
    void OnBtnWiper(bool checked);
    void OnBtnHScan(bool checked);
    void OnSlotAutoFocus(uint nAutoFocus, uint nAutoFocusMask);
    void OnAFMFIndexChanged(int index);
    void OnSlotAutoIris(bool support);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildForm();
    void SetupTables();
    void ApplyColumnWidths();
    void ClearTables();
    void RefreshRunningState();
    void ReRead();
    void CommandFailed();
    // Sends a table's PTZ command off the UI thread; sent runs on the UI thread once the device
    // took it, a refusal gets the failure toast.
    void SendTableCommand(unsigned code, int p1, int p2, int p3, std::function<void()> sent);
    // Runs work (device and CGI calls only, no widget) on the worker pool under the panel's busy
    // overlay; apply gets its result on the UI thread, unless the panel was bound to another
    // window or device, or reloaded, in the meantime.
    void RunDeviceWork(std::function<int()> work, std::function<void(int)> apply);
    // One tour write of the manager's (call) with write, then the success or failure toast and,
    // on success, a read of the configuration.
    void WriteTours(std::shared_ptr<CKelPtzAdvCfg> write, bool (IPTZManager::*call)(CKelPtzAdvCfg*));
    // The bookkeeping of a table's run: the channel's state, the delegate's running action and
    // the model's running row follow the run's start (or its end), and the table repaints.
    void ShowRunStarted(PTZDataModel* model, PTZDelegate* delegate, QTableView* table, int kind, int state, int row,
                        int action);
    void ShowRunStopped(PTZDataModel* model, PTZDelegate* delegate, QTableView* table);
    // Whether the channel runs the row in the given state (a tour, scan or pattern of that table).
    bool RunsRow(int state, int row) const;
    // The row's record, null when the row has none.
    class IVMSDataPTZ* Row(PTZDataModel* model, int row) const;
    void InstallList(PTZDataModel* model, PTZDelegate* delegate, IVMSList* list);
    // IoT presets through the device's CGI (32 slots).
    IVMSList* BuildIotPresetList();
    QByteArray CgiUrlWithLogin() const;
    int CurrentChannelId() const;

    IPTZManager* m_manager = nullptr;
    std::shared_ptr<CKelPtzAdvCfg> m_presetRecord;
    std::shared_ptr<CKelPtzAdvCfg> m_tourRecord;
    int m_speed = 5;
    bool m_advanced = false;
    PTZDataModel* m_presetModel = nullptr;
    PTZDelegate* m_presetDelegate = nullptr;
    PTZDataModel* m_tourModel = nullptr;
    PTZCruiseDelegate* m_tourDelegate = nullptr;
    PTZCruiseInfoDataModel* m_tourPointModel = nullptr;
    PTZDataModel* m_patrolModel = nullptr;
    PTZPatrolDelegate* m_patrolDelegate = nullptr;
    PTZDataModel* m_lineScanModel = nullptr;
    PTZLineScanDelegate* m_lineScanDelegate = nullptr;
    PTZLineEdit* m_nameEditor = nullptr;
    IVMSDataPRE* m_view = nullptr;
    int m_windowIndex = -1;
    std::atomic<int> m_openTour{-1};
    QMap<int, QString> m_presetNames;
    QMap<int, ChannelRunState> m_runStates;
    int m_currentChannelKey = -1;
    mutable CKelMutex m_lock;
    std::atomic<int> m_onvif{0};
    IVMSDataCHN* m_focusChannel = nullptr;
    bool m_focusReady = false;
    IVMSDataDEV* m_device = nullptr;
    QPointer<INFRA::VideoGrid> m_cell;
    std::atomic<bool> m_iot{false};
    QByteArray m_cgiUrl, m_user, m_password;
    bool m_centreToggle = false;
    // Counts the bindings: a device call's result is applied only within the binding it started in.
    int m_binding = 0;
    QList<QPointer<INFRA::BusyLoading>> m_deviceWork;

public:
    // The form's widgets (object names as the form gives them).
    QWidget* ptzPanel = nullptr;
    QWidget* m_widgetPTZDir = nullptr;
    QWidget* m_widgetPTZZoom = nullptr;
    QPushButton *m_btnPTZCenter = nullptr, *m_btnPTZUp = nullptr, *m_btnPTZDown = nullptr, *m_btnPTZLeft = nullptr,
                *m_btnPTZRight = nullptr, *m_btnPTZLeftUp = nullptr, *m_btnPTZRightUp = nullptr,
                *m_btnPTZLeftDown = nullptr, *m_btnPTZRightDown = nullptr;
    QPushButton *m_btnZoomIn = nullptr, *m_btnZoomOut = nullptr, *m_btnFocusIn = nullptr, *m_btnFocusOut = nullptr,
                *m_btnApertureIn = nullptr, *m_btnApertureOut = nullptr;
    QLabel *m_labelSpeed = nullptr, *m_labelSpeedMin = nullptr, *m_labelSpeedMax = nullptr;
    QSlider* m_sliderSpeed = nullptr;
    QWidget* widget_AFMF = nullptr;
    QComboBox* m_cbAFMF = nullptr;
    QWidget* m_PTZAdvanceFunc = nullptr;
    QPushButton *m_btn3DPTZ = nullptr, *m_btnHscan = nullptr, *m_btnSmartLight = nullptr, *m_btnAutoFocus = nullptr,
                *m_btnAFReset = nullptr, *m_btn3D = nullptr, *m_btnWiper = nullptr;
    QTabWidget* tabWidget = nullptr;
    QWidget *m_tabPreset = nullptr, *m_tabCruise = nullptr, *m_tabAutoScan = nullptr, *m_tabPatrol = nullptr;
    QTableView *m_tablePreset = nullptr, *m_tableCruise = nullptr, *m_tableCruiseInfo = nullptr,
               *m_listAutoScan = nullptr, *m_tablePatrol = nullptr;
    QWidget* widget = nullptr;
    QLabel* label = nullptr;
    QPushButton *m_btnPresetAdd = nullptr, *m_btnPresetDel = nullptr, *m_btnPresetUp = nullptr,
                *m_btnPresetDown = nullptr;
    QWidget* widget_3 = nullptr;
    QPushButton* m_btnCruiseReturn = nullptr;
};
