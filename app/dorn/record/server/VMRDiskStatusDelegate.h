#pragma once

#include <SightInfra/VMSTableDelegate.h>

// Delegate of the disk-status table: column 3 the state bar, column 6 the space bar.
class VMRDiskStatusDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    VMRDiskStatusDelegate(QTableView* table, QObject* owner);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
