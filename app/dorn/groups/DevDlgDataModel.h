#pragma once

#include <SightInfra/VMSTableDataModel.h>

// Devices in the dialog that makes groups from devices: check box, name, type.
class DevDlgDataModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit DevDlgDataModel(IVMSList* rows = nullptr, QObject* parent = nullptr);
    ~DevDlgDataModel() override;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override;
    QVariant GetColumnData(IVMSData* row, int column) const override;

    // The key of a device type's text.
    static const char* TypeKey(int type);
};
