#include "JCalendarDelegate.h"

#include <QPainter>

void JCalendarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    painter->save();
    const QRect rect = option.rect.adjusted(1, 1, -1, -1);
    if (index.data(JCalendarSelectedRole).toBool())
        painter->fillRect(rect, QColor(QStringLiteral("#1d6dc3")));
    else
        painter->fillRect(rect, option.palette.base());
    const bool inMonth = index.data(JCalendarInMonthRole).toBool();
    painter->setPen(QColor(inMonth ? QStringLiteral("#ffffff") : QStringLiteral("#616161")));
    const int day = index.data(Qt::DisplayRole).toInt();
    if (day > 0)
        painter->drawText(rect, Qt::AlignCenter, QString::number(day));
    painter->restore();
}
