#pragma once

#include <SightInfra/VMSTableDataModel.h>

// Table model of the storage blocks of one disk; a block not in use shows no media, stream, times or type. Rows are IOrvoBlockInfo objects.
class VMRBlockModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit VMRBlockModel(IVMSList* list = nullptr, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override;
    QVariant GetColumnData(IVMSData* row, int column) const override;
    // The display value of a cell of a row object; empty for a column it does not fill.
    QVariant GetColumnValue(IVMSData* row, int column) const;
};
