/*
 * Lets a combo box choose from a tree of items instead of a flat list. AddItem() fills a standard
 * model shown through a tree view, with the caller's data under Qt::UserRole; a press in the tree
 * selects the item, stores its data for CurrentData() and emits ItemChosen. The size hints walk
 * the whole tree so that the field has room for nested texts.
 */
#include <SightInfra/TreeComboBox.h>

#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStandardItemModel>
#include <QTreeView>

TreeComboBox::TreeComboBox(QWidget* parent) : QComboBox(parent), m_model(new QStandardItemModel(this)), m_tree(new QTreeView(this))
{
    m_tree->header()->hide();
    setModel(m_model);
    setView(m_tree);
    connect(m_tree, &QTreeView::pressed, this, [this](const QModelIndex& index) {
        // The combo box selects by row below its root index, so the root moves to the item's
        // parent for the selection and then back, so that the popup shows the full tree again.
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
    // The size hints depend on the item texts, so the layout has to ask for them again.
    updateGeometry();
    return item;
}

void TreeComboBox::ClearItems()
{
    m_model->clear();
    m_current = QVariant();
    updateGeometry();
}

int TreeComboBox::WidestText() const
{
    const QFontMetrics fm = fontMetrics();
    int widest = 0;
    QList<QStandardItem*> items;
    for (int r = 0; r < m_model->rowCount(); ++r)
        items << m_model->item(r);
    // Walks the tree with a list used as a stack; the visiting order does not matter for a
    // maximum.
    while (!items.isEmpty()) {
        QStandardItem* item = items.takeLast();
        widest = qMax(widest, fm.horizontalAdvance(item->text()));
        for (int r = 0; r < item->rowCount(); ++r)
            items << item->child(r);
    }
    return widest;
}

int TreeComboBox::WidthFor(int textWidth) const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style adds its frame and arrow to the bare text width.
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(textWidth, fontMetrics().height()), this).width();
}

// The combo box measures the top level only, and only once, but the field shows a chosen child too.
QSize TreeComboBox::sizeHint() const
{
    QSize hint = QComboBox::sizeHint();
    hint.setWidth(qMax(hint.width(), WidthFor(WidestText())));
    return hint;
}

QSize TreeComboBox::minimumSizeHint() const
{
    QSize hint = QComboBox::minimumSizeHint();
    hint.setWidth(qMax(hint.width(), WidthFor(WidestText())));
    return hint;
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
