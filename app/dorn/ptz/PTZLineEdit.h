#pragma once

// In-place editor of the preset names: a plain line edit while editing is on; an accepted edit
// is written into the model first and then reported with TextChanged.

#include <QColor>
#include <QItemDelegate>

class PTZLineEdit : public QItemDelegate
{
    Q_OBJECT
public:
    explicit PTZLineEdit(QObject* parent = nullptr);

    void SetEditable(bool on) { m_editable = on; }
    bool IsEditable() const { return m_editable; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    void TextChanged(int row, QString text);

private:
    bool m_editable = true;
    QColor m_selection;
};
