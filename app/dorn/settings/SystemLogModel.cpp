/*
 * Turns log records into the texts of the log table. The constructor sets the headings, and
 * GetColumnData then picks one field of a row's record by column number and passes its code to one
 * of the static text routines. Those routines hold no state, so they give the same text outside a
 * table. Heading order, column numbers and the operation key table all depend on position, so a
 * change to one has to be matched in the others.
 */
#include "settings/SystemLogModel.h"

#include <PellEvent/PellEvent.h>

#include <QDateTime>
#include <QObject>

namespace {

// The position is the operation code: 0 is add, 5 login, 9 a failed e-mail. Inserting a key in the
// middle would relabel the codes after it. Callers check the range before indexing.
const char* const kOperationKeys[] = {
    "K0007_Add",       "K0008_Delete", "K6936_Modify",         "K0031_LogSearch",          "K3913_LogClear",
    "K0432_Login",     "K0511_Logout", "K6942_AddEventHandle", "K6943_SendEmailSuccessed", "K6944_SendEmailFail",
};

QString Tr(const char* key)
{
    return QObject::tr(key);
}

} // namespace

SystemLogModel::SystemLogModel(IVMSList* list, QObject* parent) : VMSTableDataModel(list, parent, false)
{
    // In the order of the Column enum, since the loop below uses the column number as index into
    // this array.
    const char* const headers[] = {"K0001_Username",   "K3914_LogTime",  "K3901_LogType",   "K3908_Module",
                                   "K3902_LogOpr",     "K0402_DeviceType", "K0400_DeviceName", "K0611_GroupName",
                                   "K3903_ChnType",    "K3725_ChnName",  "K6937_ObjName",   "K6938_ObjType",
                                   "K3904_Detailinfo"};
    QMap<int, QString> labels;
    for (int c = 0; c < ColDetail + 1; ++c)
        labels.insert(c, Tr(headers[c]));
    // Column 13, the last one, has no entry in the array and gets an empty heading.
    labels.insert(ColumnCount - 1, QString());
    SetHeaderLabels(labels);
}

IVMSDataLOG* SystemLogModel::Record(int row) const
{
    return VMSDataCast<IVMSDataLOG>(GetRowData(row));
}

QString SystemLogModel::LogTypeText(int logType)
{
    return logType == 0 ? Tr("K3905_Syslog") : logType == 1 ? Tr("K3906_Oprlog") : QString();
}

QString SystemLogModel::ModuleText(int module)
{
    switch (module) {
    case 1: return Tr("K0022_DeviceManager");
    case 2: return Tr("K0021_AccountManager");
    case 3: return Tr("K0453_DevGroup");
    case 4: return Tr("K3909_LogManager");
    case 7: return Tr("K0024_RecordManager");
    case 11: return Tr("K0025_AlarmManager");
    case 12: return Tr("K0030_EMap");
    case 13: return Tr("K0029_MonitorProject");
    case 14: return Tr("K0441_CloudAdd");
    case 100: return Tr("K4783_VMS_SYSTEM");
    default: return QString();
    }
}

// The same operation code is accepted or refused depending on the module. Module 1 with operation
// 1 gives the delete text, while module 1 with operation 3 gives an empty text, because log search
// belongs to module 4.
QString SystemLogModel::OperationText(int module, int operation)
{
    switch (module) {
    case 1: case 2: case 3: case 7: case 11: case 12: case 13: case 14:
        if ((operation >= 0 && operation <= 2) || (operation >= 7 && operation <= 9))
            return Tr(kOperationKeys[operation]);
        return QString();
    case 4:
        return operation == 3 || operation == 4 ? Tr(kOperationKeys[operation]) : QString();
    // Login and logout come under this module number. ModuleText has no case for it, so such a row
    // shows an operation but an empty module.
    case 32767:
        return operation == 5 || operation == 6 ? Tr(kOperationKeys[operation]) : QString();
    default:
        return QString();
    }
}

// No module is at hand here, so a code from 0 to 9 gets its text without the pairing check of
// OperationText.
QString SystemLogModel::OperationFilterText(int operation)
{
    return operation >= 0 && operation <= 9 ? Tr(kOperationKeys[operation]) : QString();
}

QString SystemLogModel::DeviceTypeText(int deviceType)
{
    // Negative means an empty cell; a type that is not negative but has no case below shows "--"
    // instead.
    if (deviceType < 0)
        return QString();
    switch (deviceType) {
    case 0: return QStringLiteral("IPC");
    case 1: return QStringLiteral("NVR");
    case 2: return QStringLiteral("DVR");
    case 50: return QStringLiteral("Orvo");
    case 51: return QStringLiteral("Brisk");
    default: return QStringLiteral("--");
    }
}

QString SystemLogModel::ObjectTypeText(int objectType)
{
    return objectType == 0 ? Tr("K6939_MonitorTask") : objectType == 1 ? Tr("K0029_MonitorProject") : QString();
}

QString SystemLogModel::NumberText(int value)
{
    return value < 0 ? QString() : QString::number(value);
}

CKelTime SystemLogModel::RecordTimeUtc(const IVMSDataLOG* record)
{
    const PackedDeviceTime packed = record->GetValue().time;
    CKelTime t(&packed, 0);
    // The packed fields are UTC ones.
    return CKelTime(QDateTime(QDate(t.GetYear(), t.GetMonth(), t.GetDay()),
                              QTime(t.GetHour(), t.GetMinute(), t.GetSecond()), Qt::UTC));
}

QVariant SystemLogModel::GetColumnData(IVMSData* row, int column) const
{
    const auto* record = VMSDataCast<IVMSDataLOG>(row);
    if (!record)
        return QVariant();
    const tag_LOGITEM& v = record->GetValue();
    switch (column) {
    case ColUser: {
        // A record without a user name is shown as the system's own.
        const QString user = VMSLogText(v.userName);
        return user.isEmpty() ? Tr("K0066_System") : user;
    }
    case ColTime:
        // The stored time is UTC and the table shows the computer's local time: at UTC+2, a record
        // of 10:00:00 reads 12:00:00.
        return RecordTimeUtc(record).ToQDateTime().toLocalTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    case ColLogType: return v.logType < 0 ? QString() : LogTypeText(v.logType);
    case ColModule: return v.module < 0 ? QString() : ModuleText(v.module);
    case ColOperation: return v.operation < 0 ? QString() : OperationText(v.module, v.operation);
    case ColDeviceType: return DeviceTypeText(v.deviceType);
    case ColDeviceName: return VMSLogText(v.deviceName);
    case ColGroupName: return VMSLogText(v.groupName);
    case ColChannelType: return NumberText(v.channelType);
    case ColChannelName: return VMSLogText(v.channelName);
    case ColObjectName: return VMSLogText(v.objectName);
    case ColObjectType: return ObjectTypeText(v.objectType);
    case ColDetail: return NumberText(v.detail);
    // Also serves the empty fourteenth column.
    default: return QString();
    }
}

SystemLogDelegate::SystemLogDelegate(QTableView* view, QObject* parent) : VMSTableDelegate(view, parent)
{
}
