#pragma once

#include <SightInfra/VMSTableDataModel.h>

// Table model of recorded channels with the summed bit rate and record kinds of their streams. Rows are IOrvoChanInfo objects.
class VMRChnModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit VMRChnModel(IVMSList* list = nullptr, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override;
    QVariant GetColumnData(IVMSData* row, int column) const override;
    // The display value of a cell of a row object; empty for a column it does not fill.
    QVariant GetColumnValue(IVMSData* row, int column) const;
};
