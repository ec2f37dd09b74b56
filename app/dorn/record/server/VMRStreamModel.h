#pragma once

#include <SightInfra/VMSTableDataModel.h>

// Table model of the streams of one recorded channel. Rows are IOrvoStreamInfo objects.
class VMRStreamModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit VMRStreamModel(IVMSList* list = nullptr, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override;
    QVariant GetColumnData(IVMSData* row, int column) const override;
    // The display value of a cell of a row object; empty for a column it does not fill.
    QVariant GetColumnValue(IVMSData* row, int column) const;
};
