#pragma once

#include <QDateEdit>

#include <cstdint>
#include <functional>

namespace INFRA {

// A date field with the toolkit's calendar pop-up and the "yyyy-MM-dd" form.
//
// With a validator the calendar marks days: whenever the calendar shows a month (and when the
// owner asks again, OnCalendarPageChanged) the validator is told that year and month, and the
// owner answers, at once or later, with SetValidateMask: bit d - 1 marks day d of that month.
class DateEdit : public QDateEdit
{
    Q_OBJECT
public:
    using MonthQuery = std::function<void(int year, int month)>;

    explicit DateEdit(QWidget* parent = nullptr);

    void SetValidator(MonthQuery query);
    // The marked days of the month the calendar shows (the last one asked).
    void SetValidateMask(uint32_t days);
    uint32_t ValidateMask() const { return m_mask; }
    bool IsMarked(const QDate& day) const;

public slots:
    // Asks the validator for the marks of that month.
    void OnCalendarPageChanged(int year, int month);

private:
    void ApplyMarks();

    MonthQuery m_query;
    uint32_t m_mask = 0;
    int m_year = 0, m_month = 0;
};

} // namespace INFRA
