#include <SightInfra/TreeComboBox.h>

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>

TreeComboBox::TreeComboBox(QWidget* parent) : QComboBox(parent), m_model(new QStandardItemModel(this)), m_tree(new QTreeView(this))
{
    m_tree->header()->hide();
    setModel(m_model);
    setView(m_tree);
    connect(m_tree, &QTreeView::pressed, this, [this](const QModelIndex& index) {
        setRootModelIndex(index.parent());
        setCurrentIndex(index.row());
        setRootModelIndex(QModelIndex());
        m_current = index.data(Qt::UserRole);
        hidePopup();
        emit ItemChosen(m_current);
    });
}

QStandardItem* TreeComboBox::AddItem(const QString& text, const QVariant& data, QStandardItem* parent)
{
    auto* item = new QStandardItem(text);
    item->setData(data, Qt::UserRole);
    if (parent)
        parent->appendRow(item);
    else
        m_model->appendRow(item);
    return item;
}

void TreeComboBox::ClearItems()
{
    m_model->clear();
    m_current = QVariant();
}

QVariant TreeComboBox::CurrentData() const
{
    return m_current;
}

void TreeComboBox::showPopup()
{
    m_tree->expandAll();
    QComboBox::showPopup();
}
