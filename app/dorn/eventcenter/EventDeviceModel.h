#pragma once

#include <SightInfra/VMSTableDataModel.h>

// Devices with the event server each reports to, in ten columns: check, event server, name,
// type, address, port, cloud id, online state, row actions, and an empty one.
class EventDeviceModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    enum Column { ColCheck = 0, ColServer, ColName, ColType, ColAddress, ColPort, ColCloudId, ColOnline,
                  ColAction, ColEmpty, ColumnCount };

    explicit EventDeviceModel(IVMSList* list = nullptr, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override { return {}; }
    QVariant GetColumnData(IVMSData* row, int column) const override;
};
