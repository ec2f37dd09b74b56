#pragma once

#include <QStyledItemDelegate>
#include <QTableWidget>

// The integrity dialog's tables: a press below the last row (or beside the columns) is taken
// and ignored, so it does not clear the selection.
class TamperTableWidget : public QTableWidget
{
    Q_OBJECT
public:
    using QTableWidget::QTableWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// Paints cells without the focus frame.
class NoFocusRectDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
