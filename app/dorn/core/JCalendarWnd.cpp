#include "JCalendarWnd.h"

#include "CalendarNavigationBar.h"

#include "JCalendarDelegate.h"
#include <SightInfra/JalaaliCalendar.h>

#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QStandardItemModel>
#include <QTableView>

namespace {
constexpr int kRows = 6;
constexpr int kColumns = 7;
}

JCalendarWnd::JCalendarWnd(QWidget* parent)
    : QWidget(parent)
{
    QWidget* calendarWgt = nullptr;
    auto* navigationBar = CalendarNavigationBar::LayOutPopup(this, &calendarWgt);
    m_monthLabel = navigationBar->MonthLabel();
    m_yearLabel = navigationBar->YearLabel();

    m_view = new QTableView(calendarWgt);
    m_view->setObjectName(QStringLiteral("calendarView"));
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_view->setShowGrid(false);
    m_view->horizontalHeader()->setVisible(false);
    m_view->verticalHeader()->setVisible(false);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_view->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model = new QStandardItemModel(this);
    m_delegate = new JCalendarDelegate(this);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    calendarWgt->layout()->addWidget(m_view);

    connect(navigationBar, &CalendarNavigationBar::SignalPrevMonth, this, &JCalendarWnd::OnPrevMonth);
    connect(navigationBar, &CalendarNavigationBar::SignalNextMonth, this, &JCalendarWnd::OnNextMonth);
    connect(navigationBar, &CalendarNavigationBar::SignalPrevYear, this, &JCalendarWnd::OnPrevYear);
    connect(navigationBar, &CalendarNavigationBar::SignalNextYear, this, &JCalendarWnd::OnNextYear);
    connect(m_view, &QTableView::clicked, this, &JCalendarWnd::OnCellClicked);

    setSelectedDate(QDate::currentDate());
}

QDate JCalendarWnd::selectedDate() const
{
    return JalaaliCalendar::ToGregorian(m_year, m_month, m_day);
}

void JCalendarWnd::setSelectedDate(const QDate& date)
{
    if (!date.isValid())
        return;
    const JalaaliDate j = JalaaliCalendar::FromGregorian(date);
    m_year = j.year;
    m_month = j.month;
    m_day = j.day;
    BuildGrid();
}

// Unlike the Gregorian window, the month buttons carry into the year.
void JCalendarWnd::OnPrevMonth()
{
    if (--m_month < 1) {
        m_month = 12;
        --m_year;
    }
    ClampAndBuild();
}

void JCalendarWnd::OnNextMonth()
{
    if (++m_month > 12) {
        m_month = 1;
        ++m_year;
    }
    ClampAndBuild();
}

void JCalendarWnd::OnPrevYear()
{
    --m_year;
    ClampAndBuild();
}

void JCalendarWnd::OnNextYear()
{
    ++m_year;
    ClampAndBuild();
}

void JCalendarWnd::ClampAndBuild()
{
    const int days = JalaaliCalendar::JalaaliMonthDays(m_year, m_month);
    if (m_day > days)
        m_day = days;
    BuildGrid();
}

void JCalendarWnd::OnCellClicked(const QModelIndex& index)
{
    const int year = index.data(JCalendarYearRole).toInt();
    const int month = index.data(JCalendarMonthRole).toInt();
    const int day = index.data(JCalendarDayRole).toInt();
    if (year < 1 || month < 1 || day < 1)
        return;
    m_year = year;
    m_month = month;
    m_day = day;
    BuildGrid();
}

void JCalendarWnd::BuildGrid()
{
    using namespace JalaaliCalendar;
    m_model->clear();
    m_model->setRowCount(kRows);
    m_model->setColumnCount(kColumns);

    const int first = FirstColumn(m_year, m_month);
    const int days = JalaaliMonthDays(m_year, m_month);
    const int prevYear = m_month == 1 ? m_year - 1 : m_year;
    const int prevMonth = m_month == 1 ? 12 : m_month - 1;
    const int nextYear = m_month == 12 ? m_year + 1 : m_year;
    const int nextMonth = m_month == 12 ? 1 : m_month + 1;
    const int prevDays = JalaaliMonthDays(prevYear, prevMonth);

    for (int i = 0; i < kRows * kColumns; ++i) {
        int year = m_year, month = m_month, day = 0;
        bool inMonth = false;
        if (i < first) {
            year = prevYear;
            month = prevMonth;
            day = prevDays - first + 1 + i;
        } else if (i >= first + days) {
            year = nextYear;
            month = nextMonth;
            day = i - first - days + 1;
        } else {
            day = i - first + 1;
            inMonth = true;
        }
        auto* item = new QStandardItem;
        item->setEditable(false);
        item->setData(day, Qt::DisplayRole);
        item->setData(year, JCalendarYearRole);
        item->setData(month, JCalendarMonthRole);
        item->setData(day, JCalendarDayRole);
        item->setData(inMonth && day == m_day, JCalendarSelectedRole);
        item->setData(inMonth, JCalendarInMonthRole);
        item->setData(int(Qt::AlignCenter), Qt::TextAlignmentRole);
        m_model->setItem(i / kColumns, i % kColumns, item);
    }

    m_yearLabel->setText(QString::number(m_year));
    m_monthLabel->setText(QString::number(m_month));
    update();
}
