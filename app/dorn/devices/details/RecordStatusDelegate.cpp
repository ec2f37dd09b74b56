#include "devices/details/RecordStatusDelegate.h"

#include <SightInfra/Customization.h>

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace {

constexpr int kMarkSize = 20;
constexpr int kTextIndent = 30;
constexpr int kOnline = 2;

} // namespace

RecordStatusDelegate::RecordStatusDelegate(QTableView* table, QObject* parent)
    : VMSTableDelegate(table, parent)
{
}

void RecordStatusDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != OnlineColumn) {
        VMSTableDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    QPalette::ColorRole role = QPalette::Text;
    QColor colour;
    drawTextColor(index, role, colour);
    if (colour.isValid())
        opt.palette.setColor(role, colour);

    // The state text is drawn below, not by the item background.
    opt.text.clear();
    QStyle* style = QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, nullptr);
    if (opt.state & QStyle::State_Selected) {
        opt.state &= ~QStyle::State_HasFocus;
        painter->fillRect(opt.rect, INFRA::Customization().GetUxColor(QStringLiteral("UX_CanvasBackgroundLight")));
    }

    const bool online = index.data(Qt::DisplayRole).toInt() == kOnline;
    const QString text = online ? tr("K0475_Online") : tr("K0429_Offline");
    painter->fillRect(QRect(opt.rect.topLeft(), QSize(kMarkSize, kMarkSize)), online ? Qt::green : Qt::gray);

    QRect textRect = opt.rect;
    textRect.setLeft(opt.rect.left() + kTextIndent);
    const QString elided = opt.fontMetrics.elidedText(text, Qt::ElideRight, opt.rect.width() - kTextIndent);
    style->drawItemText(painter, textRect, Qt::AlignLeft | Qt::AlignVCenter, QApplication::palette(), true, elided);
}
