/*
 * Turns the rows of one tour into three display columns and keeps the header texts as tool tips;
 * cells are read from the row object on each request, so a changed row needs no second copy
 * updated here.
 */
#include "ptz/PTZCruiseInfoDataModel.h"

#include "ptz/IVMSDataPTZ.h"

PTZCruiseInfoDataModel::PTZCruiseInfoDataModel(QObject* parent) : VMSTableDataModel(nullptr, parent, false)
{
    m_checkable = false;
    m_tips = {{0, tr("K4770_Preset")}, {1, tr("K4701_PTZ.StayTime(s)")}, {2, tr("K6885_Speed")}};
    SetHeaderLabels(m_tips);
}

int PTZCruiseInfoDataModel::columnCount(const QModelIndex&) const
{
    return 3;
}

QVariant PTZCruiseInfoDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Tool tips are answered here for either orientation; a section without an entry falls through
    // to the base.
    if (role == Qt::ToolTipRole && m_tips.contains(section))
        return m_tips.value(section);
    return VMSTableDataModel::headerData(section, orientation, role);
}

QVariant PTZCruiseInfoDataModel::GetColumnData(IVMSData* data, int column) const
{
    // A null row or one of another type fails the cast and gives an empty cell.
    auto* row = dynamic_cast<IVMSDataPTZCruiseInfo*>(data);
    if (!row)
        return QVariant();
    switch (column) {
    case 0:
        return row->GetLabel();
    case 1:
        return unsigned(row->GetStayTime());
    case 2:
        return unsigned(row->GetSpeed());
    default:
        return QVariant();
    }
}

QVariant PTZCruiseInfoDataModel::GetToolTip(const QModelIndex& index) const
{
    auto* row = dynamic_cast<IVMSDataPTZCruiseInfo*>(GetRowData(index.row()));
    if (!row || index.column() != 0)
        return QVariant();
    return row->GetLabel();
}
