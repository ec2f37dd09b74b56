/*
 * Shows the numbered rows of a PTZ table and takes edits of their names. Marks and the running row
 * are kept as row indexes beside the data, so they have to be set again after a refill.
 */
#include "ptz/PTZDataModel.h"

#include "ptz/IVMSDataPTZ.h"

#include <QColor>

PTZDataModel::PTZDataModel(QObject* parent) : VMSDataModel(nullptr, parent)
{
    m_checkable = false;
}

int PTZDataModel::columnCount(const QModelIndex&) const
{
    return 3;
}

QVariant PTZDataModel::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && role == Qt::BackgroundRole)
        return GetBackgroundColor(index.row(), index.column(), role);
    return VMSDataModel::data(index, role);
}

QVariant PTZDataModel::GetColumnData(IVMSData* data, int column) const
{
    auto* row = dynamic_cast<IVMSDataPTZ*>(data);
    if (!row)
        return QVariant();
    switch (column) {
    case 0:
        return unsigned(row->GetNumber());
    case 1:
        // An unnamed row 7 shows the translated label followed by 7, while the stored name stays
        // empty.
        if (row->GetNameText().isEmpty())
            return tr("K0820_PTZPreSet") + QString::number(row->GetNumber());
        return row->GetNameText();
    default:
        return QString();
    }
}

QVariant PTZDataModel::GetToolTip(const QModelIndex& index) const
{
    auto* row = dynamic_cast<IVMSDataPTZ*>(GetRowData(index.row()));
    if (!row || index.column() != 1)
        return QVariant();
    return row->GetNameText();
}

QVariant PTZDataModel::GetBackgroundColor(int row, int, int) const
{
    // The running row is tested first, so it is red whether or not it is marked. A marked row gets
    // an empty variant, which leaves the background to the view.
    if (row == m_running)
        return QColor(Qt::red);
    if (!m_marked.contains(row))
        return QColor(Qt::darkGray);
    return QVariant();
}

Qt::ItemFlags PTZDataModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = VMSDataModel::flags(index);
    if (index.column() == 1)
        f |= Qt::ItemIsEditable;
    return f;
}

bool PTZDataModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    auto* row = dynamic_cast<IVMSDataPTZ*>(GetRowData(index.row()));
    // PTZLineEdit writes with DisplayRole, so that role is taken like EditRole. The change stays
    // in the row object; no device write happens here.
    if (row && index.column() == 1 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        row->SetName(value.toString());
        emit dataChanged(index, index);
        return true;
    }
    return VMSDataModel::setData(index, value, role);
}
