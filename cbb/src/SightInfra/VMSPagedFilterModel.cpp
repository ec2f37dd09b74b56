#include "SightInfra/VMSPagedFilterModel.h"

#include <QCollator>
#include <QHostAddress>
#include <QTimer>

#include <algorithm>

VMSPagedFilterModel::VMSPagedFilterModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    m_collator.setNumericMode(true);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

void VMSPagedFilterModel::DropSortKeys() const
{
    m_nameKeys.clear();
    m_foldedKeys.clear();
    m_addressKeys.clear();
}

void VMSPagedFilterModel::FollowLocale() const
{
    // The program's language may change after this model was made; names sort by it.
    if (m_collator.locale() != QLocale()) {
        m_collator.setLocale(QLocale());
        m_nameKeys.clear();
    }
}

const QCollatorSortKey& VMSPagedFilterModel::NameKey(const QModelIndex& index) const
{
    FollowLocale();
    const size_t rows = size_t(qMax(0, sourceModel()->rowCount()));
    if (m_keyedRole != sortRole()) {
        DropSortKeys();
        m_keyedRole = sortRole();
    }
    if (m_nameKeys.size() != rows)
        m_nameKeys.assign(rows, std::nullopt);
    std::optional<QCollatorSortKey>& key = m_nameKeys[size_t(index.row())];
    if (!key)
        key.emplace(m_collator.sortKey(index.data(sortRole()).toString()));
    return *key;
}

const QString& VMSPagedFilterModel::FoldedKey(const QModelIndex& index) const
{
    const size_t rows = size_t(qMax(0, sourceModel()->rowCount()));
    if (m_keyedRole != sortRole()) {
        DropSortKeys();
        m_keyedRole = sortRole();
    }
    if (m_foldedKeys.size() != rows)
        m_foldedKeys.assign(rows, std::nullopt);
    std::optional<QString>& key = m_foldedKeys[size_t(index.row())];
    if (!key)
        key.emplace(index.data(sortRole()).toString().toCaseFolded());
    return *key;
}

quint32 VMSPagedFilterModel::AddressKey(const QModelIndex& index) const
{
    const size_t rows = size_t(qMax(0, sourceModel()->rowCount()));
    if (m_keyedRole != sortRole()) {
        DropSortKeys();
        m_keyedRole = sortRole();
    }
    if (m_addressKeys.size() != rows)
        m_addressKeys.assign(rows, -1);
    qint64& key = m_addressKeys[size_t(index.row())];
    if (key < 0)
        key = QHostAddress(index.data(sortRole()).toString()).toIPv4Address();
    return quint32(key);
}

void VMSPagedFilterModel::setSourceModel(QAbstractItemModel* model)
{
    if (QAbstractItemModel* old = sourceModel())
        disconnect(old, nullptr, this, nullptr);
    // Connected before the base class connects its own handlers, so that the page is rebuilt
    // from the changed source before the base asks filterAcceptsRow about it.
    if (model) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &VMSPagedFilterModel::OnRowsInserted);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &VMSPagedFilterModel::OnRowsRemoved);
        connect(model, &QAbstractItemModel::dataChanged, this, &VMSPagedFilterModel::OnDataChanged);
        connect(model, &QAbstractItemModel::rowsInserted, this, &VMSPagedFilterModel::OnSourceChanged);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &VMSPagedFilterModel::OnSourceChanged);
        connect(model, &QAbstractItemModel::rowsMoved, this, [this] { ForgetVerdicts(); OnSourceChanged(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { ForgetVerdicts(); OnSourceChanged(); });
        connect(model, &QAbstractItemModel::layoutChanged, this, [this] { ForgetVerdicts(); OnSourceChanged(); });
        connect(model, &QAbstractItemModel::dataChanged, this, &VMSPagedFilterModel::OnSourceChanged);
    }
    m_dirty = true;
    ForgetVerdicts();
    DropSortKeys();
    QSortFilterProxyModel::setSourceModel(model);
    // After the base has taken in the new rows: rows put before others (a newest-first list)
    // push the page's rows down, so the page is cut to its rows at once, not a pass later.
    if (model)
        connect(model, &QAbstractItemModel::rowsInserted, this, &VMSPagedFilterModel::OnRowsInsertedBefore);
}

void VMSPagedFilterModel::OnRowsInsertedBefore(const QModelIndex& parent, int, int last)
{
    QAbstractItemModel* src = sourceModel();
    if (parent.isValid() || !src || last + 1 >= src->rowCount())
        return;
    m_dirty = true;
    QSortFilterProxyModel::invalidateFilter();
    NoteTotal();
}

void VMSPagedFilterModel::OnSourceChanged()
{
    m_dirty = true;
    DropSortKeys();
    if (m_refilterPending)
        return;
    m_refilterPending = true;
    QTimer::singleShot(0, this, [this] {
        m_refilterPending = false;
        // The filter itself is the same: the kept verdicts stay. Only the page's rows change,
        // so the base re-filters in place (rows removed and inserted) instead of re-mapping the
        // whole model, which would relayout every view and its headers.
        m_dirty = true;
        QSortFilterProxyModel::invalidateFilter();
        NoteTotal();
    });
}

void VMSPagedFilterModel::OnRowsInserted(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid() || m_verdicts.isEmpty())
        return;
    if (first < 0 || first > m_verdicts.size() || last < first) {
        ForgetVerdicts();
        return;
    }
    m_verdicts.insert(first, last - first + 1, qint8(-1));
}

void VMSPagedFilterModel::OnRowsRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid() || m_verdicts.isEmpty())
        return;
    if (first < 0 || last >= m_verdicts.size() || last < first) {
        ForgetVerdicts();
        return;
    }
    m_verdicts.remove(first, last - first + 1);
}

void VMSPagedFilterModel::OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    if (topLeft.parent().isValid() || m_verdicts.isEmpty())
        return;
    const int first = std::max(0, topLeft.row());
    const int last = std::min(bottomRight.row(), int(m_verdicts.size()) - 1);
    for (int r = first; r <= last; ++r)
        m_verdicts[r] = -1;
}

bool VMSPagedFilterModel::PassesFilter(int sourceRow, const QModelIndex& sourceParent) const
{
    if (!QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent))
        return false;
    return !m_func || m_func(sourceRow, sourceParent);
}

void VMSPagedFilterModel::Rebuild() const
{
    m_dirty = false;
    m_passing.clear();
    QAbstractItemModel* src = sourceModel();
    if (src) {
        const int rows = src->rowCount();
        m_passing.reserve(rows);
        if (m_verdicts.size() != rows)
            m_verdicts = QVector<qint8>(rows, qint8(-1));
        for (int r = 0; r < rows; ++r) {
            qint8& verdict = m_verdicts[r];
            if (verdict < 0)
                verdict = PassesFilter(r, QModelIndex()) ? 1 : 0;
            if (verdict)
                m_passing.append(r);
        }
        // Pages follow the shown order, so sort the passing rows as the view will; when one page
        // holds them all, which rows it shows does not depend on the order, and the base class
        // sorts them for the view.
        const int col = sortColumn();
        const bool onePage = m_page <= 1 && m_passing.size() <= m_capacity;
        if (!onePage && col >= 0 && col < src->columnCount()) {
            const Qt::SortOrder order = sortOrder();
            std::stable_sort(m_passing.begin(), m_passing.end(), [&](int a, int b) {
                const QModelIndex ia = src->index(a, col), ib = src->index(b, col);
                return order == Qt::AscendingOrder ? lessThan(ia, ib) : lessThan(ib, ia);
            });
        }
    }
    ClampPage();
    m_pageRows.clear();
    // In 64 bits: a page of INT_MAX rows is a valid "everything on one page".
    const qint64 first = qint64(m_page - 1) * m_capacity;
    const qint64 end = std::min<qint64>(first + m_capacity, m_passing.size());
    for (qint64 i = first; i < end; ++i)
        m_pageRows.insert(m_passing[int(i)]);
}

namespace {
// Pages needed for items rows of capacity each (capacity at least 1); one page when empty.
int PagesFor(int items, int capacity)
{
    return items <= 0 ? 1 : (items - 1) / capacity + 1;
}
} // namespace

void VMSPagedFilterModel::ClampPage() const
{
    m_page = std::min(std::max(m_page, 1), PagesFor(m_passing.size(), m_capacity));
}

int VMSPagedFilterModel::GetTotalItems() const
{
    if (m_dirty)
        Rebuild();
    return m_passing.size();
}

int VMSPagedFilterModel::GetTotalPages() const
{
    return PagesFor(GetTotalItems(), m_capacity);
}

void VMSPagedFilterModel::GetPageInfo(int& totalItems, int& totalPages, int& currentPage, int& capacity) const
{
    totalItems = GetTotalItems();
    totalPages = GetTotalPages();
    currentPage = m_page;
    capacity = m_capacity;
}

void VMSPagedFilterModel::SetPageInfo(int page, int capacity)
{
    m_capacity = std::max(1, capacity);
    m_page = page;
    m_dirty = true;
}

void VMSPagedFilterModel::Navigate2Page(int kind, int& currentPage, int& totalPages, int& capacity, int& totalItems)
{
    const int pages = GetTotalPages();
    int page = m_page;
    switch (kind) {
    case NavFirst: page = 1; break;
    case NavPrevious: page = m_page - 1; break;
    case NavGoto: page = currentPage; break;
    case NavNext: page = m_page + 1; break;
    case NavLast: page = pages; break;
    default: break;
    }
    m_page = std::min(std::max(page, 1), pages);
    m_dirty = true;
    GetPageInfo(totalItems, totalPages, currentPage, capacity);
}

int VMSPagedFilterModel::MapToSourceRow(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid())
        return -1;
    return mapToSource(proxyIndex).row();
}

void VMSPagedFilterModel::invalidate()
{
    m_dirty = true;
    ForgetVerdicts();
    QSortFilterProxyModel::invalidate();
    NoteTotal();
}

void VMSPagedFilterModel::NoteTotal()
{
    const int total = GetTotalItems();
    if (total != m_lastTotal) {
        m_lastTotal = total;
        emit SignalItemCountChanged(total);
    }
}

void VMSPagedFilterModel::setFilterRegExp(const QRegExp& regExp)
{
    m_page = 1;
    m_dirty = true;
    ForgetVerdicts();
    // The base filters and sorts again here; the count follows without a second pass.
    QSortFilterProxyModel::setFilterRegExp(regExp);
    NoteTotal();
}

void VMSPagedFilterModel::setFilterRegExp(const QString& pattern)
{
    setFilterRegExp(QRegExp(pattern, filterCaseSensitivity(), QRegExp::RegExp));
}

void VMSPagedFilterModel::setFilterFunc(FilterFunc func)
{
    m_func = std::move(func);
    m_page = 1;
    invalidate();
}

void VMSPagedFilterModel::setSortableColumns(const QSet<int>& columns, int count, bool sortable)
{
    m_sortable.clear();
    for (int c = 0; c < count; ++c) {
        if (columns.contains(c) == sortable)
            m_sortable.insert(c);
    }
    m_restrictSort = true;
}

void VMSPagedFilterModel::sort(int column, Qt::SortOrder order)
{
    if (column >= 0 && m_restrictSort && !m_sortable.contains(column))
        return;
    m_dirty = true;
    QSortFilterProxyModel::sort(column, order);
    // The page now holds other rows.
    invalidate();
}

bool VMSPagedFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (sourceParent.isValid())
        return PassesFilter(sourceRow, sourceParent);
    if (m_dirty)
        Rebuild();
    return m_pageRows.contains(sourceRow);
}

bool VMSPagedFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Keys are kept for top-level rows of the source only (the rows this model pages).
    const bool keyed = sourceModel() && !left.parent().isValid() && !right.parent().isValid() &&
                       left.model() == sourceModel() && right.model() == sourceModel();
    if (left.column() == m_ipColumn && m_ipColumn >= 0) {
        if (keyed)
            return AddressKey(left) < AddressKey(right);
        const quint32 a = QHostAddress(left.data(sortRole()).toString()).toIPv4Address();
        const quint32 b = QHostAddress(right.data(sortRole()).toString()).toIPv4Address();
        return a < b;
    }
    if (left.column() == m_nameColumn && m_nameColumn >= 0) {
        if (keyed) {
            FollowLocale();
            // The C locale's collator keys are the plain bytes, case and all, while its compare
            // ignores case: there the key is the case-folded text.
            if (m_collator.locale().language() == QLocale::C)
                return FoldedKey(left) < FoldedKey(right);
            return NameKey(left).compare(NameKey(right)) < 0;
        }
        FollowLocale();
        return m_collator.compare(left.data(sortRole()).toString(), right.data(sortRole()).toString()) < 0;
    }
    return QSortFilterProxyModel::lessThan(left, right);
}
