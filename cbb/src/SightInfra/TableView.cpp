/*
 * Sets up a table that selects whole rows and uses TableHeaderView as its horizontal header, to
 * which the check box and sorting calls are passed on. Column modes and the selection signal
 * depend on the model, so setModel applies both again.
 */
#include "SightInfra/TableView.h"

#include "SightInfra/TableHeaderView.h"

#include <QItemSelectionModel>

namespace INFRA {

TableView::TableView(QWidget* parent)
    : QTableView(parent)
{
    m_header = new TableHeaderView(0, Qt::Horizontal, this);
    setHorizontalHeader(m_header);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setShowGrid(false);
    setMouseTracking(true);
    m_header->setStretchLastSection(true);
}

void TableView::SetCheckable(bool on)
{
    m_header->SetCheckable(on);
}

void TableView::SetSortableColumns(const QSet<int>& columns, int count, bool sortable)
{
    m_header->setSortableColumns(columns, count, sortable);
    setSortingEnabled(true);
}

void TableView::SetColumnWidth(const QSet<int>& fixedColumns)
{
    m_fixedColumns = fixedColumns;
    // May be called before there is a model: the set is kept, and setModel applies it later.
    ApplyColumnModes();
}

void TableView::SetHeaderChecked(Qt::CheckState state)
{
    m_header->setChecked(state);
}

bool TableView::IsRowSelected(int row) const
{
    return selectionModel() && selectionModel()->isRowSelected(row, rootIndex());
}

void TableView::setModel(QAbstractItemModel* model)
{
    // Must come first, since the base class installs the selection model that ConnectSelection
    // then connects to.
    QTableView::setModel(model);
    ConnectSelection();
    ApplyColumnModes();
}

void TableView::ConnectSelection()
{
    if (!selectionModel())
        return;
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        emit SignalRowSelectionChanged(this, selectionModel()->selectedRows().size());
    });
}

void TableView::ApplyColumnModes()
{
    // With an empty set the resize modes stay as they are.
    if (!model() || m_fixedColumns.isEmpty())
        return;
    // Columns in the set keep their width, and the others share the remaining space.
    for (int c = 0; c < model()->columnCount(); ++c)
        m_header->setSectionResizeMode(c, m_fixedColumns.contains(c) ? QHeaderView::Fixed : QHeaderView::Stretch);
}

} // namespace INFRA
