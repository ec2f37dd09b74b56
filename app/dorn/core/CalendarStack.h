#pragma once

#include <QDate>
#include <QWidget>

class QPushButton;
class QStackedWidget;
class CalendarWnd;
class JCalendarWnd;

// The day picker of the playback page: the Gregorian and the Jalaali calendar in one stacked
// widget, and a switch between them. The switch, and the Jalaali calendar as the first choice,
// exist only in builds whose customisation turns the Persian calendar on.
class CalendarStack : public QWidget
{
    Q_OBJECT
public:
    // customFile: the customisation file to read; empty = the program's own "custom.ini".
    explicit CalendarStack(QWidget* parent = nullptr, const QString& customFile = QString());

    // The day of whichever calendar is shown.
    QDate selectedDate() const;
    // Selects the day in both calendars.
    void setSelectedDate(const QDate& date);

    bool persianCalendarEnabled() const { return m_persian; }
    bool isJalaaliShown() const;
    // Shows one calendar, carrying the selected day over.
    void showJalaali(bool jalaali);

    QStackedWidget* stack() const { return m_stack; }
    CalendarWnd* calendarWnd() const { return m_calendarWnd; }
    JCalendarWnd* jcalendarWnd() const { return m_jcalendarWnd; }
    QPushButton* switchButton() const { return m_switch; }

private:
    bool m_persian = false;
    QPushButton* m_switch = nullptr;
    QStackedWidget* m_stack = nullptr;
    CalendarWnd* m_calendarWnd = nullptr;
    JCalendarWnd* m_jcalendarWnd = nullptr;
};
