/*
 * Paints the result table and leaves columns other than 1 and 2 to the base table delegate. For
 * those two it reaches through the view's proxy to the result model, which knows whether the lock
 * column is on and which row plays.
 */
#include "PlaybackResultDelegate.h"

#include "PlaybackResultModel.h"

#include <SightInfra/VMSUtility.h>

#include <QAbstractProxyModel>
#include <QPainter>
#include <QPixmap>
#include <QTableView>

PlaybackResultDelegate::PlaybackResultDelegate(QTableView* view, QObject* parent) : VMSTableDelegate(view, parent), m_view(view)
{
    SetRowMoveCheck(true);
}

PlaybackResultDelegate::~PlaybackResultDelegate() = default;

QRect PlaybackResultDelegate::IconRect(const QRect& cell)
{
    // A 101 x 31 cell at 0,0 has its centre at 50,15, so the square starts at 42,7.
    return QRect(cell.x() + cell.width() / 2 - 8, cell.y() + cell.height() / 2 - 8, 16, 16);
}

void PlaybackResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int column = index.column();
    if (column != 1 && column != 2) {
        VMSTableDelegate::paint(painter, option, index);
        return;
    }
    auto* proxy = m_view ? qobject_cast<QAbstractProxyModel*>(m_view->model()) : nullptr;
    auto* source = proxy ? qobject_cast<PlaybackResultModel*>(proxy->sourceModel()) : nullptr;
    if (!source)
        return;
    if (column == 2) {
        if (!source->IsLockColumn()) {
            VMSTableDelegate::paint(painter, option, index);
            return;
        }
        const bool locked = index.data(Qt::UserRole).toBool();
        // The plain cell is painted first, so that the icon lies on top of its background.
        QStyledItemDelegate::paint(painter, option, index);
        const QPixmap icon = VMSUtility::getLockIcon(locked ? 0 : 4).pixmap(16, 16, QIcon::Normal, QIcon::Off);
        painter->drawPixmap(IconRect(option.rect), icon);
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
    // The playing row counts in the source model, so the index is mapped back before the
    // comparison; -1 means that no row plays.
    if (source->GetPlayingRow() >= 0 && proxy->mapToSource(index).row() == source->GetPlayingRow())
        painter->drawPixmap(IconRect(option.rect), QPixmap(QStringLiteral(":res/%1/image/playback/playback-triplay.png").arg(QStringLiteral("default"))));
}
