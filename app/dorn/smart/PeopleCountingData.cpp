#include "smart/PeopleCountingData.h"

#include <SightCore/IVMSArray.h>

#include <QTableView>

#include <algorithm>
#include <limits>

int PeopleFlowEntryCount(const PeopleFlowResult& result)
{
    return std::clamp(int(result.count), 0, 32);
}

namespace {

int32_t SaturatedSum(int32_t a, int32_t b)
{
    const qint64 sum = qint64(a) + qint64(b);
    return int32_t(std::clamp<qint64>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

void AddPeopleFlowCounts(PeopleFlowResult& sum, const PeopleFlowResult& add)
{
    const int n = std::min(PeopleFlowEntryCount(sum), PeopleFlowEntryCount(add));
    for (int i = 0; i < n; ++i) {
        sum.entries[i].entered = SaturatedSum(sum.entries[i].entered, add.entries[i].entered);
        sum.entries[i].exited = SaturatedSum(sum.entries[i].exited, add.entries[i].exited);
    }
}

PeopleCountingModel::PeopleCountingModel(QObject* parent) : VMSTableDataModel(nullptr, parent, false) {}

int PeopleCountingModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headerMap.size();
}

QVariant PeopleCountingModel::GetColumnData(IVMSData* row, int column) const
{
    auto* item = dynamic_cast<PeopleCountingItem*>(row);
    if (!item)
        return QVariant();
    if (column == 0)
        return item->GetLabel();
    return item->GetValue(column - 1);
}

void PeopleCountingModel::SetHeaders(const QStringList& labels)
{
    QMap<int, QString> map;
    for (int i = 0; i < labels.size(); ++i)
        map.insert(i, labels[i]);
    const int before = m_headerMap.size();
    if (labels.size() != before)
        beginResetModel();
    m_headerMap = map;
    if (labels.size() != before)
        endResetModel();
    if (!labels.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, labels.size() - 1);
}

int PeopleCountingModel::ReplaceRow(IVMSData* data)
{
    if (!data || !GetRawData())
        return -1;
    const int row = FindDataByID(data->GetID());
    IVMSData* old = row >= 0 ? GetRowData(row) : nullptr;
    if (!old)
        return -1;
    GetRawData()->Replace(old, data);
    emit dataChanged(index(row, 0), index(row, std::max(0, columnCount() - 1)));
    return 0;
}

PeopleCountingDelegate::PeopleCountingDelegate(QAbstractItemView* view, QObject* parent)
    : VMSTableDelegate(qobject_cast<QTableView*>(view), parent)
{
}

void PeopleCountingDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    VMSDelegate::paint(painter, option, index);
}
