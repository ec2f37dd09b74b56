#pragma once

#include <SightInfra/VMSTableDelegate.h>

// Delegate of the event-server pages' tables: the online column draws a piece of the online
// sprite with its state text. For the device table (wide) a device disconnected by hand reads
// "K6557_Disconnect" instead of offline.
class EventServerDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    // onlineColumn: 4 in the server table, 7 in the device table; deviceTable: the wide form.
    EventServerDelegate(QTableView* table, QObject* parent, int onlineColumn, bool deviceTable);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The sprite row (0, 22 or 44) and state text of an online value; row -1: nothing drawn.
    static int SpriteTop(const QVariant& value, bool deviceTable);
    QString StateText(const QModelIndex& index) const;

private:
    int m_onlineColumn;
    bool m_deviceTable;
};
