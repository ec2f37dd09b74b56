/*
 * Draws the online column as a 70 by 22 sprite piece with the state text centred on it, and hands
 * the other columns to the base delegate. paint takes both the sprite row and the wording from
 * SpriteTop, so picture and text cannot disagree.
 */
#include "eventcenter/EventServerDelegate.h"

#include <SightInfra/VMSUtility.h>

#include <QApplication>
#include <QPainter>

EventServerDelegate::EventServerDelegate(QTableView* table, QObject* parent, int onlineColumn)
    : VMSTableDelegate(table, parent, true), m_onlineColumn(onlineColumn)
{
}

int EventServerDelegate::SpriteTop(const QVariant& value)
{
    // An invalid QVariant converts to false, so a cell without data is drawn as offline.
    return value.toBool() ? 0 : 22;
}

void EventServerDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != m_onlineColumn) {
        VMSTableDelegate::paint(painter, option, index);
        return;
    }
    // The cell's background and selection only: the state is the sprite piece and its text.
    QStyleOptionViewItem plain = option;
    plain.text.clear();
    QStyledItemDelegate::paint(painter, plain, QModelIndex());
    const bool online = SpriteTop(index.data()) == 0;
    // Centres the 22-pixel piece in the row: a row with top 100 and height 40 gives 100 + 20 - 11
    // = 109.
    const QRect rect(option.rect.left(), option.rect.top() + option.rect.height() / 2 - 11, 70, 22);
    painter->drawPixmap(rect.topLeft(), VMSUtility::clip(0, SpriteTop(index.data()), 70, 22,
                                                         QStringLiteral(":res/default/image/icons/dev/table/OnlineStatus.png")));
    QApplication::style()->drawItemText(painter, rect, Qt::AlignCenter, QApplication::palette(), true,
                                        online ? tr("K0475_Online") : tr("K0429_Offline"));
}
