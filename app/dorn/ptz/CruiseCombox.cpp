/*
 * Edits a table cell through a combo box: the view asks for an editor, has it loaded from the
 * cell, and has the chosen text written back.
 */
#include "ptz/CruiseCombox.h"

#include <QComboBox>

CruiseCombox::CruiseCombox(QObject* parent) : QItemDelegate(parent) {}

QWidget* CruiseCombox::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* box = new QComboBox(parent);
    // The items are copied here, so a later SetItems affects the next editor and not an open one.
    box->addItems(m_items);
    return box;
}

void CruiseCombox::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = qobject_cast<QComboBox*>(editor);
    if (!box)
        return;
    // An unknown text gives -1, which leaves the box with no selection.
    box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void CruiseCombox::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* box = qobject_cast<QComboBox*>(editor);
    if (box && model)
        model->setData(index, box->currentText(), Qt::EditRole);
}

void CruiseCombox::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    if (editor)
        editor->setGeometry(option.rect);
}
