#pragma once

#include "SightInfra/VMSPermWidget.h"
#include "core/DornDispatcher.h"
#include "core/IDeviceManagerForm.h"

#include <DornClient/DornClient.h>

#include <QEvent>
#include <QMenu>
#include <QModelIndex>
#include <QDateTime>
#include <QPair>
#include <QPointer>
#include <QVector>
#include <QRegExp>
#include <QStringList>

class CDeviceManager;
class CKelString;
class DeviceDataModel;
class DornUpdaterManager;
class PreviewForm;
class UpgradeDialog;
class DeviceDetailInfo;
class DeviceFilterDialog;
class DeviceListPorter;
class IKelCallback;
class IVMSData;
class IVMSDataDEV;
class IVMSDataDEVSrh;
class IVMSList;
class QAbstractItemView;
class QPushButton;
class QTableView;
class QTimer;
class SearchDataModel;
class TaskRun;
class VMSPagedFilterModel;
class VMSTableDevDelegate;
class VMSTableSrhDelegate;

namespace INFRA {
class BusyLoading;
class QRDialog;
class TableHeaderView;
}
namespace Ui {
class devmanagerform;
}

// Device manager page of the maintenance container: the managed devices of the server in a
// table with a tool bar, and below it the LAN search. The page keeps the table in step with
// the client library's device data and device state events, and answers the device URL
// requests of the whole client.
//
// The implementation is split by concern: DevManagerForm.cpp (construction, tables, filters,
// check states, Qt events), DevManagerFormSearch.cpp (LAN search), DevManagerFormSync.cpp
// (data and state events), DevManagerFormOps.cpp (row actions and tool bar operations).
class DevManagerForm : public INFRA::VMSPermWidget, public DornDispatcher, public IDeviceManagerForm
{
    Q_OBJECT
public:
    // Posted by the probe callback; carries one result object (one reference) or null.
    static constexpr int ProbeEventType = QEvent::User + 1;

    explicit DevManagerForm(QWidget* parent = nullptr);
    ~DevManagerForm() override;

    // Web and access URLs of a device: empty when no device has that id. May be called on any
    // thread: they read the client library's object cache, never the table.
    void GetDeviceCgiUrl(uint devId, CKelString& url) override;
    void GetDeviceAccessUrl(uint devId, CKelString& url) override;

    // Regular expression of a filter text: every blank-separated word matches anywhere, dots
    // literally; the words are alternatives. Empty for an empty or blank text.
    static QString MakeFilterPattern(const QString& text);

    // Opens a device's web page in the browser, logged in where the device offers it; refusals
    // show the operation-result notice.
    static void OpenDeviceWebPage(IVMSData* device);

    // Cloud tunnels of the table's devices (first the cloud services, once per process).
    void OpenTunnelFor(IVMSDataDEV* dev);
    void CloseTunnelFor(IVMSDataDEV* dev);
    CDeviceManager* GetTunnelManager() const { return m_tunnels; }

    // One LAN search result (an IVMSDataDEVSrh or an IVMSList of them), or null for the end.
    void OnSearchResult(IVMSData* result);

    // Dispatcher side.
    int OnAppEvent(VMSAppEvent* event) override;
    int OnServerReady(VMSAppEvent* event) override;
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

    // For the maintenance container and for checks.
    DeviceDataModel* GetDeviceModel() const { return m_devModel; }
    VMSPagedFilterModel* GetDeviceFilterModel() const { return m_devFilter; }
    SearchDataModel* GetSearchModel() const { return m_srhModel; }
    VMSPagedFilterModel* GetSearchFilterModel() const { return m_srhFilter; }
    bool IsSearching() const;
    bool IsSearchAreaShown() const { return m_searchShown; }
    INFRA::QRDialog* GetQRDialog() const { return m_qrDialog; }
    quint32 GetStateFilter() const { return m_stateFilter; }
    // Applies a state filter index as a confirmed filter dialog does.
    void SetStateFilter(quint32 index);
    // Device services (DevManagerFormServices.cpp).
    DornUpdaterManager* GetUpgradeManager() const { return m_upgradeManager; }
    UpgradeDialog* GetUpgradeDialog() const { return m_upgradeDialog; }
    PreviewForm* GetPreviewForm() const { return m_previewForm; }

signals:
    void sigSearchResult(void* res);
    void rowSelectionChanged(QTableView* t, int rowcount);
    void signalDownLoadStar(long devid, uint chn, const char* strDst, const char* szKey);
    void SignalReconnect(uint devId);
    void SignalDevLogin(uint devId);
    void SignalChannelStatusChanged(void* list);
    void SignalReportError(int ret, QString info, QString message);

public slots:
    void OnSearchFinished();
    void OnAddDevice();
    void OnSearchDevice();
    void OnDelDevice();
    void OnRefreshDevice();
    void OnRefreshSearch() {}
    void OnSearchAdd();
    void OnShowQR();
    void OnUpgrade();
    void OnImport();
    void OnExport();
    void OnArming();
    int OnArming(void* param);
    void OnDisarm();
    int OnDisarm(void* param);
    void OnStatus();
    void OnFilter();
    void OnCollapseSearch();
    void OnUpdatePwd(uint id, IVMSDataDEV* dev);
    void OnRefreshOnlineState();
    bool CheckDevAuthority(QTableView* table, QModelIndex index, int action);
    void OnRowPreview(QTableView* table, int curRow);
    void OnRowEdit(int row);
    void OnRowConfig(int row);
    // The configuration dialog of a recording server (type 50), run modally.
    void OpenRecordServerConfig(IVMSDataDEV* dev);
    void OnRowUpgrade(int row);
    void OnRowDelete(int curRow);
    void OnRowRefresh(int row) { Q_UNUSED(row) }
    void OnRowMoreAction(int row);
    void OnRowModifyIP();
    void OnRowWebBrowser();
    void OnRowDevStatus();
    void OnRowQRCode();
    void OnRowSearchIP(int row);
    void OnRowSearchWeb(int row);
    void OnUpdateSrhModel(IVMSDataDEVSrh* oldsrh, IVMSDataDEVSrh* newsrh);
    void OnSearchFiltering(QString text);
    void OnDeviceFiltering(QString text);
    void OnSyncData(int act, void* p0, void* p1);
    void OnTry2AddDevice(IVMSList* list) { Q_UNUSED(list) }
    void OnsigActionTriggered(QAbstractItemView* table, QModelIndex index, int action);
    void DevHeaderCheckChange(bool checkstate);
    void SrhHeaderCheckChange(bool checkstate);
    void OnsigItemCheckStateChange(QAbstractItemView* table, QModelIndex index);
    void OnTableViewRowChecked(QTableView* t, int rowcount);
    void OnDeviceUpgrading2();
    void OnGroupChanged(int groupid) { Q_UNUSED(groupid) }
    void OnPreviewGroupTreeInit() {}
    void OnManualStateCtrl(QTableView* table, int rowcount);
    void OnDeviceDisconnect();
    void OnDeviceReconnect();
    void OnReportError(int ret, QString info, QString message);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

public:
    // One device of an arm or disarm run, read on the UI thread before the worker starts.
    struct ArmTarget
    {
        uint id = 0;
        QString name;
        int type = 0;
        quint64 ability = 0;
        QString user;
        QString password;
    };
    // Ability bits of the device word: the device arms, and a recorder disarms with mode 1.
    static constexpr quint64 ArmAbility = 0x800000;
    static constexpr quint64 NvrDisarmAbility = 0x1000000;
    // The mode KelCGISetAlmDisarm gets for a device.
    static int ArmingMode(int type, quint64 ability, bool arm);
    // The eight-hour window from start, as the device takes it ("yyyy-MM-dd hh:mm:ss").
    static QPair<QString, QString> ArmingWindow(const QDateTime& start);
    // The devices of the checked rows that an arm or disarm run takes, in table order.
    QVector<ArmTarget> ArmTargets() const;

private:
    void SetupToolBarFit();
    void StartArmRun(bool arm);
    int RunArming(bool arm);
    void SetupToolBar();
    void SetupDeviceTable();
    void SetupSearchTable();
    void SetupRowMenu();
    void LoadDeviceList();
    void InsertDeviceRow(IVMSDataDEV* device);
    void RemoveDeviceRow(IVMSDataDEV* device);
    // With no device row checked: the header box and the tool bar say so.
    void ResetDeviceChecks();
    void UpdateDeviceRow(IVMSDataDEV* newState, IVMSDataDEV* oldState, bool searchOnly);
    void HandleStateEvent(IVMSData* object);
    void ShowLoginNotice(const IVMSDataDEV* device, int type, int code);
    void UpdateDeviceTotals();
    void UpdateSearchTotals();
    void ApplyStateFilter();
    void PlaceCollapseButton();
    // The search row of a device or result: same MAC, or same address and port; -1 if none.
    int FindSearchRow(const QString& mac, const QString& ip, int port) const;
    // The device of a device-model row (borrowed), null without one.
    IVMSDataDEV* DeviceAt(int sourceRow) const;
    // Source row of an index of one of the two tables (already a source index or a proxy one).
    int SourceRow(QAbstractItemView* table, const QModelIndex& index) const;
    bool IsUpgradeCandidate(const IVMSDataDEV* dev) const;
    bool IsUpgrading(const IVMSDataDEV* dev) const;
    void ShowDeviceQR(const IVMSDataDEV* dev);
    bool ConfirmDelete();
    int MenuRow() const;
    // Devices of the checked rows that the filter shows, in model order (borrowed).
    QList<IVMSDataDEV*> CheckedDevices(bool onlyShown) const;
    void SetManualDisconnect(bool disconnect);
    // Ends a refresh: its overlay goes and the refresh button comes back.
    void EndRefresh();
    void ReadDeviceUrl(uint devId, bool cgi, CKelString& url);
    DORN_HANDLE Connection() const;

    Ui::devmanagerform* ui = nullptr;
    IKelCallback* m_probeCallback = nullptr;
    QMenu m_rowMenu;
    QPushButton* m_btnCollapse = nullptr;
    bool m_searchShown = true;
    INFRA::QRDialog* m_qrDialog = nullptr;
    DeviceDataModel* m_devModel = nullptr;
    VMSPagedFilterModel* m_devFilter = nullptr;
    VMSTableDevDelegate* m_devDelegate = nullptr;
    INFRA::TableHeaderView* m_devHeader = nullptr;
    SearchDataModel* m_srhModel = nullptr;
    VMSPagedFilterModel* m_srhFilter = nullptr;
    QPointer<INFRA::BusyLoading> m_searchOverlay;
    VMSTableSrhDelegate* m_srhDelegate = nullptr;
    INFRA::TableHeaderView* m_srhHeader = nullptr;
    DeviceDetailInfo* m_detailDialog = nullptr;
    QTimer* m_searchTimer = nullptr;
    TaskRun* m_onlineRefresh = nullptr;
    DeviceListPorter* m_porter = nullptr;
    quint32 m_stateFilter = 0;
    QRegExp m_devRegExp;
    QRegExp m_srhRegExp;
    QPointer<INFRA::BusyLoading> m_refreshOverlay;
    int m_refreshPending = 0; // refreshes whose server calls are not answered yet
    QPointer<DeviceFilterDialog> m_filterDialog;
    // Arm and disarm: the devices of the run in progress and its overlay.
    QVector<ArmTarget> m_armTargets;
    QPointer<INFRA::BusyLoading> m_armOverlay;
    CDeviceManager* m_tunnels = nullptr;


    // Device services (DevManagerFormRemote.cpp): firmware upgrade, network parameters, quick
    // preview and remote configuration.
    void InitDeviceServices();
    void OpenUpgrade(const QList<IVMSDataDEV*>& devices, bool single);
    void OpenPreview(IVMSData* object);
    void OpenRemoteConfig(IVMSDataDEV* dev);
    void OpenModifyIP(IVMSDataDEV* dev, IVMSDataDEVSrh* srh);
    // A device changed (both states) or went (new state null): the preview follows.
    void SyncPreview(IVMSDataDEV* newState, IVMSDataDEV* oldState);
    // Rows replaced since their upgrade started take the engine's state again.
    void ApplyUpgradeStates();
    DornUpdaterManager* m_upgradeManager = nullptr;
    UpgradeDialog* m_upgradeDialog = nullptr;
    PreviewForm* m_previewForm = nullptr;
};
