#pragma once

#include <QComboBox>

class QStandardItemModel;
class QStandardItem;
class QTreeView;

// A combo box whose popup is a tree: items may have children; choosing any item sets the
// current text. Data of the chosen item: CurrentData().
class TreeComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TreeComboBox(QWidget* parent = nullptr);
    // Adds an item under parent (null: top level); returns it for adding children.
    QStandardItem* AddItem(const QString& text, const QVariant& data = QVariant(), QStandardItem* parent = nullptr);
    void ClearItems();
    QVariant CurrentData() const;
    QTreeView* Tree() const { return m_tree; }
    void showPopup() override;

signals:
    void ItemChosen(const QVariant& data);

private:
    QStandardItemModel* m_model;
    QTreeView* m_tree;
    QVariant m_current;
};
