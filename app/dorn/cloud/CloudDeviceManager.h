#pragma once

#include "core/DornDispatcher.h"
#include "core/VMSTableDevDelegate.h"
#include "devices/DeviceDataModel.h"

#include <SightInfra/VMSPermWidget.h>

#include <QModelIndex>
#include <QVector>

class CloudAccountDialog;
class DeviceDetailInfo;
class IVMSData;
class IVMSDataDEV;
class PreviewForm;
class QAbstractItemView;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class VMSPagedFilterModel;
class autoFitPushButton;
namespace INFRA {
class TableHeaderView;
}

// The devices of the client's data that belong to cloud accounts (not those reached by
// domain): name, type, model, cloud id, adding account, owner, online state, row actions.
class CloudDeviceDataModel : public DeviceDataModel
{
    Q_OBJECT
public:
    enum Column { ColName = 1, ColType, ColModel, ColCloudId, ColAccount, ColOwner, ColState, ColOperation, ColumnCount };

    explicit CloudDeviceDataModel(QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QStringList headerLabels() const override;
    QVariant GetColumnData(IVMSData* row, int column) const override;
    QVariant GetToolTip(const QModelIndex& index) const override;

    // Whether a device belongs on the page: bound to a cloud account and not reached by domain.
    static bool IsListed(const IVMSDataDEV* dev);
};

// Row buttons of the page (preview, remote configuration, web login, details, delete) in
// column 8 and the online state picture in column 7.
class CloudDevTableDelegate : public VMSTableDevDelegate
{
    Q_OBJECT
public:
    enum Action { ActPreview = 0, ActConfig, ActWeb, ActDetails, ActDelete };

    CloudDevTableDelegate(QTableView* view, QObject* parent);
    QVector<ActionInfo>* GetIndexAction(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    mutable QVector<ActionInfo> m_actions;
};

// Management page of the cloud devices: filters by state and text, row actions, add by cloud
// id, delete (all or nothing), connect and disconnect the ticked devices. No page, menu or
// dialog places it yet.
class CloudDeviceManager : public INFRA::VMSPermWidget, public DornDispatcher
{
    Q_OBJECT
public:
    // Asks Yes (true) or No before a delete; tests install their own.
    using Confirm = std::function<bool(QWidget* parent)>;

    explicit CloudDeviceManager(QWidget* parent = nullptr);
    ~CloudDeviceManager() override;

    int OnServerReady(VMSAppEvent*) override { return 0; }
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;

    static void SetConfirm(Confirm confirm);
    // The text filter's expression for a filter text.
    static QString FilterPattern(const QString& text);
    // The text of an error code of the row actions.
    static QString ErrorText(unsigned code);

    CloudDeviceDataModel* Model() const { return m_model; }
    VMSPagedFilterModel* Filter() const { return m_filter; }
    QTableView* Table() const { return m_table; }
    INFRA::TableHeaderView* Header() const { return m_header; }
    QComboBox* StatusBox() const { return m_statusCbx; }

public slots:
    void OnAddDev();
    void OnDelete();
    void OnRefresh();
    void OnCloudAccount();
    void UpdateFilterCount();
    void OnStatusIndexChanged(int index);
    void OnDevFilter(const QString& text);
    void OnDeviceReconnect();
    void OnDeviceDisconnect();
    void OnCheckStausChange(bool checked);
    void OnActionTriggered(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnItemCheckStateChange();
    void OnDataDevChanged(int act, IVMSData* object, IVMSData* second);
    void ShowDeviceError(unsigned code);

private:
    void Reload();
    void ApplyStateFilter(int index);
    IVMSDataDEV* DeviceAtProxy(const QModelIndex& index) const;
    bool HasRight(int right, const IVMSDataDEV* dev) const;
    void NoRight();
    // The ticked rows' devices (all of them, hidden or not), in row order.
    QList<IVMSDataDEV*> TickedDevices() const;
    void StoreConnectState(bool reconnect);

    CloudDeviceDataModel* m_model = nullptr;
    VMSPagedFilterModel* m_filter = nullptr;
    CloudDevTableDelegate* m_delegate = nullptr;
    INFRA::TableHeaderView* m_header = nullptr;
    QTableView* m_table = nullptr;
    PreviewForm* m_preview = nullptr;
    DeviceDetailInfo* m_details = nullptr;
    CloudAccountDialog* m_accounts = nullptr;
    QLabel* m_countLbl = nullptr;
    QComboBox* m_statusCbx = nullptr;
    QLineEdit* m_filterEdt = nullptr;
    autoFitPushButton* m_delBtn = nullptr;
    autoFitPushButton* m_recBtn = nullptr;
    autoFitPushButton* m_decBtn = nullptr;
};
