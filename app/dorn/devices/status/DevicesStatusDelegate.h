#pragma once

#include <SightInfra/VMSDelegate.h>

#include <QColor>

// Draws the status overview: selection and hover colours of the skin, a square and a text for
// the network state (column 4) and the recording state (column 5).
class DevicesStatusDelegate : public VMSDelegate
{
    Q_OBJECT
public:
    explicit DevicesStatusDelegate(QAbstractItemView* view);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Rows tall enough for the state squares and their texts beside them.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QColor m_select;
    QColor m_hover;
};
