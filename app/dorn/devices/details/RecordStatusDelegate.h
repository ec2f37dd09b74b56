#pragma once

#include <SightInfra/VMSTableDelegate.h>

// Item delegate of the channel table: the online-state column shows a green (online) or grey
// square with the state's text; every other column is a plain table cell.
class RecordStatusDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    static constexpr int OnlineColumn = 3;

    RecordStatusDelegate(QTableView* table, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
