/*
 * Answers tool tip requests for columns 1 and 2 with the cell's display text.
 */
#include "AlarmModel.h"

QVariant AlarmModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::ToolTipRole && (index.column() == 1 || index.column() == 2))
        return QStandardItemModel::data(index, Qt::DisplayRole).toString();
    return QStandardItemModel::data(index, role);
}
