#include "SightInfra/DateEdit.h"

#include <QCalendarWidget>
#include <QTextCharFormat>

namespace INFRA {

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setDate(QDate::currentDate());
}

void DateEdit::SetValidator(MonthQuery query)
{
    m_query = std::move(query);
    if (QCalendarWidget* calendar = calendarWidget())
        connect(calendar, &QCalendarWidget::currentPageChanged, this, &DateEdit::OnCalendarPageChanged,
                Qt::UniqueConnection);
}

void DateEdit::OnCalendarPageChanged(int year, int month)
{
    // The marks of the month shown before go; the answer brings the new ones.
    m_year = year;
    m_month = month;
    m_mask = 0;
    ApplyMarks();
    if (m_query)
        m_query(year, month);
}

void DateEdit::SetValidateMask(uint32_t days)
{
    m_mask = days;
    ApplyMarks();
}

bool DateEdit::IsMarked(const QDate& day) const
{
    return day.year() == m_year && day.month() == m_month && day.day() >= 1 && day.day() <= 31
           && (m_mask & (uint32_t(1) << (day.day() - 1)));
}

void DateEdit::ApplyMarks()
{
    QCalendarWidget* calendar = calendarWidget();
    if (!calendar)
        return;
    calendar->setDateTextFormat(QDate(), QTextCharFormat());
    if (m_year <= 0 || m_month <= 0)
        return;
    QTextCharFormat marked;
    marked.setFontWeight(QFont::Bold);
    marked.setForeground(QColor(0x1A, 0xC4, 0xB6));
    marked.setFontUnderline(true);
    const QDate first(m_year, m_month, 1);
    for (int d = 1; d <= first.daysInMonth(); ++d)
        if (m_mask & (uint32_t(1) << (d - 1)))
            calendar->setDateTextFormat(QDate(m_year, m_month, d), marked);
}

} // namespace INFRA
