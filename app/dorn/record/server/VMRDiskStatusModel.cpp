/*
 * Turns recorder disks into the cells of the status table. It reads the same row objects as
 * VMRDiskModel but places them differently: column 3 is the state here and the space moves to
 * column 6. VMRDiskStatusDelegate relies on these two positions.
 */
#include "VMRDiskStatusModel.h"

#include "VMRRecordFields.h"
#include "VMRTexts.h"

#include <PellRecord/PellRecord.h>

VMRDiskStatusModel::VMRDiskStatusModel(IVMSList* list, QObject* parent)
    : VMSTableDataModel(list, parent)
{
    m_headerMap.insert(1, tr("K3711_DiskNo"));
    m_headerMap.insert(2, tr("K3715_DiskName"));
    m_headerMap.insert(3, tr("K3713_DiskStatus"));
    m_headerMap.insert(4, tr("K3714_DiskType"));
    m_headerMap.insert(5, tr("K0474_Operation"));
    m_headerMap.insert(6, tr("K3712_DiskSpace"));
    m_headerMap.insert(7, tr("K3716_DiskPath"));
}

int VMRDiskStatusModel::columnCount(const QModelIndex&) const
{
    return 8;
}

QStringList VMRDiskStatusModel::headerLabels() const
{
    return QStringList();
}

QVariant VMRDiskStatusModel::GetColumnData(IVMSData* row, int column) const
{
    return GetColumnValue(row, column);
}

QVariant VMRDiskStatusModel::GetColumnValue(IVMSData* row, int column) const
{
    auto* item = VMSDataCast<IOrvoDiskInfo>(row);
    if (!item)
        return QVariant();
    const CKelFSDiskInfo& info = item->GetInfo();
    switch (column) {
    case 1: return item->GetID();
    case 2: return info.GetShortName().ToQString();
    // Given as the raw number, since the delegate reads it with toInt() and PaintDiskState does
    // the rest.
    case 3: return uint(info.GetState());
    case 4: return int(info.GetType());
    case 6: return VMRTexts::SpaceText(info.GetSpaceUsed(), info.GetSpaceTotal());
    case 7: return info.GetName().ToQString();
    // Column 5 has a header but no value and ends here, as do columns 0 and 8 upwards.
    default: return QVariant();
    }
}
