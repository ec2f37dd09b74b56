#pragma once

#include <SightInfra/VMSTableDelegate.h>

// Delegate of the channel table: column 6 is the record state.
class VMRChnDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    VMRChnDelegate(QTableView* table, QObject* owner);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
