/*
 * Turns recorded files into table cells. GetColumnData forwards to GetColumnValue, which decodes
 * the file's fixed-layout record by offsets and formats the wanted field with the shared VMRTexts
 * helpers. The serial number and the file name come from the row object itself.
 */
#include "VMRRecordFileModel.h"

#include "VMRRecordFields.h"
#include "VMRTexts.h"

#include <PellRecord/PellRecord.h>

VMRRecordFileModel::VMRRecordFileModel(IVMSList* list, QObject* parent)
    : VMSTableDataModel(list, parent)
{
    m_headerMap.insert(1, tr("K3526_SerialNumber"));
    m_headerMap.insert(2, tr("K3703_StartTime"));
    m_headerMap.insert(3, tr("K3704_EndTime"));
    m_headerMap.insert(4, tr("K4763_CUID"));
    m_headerMap.insert(5, tr("K3701_FileSize"));
    m_headerMap.insert(6, tr("K3702_Resolution"));
    m_headerMap.insert(7, tr("K3527_EncodeingFormat"));
    m_headerMap.insert(8, tr("K0474_Operation"));
    m_headerMap.insert(9, tr("K3705_RecordType"));
    m_headerMap.insert(10, tr("K3706_FileName"));
}

int VMRRecordFileModel::columnCount(const QModelIndex&) const
{
    return 12;
}

QStringList VMRRecordFileModel::headerLabels() const
{
    return QStringList();
}

QVariant VMRRecordFileModel::GetColumnData(IVMSData* row, int column) const
{
    return GetColumnValue(row, column);
}

QVariant VMRRecordFileModel::GetColumnValue(IVMSData* row, int column) const
{
    auto* item = VMSDataCast<IOrvoFileInfoAV>(row);
    if (!item)
        return QVariant();
    // Copies the fields out of the record for each cell asked for, so nothing is cached between
    // calls.
    const VMRRecordFields::File data(&item->GetInfo());
    switch (column) {
    case 1: return item->GetID();
    case 2: return VMRTexts::PackedTimeText(data.start, data.startMs);
    case 3: return VMRTexts::PackedTimeText(data.end, data.endMs);
    case 4: return QString::fromUtf8(data.cuid);
    case 5: return VMRTexts::FileSizeText(data.size);
    // Each side is padded to at least four characters: 704 by 576 reads " 704X 576".
    case 6: return QString::asprintf("%4dX%4d", int(data.width), int(data.height));
    // An unknown video code reads "N/A", and a known audio code is still appended to it.
    case 7: return VMRTexts::CodecText(data.video, data.audio, QStringLiteral("N/A"));
    case 9: return VMRTexts::RecordFlagsText(data.flags);
    case 10: return item->GetFileName().ToQString();
    default: return QVariant();
    }
}
