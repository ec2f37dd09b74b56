#include "devices/details/RecordStatusModel.h"

#include "devices/details/IVMSDataRecordStatus.h"

RecordStatusModel::RecordStatusModel(QObject* parent)
    : VMSTableDataModel(nullptr, parent, false)
{
    m_headerMap[ColEmpty] = QString();
    m_headerMap[ColNumber] = tr("K4738_No");
    m_headerMap[ColName] = tr("K3725_ChnName");
    m_headerMap[ColOnline] = tr("K0407_OnlineStat");
    m_headerMap[ColRecord] = tr("K3726_RecordStatus");
}

RecordStatusModel::~RecordStatusModel() = default;

int RecordStatusModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QStringList RecordStatusModel::headerLabels() const
{
    return QStringList();
}

QVariant RecordStatusModel::GetColumnData(IVMSData* row, int column) const
{
    const auto* chn = VMSDataCast<IVMSDataRecordStatus>(row);
    if (!chn)
        return QVariant();
    switch (column) {
    case ColNumber:
        return chn->GetNumber();
    case ColName:
        return chn->GetChnName();
    case ColOnline:
        return chn->GetOnlineState();
    case ColRecord:
        switch (chn->GetRecordState()) {
        case 1:
            return tr("K4523_BtnStartServer");
        case 0:
            return tr("K6556_OFF");
        default:
            return QStringLiteral("--");
        }
    default:
        return QVariant();
    }
}
