#pragma once

#include <QDateTime>
#include <QListWidget>

class KelPlayListItemDelegate;

// List of recorded files of a player: one row per file (id, name, span, size, played flags),
// painted by KelPlayListItemDelegate. A click on a row's delete button is reported by
// deleteItem; the list removes nothing by itself.
class PlayListWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit PlayListWidget(QWidget* parent = nullptr);

    void AddPlayItem(quint64 id, const QString& name, const QDateTime& start, const QDateTime& end, quint64 size);
    quint64 GetItemId(int row) const;
    QString GetItemName(int row) const;
    quint64 GetItemFlags(QListWidgetItem* item) const;
    // Bits 0..16; others and missing rows are ignored.
    void SetItemFlag(int row, unsigned bit, bool on);
    void SetColors(const QColor& normal, const QColor& selected, const QColor& hovered, const QColor& played,
                   const QColor& marker, const QColor& line);
    KelPlayListItemDelegate* Delegate() const { return m_delegate; }

signals:
    void deleteItem(QModelIndex index);

public slots:
    void on_item_deleted(QModelIndex index);

private:
    KelPlayListItemDelegate* m_delegate;
};
