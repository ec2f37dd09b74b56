/*
 * Presents a reference-counted array of IVMSData rows as a flat Qt table model. The header map
 * sets the number of columns, GetColumnData() supplies cell values and sort keys, and ticks are
 * kept in m_checked by row object, not by row number. Loading, inserting, deleting, sorting and
 * reversing all change m_rows between the matching Qt begin and end notifications, so that views
 * and persistent indexes stay in step. The array is created when first needed and released by
 * DropRows(true) or the destructor.
 */
#include <SightInfra/VMSDataModel.h>

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSList.h>

#include <QHash>

#include <algorithm>

namespace {

bool IsNumber(const QVariant& v)
{
    // The cast allows comparison with QMetaType ids, since QVariant::Type has no entry for float.
    switch (static_cast<int>(v.type())) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// -1, 0 or 1; numbers compare as numbers, everything else by its text.
int CompareValues(const QVariant& a, const QVariant& b)
{
    // As numbers 9 sorts before 10, while as text "10" would come first. A number paired with a
    // text is compared as text.
    if (IsNumber(a) && IsNumber(b)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    return QString::localeAwareCompare(a.toString(), b.toString());
}

} // namespace

VMSDataModel::VMSDataModel(IVMSList* list, QObject* parent)
    : QAbstractItemModel(parent)
{
    if (list) {
        EnsureArray();
        for (IVMSData* d : list->GetTable())
            m_rows->Add(d);
    }
}

VMSDataModel::~VMSDataModel()
{
    if (m_rows)
        m_rows->Release();
}

QModelIndex VMSDataModel::index(int row, int column, const QModelIndex& parent) const
{
    // Rows have no children, so a valid parent yields no index. Without header labels there are no
    // columns, and even existing rows get no valid index.
    if (parent.isValid() || row < 0 || row >= GetRowCount() || column < 0 || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex VMSDataModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int VMSDataModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : GetRowCount();
}

int VMSDataModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || m_headerMap.isEmpty())
        return 0;
    // The highest key decides, not the number of labels: labels at 0 and 3 make four columns.
    return std::max(0, m_headerMap.lastKey() + 1);
}

QVariant VMSDataModel::data(const QModelIndex& index, int role) const
{
    IVMSData* row = index.isValid() ? GetRowData(index.row()) : nullptr;
    if (!row)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return GetColumnData(row, index.column());
    case Qt::ToolTipRole:
        return GetToolTip(index);
    case Qt::CheckStateRole:
        if (m_checkable && index.column() == 0)
            return m_checked.contains(row) ? Qt::Checked : Qt::Unchecked;
        // An empty value, unlike Qt::Unchecked, makes views draw no check box in the cell.
        return QVariant();
    // Same tick as Qt::CheckStateRole, but as a plain bool.
    case CheckRole:
        if (m_checkable && index.column() == 0)
            return m_checked.contains(row);
        return QVariant();
    case RowDataRole:
        return QVariant::fromValue(static_cast<void*>(row));
    case Qt::UserRole:
        return row->GetID();
    default:
        return QVariant();
    }
}

bool VMSDataModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != 0 || !m_checkable)
        return false;
    if (role != CheckRole && role != Qt::CheckStateRole)
        return false;
    // CheckRole carries a bool and Qt::CheckStateRole a Qt::CheckState, of which only Checked
    // counts as on.
    const bool on = role == CheckRole ? value.toBool() : value.toInt() == Qt::Checked;
    SetRowChecked(index.row(), on);
    return true;
}

Qt::ItemFlags VMSDataModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_checkable && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant VMSDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && m_headerMap.contains(section))
        return m_headerMap.value(section);
    return QAbstractItemModel::headerData(section, orientation, role);
}

// Reorders the rows by one column and moves persistent indexes, such as a view's selection, along
// with their rows. The ticks need no work, as they belong to the row objects.
void VMSDataModel::sort(int column, Qt::SortOrder order)
{
    if (!m_rows || m_rows->GetCount() < 2 || column < 0 || column >= columnCount())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    // A copy, because the array is emptied below while the old order is still needed.
    const QVector<IVMSData*> before = m_rows->GetTable();
    // Each key is fetched once per row here instead of at every comparison.
    QVector<QVariant> keys;
    keys.reserve(before.size());
    for (IVMSData* d : before)
        keys.append(GetColumnData(d, column));
    // perm[new row] is the old row. Keys 3, 1, 2 sorted ascending give perm 1, 2, 0 and, inverted
    // below, newRowOf 2, 0, 1.
    QVector<int> perm(before.size());
    for (int i = 0; i < perm.size(); ++i)
        perm[i] = i;
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
        const int c = CompareValues(keys[a], keys[b]);
        // Strict in both directions, so rows with equal keys keep their present order in a
        // descending sort too.
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });

    // Hold every row while the array is refilled in the new order.
    QVector<KelRefPtr<IVMSData>> held;
    held.reserve(before.size());
    for (IVMSData* d : before)
        held.append(KelRefPtr<IVMSData>::Retain(d));
    m_rows->Clear();
    QVector<int> newRowOf(before.size());
    for (int i = 0; i < perm.size(); ++i) {
        m_rows->Add(before[perm[i]]);
        newRowOf[perm[i]] = i;
    }

    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex& idx : persistent)
        moved.append(createIndex(newRowOf.value(idx.row()), idx.column()));
    // Has to come between the two layout signals, with the new indexes in the same sequence as the
    // old.
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QStringList VMSDataModel::headerLabels() const
{
    return m_headerMap.values();
}

void VMSDataModel::SetHeaderLabels(const QMap<int, QString>& labels)
{
    const int before = columnCount();
    const int after = labels.isEmpty() ? 0 : labels.lastKey() + 1;
    // A changed column count alters the table's shape and needs a full reset, which costs views
    // their selection; otherwise only the header is refreshed.
    const bool reshape = before != after;
    if (reshape)
        beginResetModel();
    m_headerMap = labels;
    if (reshape)
        endResetModel();
    else if (after > 0)
        emit headerDataChanged(Qt::Horizontal, 0, after - 1);
}

// Replaces all rows and forgets all ticks. A null list leaves the model empty; in reversed mode
// the list is read from its end.
void VMSDataModel::SetupModelData(IVMSList* list)
{
    beginResetModel();
    DropRows(true);
    if (list) {
        EnsureArray();
        const QVector<IVMSData*>& items = list->GetTable();
        if (m_reversed) {
            for (auto it = items.crbegin(); it != items.crend(); ++it)
                m_rows->Add(*it);
        } else {
            for (IVMSData* d : items)
                m_rows->Add(d);
        }
    }
    endResetModel();
}

void VMSDataModel::SetRevertion(bool reversed)
{
    if (reversed == m_reversed)
        return;
    // With fewer than two rows nothing moves, but the flag still decides where later inserts go.
    if (!m_rows || m_rows->GetCount() < 2) {
        m_reversed = reversed;
        return;
    }
    // Flips whatever order the rows have now, including one left by sort().
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_reversed = reversed;
    // Hold every row while the array is refilled the other way round.
    const QVector<IVMSData*> before = m_rows->GetTable();
    QVector<KelRefPtr<IVMSData>> held;
    held.reserve(before.size());
    for (IVMSData* d : before)
        held.append(KelRefPtr<IVMSData>::Retain(d));
    m_rows->Clear();
    for (auto it = before.crbegin(); it != before.crend(); ++it)
        m_rows->Add(*it);
    const int last = before.size() - 1;
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    // Mirrors the row number: with five rows, last is 4 and row 1 becomes 3.
    for (const QModelIndex& idx : persistent)
        moved.append(createIndex(last - idx.row(), idx.column()));
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void VMSDataModel::Clear(bool deleteArray)
{
    beginResetModel();
    DropRows(deleteArray);
    endResetModel();
}

// Sends no notifications, so callers wrap it in a model reset. Passing false empties the array but
// keeps the object for reuse.
void VMSDataModel::DropRows(bool deleteArray)
{
    m_checked.clear();
    if (m_rows) {
        if (deleteArray) {
            m_rows->Release();
            m_rows = nullptr;
        } else {
            m_rows->Clear();
        }
    }
}

int VMSDataModel::GetRowCount() const
{
    return m_rows ? m_rows->GetCount() : 0;
}

IVMSData* VMSDataModel::GetRowData(int row) const
{
    if (!m_rows || row < 0 || row >= m_rows->GetCount())
        return nullptr;
    return m_rows->Get(row);
}

IVMSData* VMSDataModel::GetRowDataByID(unsigned id) const
{
    // An unknown id gives -1, which GetRowData() turns into null.
    return GetRowData(FindDataByID(id));
}

int VMSDataModel::FindDataByID(unsigned id) const
{
    if (!m_rows)
        return -1;
    const QVector<IVMSData*>& rows = m_rows->GetTable();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i]->GetID() == id)
            return i;
    }
    return -1;
}

int VMSDataModel::OnInsert(IVMSData* data)
{
    if (!data)
        return -1;
    EnsureArray();
    // In reversed mode the newest row goes on top, otherwise at the end. The position must be
    // known before beginInsertRows().
    const int row = m_reversed ? 0 : m_rows->GetCount();
    beginInsertRows(QModelIndex(), row, row);
    m_rows->Insert(row, data);
    endInsertRows();
    return row;
}

int VMSDataModel::OnDelete(int row)
{
    IVMSData* data = GetRowData(row);
    if (!data)
        return -1;
    beginRemoveRows(QModelIndex(), row, row);
    // The tick goes with the row, so that m_checked keeps no pointer to an object that has left
    // the array.
    m_checked.remove(data);
    m_rows->Delete(data);
    endRemoveRows();
    return row;
}

int VMSDataModel::OnInsert(const QVector<IVMSData*>& rows)
{
    // Null entries are skipped, yet beginInsertRows() needs the exact number of new rows, so the
    // others are counted first.
    const int count = int(std::count_if(rows.begin(), rows.end(), [](IVMSData* d) { return d != nullptr; }));
    if (count == 0)
        return -1;
    EnsureArray();
    const int first = m_reversed ? 0 : m_rows->GetCount();
    beginInsertRows(QModelIndex(), first, first + count - 1);
    for (IVMSData* d : rows) {
        // Inserting at 0 each time turns A, B, C into C, B, A on top, the same result as three
        // single inserts.
        if (d)
            m_rows->Insert(m_reversed ? 0 : m_rows->GetCount(), d);
    }
    endInsertRows();
    return first;
}

int VMSDataModel::OnDeleteRows(int first, int count)
{
    // Written as a subtraction because first + count could overflow for large arguments.
    if (!m_rows || first < 0 || count <= 0 || count > m_rows->GetCount() - first)
        return -1;
    beginRemoveRows(QModelIndex(), first, first + count - 1);
    for (int i = 0; i < count; ++i) {
        // The rows below move up after each deletion, so the next one to go is again at first.
        IVMSData* data = m_rows->Get(first);
        m_checked.remove(data);
        m_rows->Delete(data);
    }
    endRemoveRows();
    return first;
}

int VMSDataModel::OnDelete(IVMSData* data)
{
    const int row = RowOf(data);
    return row < 0 ? -1 : OnDelete(row);
}

// Refreshes the row that matches oldData, by pointer or by key. With copy the held object takes
// over the new content and keeps its identity and tick; without it the array slot gets newData.
int VMSDataModel::OnUpdate(IVMSData* oldData, IVMSData* newData, bool copy)
{
    const int row = RowOf(oldData);
    if (row < 0 || !newData)
        return -1;
    IVMSData* held = m_rows->Get(row);
    if (copy) {
        if (held != newData)
            held->Copy(newData);
    } else if (held != newData) {
        // The tick is stored under the old pointer and has to move to the new one, or the row
        // would lose it.
        const bool checked = m_checked.remove(held);
        m_rows->Set(row, newData);
        if (checked)
            m_checked.insert(newData);
    }
    const int cols = columnCount();
    // Without columns index() would return invalid indexes, so the signal is skipped.
    if (cols > 0)
        emit dataChanged(index(row, 0), index(row, cols - 1));
    return row;
}

void VMSDataModel::RefreshColume(int column)
{
    const int rows = GetRowCount();
    if (rows > 0 && column >= 0 && column < columnCount())
        emit dataChanged(index(0, column), index(rows - 1, column));
}

bool VMSDataModel::IsRowChecked(int row) const
{
    IVMSData* d = GetRowData(row);
    return d && m_checked.contains(d);
}

void VMSDataModel::SetRowChecked(int row, bool checked)
{
    IVMSData* d = GetRowData(row);
    // Only real changes are signalled, so SetAllItemCheckState() notifies just for the rows that
    // flip.
    if (!d || m_checked.contains(d) == checked)
        return;
    if (checked)
        m_checked.insert(d);
    else
        m_checked.remove(d);
    const QModelIndex idx = index(row, 0);
    emit dataChanged(idx, idx, {Qt::CheckStateRole, CheckRole});
    emit SignalItemCheckStateChange(idx);
}

void VMSDataModel::SetAllItemCheckState(bool checked)
{
    const int rows = GetRowCount();
    for (int r = 0; r < rows; ++r)
        SetRowChecked(r, checked);
}

int VMSDataModel::GetDetailCheckedCount() const
{
    return m_checked.size();
}

QList<IVMSData*> VMSDataModel::GetCheckedData() const
{
    QList<IVMSData*> out;
    if (!m_rows)
        return out;
    // Walking the array returns the ticked rows in display order.
    for (IVMSData* d : m_rows->GetTable()) {
        if (m_checked.contains(d))
            out.append(d);
    }
    return out;
}

QVariant VMSDataModel::GetToolTip(const QModelIndex&) const
{
    return QVariant();
}

int VMSDataModel::RowOf(IVMSData* data) const
{
    if (!data || !m_rows)
        return -1;
    const QVector<IVMSData*>& rows = m_rows->GetTable();
    // The same object wins over an equal key, even if a row with that key stands earlier. The key
    // search then lets a separate copy of a row find its place.
    const int same = rows.indexOf(data);
    if (same >= 0)
        return same;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i]->EqualsByKey(data))
            return i;
    }
    return -1;
}

void VMSDataModel::EnsureArray()
{
    if (!m_rows)
        m_rows = IVMSArray::CreateObject();
}
