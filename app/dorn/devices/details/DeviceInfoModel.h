#pragma once

#include <SightInfra/VMSTableDataModel.h>

class IVMSDataDEV;

// One-row table of the device details: MAC, firmware version and build date, audio and alarm
// port counts of the device (IVMSDataDEV).
class DeviceInfoModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    enum Column { ColEmpty = 0, ColMac = 1, ColVersion = 2, ColBuildDate = 3, ColAudio = 4, ColAlarm = 5,
                  ColumnCount = 6 };

    explicit DeviceInfoModel(QObject* parent = nullptr);
    ~DeviceInfoModel() override;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override;
    QVariant GetColumnData(IVMSData* row, int column) const override;

    // Version and build date out of a firmware text such as "V1.2 Build:2020-01-02".
    static QString VersionText(const QString& version);
    static QString BuildDateText(const QString& version);
};
