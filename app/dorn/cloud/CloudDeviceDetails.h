#pragma once

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/VMSDataCloud.h>
#include <SightInfra/ActionInfo.h>
#include <SightInfra/FrameLessDialog.h>
#include <SightInfra/VMSTableDataModel.h>

#include <QList>

class QAbstractItemView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class autoFitPushButton;

namespace INFRA {
class TableView;
}

// The own devices of a cloud account: check box, add state, name, type, cloud id (or address),
// model, online state, row actions.
class CloudDeviceListModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit CloudDeviceListModel(QObject* parent = nullptr);
    QVariant GetColumnData(IVMSData* row, int column) const override;
};

// The devices other accounts share with the account: as the own ones, with the owner's memo
// before the online state; an offer not yet accepted shows "--" as add state.
class CloudDeviceShareListModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit CloudDeviceShareListModel(QObject* parent = nullptr);
    QVariant GetColumnData(IVMSData* row, int column) const override;
};

// The devices of one cloud account in two tables, own devices and devices shared with it, with
// filters, row actions, unbinding, sharing, accepting offers and adding to the device list.
class CloudDeviceDetails : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit CloudDeviceDetails(QWidget* parent = nullptr);
    // Shows the devices of the account (the objects are held by the tables). A null account
    // changes nothing.
    void SetCloudDevices(IVMSDataCloud* account, IVMSArray* devices);

    // The online state of the first row (own table, then shared table) with that cloud id;
    // false when none. Hidden rows count.
    bool IsCloudDevOnline(const QString& cloudId) const;

    // Device-load order access (the array last given to SetCloudDevices).
    IVMSDataCloudDev* RowDevice(int row) const;
    // Takes (accept 1) or rejects (0) a share offered to the account; the list is asked for
    // again whatever the platform answered. -1 for a row that holds no offered share.
    int AuditShare(int row, int accept);
    // Asks, then unbinds an own device or gives a shared one up; the account's devices of that
    // device leave the device list.
    int DeleteDevice(int row);
    // Removes the device-list entries of the account that match the cloud devices (by cloud id,
    // or by address for devices reached by domain). Each removal needs right 1 for that device;
    // without it for any, nothing is removed. 0 also when nothing matched.
    int RemoveLocalDevices(const QList<IVMSDataCloudDev*>& devices);
    int RemoveLocalDevices(const QString& cloudId);
    // Puts the devices of those load-order rows into the account's device list; see AddDevices.
    int AddToManager(const QList<int>& rows);
    // Puts the devices (not offers still open) into the account's device list. A cloud id or an
    // address the device list holds already is reported and then nothing is added. 0 added,
    // 1 duplicates.
    int AddDevices(const QList<IVMSDataCloudDev*>& devices);

    // The rows an operation on that table uses: selected and not hidden by the filter.
    QList<int> UsedRows(const INFRA::TableView* table) const;
    INFRA::TableView* OwnTable() const { return m_ownTable; }
    INFRA::TableView* SharedTable() const { return m_sharedTable; }
    CloudDeviceListModel* OwnModel() const { return m_ownModel; }
    CloudDeviceShareListModel* SharedModel() const { return m_sharedModel; }
    // The buttons of a cell of either table (null: none).
    QList<ActionInfo>* ActionButtons(QAbstractItemView* view, const QModelIndex& index);
    // Whether a row matches the filter text (trimmed, case-sensitive) and status (0 any,
    // 1 online, 2 offline).
    static bool Matches(const IVMSDataCloudDev* dev, const QString& text, int status, bool shared);

public slots:
    void OnAddManager();
    void OnAddManager2();
    void OnAddDevice();
    void OnDelDevice();
    void OnCancelShare();
    void OnShareTo();
    void OnShareRecord();
    void OnRefresh();
    void OnDrawer(bool checked);
    void OnDeviceStatusIndexChanged(int index);
    void OnDeviceFilter(const QString& text);
    void OnSharedStatusIndexChanged(int index);
    void OnSharedFilter(const QString& text);
    void OnCloudDevActionTriggered(QAbstractItemView* view, const QModelIndex& index, int button);
    void OnShareDevActionTriggered(QAbstractItemView* view, const QModelIndex& index, int button);
    void OnCloudDevItemCheckStateChange(const QModelIndex& index = QModelIndex());
    void OnShareDevItemCheckStateChange(const QModelIndex& index = QModelIndex());

signals:
    // Asks the account manager to load the account's devices again.
    void SigRefresh();

private:
    void InitUi();
    void Retranslate();
    void EditDevice(IVMSDataCloudDev* dev);
    void ShareDevice(IVMSDataCloudDev* dev);
    int Audit(IVMSDataCloudDev* dev, int accept);
    int Delete(IVMSDataCloudDev* dev);
    // Unbinds (own) or gives up (shared) the used rows after asking; removes the device-list
    // entries of those that succeeded and reloads once.
    void UnbindRows(bool shared);
    void ApplyFilter(bool shared);
    QList<IVMSDataCloudDev*> UsedDevices(bool shared) const;

    IVMSDataCloud* m_account = nullptr; // not owned
    KelRefPtr<IVMSDataCloud> m_accountRef;
    KelRefPtr<IVMSArray> m_devices; // the devices in load order
    CloudDeviceListModel* m_ownModel = nullptr;
    CloudDeviceShareListModel* m_sharedModel = nullptr;
    INFRA::TableView* m_ownTable = nullptr;
    INFRA::TableView* m_sharedTable = nullptr;
    QLabel* m_devLbl = nullptr;
    QLabel* m_shareLbl = nullptr;
    QLabel* m_statusLbl = nullptr;
    QLabel* m_statusLbl2 = nullptr;
    QComboBox* m_statusCbx = nullptr;
    QComboBox* m_statusCbx2 = nullptr;
    QLineEdit* m_filterEdt = nullptr;
    QLineEdit* m_filterEdt2 = nullptr;
    QPushButton* m_drawerBtn = nullptr;
    autoFitPushButton* m_addMgrBtn = nullptr;
    autoFitPushButton* m_addDevBtn = nullptr;
    autoFitPushButton* m_delDevBtn = nullptr;
    autoFitPushButton* m_shareBtn = nullptr;
    autoFitPushButton* m_recordBtn = nullptr;
    autoFitPushButton* m_refreshBtn = nullptr;
    autoFitPushButton* m_addMgrBtn2 = nullptr;
    autoFitPushButton* m_delDevBtn2 = nullptr;
    autoFitPushButton* m_refreshBtn2 = nullptr;
    QList<ActionInfo> m_actions;
};
