#pragma once

#include <SightInfra/VMSTableDataModel.h>

// Table model of the managed devices (rows are IVMSDataDEV). Column 9 shows the online state,
// with the number of devices online in its header, column 11 the upgrade state as a JSON object.
class DeviceDataModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    enum Column {
        ColCheck = 0,
        ColName = 1,
        ColAddressMode = 2,
        ColType = 3,
        ColModel = 4,
        ColAddress = 5,
        ColPort = 6,
        ColDeviceId = 7,
        ColMac = 8,
        ColOnline = 9,
        ColOperation = 10,
        ColUpgrade = 11,
        ColLast = 12,
        ColumnCount = 13,
    };

    explicit DeviceDataModel(IVMSList* rows = nullptr, QObject* parent = nullptr);
    ~DeviceDataModel() override;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QStringList headerLabels() const override;
    QVariant GetColumnData(IVMSData* row, int column) const override;
    QVariant GetToolTip(const QModelIndex& index) const override;

    // Text of a device type (column 3).
    static QString DeviceTypeText(int type);
};
