/*
 * Turns the streams of a channel into table cells. GetColumnValue decodes the stream's state
 * record once per call and formats the field of the wanted column. A stream that is not recording
 * shows dashes for codec, bit rate, frame rate and resolution.
 */
#include "VMRStreamModel.h"

#include "VMRRecordFields.h"
#include "VMRTexts.h"

#include <PellRecord/PellRecord.h>

VMRStreamModel::VMRStreamModel(IVMSList* list, QObject* parent)
    : VMSTableDataModel(list, parent)
{
    m_headerMap.insert(1, tr("K4779_ID"));
    m_headerMap.insert(2, tr("K0637_StreamType"));
    m_headerMap.insert(3, tr("K3705_RecordType"));
    m_headerMap.insert(4, tr("K3527_EncodeingFormat"));
    m_headerMap.insert(5, tr("K3734_BitRate"));
    m_headerMap.insert(6, tr("K3735_FPS"));
    m_headerMap.insert(7, tr("K3702_Resolution"));
    m_headerMap.insert(8, tr("K3726_RecordStatus"));
}

int VMRStreamModel::columnCount(const QModelIndex&) const
{
    return 10;
}

QStringList VMRStreamModel::headerLabels() const
{
    return QStringList();
}

QVariant VMRStreamModel::GetColumnData(IVMSData* row, int column) const
{
    return GetColumnValue(row, column);
}

QVariant VMRStreamModel::GetColumnValue(IVMSData* row, int column) const
{
    auto* item = VMSDataCast<IOrvoStreamInfo>(row);
    if (!item)
        return QVariant();
    const VMRRecordFields::Stream data(&item->GetData());
    // Kind 0 means no recording; it blanks columns 4 to 7, whatever the record still holds in
    // those fields.
    const bool recording = data.kind != 0;
    const QString none = tr("--");
    switch (column) {
    case 1: return item->GetID();
    case 2: return VMRTexts::StreamNumberText(int(item->GetID()));
    // Matches single kinds exactly, so a combined 17 reads "--" here while columns 4 to 7 still
    // show their values.
    case 3: return VMRTexts::RecordKindText(data.kind);
    case 4: return recording ? VMRTexts::CodecText(data.video, data.audio, none) : none;
    case 5: return recording ? QStringLiteral("%1Kbps").arg(data.kbps) : none;
    // Both branches are wrapped in QVariant because a number and a QString have no common type for
    // the conditional.
    case 6: return recording ? QVariant(uint(data.fps)) : QVariant(none);
    case 7: return recording ? QStringLiteral("%1X%2").arg(data.width).arg(data.height) : none;
    // The raw kind, 0 included, is what VMRStreamDelegate turns into the bar.
    case 8: return uint(data.kind);
    default: return QVariant();
    }
}
