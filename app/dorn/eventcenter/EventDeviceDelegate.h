#pragma once

#include <SightInfra/VMSTableDelegate.h>

// Delegate of the event-server page's device table: the online column draws the piece of the
// online sprite for the device's state across the cell's width, with the state text elided to
// it. A device disconnected by hand reads "K6557_Disconnect" instead of offline. Every other
// column is the base's.
class EventDeviceDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    // onlineColumn: the device table's online-state column.
    EventDeviceDelegate(QTableView* table, QObject* parent, int onlineColumn);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The sprite row of an online value: 0 online (1), 22 offline (0), 44 the third state (2);
    // -1 for any other value, which draws nothing.
    static int SpriteTop(const QVariant& value);
    // The state text of the cell; empty when nothing is drawn.
    QString StateText(const QModelIndex& index) const;

private:
    int m_onlineColumn;
};
