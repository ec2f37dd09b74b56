#include "eventcenter/EventDeviceDelegate.h"

#include <SightCore/VMSDataTypes.h>
#include <SightInfra/VMSDataModel.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VMSUtility.h>

#include <QApplication>
#include <QPainter>

EventDeviceDelegate::EventDeviceDelegate(QTableView* table, QObject* parent, int onlineColumn)
    : VMSTableDelegate(table, parent, true), m_onlineColumn(onlineColumn)
{
}

int EventDeviceDelegate::SpriteTop(const QVariant& value)
{
    switch (value.toInt()) {
    case 1: return 0;
    case 0: return 22;
    case 2: return 44;
    default: return -1;
    }
}

QString EventDeviceDelegate::StateText(const QModelIndex& index) const
{
    const int top = SpriteTop(index.data());
    if (top < 0)
        return QString();
    if (top == 0)
        return tr("K0475_Online");
    // Only the paged table knows its rows' devices; the row is mapped to the source's row, so a
    // sorted or filtered table names the device the row shows.
    if (auto* paged = qobject_cast<const VMSPagedFilterModel*>(index.model())) {
        auto* source = qobject_cast<VMSDataModel*>(paged->sourceModel());
        auto* dev = source ? VMSDataCast<IVMSDataDEV>(source->GetRowData(paged->MapToSourceRow(index))) : nullptr;
        if (dev && dev->GetManaulDisc())
            return tr("K6557_Disconnect");
    }
    return tr("K0429_Offline");
}

void EventDeviceDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != m_onlineColumn) {
        VMSTableDelegate::paint(painter, option, index);
        return;
    }
    // The cell's background and selection only: the state is the sprite piece and its text.
    QStyleOptionViewItem plain = option;
    plain.text.clear();
    QStyledItemDelegate::paint(painter, plain, QModelIndex());
    const int top = SpriteTop(index.data());
    if (top < 0)
        return;
    const int width = option.rect.width();
    const QRect rect(option.rect.left(), option.rect.top() + option.rect.height() / 2 - 11, width, 22);
    painter->drawPixmap(rect.topLeft(),
                        VMSUtility::clip(0, top, width, 22, QStringLiteral(":res/default/image/icons/dev/table/OnlineStatus.png")));
    const QString text = option.fontMetrics.elidedText(StateText(index), Qt::ElideRight, width);
    QApplication::style()->drawItemText(painter, rect, Qt::AlignCenter, QApplication::palette(), true, text);
}
