#include "eventcenter/EventServerDelegate.h"

#include <SightCore/VMSDataTypes.h>
#include <SightInfra/VMSDataModel.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VMSUtility.h>

#include <QApplication>
#include <QPainter>
#include <QTableView>

EventServerDelegate::EventServerDelegate(QTableView* table, QObject* parent, int onlineColumn, bool deviceTable)
    : VMSTableDelegate(table, parent, true), m_onlineColumn(onlineColumn), m_deviceTable(deviceTable)
{
}

int EventServerDelegate::SpriteTop(const QVariant& value, bool deviceTable)
{
    if (!deviceTable)
        return value.toBool() ? 0 : 22;
    switch (value.toInt()) {
    case 1: return 0;
    case 2: return 44;
    case 0: return 22;
    default: return -1;
    }
}

QString EventServerDelegate::StateText(const QModelIndex& index) const
{
    const QVariant value = index.data();
    if (SpriteTop(value, m_deviceTable) == 0)
        return tr("K0475_Online");
    if (m_deviceTable) {
        // Only the paged table knows its rows' devices.
        if (auto* paged = qobject_cast<const VMSPagedFilterModel*>(index.model())) {
            auto* source = qobject_cast<VMSDataModel*>(paged->sourceModel());
            auto* dev = source ? VMSDataCast<IVMSDataDEV>(source->GetRowData(paged->MapToSourceRow(index))) : nullptr;
            if (dev && dev->GetManaulDisc())
                return tr("K6557_Disconnect");
        }
    }
    return tr("K0429_Offline");
}

void EventServerDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != m_onlineColumn) {
        VMSTableDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem plain = option;
    plain.text.clear();
    QStyledItemDelegate::paint(painter, plain, QModelIndex());
    const int top = SpriteTop(index.data(), m_deviceTable);
    if (top < 0)
        return;
    const int width = m_deviceTable ? option.rect.width() : 70;
    const QRect rect(option.rect.left(), option.rect.top() + option.rect.height() / 2 - 11, width, 22);
    const QPixmap piece = VMSUtility::clip(0, top, m_deviceTable ? width : 70, 22,
                                           QStringLiteral(":res/default/image/icons/dev/table/OnlineStatus.png"));
    painter->drawPixmap(rect.topLeft(), piece);
    QString text = StateText(index);
    if (m_deviceTable)
        text = option.fontMetrics.elidedText(text, Qt::ElideRight, option.rect.width());
    QApplication::style()->drawItemText(painter, rect, Qt::AlignCenter, QApplication::palette(), true, text);
}
