/*
 * Draws the channel table's record-state column as a bar from the number in the cell's display
 * role, and hands the remaining columns to the base delegate.
 */
#include "VMRChnDelegate.h"

#include "VMRCellPainter.h"

VMRChnDelegate::VMRChnDelegate(QTableView* table, QObject* owner)
    : VMSTableDelegate(table, owner)
{
}

void VMRChnDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() == 6) {
        VMRCellPainter::PaintBackground(painter, option);
        VMRCellPainter::PaintRecordState(painter, option.rect, index.data(Qt::DisplayRole).toInt());
        return;
    }
    VMSTableDelegate::paint(painter, option, index);
}
