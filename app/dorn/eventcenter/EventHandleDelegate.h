#pragma once

#include <SightInfra/VMSDelegate.h>

// Delegate of the handling log: one line per note (the first line and "..." for a note of
// several lines), elided to the cell.
class EventHandleDelegate : public VMSDelegate
{
    Q_OBJECT
public:
    EventHandleDelegate(QAbstractItemView* view, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The text a cell shows before eliding.
    static QString CellText(const QString& value);
};
