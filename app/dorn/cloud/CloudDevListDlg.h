#pragma once

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/VMSDataCloud.h>
#include <SightInfra/FrameLessDialog.h>
#include <SightInfra/VMSTableDataModel.h>

class QLabel;

namespace INFRA {
class TableView;
}

// The devices of one cloud account with whether the device list holds them.
class DeviceListModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit DeviceListModel(QObject* parent = nullptr);
    void SetAccountId(unsigned id) { m_accountId = id; }
    QVariant GetColumnData(IVMSData* row, int column) const override;

private:
    unsigned m_accountId = 0;
};

class CloudDevListWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CloudDevListWidget(QWidget* parent = nullptr);
    void SetData(IVMSDataCloud* account, IVMSArray* devices);
    // Appends the ticked rows' devices, in row order.
    void GetCheckedDevices(IVMSArray* out) const;
    IVMSDataCloud* Account() const { return m_account.Get(); }
    DeviceListModel* Model() const { return m_model; }
    QString UserText() const;

signals:
    void SigRefresh();

private:
    KelRefPtr<IVMSDataCloud> m_account;
    DeviceListModel* m_model = nullptr;
    INFRA::TableView* m_table = nullptr;
    QLabel* m_user = nullptr;
    QLabel* m_count = nullptr;
};

// Ticks devices of a cloud account and adds them to the account's devices in the management
// server's data.
class CloudDevListDlg : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit CloudDevListDlg(QWidget* parent = nullptr);
    void SetData(IVMSDataCloud* account, IVMSArray* devices);
    CloudDevListWidget* Widget() const { return m_widget; }
    // 0 added (or nothing ticked); -1 or the store's code otherwise, with its toast.
    int AddCheckedDevices();

signals:
    void SigRefresh();

protected:
    void OnConfirm() override;

private:
    CloudDevListWidget* m_widget = nullptr;
};
