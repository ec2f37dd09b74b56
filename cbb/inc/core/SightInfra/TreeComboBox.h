#pragma once

#include <QComboBox>

class QStandardItemModel;
class QStandardItem;
class QTreeView;

// A combo box whose popup is a tree: items may have children; choosing any item sets the
// current text. Data of the chosen item: CurrentData(). Its size hint holds the text of any
// item, of whatever level, whole.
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
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void ItemChosen(const QVariant& data);

private:
    // The width that shows a text of textWidth whole in the field.
    int WidthFor(int textWidth) const;
    int WidestText() const;

    QStandardItemModel* m_model;
    QTreeView* m_tree;
    QVariant m_current;
};
