/*
 * Draws the enable column of the event configuration table as a switch picture and flips the flag
 * on a click, leaving other columns to the base delegate. Both painting and clicking go through
 * the model's EnableRole, so the picture shows what the model holds. Each paint and each click
 * also emits SignalItemCheckStateChange.
 */
#include "eventcenter/EventConfigDelegate.h"

#include "eventcenter/EventConfigModel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QTableView>

EventConfigDelegate::EventConfigDelegate(QTableView* table, QObject* parent) : VMSTableDelegate(table, parent, true)
{
}

// Affects drawing only, since clicks are tested against the whole cell. A cell at (100, 40) puts
// the 42 by 22 switch at (100, 46).
QRect EventConfigDelegate::SwitchRect(const QRect& cell)
{
    return QRect(cell.left(), cell.top() + 6, 42, 22);
}

QString EventConfigDelegate::SwitchPicture(bool on)
{
    return on ? QStringLiteral(":res/default/image/common/switch_open_normal.png")
              : QStringLiteral(":res/default/image/common/switch_close_normal.png");
}

void EventConfigDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != EventConfigModel::ColEnable) {
        VMSTableDelegate::paint(painter, option, index);
        return;
    }
    // The cell's background, without the boolean's text.
    QStyleOptionViewItem plain = option;
    plain.text.clear();
    // The invalid index keeps the base class from filling the option from the model again, which
    // would bring back the text just cleared.
    QStyledItemDelegate::paint(painter, plain, QModelIndex());
    const QString path = SwitchPicture(index.data(EventConfigModel::EnableRole).toBool());
    QPixmap pixmap;
    // The cache may drop pictures at any time, so a miss is normal and simply loads the file
    // again.
    if (!QPixmapCache::find(path, &pixmap)) {
        pixmap.load(path);
        QPixmapCache::insert(path, pixmap);
    }
    painter->drawPixmap(SwitchRect(option.rect), pixmap);
    // The page's header box follows the rows from here.
    emit const_cast<EventConfigDelegate*>(this)->SignalItemCheckStateChange(m_table, index);
}

bool EventConfigDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    if (index.column() != EventConfigModel::ColEnable)
        return VMSTableDelegate::editorEvent(event, model, option, index);
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && option.rect.contains(mouse->pos())) {
            const bool on = index.data(EventConfigModel::EnableRole).toBool();
            model->setData(index, !on, EventConfigModel::EnableRole);
            emit SignalItemCheckStateChange(m_table, index);
        }
    }
    // False leaves the event unconsumed, so the view goes on with its own handling.
    return false;
}
