/*
 * Turns recorder disks into cells of number, short name and space. GetColumnData forwards to
 * GetColumnValue, and a row of another type gives empty values.
 */
#include "VMRDiskModel.h"

#include "VMRRecordFields.h"
#include "VMRTexts.h"

#include <PellRecord/PellRecord.h>

VMRDiskModel::VMRDiskModel(IVMSList* list, QObject* parent)
    : VMSTableDataModel(list, parent)
{
    m_headerMap.insert(1, tr("K3711_DiskNo"));
    m_headerMap.insert(2, tr("K3715_DiskName"));
    m_headerMap.insert(3, tr("K3712_DiskSpace"));
    m_headerMap.insert(4, tr("K0474_Operation"));
}

int VMRDiskModel::columnCount(const QModelIndex&) const
{
    return 5;
}

QStringList VMRDiskModel::headerLabels() const
{
    return QStringList();
}

QVariant VMRDiskModel::GetColumnData(IVMSData* row, int column) const
{
    return GetColumnValue(row, column);
}

QVariant VMRDiskModel::GetColumnValue(IVMSData* row, int column) const
{
    auto* item = VMSDataCast<IOrvoDiskInfo>(row);
    if (!item)
        return QVariant();
    const CKelFSDiskInfo& info = item->GetInfo();
    switch (column) {
    case 1: return item->GetID();
    case 2: return info.GetShortName().ToQString();
    // VMRDiskDelegate splits this text at the slash and DiskReadsUnformatted compares it with
    // "0/0", so its form must stay. 2048 used of 4096 reads "2/4".
    case 3: return VMRTexts::SpaceText(info.GetSpaceUsed(), info.GetSpaceTotal());
    default: return QVariant();
    }
}
