#pragma once

#include <SightInfra/VMSTableDataModel.h>

// Pictures offered for download: channel, time, size, format.
class PicDownloadModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit PicDownloadModel(QObject* parent = nullptr);
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant GetColumnData(IVMSData* row, int column) const override;

    // Megabytes with two decimals: "3.50MB".
    static QString SizeText(quint64 bytes);
};
