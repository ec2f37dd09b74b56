#pragma once

#include <SightInfra/VMSTableDataModel.h>

// Recordings offered for download: channel, start, end, duration, record type, source.
class VideoDownloadModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit VideoDownloadModel(QObject* parent = nullptr);
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant GetColumnData(IVMSData* row, int column) const override;

    // "hh:mm:ss" of whole seconds.
    static QString DurationText(int64_t seconds);
};
