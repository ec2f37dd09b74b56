#pragma once

#include <SightInfra/VMSTableDelegate.h>

// Delegate of the block table: column 3 is the use bar; a cell without a use text stays blank.
class VMRBlockDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    VMRBlockDelegate(QTableView* table, QObject* owner);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
