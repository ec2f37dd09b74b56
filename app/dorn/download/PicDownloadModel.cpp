#include "PicDownloadModel.h"

#include "IVMSDataPIC.h"

PicDownloadModel::PicDownloadModel(QObject* parent) : VMSTableDataModel(nullptr, parent, true)
{
    SetHeaderLabels({{0, QString()},
                     {1, tr("K3725_ChnName")},
                     {2, tr("K4759_Time")},
                     {3, tr("K3701_FileSize")},
                     {4, tr("K6484_PictureFormat")}});
}

int PicDownloadModel::columnCount(const QModelIndex&) const
{
    return 5;
}

QString PicDownloadModel::SizeText(quint64 bytes)
{
    return QStringLiteral("%1MB").arg(double(bytes) / 1048576.0, 0, 'f', 2);
}

QVariant PicDownloadModel::GetColumnData(IVMSData* data, int column) const
{
    const auto* row = dynamic_cast<const IVMSDataPIC*>(data);
    if (!row)
        return QVariant();
    switch (column) {
    case 1:
        return row->GetChannelName();
    case 2:
        return row->GetDesc().GetTimeS().ToString(false).ToQString();
    case 3:
        return SizeText(row->GetDesc().GetLength());
    case 4:
        return row->GetPictureFormat() == 0 ? QStringLiteral("JPG") : QString();
    default:
        return QVariant();
    }
}
