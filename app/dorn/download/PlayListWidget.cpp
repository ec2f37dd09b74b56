/*
 * Stores each recorded file as a list item whose fields sit in the delegate's data roles, so
 * painting and the getters read the same data. A click on the delete button travels from the
 * delegate through a slot to this list's own signal, and the row stays until a receiver removes
 * it.
 */
#include "PlayListWidget.h"

#include "KelPlayListItemDelegate.h"

using R = KelPlayListItemDelegate;

PlayListWidget::PlayListWidget(QWidget* parent)
    : QListWidget(parent), m_delegate(new KelPlayListItemDelegate(this))
{
    setItemDelegate(m_delegate);
    // The delegate needs hover states and moves to show and track the delete button.
    setMouseTracking(true);
    connect(m_delegate, &KelPlayListItemDelegate::deleteItem, this, &PlayListWidget::on_item_deleted);
}

void PlayListWidget::AddPlayItem(quint64 id, const QString& name, const QDateTime& start, const QDateTime& end, quint64 size)
{
    auto* item = new QListWidgetItem;
    item->setData(R::IdRole, QVariant::fromValue<qulonglong>(id));
    item->setData(R::NameRole, name);
    item->setData(R::StartRole, start);
    item->setData(R::EndRole, end);
    item->setData(R::SizeRole, QVariant::fromValue<qulonglong>(size));
    item->setData(R::FlagsRole, QVariant::fromValue<qulonglong>(0));
    item->setToolTip(name);
    addItem(item);
}

quint64 PlayListWidget::GetItemId(int row) const
{
    // QListWidget::item returns null for a row out of range, so 0 can mean a missing row as well
    // as an id of 0.
    const QListWidgetItem* i = item(row);
    return i ? i->data(R::IdRole).toULongLong() : 0;
}

QString PlayListWidget::GetItemName(int row) const
{
    const QListWidgetItem* i = item(row);
    return i ? i->data(R::NameRole).toString() : QString();
}

quint64 PlayListWidget::GetItemFlags(QListWidgetItem* item) const
{
    return item ? item->data(R::FlagsRole).toULongLong() : 0;
}

void PlayListWidget::SetItemFlag(int row, unsigned bit, bool on)
{
    QListWidgetItem* i = item(row);
    if (bit > 16 || !i)
        return;
    // Changes one bit and keeps the others: switching bit 2 on turns flags 1 into 5.
    quint64 flags = i->data(R::FlagsRole).toULongLong();
    if (on)
        flags |= quint64(1) << bit;
    else
        flags &= ~(quint64(1) << bit);
    i->setData(R::FlagsRole, QVariant::fromValue<qulonglong>(flags));
}

void PlayListWidget::SetColors(const QColor& normal, const QColor& selected, const QColor& hovered, const QColor& played,
                               const QColor& marker, const QColor& line)
{
    m_delegate->SetColors(normal, selected, hovered, played, marker, line);
    // Colours are not item data, so no model change asks for this repaint.
    viewport()->update();
}

void PlayListWidget::on_item_deleted(QModelIndex index)
{
    emit deleteItem(index);
}
