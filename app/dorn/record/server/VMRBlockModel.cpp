#include "VMRBlockModel.h"

#include "VMRRecordFields.h"
#include "VMRTexts.h"

#include <PellRecord/PellRecord.h>

VMRBlockModel::VMRBlockModel(IVMSList* list, QObject* parent)
    : VMSTableDataModel(list, parent)
{
    m_headerMap.insert(1, tr("K4779_ID"));
    m_headerMap.insert(2, tr("K3711_DiskNo"));
    m_headerMap.insert(3, tr("K3724_BlockStatus"));
    m_headerMap.insert(4, tr("K4763_CUID"));
    m_headerMap.insert(5, tr("K3738_MediaType"));
    m_headerMap.insert(6, tr("K0637_StreamType"));
    m_headerMap.insert(7, tr("K0474_Operation"));
    m_headerMap.insert(8, tr("K3703_StartTime"));
    m_headerMap.insert(9, tr("K3704_EndTime"));
    m_headerMap.insert(10, tr("K3705_RecordType"));
    m_headerMap.insert(11, tr("K3727_TotalTime"));
    m_headerMap.insert(12, tr("K3728_FileNum"));
    m_headerMap.insert(13, tr("K3729_FrameNum"));
}

int VMRBlockModel::columnCount(const QModelIndex&) const
{
    return 14;
}

QStringList VMRBlockModel::headerLabels() const
{
    return QStringList();
}

QVariant VMRBlockModel::GetColumnData(IVMSData* row, int column) const
{
    return GetColumnValue(row, column);
}

QVariant VMRBlockModel::GetColumnValue(IVMSData* row, int column) const
{
    auto* item = VMSDataCast<IOrvoBlockInfo>(row);
    if (!item)
        return QVariant();
    const CKelFSBlockInfo& info = item->GetInfo();
    const bool used = (info.GetState() & 0x10) != 0 || info.GetClusterUsed() != 0;
    switch (column) {
    case 1: return qlonglong(info.GetIDB()) + 1;
    case 2: return qlonglong(info.GetIDD()) + 1;
    case 3: return QStringLiteral("%1/%2").arg(info.GetState()).arg(info.GetClusterUsed());
    case 4: return info.GetCUID().ToQString();
    case 5: return used ? QVariant(int(info.GetMediaType())) : QVariant();
    case 6: return used ? QVariant(VMRTexts::StreamIndexText(int(info.GetIDS()))) : QVariant();
    case 8: return used ? QVariant(info.GetTimeS().ToString(true).ToQString()) : QVariant();
    case 9: return used ? QVariant(info.GetTimeE().ToString(true).ToQString()) : QVariant();
    case 10: return used && info.GetRecType() == 1 ? QVariant(tr("K3732_ScheduleRecord")) : QVariant();
    case 11: return qlonglong(info.GetUsedTime());
    case 12: return qlonglong(info.GetFileNum());
    case 13: return qlonglong(info.GetFrameNum());
    default: return QVariant();
    }
}
