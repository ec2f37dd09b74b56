#include <SightInfra/VMSTableDataModel.h>

#include <SightCore/IVMSData.h>

VMSTableDataModel::VMSTableDataModel(IVMSList* list, QObject* parent, bool checkable)
    : VMSDataModel(list, parent)
{
    m_checkable = checkable;
}

VMSTableDataModel::~VMSTableDataModel() = default;

int VMSTableDataModel::columnCount(const QModelIndex& parent) const
{
    return VMSDataModel::columnCount(parent);
}

QVariant VMSTableDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_headerMap.value(section);
    return VMSDataModel::headerData(section, orientation, role);
}

QVariant VMSTableDataModel::GetUserData(const QModelIndex& index) const
{
    IVMSData* row = index.isValid() ? GetRowData(index.row()) : nullptr;
    return row ? QVariant(row->GetID()) : QVariant();
}
