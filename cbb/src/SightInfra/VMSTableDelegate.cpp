#include "SightInfra/VMSTableDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QTableView>

VMSTableDelegate::VMSTableDelegate(QTableView* table, QObject* parent, bool flag)
    : VMSDelegate(table, parent, flag), m_table(table)
{
    SetDrawAsTable(true);
}

QRect VMSTableDelegate::CheckRect(const QStyleOptionViewItem& option)
{
    const int size = 16;
    return QRect(option.rect.left() + 6, option.rect.top() + (option.rect.height() - size) / 2, size, size);
}

void VMSTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant check = index.data(CheckRole);
    if (index.column() == 0 && check.isValid()) {
        // Row check box first, the cell's own content to its right.
        QStyleOptionButton box;
        box.rect = CheckRect(option);
        box.state = QStyle::State_Enabled;
        const int state = check.toInt();
        box.state |= state == Qt::Checked ? QStyle::State_On
                     : state == Qt::PartiallyChecked ? QStyle::State_NoChange : QStyle::State_Off;
        QStyleOptionViewItem rest(option);
        rest.rect.setLeft(box.rect.right() + 4);
        QStyleOptionViewItem back(option);
        back.text.clear();
        back.icon = QIcon();
        const QWidget* w = option.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &back, painter, w);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, w);
        VMSDelegate::paint(painter, rest, index);
    } else {
        VMSDelegate::paint(painter, option, index);
    }
    // Thin line under each cell: the table look of the toolkit.
    painter->save();
    painter->setPen(option.palette.color(QPalette::Midlight));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

void VMSTableDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    VMSDelegate::initStyleOption(option, index);
    if (index.column() == 0 && index.data(CheckRole).isValid())
        option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
}

bool VMSTableDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease && index.column() == 0 && model) {
        const QVariant check = index.data(CheckRole);
        auto* me = static_cast<QMouseEvent*>(event);
        if (check.isValid() && me->button() == Qt::LeftButton && CheckRect(option).contains(me->pos())) {
            const int next = check.toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
            model->setData(index, next, CheckRole);
            emit SignalItemCheckStateChange(m_table, index);
            return true;
        }
    }
    return VMSDelegate::editorEvent(event, model, option, index);
}
