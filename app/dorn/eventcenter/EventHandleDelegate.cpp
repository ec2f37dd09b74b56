/*
 * Paints a note cell in layers: the style draws the item without its text, a selected cell is
 * filled with its own colour, and the text goes on top. The text is therefore shortened and drawn
 * here and not by the style.
 */
#include "eventcenter/EventHandleDelegate.h"

#include <SightInfra/Customization.h>

#include <QApplication>
#include <QPainter>

namespace {
QColor SelectedColour()
{
    // Looked up at the first selected cell and kept for the life of the process.
    static const QColor colour = INFRA::Customization().GetUxColor(QStringLiteral("UX_CanvasBackgroundLight"));
    return colour;
}
} // namespace

EventHandleDelegate::EventHandleDelegate(QAbstractItemView* view, QObject* parent) : VMSDelegate(view, parent, true)
{
}

QString EventHandleDelegate::CellText(const QString& value)
{
    // "Door checked\nCalled guard" becomes "Door checked..."; a text without a line break is
    // returned whole.
    const int lineBreak = value.indexOf(QLatin1Char('\n'));
    return lineBreak < 0 ? value : value.left(lineBreak) + QStringLiteral("...");
}

void EventHandleDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QPalette palette = opt.palette;
    QPalette::ColorRole role = QPalette::Text;
    QColor colour;
    drawTextColor(index, role, colour);
    if (colour.isValid())
        palette.setColor(role, colour);
    QString text = CellText(index.data(Qt::DisplayRole).toString());
    const QFontMetrics metrics(painter->font());
    if (metrics.horizontalAdvance(text) > opt.rect.width())
        text = metrics.elidedText(text, Qt::ElideRight, opt.rect.width());
    opt.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    // The fill covers what the style drew, so it has to come before the text.
    if (opt.state & QStyle::State_Selected)
        painter->fillRect(opt.rect, SelectedColour());
    QApplication::style()->drawItemText(painter, opt.rect, Qt::AlignLeft | Qt::AlignVCenter, palette, true, text);
}
