#pragma once

#include <KelBase/KelRefPtr.h>
#include <SightInfra/FrameLessDialog.h>

class DevDlgDataModel;
class IVMSList;
class QAbstractItemView;
class QModelIndex;
class VMSPagedFilterModel;
class VMSTableDelegate;

namespace INFRA {
class TableHeaderView;
}

namespace Ui {
class CreateGroupByDeviceDlg;
}

// Drops the recording servers (type 50) and event servers (type 51) from a device list, keeping
// the order of the rest; elements that are not devices stay. Null does nothing.
void RemoveServerDevices(IVMSList* devices);

// The devices the operator wants one group each for: every device but the servers, checkable,
// sortable and filterable. The dialog changes nothing; the page reads the chosen devices.
class CreateGroupByDeviceDlg : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit CreateGroupByDeviceDlg(QWidget* parent = nullptr);
    ~CreateGroupByDeviceDlg() override;

    // The devices checked at Confirm (borrowed, owned by the dialog).
    IVMSList* GetSelectedDevices() const { return m_chosen.Get(); }
    DevDlgDataModel* Model() const { return m_model; }

public slots:
    void on_btnConfirm_clicked();
    void on_btnCancel_clicked();
    void OnsigItemCheckStateChange(QAbstractItemView* table, const QModelIndex& index);
    void OnDevDlgFiltering(const QString& text);
    void DevDlgHeaderCheckChange(bool checkstate);

private:
    void LoadDevices();
    void ShowTotal();

    KelRefPtr<IVMSList> m_all;
    KelRefPtr<IVMSList> m_chosen;
    Ui::CreateGroupByDeviceDlg* ui;
    INFRA::TableHeaderView* m_header = nullptr;
    VMSTableDelegate* m_delegate = nullptr;
    DevDlgDataModel* m_model = nullptr;
    VMSPagedFilterModel* m_filter = nullptr;
};
