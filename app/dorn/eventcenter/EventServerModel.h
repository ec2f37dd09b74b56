#pragma once

#include <SightInfra/VMSTableDataModel.h>

// Event-server devices in six columns: check, name, address, port, online state, row actions.
class EventServerModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    enum Column { ColCheck = 0, ColName, ColAddress, ColPort, ColOnline, ColAction, ColumnCount };

    explicit EventServerModel(IVMSList* list = nullptr, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override { return {}; }
    QVariant GetColumnData(IVMSData* row, int column) const override;
};
