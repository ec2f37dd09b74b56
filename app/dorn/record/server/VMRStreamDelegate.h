#pragma once

#include <SightInfra/VMSTableDelegate.h>

// Delegate of the stream table: column 8 is the record state.
class VMRStreamDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    VMRStreamDelegate(QTableView* table, QObject* owner);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
