#pragma once

#include <QDate>
#include <QWidget>

class QLabel;
class QModelIndex;
class QStandardItemModel;
class QTableView;
class JCalendarDelegate;

// Jalaali (Persian solar) month calendar: the same navigation bar as the Gregorian one over a
// 6 x 7 grid of days, Saturday first. Days of the neighbouring months fill the grid in grey;
// clicking one turns the calendar to its month.
class JCalendarWnd : public QWidget
{
    Q_OBJECT
public:
    explicit JCalendarWnd(QWidget* parent = nullptr);

    // The selected Jalaali day as a Gregorian date.
    QDate selectedDate() const;
    void setSelectedDate(const QDate& date);

    int jalaaliYear() const { return m_year; }
    int jalaaliMonth() const { return m_month; }
    int jalaaliDay() const { return m_day; }
    QTableView* tableView() const { return m_view; }
    QStandardItemModel* model() const { return m_model; }

private:
    void OnPrevMonth();
    void OnNextMonth();
    void OnPrevYear();
    void OnNextYear();
    void OnCellClicked(const QModelIndex& index);
    // Lowers the day to the length of the shown month, then rebuilds the grid.
    void ClampAndBuild();
    void BuildGrid();

    int m_year = 0;
    int m_month = 1;
    int m_day = 1;
    QLabel* m_monthLabel = nullptr;
    QLabel* m_yearLabel = nullptr;
    QTableView* m_view = nullptr;
    QStandardItemModel* m_model = nullptr;
    JCalendarDelegate* m_delegate = nullptr;
};
