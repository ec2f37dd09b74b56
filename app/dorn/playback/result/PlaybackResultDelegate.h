#pragma once

#include <SightInfra/VMSTableDelegate.h>

#include <QPointer>

class QTableView;

// Painter of the result table: the lock icon of column 2 (while the model shows the lock
// column) and the mark of the file that plays in column 1.
class PlaybackResultDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    PlaybackResultDelegate(QTableView* view, QObject* parent = nullptr);
    ~PlaybackResultDelegate() override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The 16 x 16 square centred in a cell (halves rounded toward zero).
    static QRect IconRect(const QRect& cell);

private:
    QPointer<QTableView> m_view;
};
