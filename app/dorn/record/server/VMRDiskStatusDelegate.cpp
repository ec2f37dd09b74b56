/*
 * Draws two columns of the disk-status table as bars: the state from a number and the space from a
 * "used/total" text. The remaining columns, and a space text that does not split, go to the base
 * delegate.
 */
#include "VMRDiskStatusDelegate.h"

#include "VMRCellPainter.h"

VMRDiskStatusDelegate::VMRDiskStatusDelegate(QTableView* table, QObject* owner)
    : VMSTableDelegate(table, owner)
{
}

void VMRDiskStatusDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() == 3) {
        VMRCellPainter::PaintBackground(painter, option);
        VMRCellPainter::PaintDiskState(painter, option.rect, index.data(Qt::DisplayRole).toInt());
        return;
    }
    if (index.column() == 6) {
        VMRCellPainter::PaintBackground(painter, option);
        if (VMRCellPainter::PaintStatusSpaceBar(painter, option.rect, index.data(Qt::DisplayRole).toString()))
            return;
    }
    VMSTableDelegate::paint(painter, option, index);
}
