/*
 * Turns recorded channels into table cells. GetColumnData forwards to GetColumnValue, which casts
 * the row object and picks the value by column. The bit rate and the record state are not stored
 * per channel but summed over its streams on each call.
 */
#include "VMRChnModel.h"

#include "VMRRecordFields.h"
#include "VMRTexts.h"

#include <PellRecord/PellRecord.h>

VMRChnModel::VMRChnModel(IVMSList* list, QObject* parent)
    : VMSTableDataModel(list, parent)
{
    m_headerMap.insert(1, tr("K0478_Channel"));
    m_headerMap.insert(2, tr("K4763_CUID"));
    m_headerMap.insert(3, tr("K3725_ChnName"));
    m_headerMap.insert(4, tr("K0474_Operation"));
    m_headerMap.insert(5, tr("K3734_BitRate"));
    m_headerMap.insert(6, tr("K3726_RecordStatus"));
}

int VMRChnModel::columnCount(const QModelIndex&) const
{
    return 8;
}

QStringList VMRChnModel::headerLabels() const
{
    return QStringList();
}

QVariant VMRChnModel::GetColumnData(IVMSData* row, int column) const
{
    return GetColumnValue(row, column);
}

QVariant VMRChnModel::GetColumnValue(IVMSData* row, int column) const
{
    auto* item = VMSDataCast<IOrvoChanInfo>(row);
    if (!item)
        return QVariant();
    switch (column) {
    case 1: return item->GetID();
    case 2: return item->GetCUID().ToQString();
    case 3: return item->GetName().ToQString();
    case 5:
    // Both sums come from one pass. Streams of 2048 and 512 kbps with kinds 1 and 16 give
    // "2560Kbps" in column 5 and 17 in column 6.
    case 6: {
        long long kbps = 0;
        long long kinds = 0;
        for (int i = 0; i < int(item->GetStreamNum()); ++i) {
            IOrvoStreamInfo* stream = item->GetStreamInfo(i);
            if (!stream)
                continue;
            const VMRRecordFields::Stream data(&stream->GetData());
            kbps += data.kbps;
            kinds += data.kind;
        }
        if (column == 5)
            return QStringLiteral("%1Kbps").arg(kbps);
        // Stays a plain number because VMRChnDelegate reads it back with toInt().
        return kinds;
    }
    default: return QVariant();
    }
}
