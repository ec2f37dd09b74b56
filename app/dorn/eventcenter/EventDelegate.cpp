#include "eventcenter/EventDelegate.h"

#include "eventcenter/EventCodes.h"
#include "eventcenter/EventModel.h"

#include <QApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QTableView>

namespace {

QPixmap CachedPixmap(const QString& path)
{
    QPixmap pixmap;
    if (!QPixmapCache::find(path, &pixmap)) {
        pixmap.load(path);
        QPixmapCache::insert(path, pixmap);
    }
    return pixmap;
}

} // namespace

EventDelegate::EventDelegate(QTableView* view, QObject* parent) : VMSTableDelegate(view, parent, true)
{
}

QString EventDelegate::SpritePath()
{
    return QStringLiteral(":res/default/image/icons/dev/table/OnlineStatus.png");
}

void EventDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() == EventModel::ColIcon) {
        QStyledItemDelegate::paint(painter, option, index);
        const QRect rect(option.rect.left(), option.rect.top() + 4, 20, option.rect.height() - 8);
        const QString path = EventCodeIcon(index.data(EventModel::CodeRole).toUInt(),
                                           int(index.data(EventModel::StateRole).toUInt()));
        const QPixmap icon = path.isEmpty() ? QPixmap() : CachedPixmap(path);
        if (!icon.isNull())
            painter->drawPixmap(rect, icon.scaled(rect.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        emit const_cast<EventDelegate*>(this)->SignalItemCheckStateChange(m_view.data(), index);
        return;
    }
    if (index.column() == EventModel::ColHandled) {
        QStyleOptionViewItem plain(option);
        plain.text.clear();
        QStyledItemDelegate::paint(painter, plain, QModelIndex());
        const bool handled = index.data(Qt::DisplayRole).toInt() != 0;
        const QPixmap sprite = CachedPixmap(SpritePath());
        const QRect target(option.rect.left(), option.rect.top() + option.rect.height() / 2 - 11, 80, 22);
        if (!sprite.isNull())
            painter->drawPixmap(target, sprite.copy(0, handled ? 0 : 22, 70, 22).scaled(80, 22));
        QApplication::style()->drawItemText(painter, target, Qt::AlignCenter, QApplication::palette(), true,
                                            handled ? tr("K5025_Handled") : tr("K5025_UnHandled"));
        return;
    }
    VMSTableDelegate::paint(painter, option, index);
}
