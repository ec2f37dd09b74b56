/*
 * Adds hover buttons to the top-level rows of a tree; the base delegate does the painting and asks
 * GetIndexAction which buttons a row has.
 */
#include "core/VMSGroupTreeDelegate.h"

#include <QPainter>

VMSGroupTreeDelegate::VMSGroupTreeDelegate(QObject* parent)
    : VMSDelegate(nullptr, parent, true)
{
    SetActionAlign(Qt::AlignRight);
}

void VMSGroupTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    VMSDelegate::paint(painter, option, index);
}

QVector<ActionInfo>* VMSGroupTreeDelegate::GetIndexAction(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A row with a valid parent is a child of a group and gets no buttons.
    if (!(option.state & QStyle::State_MouseOver) || index.parent().isValid())
        return nullptr;
    // The order must match the Action enum: index 0 is ActDelete, index 1 ActEdit. The list is
    // shared by all rows and stays owned here, so callers must not delete it.
    static QVector<ActionInfo> actions = {
        ActionInfo(20, QStringLiteral(":res/default/image/group/del.png"), QString(), -1, QString(), QString()),
        ActionInfo(20, QStringLiteral(":res/default/image/group/edit.png"), QString(), -1, QString(), QString()),
    };
    return &actions;
}

void VMSGroupTreeDelegate::drawFocus(QPainter* painter, const QStyleOptionViewItem&, const QRect& rect) const
{
    painter->fillRect(rect, Qt::red);
}
