#pragma once

#include <QWidget>

class QLabel;

// Navigation bar of the calendar pop-ups: previous / next buttons around the month label and
// around the year label. The calendars set the label texts and react to the four signals.
class CalendarNavigationBar : public QWidget
{
    Q_OBJECT
public:
    explicit CalendarNavigationBar(QWidget* parent);

    // Lays out a calendar pop-up: this bar on top, below it the framed "calendarWgt" that takes
    // the day view (add it to body's layout). The bar is returned, body set.
    static CalendarNavigationBar* LayOutPopup(QWidget* popup, QWidget** body);

    QLabel* MonthLabel() const { return m_month; }
    QLabel* YearLabel() const { return m_year; }

signals:
    void SignalPrevMonth();
    void SignalNextMonth();
    void SignalPrevYear();
    void SignalNextYear();

private:
    QLabel* m_month = nullptr;
    QLabel* m_year = nullptr;
};
