/*
 * Feeds a four-column table of recording servers: columns 1 and 2 take their text from the device
 * objects, column 3 carries one action button, and column 0 gets no text here.
 */
#include "record/RecordServerModel.h"

#include <SightCore/VMSDataTypes.h>
#include <SightInfra/ActionInfo.h>

RecordServerModel::RecordServerModel(IVMSList* rows, QObject* parent) : VMSTableDataModel(rows, parent)
{
    m_headerMap.insert(0, tr(""));
    m_headerMap.insert(1, tr("K0400_DeviceName"));
    m_headerMap.insert(2, tr("K0401_AddressMode"));
    m_headerMap.insert(3, QString());
}

int RecordServerModel::columnCount(const QModelIndex&) const
{
    return 4;
}

QStringList RecordServerModel::headerLabels() const
{
    return {};
}

QVariant RecordServerModel::GetColumnData(IVMSData* row, int column) const
{
    auto* dev = VMSDataCast<IVMSDataDEV>(row);
    // A row that is not a device shows empty cells.
    if (!dev)
        return {};
    if (column == 1)
        return dev->GetName();
    if (column == 2)
        return dev->GetAddress();
    return {};
}

RecordServerDelegate::RecordServerDelegate(QTableView* table, QObject* parent) : VMSTableDelegate(table, parent)
{
}

QList<ActionInfo>* RecordServerDelegate::ActionsOf(int column)
{
    // One list, built on first use, serves all callers; being static, it outlives the call. Null
    // tells the delegate that a column has no buttons.
    static QList<ActionInfo> config{
        ActionInfo(20, QStringLiteral(":res/default/image/icons/dev/table/config_normal.png"), QString(), -1)};
    return column == 3 ? &config : nullptr;
}
