#pragma once

#include <SightInfra/VMSTableDataModel.h>

// Table model of recorder disks with their state word, type, space and path. Rows are IOrvoDiskInfo objects.
class VMRDiskStatusModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit VMRDiskStatusModel(IVMSList* list = nullptr, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override;
    QVariant GetColumnData(IVMSData* row, int column) const override;
    // The display value of a cell of a row object; empty for a column it does not fill.
    QVariant GetColumnValue(IVMSData* row, int column) const;
};
