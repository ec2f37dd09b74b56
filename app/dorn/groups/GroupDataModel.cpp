/*
 * Supplies the text for a four-column table of group items. Name and address come from the item,
 * while columns 0 and 3 give no value here. Tool tips go through the same column function, so they
 * repeat the cell text.
 */
#include "groups/GroupDataModel.h"

#include <SightCore/VMSDataTypes.h>

#include <QCoreApplication>

GroupDataModel::GroupDataModel(IVMSList* rows, QObject* parent)
    : VMSTableDataModel(rows, parent)
{
    m_headerMap.insert(0, QString());
    m_headerMap.insert(1, tr("K0623_Name"));
    m_headerMap.insert(2, QStringLiteral("%1/%2").arg(tr("K0403_IPAddress"), tr("K0442_CloudIDAdd")));
    m_headerMap.insert(3, tr("K0474_Operation"));
}

GroupDataModel::~GroupDataModel() = default;

int GroupDataModel::columnCount(const QModelIndex&) const
{
    return 4;
}

QStringList GroupDataModel::headerLabels() const
{
    // The column titles are in m_headerMap, filled by the constructor.
    return {};
}

QString GroupDataModel::ShownName(const QString& name, int chnIndex)
{
    if (chnIndex != 0)
        return name;
    QString shown = name;
    return shown.replace(QStringLiteral("zero channel"), QCoreApplication::translate("GroupDataModel", "K6060_ChannelZero"),
                         Qt::CaseSensitive);
}

QVariant GroupDataModel::GetColumnData(IVMSData* row, int column) const
{
    // A row that is null or no group item gives empty cells.
    auto* item = dynamic_cast<IVMSDataGRPItem*>(row);
    if (!item)
        return {};
    if (column == 1)
        return ShownName(item->GetName(), item->GetChnIndex());
    if (column == 2)
        return item->GetDevIP();
    return {};
}

QVariant GroupDataModel::GetToolTip(const QModelIndex& index) const
{
    IVMSData* row = GetRowData(index.row());
    // The row is tested first, as an index may have no data behind it.
    if (!row || (index.column() != 1 && index.column() != 2))
        return {};
    return GetColumnData(row, index.column());
}
