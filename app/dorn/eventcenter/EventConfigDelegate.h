#pragma once

#include <SightInfra/VMSTableDelegate.h>

// Delegate of the event configuration table: the enable column draws an on/off switch and a
// left click released inside the cell toggles it (in the model only). Other columns are the
// toolkit's.
class EventConfigDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    EventConfigDelegate(QTableView* table, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where the switch is drawn in a cell.
    static QRect SwitchRect(const QRect& cell);
    static QString SwitchPicture(bool on);
};
