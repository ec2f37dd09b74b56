#pragma once

#include <QDate>
#include <QWidget>

class QLabel;

namespace INFRA {
class CalendarCtrl;
}

// Gregorian month calendar of the playback page: its own navigation bar (month and year, each
// with previous / next buttons) over the toolkit's calendar control, which marks the days that
// hold recordings.
class CalendarWnd : public QWidget
{
    Q_OBJECT
public:
    explicit CalendarWnd(QWidget* parent = nullptr);

    QDate selectedDate() const;
    void setSelectedDate(const QDate& date);
    void setSelectedDate(int year, int month, int day);

    // Marks the days of one month: bit 0 of dayMask is day 1.
    void SetMask(int year, int month, int dayMask);
    void ClearMask();
    void EnableMask(bool enable);

    INFRA::CalendarCtrl* calendarCtrl() const { return m_calendar; }
    int pageYear() const { return m_year; }
    int pageMonth() const { return m_month; }

signals:
    void SignalSelectDateChanged(QDate d);
    void SignalFlipingCalendar(int year, int month);

protected:
    // Lets style sheets paint the window background.
    void paintEvent(QPaintEvent* event) override;

private:
    void OnPrevMonth();
    void OnNextMonth();
    void OnPrevYear();
    void OnNextYear();
    void OnDateClicked();
    // Reads the shown page back from the labels.
    void ReadPage(int& year, int& month) const;
    // Shows the page in the labels and the control and announces it.
    void FlipTo(int year, int month);
    void FollowSelection();

    int m_year = 0;
    int m_month = 0;
    QLabel* m_monthLabel = nullptr;
    QLabel* m_yearLabel = nullptr;
    INFRA::CalendarCtrl* m_calendar = nullptr;
};
