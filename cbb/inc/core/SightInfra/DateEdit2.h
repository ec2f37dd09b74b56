#pragma once

#include <QDate>
#include <QWidget>

class QToolButton;
class QFrame;

namespace INFRA {

class CalendarCtrl;

// A date field that opens calendars (CalendarCtrl) to pick a day, a week, a month, a year or a
// range of days. Edit modes: 0 day, 1 week, 2 month, 3 year, 4 range. Every mode keeps the date
// picked: GetDate() returns it in modes 0-3 (the page sends it as the report's date); in range
// mode GetDate(first, last) gives the first and last day. Texts: day "yyyy-MM-dd", week
// "yyyy-MM-dd" of the picked day, month "yyyy-MM", year "yyyy", range "yyyy-MM-dd - yyyy-MM-dd".
// UI thread only.
class DateEdit2 : public QWidget
{
    Q_OBJECT
public:
    enum Mode { Day = 0, Week = 1, Month = 2, Year = 3, Range = 4 };

    explicit DateEdit2(QWidget* parent = nullptr);
    ~DateEdit2() override;

    // Values outside 0..4 change nothing.
    void SetEditMode(int mode);
    int GetEditMode() const { return m_mode; }
    QDate GetDate() const { return m_date; }
    // The range (first <= last once picked through the calendars; SetRange keeps what it is given).
    void GetDate(QDate& first, QDate& last) const;
    void SetDate(const QDate& date);
    void SetRange(const QDate& first, const QDate& last);
    // The text shown.
    QString text() const;

    // Opens the calendar popup (two calendars in range mode); CloseCalendar ends it.
    void ShowCalendar();
    void CloseCalendar();
    QFrame* Popup() const { return m_popup; }

signals:
    void dateChanged();

private:
    void Refresh();

    QToolButton* m_button = nullptr;
    QFrame* m_popup = nullptr;
    CalendarCtrl* m_first = nullptr;
    CalendarCtrl* m_last = nullptr;
    int m_mode = Day;
    QDate m_date;
    QDate m_rangeFirst, m_rangeLast;
};

} // namespace INFRA
