#pragma once

#include <QCalendarWidget>
#include <QColor>

namespace INFRA {

// Month calendar of the toolkit. Besides choosing a day it can mark the days of one month
// (for example the days that hold recordings): SetMaskYear / SetMaskMonth name the month,
// SetMask gives the days as a bit mask (bit 0 = day 1, ... bit 30 = day 31), EnableMask
// switches the marks on or off. -1 for year, month or mask clears the marks.
// The control shows no navigation bar of its own; the windows around it bring theirs.
class CalendarCtrl : public QCalendarWidget
{
    Q_OBJECT
public:
    explicit CalendarCtrl(QWidget* parent = nullptr);

    void SetMaskYear(int year);
    void SetMaskMonth(int month);
    void SetMask(int dayMask);
    void EnableMask(bool enable);

    int GetMaskYear() const { return m_maskYear; }
    int GetMaskMonth() const { return m_maskMonth; }
    int GetMask() const { return m_mask; }
    bool IsMaskEnabled() const { return m_maskEnabled; }

    // True when the day carries a mark under the current mask settings.
    bool IsMarked(const QDate& date) const;

    void SetMarkColor(const QColor& c) { m_markColor = c; }
    QColor GetMarkColor() const { return m_markColor; }

protected:
    void paintCell(QPainter* painter, const QRect& rect, const QDate& date) const override;

private:
    int m_maskYear = -1;
    int m_maskMonth = -1;
    int m_mask = -1;
    bool m_maskEnabled = false;
    QColor m_markColor = QColor(QStringLiteral("#1d6dc3"));
};

} // namespace INFRA
