#include "VideoDownloadModel.h"

#include "IVMSDataVID.h"

VideoDownloadModel::VideoDownloadModel(QObject* parent) : VMSTableDataModel(nullptr, parent, true)
{
    SetHeaderLabels({{0, QString()},
                     {1, tr("K3725_ChnName")},
                     {2, tr("K3703_StartTime")},
                     {3, tr("K3704_EndTime")},
                     {4, tr("K3727_TotalTime")},
                     {5, tr("K3705_RecordType")},
                     {6, tr("K4758_Source")}});
}

int VideoDownloadModel::columnCount(const QModelIndex&) const
{
    return 7;
}

QString VideoDownloadModel::DurationText(int64_t d)
{
    return QStringLiteral("%1:%2:%3")
        .arg(d / 3600, 2, 10, QLatin1Char('0'))
        .arg((d % 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(d % 60, 2, 10, QLatin1Char('0'));
}

QVariant VideoDownloadModel::GetColumnData(IVMSData* data, int column) const
{
    const auto* row = dynamic_cast<const IVMSDataVID*>(data);
    if (!row)
        return QVariant();
    const CKelFileDesc& d = row->GetDesc();
    switch (column) {
    case 1:
        return row->GetChannelName();
    case 2:
        return d.GetTimeS().ToString(false).ToQString();
    case 3:
        return d.GetTimeE().ToString(false).ToQString();
    case 4:
        return DurationText(d.GetTimeE() - d.GetTimeS());
    case 5:
        return row->IsEvent() ? tr("K3504_Event") : tr("K3503_Normal");
    case 6:
        if (row->GetSource() & IVMSDataVID::FromDevice)
            return tr("K3510_Device");
        if (row->GetSource() & IVMSDataVID::FromRecordServer)
            return tr("K0506_DevTypeOrvo");
        return tr("K0508_DevTypeUNK");
    default:
        return QVariant();
    }
}
