#include "CalendarWnd.h"

#include "CalendarNavigationBar.h"

#include <SightInfra/CalendarCtrl.h>

#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QStyleOption>

CalendarWnd::CalendarWnd(QWidget* parent)
    : QWidget(parent)
{
    QWidget* calendarWgt = nullptr;
    auto* navigationBar = CalendarNavigationBar::LayOutPopup(this, &calendarWgt);
    m_monthLabel = navigationBar->MonthLabel();
    m_yearLabel = navigationBar->YearLabel();
    m_calendar = new INFRA::CalendarCtrl(calendarWgt);
    m_calendar->setObjectName(QStringLiteral("calendarCtrl"));
    calendarWgt->layout()->addWidget(m_calendar);

    connect(navigationBar, &CalendarNavigationBar::SignalPrevMonth, this, &CalendarWnd::OnPrevMonth);
    connect(navigationBar, &CalendarNavigationBar::SignalNextMonth, this, &CalendarWnd::OnNextMonth);
    connect(navigationBar, &CalendarNavigationBar::SignalPrevYear, this, &CalendarWnd::OnPrevYear);
    connect(navigationBar, &CalendarNavigationBar::SignalNextYear, this, &CalendarWnd::OnNextYear);
    connect(m_calendar, &QCalendarWidget::clicked, this, &CalendarWnd::OnDateClicked);

    const QDate d = m_calendar->selectedDate();
    m_year = d.year();
    m_month = d.month();
    m_yearLabel->setText(QString::number(m_year));
    m_monthLabel->setText(QString::number(m_month));
    m_calendar->EnableMask(true);
}

QDate CalendarWnd::selectedDate() const
{
    return m_calendar->selectedDate();
}

void CalendarWnd::setSelectedDate(const QDate& date)
{
    m_calendar->setSelectedDate(date);
    FollowSelection();
}

void CalendarWnd::setSelectedDate(int year, int month, int day)
{
    setSelectedDate(QDate(year, month, day));
}

void CalendarWnd::SetMask(int year, int month, int dayMask)
{
    m_calendar->SetMaskYear(year);
    m_calendar->SetMaskMonth(month);
    m_calendar->SetMask(dayMask);
    m_calendar->update();
}

void CalendarWnd::ClearMask()
{
    SetMask(-1, -1, -1);
}

void CalendarWnd::EnableMask(bool enable)
{
    m_calendar->EnableMask(enable);
    m_calendar->update();
}

void CalendarWnd::paintEvent(QPaintEvent*)
{
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
}

void CalendarWnd::ReadPage(int& year, int& month) const
{
    year = m_yearLabel->text().toInt(nullptr, 10);
    month = m_monthLabel->text().toInt(nullptr, 10);
}

void CalendarWnd::FlipTo(int year, int month)
{
    m_year = year;
    m_month = month;
    m_yearLabel->setText(QString::number(year));
    m_monthLabel->setText(QString::number(month));
    m_calendar->setCurrentPage(year, month);
    emit SignalFlipingCalendar(year, month);
}

// The month buttons wrap within the year; the year buttons go to the year.
void CalendarWnd::OnPrevMonth()
{
    int year = 0, month = 0;
    ReadPage(year, month);
    month = month <= 1 ? 12 : month - 1;
    FlipTo(year, month);
}

void CalendarWnd::OnNextMonth()
{
    int year = 0, month = 0;
    ReadPage(year, month);
    month = month >= 12 ? 1 : month + 1;
    FlipTo(year, month);
}

void CalendarWnd::OnPrevYear()
{
    int year = 0, month = 0;
    ReadPage(year, month);
    if (year != m_calendar->minimumDate().year())
        --year;
    FlipTo(year, month);
}

void CalendarWnd::OnNextYear()
{
    int year = 0, month = 0;
    ReadPage(year, month);
    if (year != m_calendar->maximumDate().year())
        ++year;
    FlipTo(year, month);
}

void CalendarWnd::FollowSelection()
{
    const QDate d = m_calendar->selectedDate();
    m_year = d.year();
    m_month = d.month();
    m_yearLabel->setText(QString::number(m_year));
    m_monthLabel->setText(QString::number(m_month));
    m_calendar->setCurrentPage(m_year, m_month);
}

void CalendarWnd::OnDateClicked()
{
    FollowSelection();
    emit SignalSelectDateChanged(m_calendar->selectedDate());
}
