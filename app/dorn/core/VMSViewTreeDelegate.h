#pragma once

#include "SightInfra/VMSDelegate.h"

// Delegate of the saved-views tree: a hovered saved view (top-level row) shows delete, rename
// and save buttons; the inline rename editor reports the typed name through signals and
// writes nothing into the model itself.
class VMSViewTreeDelegate : public VMSDelegate
{
    Q_OBJECT
public:
    enum Action { ActDelete = 0, ActEdit, ActSave };

    explicit VMSViewTreeDelegate(QObject* parent = nullptr);

    void SetActionButtonsVisible(bool visible) { m_buttonsShown = visible; }
    // When set, a new rename editor starts with the item's text.
    void SetEditWithText(bool fill) { m_fillEditor = fill; }
    bool IsEditWithText() const { return m_fillEditor; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    QVector<ActionInfo>* GetIndexAction(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    void SignalEditing(QString s);
    void SignalEdited();

private:
    bool m_fillEditor = false;
    bool m_buttonsShown = true;
};
