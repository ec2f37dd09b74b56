/*
 * Draws the stream table's record-state column as a bar from the number VMRStreamModel puts there,
 * and hands the remaining columns to the base delegate.
 */
#include "VMRStreamDelegate.h"

#include "VMRCellPainter.h"

VMRStreamDelegate::VMRStreamDelegate(QTableView* table, QObject* owner)
    : VMSTableDelegate(table, owner)
{
}

void VMRStreamDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() == 8) {
        VMRCellPainter::PaintBackground(painter, option);
        VMRCellPainter::PaintRecordState(painter, option.rect, index.data(Qt::DisplayRole).toInt());
        return;
    }
    VMSTableDelegate::paint(painter, option, index);
}
