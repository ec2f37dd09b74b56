/*
 * Supplies the text cells of the device table: the name in column 1 and the translated type in
 * column 2. Column 0 has an empty header and no text here, since it is the check box column. The
 * entries of m_headerMap and the count from columnCount must be changed together.
 */
#include "groups/DevDlgDataModel.h"

#include <SightCore/VMSDataTypes.h>

DevDlgDataModel::DevDlgDataModel(IVMSList* rows, QObject* parent)
    : VMSTableDataModel(rows, parent)
{
    m_headerMap.insert(0, QString());
    m_headerMap.insert(1, tr("K0400_DeviceName"));
    m_headerMap.insert(2, tr("K0402_DeviceType"));
}

DevDlgDataModel::~DevDlgDataModel() = default;

int DevDlgDataModel::columnCount(const QModelIndex&) const
{
    return 3;
}

QStringList DevDlgDataModel::headerLabels() const
{
    return {};
}

// QT_TR_NOOP only marks a key for translation; GetColumnData translates it. An unlisted type, such
// as 7, gets the default key.
const char* DevDlgDataModel::TypeKey(int type)
{
    switch (type) {
    case 0: return QT_TR_NOOP("K0503_DevTypeIPC");
    case 1: return QT_TR_NOOP("K0504_DevTypeNVR");
    case 2: return QT_TR_NOOP("K0505_DevTypeUVR");
    case 3: return QT_TR_NOOP("K8741_DeviceTypeIOT");
    case 50: return QT_TR_NOOP("K0506_DevTypeOrvo");
    case 51: return QT_TR_NOOP("K0506_DevTypeBrisk");
    default: return QT_TR_NOOP("K0508_DevTypeUNK");
    }
}

QVariant DevDlgDataModel::GetColumnData(IVMSData* row, int column) const
{
    auto* dev = VMSDataCast<IVMSDataDEV>(row);
    // A row that is not a device gives blank cells.
    if (!dev)
        return {};
    if (column == 1)
        return dev->GetName();
    if (column == 2)
        return tr(TypeKey(dev->GetType()));
    return {};
}
