#pragma once

#include <SightInfra/VMSTableDataModel.h>

// Table model of the devices found by a LAN search (rows are IVMSDataDEVSrh). Column 8 tells
// whether a found device is already managed.
class SearchDataModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    enum Column {
        ColCheck = 0,
        ColAddress = 1,
        ColPort = 2,
        ColSdkPort = 3,
        ColType = 4,
        ColModel = 5,
        ColDeviceId = 6,
        ColMac = 7,
        ColAdded = 8,
        ColOperation = 9,
        ColVersion = 10,
        ColLast = 11,
        ColumnCount = 12,
    };

    explicit SearchDataModel(IVMSList* rows = nullptr, QObject* parent = nullptr);
    ~SearchDataModel() override;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override;
    QVariant GetColumnData(IVMSData* row, int column) const override;
};
