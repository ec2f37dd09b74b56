#pragma once

#include "SightInfra/VMSDelegate.h"

// Delegate of the channel-group trees: a hovered group (top-level row) shows the delete and
// edit buttons at its right end.
class VMSGroupTreeDelegate : public VMSDelegate
{
    Q_OBJECT
public:
    enum Action { ActDelete = 0, ActEdit };

    explicit VMSGroupTreeDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QVector<ActionInfo>* GetIndexAction(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void drawFocus(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect) const override;
};
