/*
 * Draws the disk table's space column as a bar. When the text does not split, the base delegate
 * draws the cell over the background already painted.
 */
#include "VMRDiskDelegate.h"

#include "VMRCellPainter.h"

VMRDiskDelegate::VMRDiskDelegate(QTableView* table, QObject* owner)
    : VMSTableDelegate(table, owner)
{
}

void VMRDiskDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() == 3) {
        VMRCellPainter::PaintBackground(painter, option);
        if (VMRCellPainter::PaintSpaceBar(painter, option.rect, index.data(Qt::DisplayRole).toString()))
            return;
    }
    VMSTableDelegate::paint(painter, option, index);
}
