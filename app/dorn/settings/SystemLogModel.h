#pragma once

#include <SightInfra/VMSTableDataModel.h>
#include <SightInfra/VMSTableDelegate.h>

#include <KelBase/CKelTime.h>

#include <QString>

class IVMSDataLOG;
class QTableView;

// Rows of the log page: one log record (IVMSDataLOG) a row, 13 text columns and an empty
// fourteenth. The text routines are shared with the log backup file.
class SystemLogModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    enum Column {
        ColUser = 0,
        ColTime,
        ColLogType,
        ColModule,
        ColOperation,
        ColDeviceType,
        ColDeviceName,
        ColGroupName,
        ColChannelType,
        ColChannelName,
        ColObjectName,
        ColObjectType,
        ColDetail,
        ColumnCount = 14,
    };

    explicit SystemLogModel(IVMSList* list = nullptr, QObject* parent = nullptr);

    QVariant GetColumnData(IVMSData* row, int column) const override;

    // The record of a row, null out of range.
    IVMSDataLOG* Record(int row) const;

    // Texts by code (empty for an unknown or negative one); translated where they are keys.
    static QString LogTypeText(int logType);
    static QString ModuleText(int module);
    static QString OperationText(int module, int operation);
    // The operation filter's item text of a code 0 to 9.
    static QString OperationFilterText(int operation);
    static QString DeviceTypeText(int deviceType);
    static QString ObjectTypeText(int objectType);
    // A number, or an empty text when it is negative.
    static QString NumberText(int value);
    // The record's time as a UTC time.
    static CKelTime RecordTimeUtc(const IVMSDataLOG* record);
};

class SystemLogDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    SystemLogDelegate(QTableView* view, QObject* parent = nullptr);
};
