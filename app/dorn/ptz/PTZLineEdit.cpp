/*
 * Paints a table cell as plain text over an optional selection colour and edits it in a line edit.
 * On commit the text goes into the model and is then announced with its row number.
 */
#include "ptz/PTZLineEdit.h"

#include <SightInfra/Customization.h>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>

PTZLineEdit::PTZLineEdit(QObject* parent) : QItemDelegate(parent)
{
    m_selection = INFRA::Customization().GetUxColor(QStringLiteral("UX_CanvasBackgroundLight"), Qt::black);
}

void PTZLineEdit::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // An unselected cell gets no fill, so what the view painted below it stays visible.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, m_selection);
    QApplication::style()->drawItemText(painter, option.rect, int(option.displayAlignment), option.palette, true,
                                        index.data(Qt::DisplayRole).toString(), QPalette::Text);
}

QWidget* PTZLineEdit::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    // A null editor tells the view not to open one, which is how editing is switched off.
    return m_editable ? new QLineEdit(parent) : nullptr;
}

void PTZLineEdit::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(index.data(Qt::DisplayRole).toString());
}

void PTZLineEdit::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit)
        return;
    // DisplayRole is one of the two roles PTZDataModel::setData takes. The signal is not const,
    // hence the cast in this const method.
    model->setData(index, edit->text(), Qt::DisplayRole);
    emit const_cast<PTZLineEdit*>(this)->TextChanged(index.row(), edit->text());
}

void PTZLineEdit::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    if (editor)
        editor->setGeometry(option.rect);
}
