#pragma once

#include <SightInfra/VMSTableDataModel.h>

// Channels of a device with their online and recording states (rows IVMSDataRecordStatus).
class RecordStatusModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    enum Column { ColEmpty = 0, ColNumber = 1, ColName = 2, ColOnline = 3, ColRecord = 4, ColumnCount = 5 };

    explicit RecordStatusModel(QObject* parent = nullptr);
    ~RecordStatusModel() override;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override;
    QVariant GetColumnData(IVMSData* row, int column) const override;
};
