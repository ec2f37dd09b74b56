/*
 * Turns device records into the cells of the device table, one row per device. Most cells read the
 * record directly, while the server cell looks up a second device record, the one whose ID the
 * row's device holds as its event server. Check, action and empty columns get no data here.
 */
#include "eventcenter/EventDeviceModel.h"

#include "eventcenter/EventConfigSupport.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>

EventDeviceModel::EventDeviceModel(IVMSList* list, QObject* parent) : VMSTableDataModel(list, parent)
{
    SetHeaderLabels({{ColCheck, QString()},
                     {ColServer, tr("K5019_EventServer")},
                     {ColName, tr("K0400_DeviceName")},
                     {ColType, tr("K0402_DeviceType")},
                     {ColAddress, tr("K0403_IPAddress")},
                     {ColPort, tr("K0405_PortNum")},
                     {ColCloudId, tr("K0426_DevID")},
                     {ColOnline, tr("K0407_OnlineStat")},
                     {ColAction, tr("K0474_Operation")},
                     {ColEmpty, QString()}});
}

int EventDeviceModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

QVariant EventDeviceModel::GetColumnData(IVMSData* row, int column) const
{
    auto* dev = VMSDataCast<IVMSDataDEV>(row);
    // A row that is not a device gives empty cells instead of failing.
    if (!dev)
        return QVariant();
    // A device reached through a cloud account (not by login type 4) has no address of its own.
    const bool viaCloud = dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4;
    switch (column) {
    case ColServer: {
        // The lookup runs each time the cell is asked for. ID 0 skips it, and both that and a
        // server that is not found read as unallocated.
        KelRefPtr<IVMSData> server = KelRefPtr<IVMSData>::Adopt(
            dev->GetEventSVR() ? DornGetVMSObject(EventConfigSupport::ServerHandle(), VMSType::Device, dev->GetEventSVR())
                               : nullptr);
        auto* serverDev = VMSDataCast<IVMSDataDEV>(server.Get());
        return serverDev ? serverDev->GetName() : tr("K5020_Unallocated");
    }
    case ColName:
        return dev->GetName();
    case ColType:
        switch (dev->GetType()) {
        case 0: return tr("K0503_DevTypeIPC");
        case 1: return tr("K0504_DevTypeNVR");
        case 2: return tr("K0505_DevTypeUVR");
        case 3: return tr("K8741_DeviceTypeIOT");
        case 50: return tr("K0506_DevTypeOrvo");
        default: return tr("K0508_DevTypeUNK");
        }
    case ColAddress:
        return viaCloud ? QStringLiteral("N/A") : dev->GetAddress();
    case ColPort:
        return viaCloud ? QStringLiteral("N/A") : QString::number(dev->GetIPPort());
    case ColCloudId:
        return dev->GetCloudID();
    case ColOnline:
        return dev->IsOnline();
    default:
        return QVariant();
    }
}
