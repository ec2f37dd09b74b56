#pragma once

#include <QWidget>

class ComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class VMSPagedFilterModel;

namespace INFRA {

// Paging bar under long tables: item count, rows per page, first/previous/next/last buttons,
// an editable page field and the page count. It drives a VMSPagedFilterModel (not owned).
class PageNavigator : public QWidget
{
    Q_OBJECT
public:
    PageNavigator(QWidget* parent = nullptr, int totalItems = 0, int capacity = 20, int currentPage = 1);

    void SetModel(VMSPagedFilterModel* model);
    VMSPagedFilterModel* GetModel() const { return m_model; }
    // Replaces the choices by "10" to "50" and goes to page 1 with 10 rows per page.
    void InitCapacityCombo();

    int TotalItems() const { return m_totalItems; }
    int TotalPages() const { return m_totalPages; }
    int Capacity() const { return m_capacity; }
    int CurrentPage() const { return m_currentPage; }

signals:
    void SignalPageChanged(int totalpage, int currentpage, int pagecapcity);
    void SignalPageSizeChanged();

public slots:
    void GotoPage(int p);
    void OnFirstPage();
    void OnLastPage();
    void OnPrePage();
    void OnNextPage();
    void OnPageCapcity(int cbindex);
    void OnPageChanged();
    void GetPageInfo();
    void UpdatePageInfo();
    void OnItemCountlChanged(int total);

private:
    void BuildForm();
    void MatchCapacity();

    int m_totalItems = 0;
    int m_totalPages = 0;
    int m_capacity = 20;
    int m_currentPage = 1;
    VMSPagedFilterModel* m_model = nullptr;
    QLabel* lblTotalItem = nullptr;
    ComboBox* cbCountPerPage = nullptr;
    QToolButton* btnFirstPage = nullptr;
    QToolButton* btnPriPage = nullptr;
    QLineEdit* edtCurrentPage = nullptr;
    QToolButton* btnNextPage = nullptr;
    QToolButton* btnLastPage = nullptr;
    QLabel* m_lblTotalPage = nullptr;
};

} // namespace INFRA
