#pragma once

#include "core/DornDispatcher.h"
#include "SightInfra/VMSPermWidget.h"

#include <KelBase/KelRefPtr.h>

#include <QPointer>

#include <memory>

class CKelAlarmScheduleCfg;
class CKelRecordCfg;
class IVMSData;
class IVMSDataCHNRec;
class IVMSDataDEV;
class IVMSDataGRPVideoItem;
class IVMSList;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QStandardItem;
class QTabWidget;
class RecordSchedule;
class RecordScheduleDev;

namespace INFRA {
class BusyLoading;
class GroupTreeView;
}

// Recording-plan page of the maintenance page: a channel (or group) and a recording server are
// picked, the plan the server keeps for the channel is edited (stream and weekly schedule) and
// saved, copied to other channels, and the server's own configuration can be opened. The
// second tab reads, edits and writes the record schedule the channel's device keeps itself.
//
// A channel load runs on a worker: it gets the channel and server as arguments, fills records of
// its own and hands them over in OnLoadReturned; until then Save and Copy To do nothing.
class RecordManager : public INFRA::VMSPermWidget, public DornDispatcher
{
    Q_OBJECT
public:
    explicit RecordManager(QWidget* parent = nullptr);
    ~RecordManager() override;

    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;
    int OnServerReady(VMSAppEvent* event) override;

    // Saves the widgets' plan for the current channel or group; report: announce the result.
    // The save's result (0 stored), or -2 when it stopped before storing anything.
    int SavePlan(bool report);
    // Stores the widgets' plan (held in the server plan record) for one channel on a server.
    int SaveChannelPlan(IVMSData* channel, unsigned serverId);
    // Reads the channel's record schedule from its device into the page's configuration; 0 or -1.
    int ReadDeviceSchedule(IVMSData* item);
    void WriteDeviceSchedule();
    // The current channel item: the current tree item, or a group's first channel.
    IVMSData* CurrentChannelItem() const;
    // True while a channel load runs.
    bool IsLoading() const;

    // For checks.
    INFRA::GroupTreeView* Tree() const { return m_tree; }
    QComboBox* ServerBox() const { return m_orvolist; }
    QComboBox* StreamBox(int slot) const;
    RecordSchedule* Schedule() const { return m_schedule; }
    RecordScheduleDev* DeviceSchedule() const { return m_devSchedule; }
    QTabWidget* Tabs() const { return m_tabs; }
    QPushButton* SaveButton() const { return m_buttonsave; }
    QPushButton* CopyButton() const { return m_btnCopyTo; }
    QPushButton* ServerConfigButton() const { return m_buttonServerSet; }
    QLineEdit* FilterEdit() const { return m_filter; }
    IVMSDataCHNRec* ServerPlanRecord() const { return m_serverPlan.Get(); }
    IVMSDataCHNRec* DevicePlanRecord() const { return m_devicePlan.Get(); }
    CKelRecordCfg* RecordConfig() const { return m_recordCfg.get(); }
    // The guard schedule of the last good read; null before.
    CKelAlarmScheduleCfg* GuardSchedule() const { return m_guard; }

public slots:
    void OnRecordSave();
    void OnGroupTreeSelected(const QModelIndex& index);
    void OnLoadDevice(int index);
    void OnRecordServerRemote();
    void OnRecordServerSelectChanged(int index);
    void OnCopyTo();
    void FilterTree(const QString& text);

signals:
    // A recorded file is to be downloaded (raised for the recording-server configuration dialog
    // opened from this page).
    void signalDownLoadStar(long devid, uint chn, const char* strDst, const char* szKey);
    // A channel load has been applied (for checks).
    void SigLoadApplied(int result);
    // Every toast the page shows, in order (for checks).
    void SigNotified(const QString& title, const QString& text, int kind);

protected:
    void changeEvent(QEvent* event) override;

private:
    struct LoadJob;

    void BuildForm();
    void InitWidgets();
    void InitTexts();
    void LoadRecordServers();
    void LoadGroups();
    void InitStreamTypes();
    void OnLoadReturned(int result);
    void StreamBoxesFromRecord(IVMSDataCHNRec* record);
    void LoadServerPlan(IVMSData* item, unsigned serverId, bool show);
    void NewPlanRecord(IVMSDataCHNRec* record, unsigned serverId, IVMSData* channel);
    void FillPlanRecord(IVMSDataCHNRec* record, IVMSData* channel);
    void DispatchDataChange(int kind, IVMSData* object, IVMSData* second);
    void OnGroupAdded(IVMSData* group);
    void OnGroupChanged(IVMSData* group, IVMSData* second);
    unsigned CurrentServerId() const;
    // The recording servers (devices of type 50) into list.
    int QueryRecordServers(IVMSList* list) const;
    bool HasRight8(IVMSData* item) const;
    void Notify(const char* title, const QString& text, int kind);
    IVMSData* FirstChannel(QStandardItem* groupRow) const;

    // Form.
    QLabel* m_heading = nullptr;
    QLineEdit* m_filter = nullptr;
    INFRA::GroupTreeView* m_tree = nullptr;
    QTabWidget* m_tabs = nullptr;
    QWidget* m_tabServer = nullptr;
    QWidget* m_tabDevice = nullptr;
    QLabel* m_lblid_orvo = nullptr;
    QComboBox* m_orvolist = nullptr;
    QPushButton* m_buttonServerSet = nullptr;
    QLabel* m_lblid_recordm = nullptr;
    QLabel* m_lblid_recorda = nullptr;
    QLabel* m_lblid_records = nullptr;
    QComboBox* m_streamtypeM = nullptr;
    QComboBox* m_streamtypeA = nullptr;
    QComboBox* m_streamtypeS = nullptr;
    RecordSchedule* m_schedule = nullptr;
    RecordScheduleDev* m_devSchedule = nullptr;
    QPushButton* m_btnCopyTo = nullptr;
    QPushButton* m_buttonsave = nullptr;

    // Device side: the open connection (at most one), the record configuration of the last good
    // read with its guard schedule, and which device and channel that read was for.
    std::unique_ptr<CKelRecordCfg> m_recordCfg;
    CKelAlarmScheduleCfg* m_guard = nullptr;
    unsigned m_readDevice = 0;
    int m_readChannel = -1;

    KelRefPtr<IVMSDataCHNRec> m_serverPlan;
    KelRefPtr<IVMSDataCHNRec> m_devicePlan;
    QPointer<INFRA::BusyLoading> m_loading;
    QPointer<INFRA::BusyLoading> m_saving; // a device schedule write still running
    std::shared_ptr<LoadJob> m_job;
};
