/*
 * Decides which rows of a tree show buttons, passes mouse releases to the button handling and
 * supplies a line edit for renaming. The editor's text leaves through SignalEditing and
 * SignalEdited, while setModelData stays empty so that closing the editor does not change the
 * model.
 */
#include "core/VMSViewTreeDelegate.h"

#include <QLineEdit>
#include <QMouseEvent>

VMSViewTreeDelegate::VMSViewTreeDelegate(QObject* parent)
    : VMSDelegate(nullptr, parent, true)
{
}

QVector<ActionInfo>* VMSViewTreeDelegate::GetIndexAction(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Without hover, or with the buttons switched off, there is no list at all; a hovered child
    // row gets an empty list instead.
    if (!m_buttonsShown || !(option.state & QStyle::State_MouseOver))
        return nullptr;
    static QVector<ActionInfo> actions = {
        ActionInfo(20, QStringLiteral(":res/default/image/preview/delete.png"), QString(), -1, QString(), QString()),
        ActionInfo(20, QStringLiteral(":res/default/image/preview/edit.png"), QString(), -1, QString(), QString()),
        ActionInfo(20, QStringLiteral(":res/default/image/preview/saveview_normal.png"), QString(), -1, QString(), QString()),
    };
    static QVector<ActionInfo> none;
    // Saved views hang directly under the tree's invisible root; their channels get no buttons.
    return index.parent().isValid() ? &none : &actions;
}

QWidget* VMSViewTreeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    auto* edit = new QLineEdit(parent);
    edit->setFixedWidth(option.rect.width() / 3);
    edit->move(option.rect.left(), 5);
    edit->setGeometry(option.rect.left(), 5, option.rect.width() / 2, edit->height());
    // Connected before the view calls setEditorData, so filling the editor with the item's text
    // also emits SignalEditing, not just typing.
    connect(edit, &QLineEdit::textChanged, this, &VMSViewTreeDelegate::SignalEditing);
    connect(edit, &QLineEdit::editingFinished, this, &VMSViewTreeDelegate::SignalEdited);
    return edit;
}

void VMSViewTreeDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // Leaves a new editor blank unless SetEditWithText(true) was called before.
    if (!m_fillEditor)
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(index.data(Qt::DisplayRole).toString());
}

void VMSViewTreeDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const
{
    // The owner renames through SignalEditing / SignalEdited.
}

bool VMSViewTreeDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // A release of whichever mouse button is offered to the actions and then reported as
        // handled, so the Qt base class does not see it.
        TriggerAction(static_cast<QMouseEvent*>(event)->pos(), option, index);
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
