#pragma once

#include <QSet>
#include <QTableView>

namespace INFRA {

class TableHeaderView;

// Table view of the toolkit: a TableHeaderView with the check box in column 0, whole-row
// selection, no vertical header, and a signal for changes of the selected rows.
class TableView : public QTableView
{
    Q_OBJECT
public:
    explicit TableView(QWidget* parent = nullptr);

    TableHeaderView* GetHeader() const { return m_header; }
    void SetCheckable(bool on);
    void SetSortableColumns(const QSet<int>& columns, int count, bool sortable);
    // Columns that keep their width when the view is resized; the others share the rest.
    void SetColumnWidth(const QSet<int>& fixedColumns);
    void SetHeaderChecked(Qt::CheckState state);
    bool IsRowSelected(int row) const;
    void setModel(QAbstractItemModel* model) override;

signals:
    // count: number of selected rows after the change.
    void SignalRowSelectionChanged(QTableView* view, int count);

private:
    void ConnectSelection();
    void ApplyColumnModes();

    TableHeaderView* m_header = nullptr;
    QSet<int> m_fixedColumns;
};

} // namespace INFRA
