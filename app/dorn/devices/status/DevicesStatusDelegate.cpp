#include "devices/status/DevicesStatusDelegate.h"

#include <SightInfra/Customization.h>

#include <QCoreApplication>
#include <QPainter>

namespace {
constexpr int kRole = 257;
}

DevicesStatusDelegate::DevicesStatusDelegate(QAbstractItemView* view)
    : VMSDelegate(view, nullptr, true)
{
    INFRA::Customization custom;
    m_select = custom.GetUxColor(QStringLiteral("UX_TreeSelect"));
    m_hover = custom.GetUxColor(QStringLiteral("UX_TreeHover"));
    SetDrawAsTable(true);
}

void DevicesStatusDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int column = index.column();
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    if (selected)
        painter->fillRect(option.rect, m_select);
    else if (hovered)
        painter->fillRect(option.rect, m_hover);
    if (column != 4 && column != 5) {
        VMSDelegate::paint(painter, option, index);
        return;
    }
    const int r = index.data(kRole).toInt();
    if (column == 5 && r < 0) {
        VMSDelegate::paint(painter, option, index);
        return;
    }
    const bool good = column == 4 ? r == 2 : r == 1;
    painter->save();
    painter->fillRect(QRect(option.rect.left(), option.rect.top() + 8, 20, 20), good ? QColor(Qt::green) : QColor(Qt::gray));
    QRect text = option.rect.adjusted(30, 10, 0, 0);
    const char* key = column == 4 ? (good ? "K0475_Online" : "K0429_Offline") : (good ? "YES" : "NO");
    const QString shown = QCoreApplication::translate("DevicesStatusDlg", key);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(text, Qt::AlignLeft | Qt::AlignTop, option.fontMetrics.elidedText(shown, Qt::ElideRight, text.width()));
    painter->restore();
}

QSize DevicesStatusDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = VMSDelegate::sizeHint(option, index);
    size.setHeight(qMax(size.height(), 36));
    return size;
}
