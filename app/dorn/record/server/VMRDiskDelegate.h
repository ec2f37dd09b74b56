#pragma once

#include <SightInfra/VMSTableDelegate.h>

// Delegate of the disk table: column 3 is the space bar.
class VMRDiskDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    VMRDiskDelegate(QTableView* table, QObject* owner);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
