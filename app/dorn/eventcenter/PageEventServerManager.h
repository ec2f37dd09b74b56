#pragma once

#include "core/DornDispatcher.h"
#include "SightInfra/VMSPermWidget.h"

#include <QModelIndex>

#include <functional>

class DeviceDetailInfo;
class EventDeviceModel;
class EventDeviceDelegate;
class EventServerDelegate;
class EventServerModel;
class IVMSData;
class IVMSDataDEV;
class PreviewForm;
class QAbstractItemView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TaskRun;
class VMSPagedFilterModel;
namespace INFRA {
class TableHeaderView;
}

// Event servers (devices of type 51) in an upper table and the ordinary devices with the
// server each reports to in a lower one; assigns devices to a server or clears that, and keeps
// the local server ("Event Server": the SightEvents program, 127.0.0.1 on the port of its
// settings file, 8432 by default) present and undeletable. Like every event server its row is
// online while its service answers.
class PageEventServerManager : public INFRA::VMSPermWidget, public DornDispatcher
{
    Q_OBJECT
public:
    // Asks Yes (true) or No before a delete; tests install their own.
    using Confirm = std::function<bool(QWidget* parent)>;

    explicit PageEventServerManager(QWidget* parent = nullptr);

    // The local SightEvents' port: "port" of its settings file, 8432 when missing.
    static quint16 LocalEventServerPort();
    ~PageEventServerManager() override;

    int OnAppEvent(VMSAppEvent* event) override;
    int OnServerReady(VMSAppEvent*) override { return 0; }
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

    void EnsureLocalEventServer();
    static void SetConfirm(Confirm confirm);

    EventServerModel* ServerModel() const { return m_serverModel; }
    EventDeviceModel* DeviceModel() const { return m_deviceModel; }
    VMSPagedFilterModel* DeviceFilter() const { return m_deviceFilter; }
    QComboBox* ServerBox() const { return m_serverBox; }
    // Repaints of the device table's state column so far.
    int StateRepaints() const { return m_stateRepaints; }
    // The row dialogs kept once made (null before).
    PreviewForm* Preview() const { return m_preview; }
    DeviceDetailInfo* Details() const { return m_details; }
    void ShowDeviceError(unsigned code);

public slots:
    void OnServerAdd();
    void OnServerDelete();
    void OnModifyEvtServer();
    void OnClearEvtServer();
    void OnRowIconAction(QAbstractItemView* view, QModelIndex index, int action);
    void OnsigItemCheckStateChange(QAbstractItemView* table, QModelIndex index);
    void DevHeaderCheckChange(bool checkstate);
    void ServerHeaderCheckChange(bool checkstate);
    void OnTableDeviceClicked(QModelIndex index);
    void OnDevicePreview(int row);
    void OnDeviceRemote(int row);
    void OnDeviceWeb(int row);
    void OnDeviceStatus(int row);
    void OnEvtServerEdit(int row);
    void OnEvtServerRemote(int row);
    void OnEvtServerDelete(int row);
    void OnRefreshOnlineState();
    void OnFilterTextChanged(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void InitUi();
    void FitColumns();
    void LoadServers();
    void LoadDevices();
    void AddServerToBox(IVMSDataDEV* server);
    void RemoveServerFromBox(unsigned id);
    void FitServerListWidth();
    void UpdateAssignButtons();
    void UpdateServerDeleteButton();
    void UpdateTotalLabel();
    void OnDeviceStateEvent(IVMSData* object);
    IVMSDataDEV* DeviceAtRow(int row) const;
    bool IsDeletable(IVMSDataDEV* server) const;
    void SetupTable(QTableView* table, INFRA::TableHeaderView* header, int columns);

    QTableView* m_serverTable = nullptr;
    QTableView* m_deviceTable = nullptr;
    INFRA::TableHeaderView* m_serverHeader = nullptr;
    INFRA::TableHeaderView* m_deviceHeader = nullptr;
    EventServerModel* m_serverModel = nullptr;
    EventDeviceModel* m_deviceModel = nullptr;
    VMSPagedFilterModel* m_deviceFilter = nullptr;
    EventServerDelegate* m_serverDelegate = nullptr;
    EventDeviceDelegate* m_deviceDelegate = nullptr;
    QComboBox* m_serverBox = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnDel = nullptr;
    QPushButton* m_btnAssign = nullptr;
    QPushButton* m_btnClear = nullptr;
    QLabel* m_totalLabel = nullptr;
    QLineEdit* m_filter = nullptr;
    TaskRun* m_stateRefresh = nullptr;
    PreviewForm* m_preview = nullptr;
    DeviceDetailInfo* m_details = nullptr;
    int m_stateRepaints = 0;
};
