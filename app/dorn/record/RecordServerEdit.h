#pragma once

#include <SightInfra/FrameLessDialog.h>

#include <KelBase/KelRefPtr.h>

#include <QModelIndex>

class IVMSList;
class QAbstractItemView;
class QModelIndex;
class QPushButton;
class QTableView;
class RecordServerDelegate;
class RecordServerModel;

namespace INFRA {
class TableHeaderView;
}

// The recording servers known to the client in a table with check boxes; the servers a list of
// plans names are ticked, and a row's action opens that server's configuration.
class RecordServerEdit : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit RecordServerEdit(QWidget* parent = nullptr);
    ~RecordServerEdit() override;

    // Keeps the plans and ticks the rows of their servers; -1 for null.
    int SetPlans(IVMSList* plans);
    // Appends every listed server, ticked or not; -1 for null.
    int GetServers(IVMSList* out);

    QTableView* Table() const { return m_table; }
    RecordServerModel* Model() const { return m_model; }
    INFRA::TableHeaderView* Header() const { return m_header; }
    RecordServerDelegate* Delegate() const { return m_delegate; }
    QPushButton* RefreshButton() const { return m_search; }

public slots:
    void OnLoadServerList();
    void OnUpdateServerList();
    void OnActionTriggered(QAbstractItemView* view, QModelIndex index, int action);
    void OnItemCheckStateChange(QAbstractItemView* table, QModelIndex index);
    void OnListHeaderCheckChange(bool check);

private:
    void SetupTable();

    KelRefPtr<IVMSList> m_plans;
    QTableView* m_table = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    INFRA::TableHeaderView* m_header = nullptr;
    RecordServerModel* m_model = nullptr;
    RecordServerDelegate* m_delegate = nullptr;
};
