/*
 * Presents event-server devices as table cells: the constructor sets the headings and
 * GetColumnData reads the values from the device behind each row.
 */
#include "eventcenter/EventServerModel.h"

#include <SightCore/VMSDataTypes.h>

EventServerModel::EventServerModel(IVMSList* list, QObject* parent) : VMSTableDataModel(list, parent)
{
    SetHeaderLabels({{ColCheck, QString()},
                     {ColName, tr("K0400_DeviceName")},
                     {ColAddress, tr("K0403_IPAddress")},
                     {ColPort, tr("K0405_PortNum")},
                     {ColOnline, tr("K0407_OnlineStat")},
                     {ColAction, tr("K0474_Operation")}});
}

int EventServerModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

QVariant EventServerModel::GetColumnData(IVMSData* row, int column) const
{
    auto* dev = VMSDataCast<IVMSDataDEV>(row);
    // A row that is not a device gives empty cells instead of being read as one.
    if (!dev)
        return QVariant();
    switch (column) {
    case ColName: return dev->GetName();
    case ColAddress: return dev->GetAddress();
    case ColPort: return QString::number(dev->GetIPPort());
    case ColOnline: return dev->IsOnline();
    // The check and action columns have no value here and fall through to an empty one.
    default: return QVariant();
    }
}
