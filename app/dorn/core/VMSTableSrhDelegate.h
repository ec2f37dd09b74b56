#pragma once

#include "SightInfra/VMSTableDelegate.h"

// Delegate of the device manager's LAN-search table: the row buttons in column 9 (preview,
// network parameters, web login) and the "added" state in column 8.
class VMSTableSrhDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    enum Column { AddedColumn = 8, ActionColumn = 9 };
    enum Action { ActPreview = 0, ActModifyIp, ActWeb };

    VMSTableSrhDelegate(QTableView* view, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QVector<ActionInfo>* GetIndexAction(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The button list of the search table; the page installs the same list as its repository.
    static QVector<ActionInfo>* SearchActions();
};
