#pragma once

#include <QStyledItemDelegate>

// Data roles of a cell of the Jalaali month grid.
enum JCalendarRole {
    JCalendarYearRole = Qt::UserRole + 1,     // 257: Jalaali year of the cell
    JCalendarMonthRole = Qt::UserRole + 2,    // 258: its month
    JCalendarDayRole = Qt::UserRole + 3,      // 259: its day
    JCalendarSelectedRole = Qt::UserRole + 4, // 260: the selected day
    JCalendarInMonthRole = Qt::UserRole + 5,  // 261: belongs to the shown month
};

// Paints one day of the Jalaali grid: a filled square (blue when selected) with the day number,
// white for the shown month and grey for the neighbouring months.
class JCalendarDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
