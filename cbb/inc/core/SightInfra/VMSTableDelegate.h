#pragma once

#include "SightInfra/VMSDelegate.h"

class QTableView;

// Table form of the action delegate: rows are drawn as table cells (grid line under each
// cell) and column 0 shows the row check box of the toolkit table models (role 1256).
class VMSTableDelegate : public VMSDelegate
{
    Q_OBJECT
public:
    static constexpr int CheckRole = 1256;

    VMSTableDelegate(QTableView* table, QObject* parent, bool flag = true);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where the check box of a checkable cell is drawn.
    static QRect CheckRect(const QStyleOptionViewItem& option);

protected:
    // The check column draws its own box: Qt's check indicator is left out there.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

    QTableView* m_table = nullptr;
};
