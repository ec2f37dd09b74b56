#include <SightInfra/CalendarCtrl.h>

#include <QPainter>

namespace INFRA {

CalendarCtrl::CalendarCtrl(QWidget* parent)
    : QCalendarWidget(parent)
{
    setNavigationBarVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    setGridVisible(false);
}

// Each change repaints the cells; the day view is a child that a plain update() of the
// control would not always reach.
void CalendarCtrl::SetMaskYear(int year)
{
    m_maskYear = year;
    updateCells();
}

void CalendarCtrl::SetMaskMonth(int month)
{
    m_maskMonth = month;
    updateCells();
}

void CalendarCtrl::SetMask(int dayMask)
{
    m_mask = dayMask;
    updateCells();
}

void CalendarCtrl::EnableMask(bool enable)
{
    m_maskEnabled = enable;
    updateCells();
}

bool CalendarCtrl::IsMarked(const QDate& date) const
{
    if (!m_maskEnabled || !date.isValid() || m_maskYear < 0 || m_maskMonth < 0 || m_mask == -1)
        return false;
    if (date.year() != m_maskYear || date.month() != m_maskMonth)
        return false;
    const int bit = date.day() - 1;
    return bit >= 0 && bit < 32 && (static_cast<quint32>(m_mask) >> bit) & 1u;
}

void CalendarCtrl::paintCell(QPainter* painter, const QRect& rect, const QDate& date) const
{
    QCalendarWidget::paintCell(painter, rect, date);
    if (!IsMarked(date))
        return;
    // A short bar under the day number marks it.
    painter->save();
    const int w = qMax(4, rect.width() / 3);
    const QRect bar(rect.center().x() - w / 2, rect.bottom() - 3, w, 2);
    painter->fillRect(bar, m_markColor);
    painter->restore();
}

} // namespace INFRA
