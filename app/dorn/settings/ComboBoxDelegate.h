#pragma once

#include <QItemDelegate>

// Rows of a completer's popup at least 30 pixels high, so that mail addresses are easy to pick.
class ComboBoxDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    using QItemDelegate::QItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
