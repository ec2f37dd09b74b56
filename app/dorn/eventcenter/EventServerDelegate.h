#pragma once

#include <SightInfra/VMSTableDelegate.h>

// Delegate of the event-server table: the online column draws a piece of the online sprite with
// the server's state text; every other column is the base's.
class EventServerDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    // onlineColumn: the server table's online-state column.
    EventServerDelegate(QTableView* table, QObject* parent, int onlineColumn);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The sprite row of an online flag: 0 online, 22 offline.
    static int SpriteTop(const QVariant& value);

private:
    int m_onlineColumn;
};
