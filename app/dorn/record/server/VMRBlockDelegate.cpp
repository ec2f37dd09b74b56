#include "VMRBlockDelegate.h"

#include "VMRCellPainter.h"

VMRBlockDelegate::VMRBlockDelegate(QTableView* table, QObject* owner)
    : VMSTableDelegate(table, owner)
{
}

void VMRBlockDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() == 3) {
        VMRCellPainter::PaintBackground(painter, option);
        VMRCellPainter::PaintBlockUse(painter, option.rect, index.data(Qt::DisplayRole).toString());
        return;
    }
    VMSTableDelegate::paint(painter, option, index);
}
