#pragma once

#include <SightInfra/VMSTableDataModel.h>

// Table model of recorder disks: number, short name and the used/total space in KiB units. Rows are IOrvoDiskInfo objects.
class VMRDiskModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit VMRDiskModel(IVMSList* list = nullptr, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override;
    QVariant GetColumnData(IVMSData* row, int column) const override;
    // The display value of a cell of a row object; empty for a column it does not fill.
    QVariant GetColumnValue(IVMSData* row, int column) const;
};
