/*
 * Presents found devices as a flat table: the constructor fills the header map by column number,
 * and each cell is read from the row's object when asked for, so no cell values are kept here.
 */
#include "devices/SearchDataModel.h"

#include <SightCore/VMSDataTypes.h>

namespace {

QString OrDashes(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("--") : text;
}

} // namespace

SearchDataModel::SearchDataModel(IVMSList* rows, QObject* parent)
    : VMSTableDataModel(rows, parent)
{
    QMap<int, QString> labels;
    labels[ColCheck] = QString();
    labels[ColAddress] = tr("K0403_IPAddress");
    labels[ColPort] = tr("K0405_PortNum");
    labels[ColSdkPort] = tr("K9686_SDKService");
    labels[ColType] = tr("K0402_DeviceType");
    labels[ColModel] = tr("K0425_DevMode");
    labels[ColDeviceId] = tr("K0426_DevID");
    labels[ColMac] = tr("K0448_MacAddr");
    labels[ColAdded] = tr("K0457_AddStatus");
    labels[ColOperation] = tr("K0474_Operation");
    labels[ColVersion] = tr("K0427_DevVer");
    labels[ColLast] = QString();
    m_headerMap = labels;
}

SearchDataModel::~SearchDataModel() = default;

int SearchDataModel::columnCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : ColumnCount;
}

QStringList SearchDataModel::headerLabels() const
{
    return QStringList();
}

QVariant SearchDataModel::GetColumnData(IVMSData* row, int column) const
{
    // A null row or one of another type yields an invalid variant for every column.
    const IVMSDataDEVSrh* found = VMSDataCast<IVMSDataDEVSrh>(row);
    if (!found)
        return QVariant();
    switch (column) {
    case ColAddress: return found->GetIP(0);
    case ColPort: return found->GetPort(0);
    case ColSdkPort: return found->GetTlsPort();
    case ColType: return OrDashes(found->GetDeviceType());
    case ColModel: return OrDashes(found->GetDeviceMode());
    case ColDeviceId: return QStringLiteral("%1").arg(found->GetCloudId());
    case ColMac: return found->GetMacAddr();
    // A bool, not text: device id 0 gives false, any other id gives true.
    case ColAdded: return found->GetDeviceID() != 0;
    case ColVersion: return found->GetVersion();
    // The check, operation and last columns end up here, as they have no value in the found
    // device.
    default: return QVariant();
    }
}
