#pragma once

// In-place combo-box editor of a table cell: the editor offers the items; the chosen text is
// written back into the cell's edit role.

#include <QItemDelegate>
#include <QStringList>

class CruiseCombox : public QItemDelegate
{
    Q_OBJECT
public:
    explicit CruiseCombox(QObject* parent = nullptr);

    void SetItems(const QStringList& items) { m_items = items; }
    QStringList GetItems() const { return m_items; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Selects the item whose text is the cell's value exactly (case counts); none when absent.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QStringList m_items;
};
