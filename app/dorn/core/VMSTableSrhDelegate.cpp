/*
 * Draws the "added" flag of a search result as picture and caption, and offers the row buttons of
 * the action column. paint handles the flag column itself and passes the others to the base table
 * delegate. SearchActions owns the single button list that GetIndexAction hands out.
 */
#include "core/VMSTableSrhDelegate.h"

#include "SightInfra/VMSUtility.h"

#include <QApplication>
#include <QPainter>

VMSTableSrhDelegate::VMSTableSrhDelegate(QTableView* view, QObject* parent)
    : VMSTableDelegate(view, parent)
{
    SetRowMoveCheck(true);
}

// Built on the first call and shared from then on, so the caller must not delete it. The entries
// have to stay in the order of enum Action.
QVector<ActionInfo>* VMSTableSrhDelegate::SearchActions()
{
    static QVector<ActionInfo> actions = {
        ActionInfo(20, QStringLiteral(":res/default/image/icons/dev/table/preview_normal.png"), tr("K0092_TipPreview"), -1, QString(), QString()),
        ActionInfo(20, QStringLiteral(":res/default/image/icons/dev/table/ip_normal.png"), tr("K0098_TipModifyIP"), -1, QString(), QString()),
        ActionInfo(20, QStringLiteral(":res/default/image/icons/dev/table/web_normal.png"), tr("K0099_TipWeb"), -1, QString(), QString()),
    };
    return &actions;
}

QVector<ActionInfo>* VMSTableSrhDelegate::GetIndexAction(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return index.column() == ActionColumn ? SearchActions() : nullptr;
}

void VMSTableSrhDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != AddedColumn) {
        VMSTableDelegate::paint(painter, option, index);
        return;
    }
    // Background and selection only; the flag itself is shown as picture and text.
    QStyleOptionViewItem opt(option);
    opt.index = index;
    opt.text.clear();
    opt.features &= ~QStyleOptionViewItem::HasDisplay;
    const QWidget* w = option.widget;
    (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);

    const bool added = index.data(Qt::DisplayRole).toBool();
    // The picture keeps a fixed width of 80 at the cell's left edge, and the caption is centred on
    // it rather than on the whole cell.
    const QRect target(option.rect.left(), option.rect.top() + option.rect.height() / 2 - 11, 80, 22);
    // The strip at 0 stands for added and the one at 22 for not added.
    const QPixmap piece = VMSUtility::clip(0, added ? 0 : 22, 70, 22,
                                           QStringLiteral(":res/%1/image/icons/dev/table/OnlineStatus.png")
                                               .arg(QStringLiteral("default")));
    // Without the sprite the caption alone still tells the two states apart.
    if (!piece.isNull())
        painter->drawPixmap(target, piece.scaled(target.size()));
    const QString text = added ? tr("K0458_Added") : tr("K0459_NotAdded");
    QApplication::style()->drawItemText(painter, target, Qt::AlignCenter, QApplication::palette(), true, text);
}
