/*
 * Draws the list straight from the RecordFileNode behind each index instead of asking the model
 * for display data. The node's level separates headers from files, its listKind and playing flag
 * choose the icon, and the view's state flags choose the background. sizeHint uses the same
 * fields, so row heights match the text painted.
 */
#include "RecordFileDelegate.h"

#include "RecordFileModel.h"
#include "RecordFileNode.h"

#include <QIcon>
#include <QPainter>

RecordFileDelegate::RecordFileDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void RecordFileDelegate::SetColors(const QColor& txtBg, const QColor& norBg, const QColor& selBg, const QColor& hovBg)
{
    m_txtBg = txtBg;
    m_norBg = norBg;
    m_selBg = selBg;
    m_hovBg = hovBg;
}

void RecordFileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const RecordFileNode* node = RecordFileModel::NodeOf(index);
    if (!node)
        return;
    // The view shares this painter between rows, so pen and font changes must be undone by the
    // restore below.
    painter->save();
    // Rows are kept 2 px apart.
    QRect r = option.rect.adjusted(0, 0, 0, -2);
    if (node->level == 1) {
        painter->fillRect(r, m_txtBg);
        painter->setPen(QColor(QStringLiteral("#1d6dc3")));
        QFont font = option.font;
        font.setBold(true);
        painter->setFont(font);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, node->text);
    } else {
        // Widens the bar to the left of the item's own rectangle. With a left edge at 40, the bar
        // starts at 6, the icon at 14 and the text at 42.
        r.adjust(-34, 0, -6, 0);
        QColor bg = m_norBg;
        // Selection takes precedence over hover.
        if (option.state & QStyle::State_Selected)
            bg = m_selBg;
        else if (option.state & QStyle::State_MouseOver)
            bg = m_hovBg;
        painter->fillRect(r, bg);
        r.adjust(8, 0, -8, 0);
        const char* icon = node->listKind == 2 ? ":res/default/image/icons/icon_pic.png"
                           : node->playing      ? ":res/default/image/icons/icon_video_play.png"
                                                : ":res/default/image/icons/icon_video.png";
        QIcon(QLatin1String(icon))
            .paint(painter, QRect(r.left(), r.center().y() - 10, 20, 20), Qt::AlignCenter, QIcon::Normal, QIcon::Off);
        r.adjust(28, 0, -8, 0);
        painter->setFont(option.font);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, node->text);
    }
    painter->restore();
}

QSize RecordFileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Recording rows show start and end on two lines and need 42 px; headers and picture rows have
    // one line.
    if (const RecordFileNode* node = RecordFileModel::NodeOf(index))
        size.setHeight(node->level == 1 || node->listKind == 2 ? 32 : 42);
    return size;
}
