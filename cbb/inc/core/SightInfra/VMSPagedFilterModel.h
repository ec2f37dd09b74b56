#pragma once

#include <QCollator>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QVector>

#include <functional>
#include <optional>
#include <vector>

// Filter proxy that also pages: of the top-level source rows that pass the filter (regular
// expression of the base class and an optional filter function), only those of the current page
// are shown. Pages count from 1; the page count is at least 1, an empty result being one empty
// page. Changing the filter goes back to page 1. Filter through setFilterRegExp, setFilterFunc
// or invalidate() of this class: the base's other filter setters do not re-page.
class VMSPagedFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    // Navigation kinds of Navigate2Page.
    enum NavigateKind { NavFirst = 0, NavPrevious = 1, NavGoto = 2, NavNext = 3, NavLast = 4 };
    using FilterFunc = std::function<bool(int sourceRow, const QModelIndex& sourceParent)>;

    explicit VMSPagedFilterModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* model) override;

    void GetPageInfo(int& totalItems, int& totalPages, int& currentPage, int& capacity) const;
    // Sets page and rows per page (capacity below 1 reads as 1); takes effect at invalidate().
    void SetPageInfo(int page, int capacity);
    // Moves as kind says (NavGoto: to currentPage), clamping to the pages there are, and leaves
    // the resulting four values in the arguments. Takes effect at invalidate().
    void Navigate2Page(int kind, int& currentPage, int& totalPages, int& capacity, int& totalItems);
    int GetTotalItems() const;
    int GetTotalPages() const;
    int GetCurrentPage() const { return m_page; }
    int GetCapacity() const { return m_capacity; }
    // Source row shown at a proxy row (-1 for an invalid index).
    int MapToSourceRow(const QModelIndex& proxyIndex) const;

    // Re-filters and re-pages.
    void invalidate();
    void setFilterRegExp(const QRegExp& regExp);
    void setFilterRegExp(const QString& pattern);
    void setFilterFunc(FilterFunc func);
    // Columns compared as IPv4 addresses / as names with numbers in natural order.
    void setIpColumn(int column) { m_ipColumn = column; DropSortKeys(); }
    void setDevNameColumn(int column) { m_nameColumn = column; DropSortKeys(); }
    // Only these of count columns sort when sortable is true; sorting on others is ignored.
    void setSortableColumns(const QSet<int>& columns, int count, bool sortable);
    void SetFilterSortModelType(int type) { m_sortType = type; }

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // The number of rows passing the filter changed.
    void SignalItemCountChanged(int total);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    // Whether a row passes the filter, paging left aside.
    virtual bool PassesFilter(int sourceRow, const QModelIndex& sourceParent) const;

private:
    // A source change: the page is rebuilt at once, and the whole filter redone on the next
    // event-loop pass because the base re-checks only the changed rows.
    void OnSourceChanged();
    void Rebuild() const;
    void ClampPage() const;
    // Announces the number of passing rows when it changed.
    void NoteTotal();
    // Sort keys of the name and address columns, one per source row, made when first compared
    // and dropped on any change of the source (a collator key compares as the collator does).
    void DropSortKeys() const;
    void FollowLocale() const;
    const QCollatorSortKey& NameKey(const QModelIndex& index) const;
    const QString& FoldedKey(const QModelIndex& index) const;
    quint32 AddressKey(const QModelIndex& index) const;

    FilterFunc m_func;
    int m_capacity = 20;
    mutable int m_page = 1;
    int m_ipColumn = -1;
    int m_nameColumn = -1;
    int m_sortType = 0;
    QSet<int> m_sortable;
    bool m_restrictSort = false;
    mutable bool m_dirty = true;
    mutable QVector<int> m_passing;   // passing source rows, in display order
    mutable QSet<int> m_pageRows;     // source rows of the current page
    mutable int m_lastTotal = -1;
    bool m_refilterPending = false;
    // Filter verdict per top-level source row (-1 not known yet), kept across inserted and
    // removed rows, so that a change of a few rows tests only those against the filter.
    mutable QVector<qint8> m_verdicts;
    void OnRowsInserted(const QModelIndex& parent, int first, int last);
    void OnRowsInsertedBefore(const QModelIndex& parent, int first, int last);
    void OnRowsRemoved(const QModelIndex& parent, int first, int last);
    void OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void ForgetVerdicts() { m_verdicts.clear(); }
    mutable QCollator m_collator; // one collator for every comparison: natural numbers, any case
    mutable std::vector<std::optional<QCollatorSortKey>> m_nameKeys;
    mutable std::vector<std::optional<QString>> m_foldedKeys;
    mutable std::vector<qint64> m_addressKeys; // -1: not made yet
    mutable int m_keyedRole = -1;
};
