/*
 * Shows a combo box of checkable rows, where picking a row flips its check mark. The check states
 * in m_model are the record of the choice: SlotActivated flips them, the getters read them, and
 * UpdateText derives the field's text from them. With a select-all entry, row 0 is kept in step
 * with the rows below it. An event filter on the field and the overridden hidePopup decide when
 * the list opens and closes.
 */
#include "core/MultiComboBox.h"

#include <QCursor>
#include <QEvent>
#include <QLineEdit>
#include <QListView>
#include <QStyledItemDelegate>

namespace {

// Check states change only through SlotActivated; a delegate that toggled the box itself would
// flip the entry twice for one click.
class ListDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override
    {
        return false;
    }
};

} // namespace

MultiComboBox::MultiComboBox(QWidget* parent, bool selectAll)
    : QComboBox(parent), m_selectAll(selectAll)
{
    setModel(&m_model);
    m_list = new QListView(this);
    setView(m_list);
    m_list->setItemDelegate(new ListDelegate(m_list));
    m_list->installEventFilter(this);
    m_edit = new QLineEdit(this);
    m_edit->setReadOnly(true);
    setLineEdit(m_edit);
    m_edit->installEventFilter(this);
    setStyleSheet(QStringLiteral("QComboBox { padding: 1px; }"));
    // activated fires on a pick of the row that is already current too; currentIndexChanged would
    // miss a second click on the same row.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &MultiComboBox::SlotActivated);
}

// The select-all row is created together with the first entry, so an empty box has no rows at all.
// Later entries follow its state: if it is unchecked when the third entry arrives, that entry
// starts unchecked. Without select-all, entries start checked.
void MultiComboBox::AddItem(const QString& text, const QVariant& data)
{
    Qt::CheckState state = Qt::Checked;
    if (m_selectAll) {
        if (m_model.rowCount() == 0) {
            auto* all = new QStandardItem(tr("K6198_SelectAll"));
            all->setCheckable(true);
            all->setCheckState(Qt::Checked);
            all->setData(-1, DataRole);
            m_model.appendRow(all);
        } else {
            state = m_model.item(0)->checkState() == Qt::Checked ? Qt::Checked : Qt::Unchecked;
        }
    }
    auto* item = new QStandardItem(text);
    item->setCheckable(true);
    item->setCheckState(state);
    item->setData(data, DataRole);
    m_model.appendRow(item);
}

QStringList MultiComboBox::GetCheckedItems() const
{
    QStringList texts;
    for (int r = FirstEntryRow(); r < m_model.rowCount(); ++r) {
        if (m_model.item(r)->checkState() == Qt::Checked)
            texts << m_model.item(r)->text();
    }
    return texts;
}

QList<QVariant> MultiComboBox::GetCheckedData() const
{
    QList<QVariant> data;
    for (int r = FirstEntryRow(); r < m_model.rowCount(); ++r) {
        if (m_model.item(r)->checkState() == Qt::Checked)
            data << m_model.item(r)->data(DataRole);
    }
    return data;
}

void MultiComboBox::SetCheckedItems(const QStringList& texts)
{
    // QComboBox rewrites the field when the data of its current row changes; keep it as it was.
    const QString shown = m_edit->text();
    for (int r = FirstEntryRow(); r < m_model.rowCount(); ++r) {
        if (texts.contains(m_model.item(r)->text(), Qt::CaseSensitive))
            m_model.item(r)->setCheckState(Qt::Checked);
    }
    // Row 0 may need checking here but not unchecking, because this method unchecks no entry.
    if (m_selectAll && m_model.rowCount() > 0 && !AnyEntryUnchecked())
        m_model.item(0)->setCheckState(Qt::Checked);
    m_edit->setText(shown);
}

// Also false when there are no entries, which is why SetCheckedItems and UpdateText test the row
// count before they touch row 0.
bool MultiComboBox::AnyEntryUnchecked() const
{
    for (int r = FirstEntryRow(); r < m_model.rowCount(); ++r) {
        if (m_model.item(r)->checkState() == Qt::Unchecked)
            return true;
    }
    return false;
}

QString MultiComboBox::ShownText() const
{
    return m_edit->text();
}

// With select-all and three checked entries, picking row 2 unchecks it and then row 0. Picking row
// 2 again leaves no unchecked entry, so row 0 is checked. Picking row 0 flips it and copies its
// new state to rows 1 to 3.
void MultiComboBox::SlotActivated(int index)
{
    auto flip = [](QStandardItem* item) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    };
    if (m_selectAll && index == 0 && m_model.rowCount() > 0) {
        QStandardItem* all = m_model.item(0);
        flip(all);
        for (int r = 1; r < m_model.rowCount(); ++r)
            m_model.item(r)->setCheckState(all->checkState());
    } else if (index >= FirstEntryRow() && index < m_model.rowCount()) {
        flip(m_model.item(index));
        if (m_selectAll)
            m_model.item(0)->setCheckState(AnyEntryUnchecked() ? Qt::Unchecked : Qt::Checked);
    }
    UpdateText();
}

void MultiComboBox::UpdateText()
{
    QStringList texts;
    for (int r = FirstEntryRow(); r < m_model.rowCount(); ++r) {
        if (m_model.item(r)->checkState() != Qt::Unchecked)
            texts << m_model.item(r)->text();
    }
    if (m_selectAll && m_model.rowCount() > 0 && !AnyEntryUnchecked())
        m_edit->setText(m_model.item(0)->text());
    else
        m_edit->setText(texts.join(QLatin1Char(',')));
}

void MultiComboBox::showPopup()
{
    QComboBox::showPopup();
    m_popupShown = true;
}

void MultiComboBox::hidePopup()
{
    // The list hangs below the box: a click on one of its rows must leave it open.
    const QPoint pos = mapFromGlobal(QCursor::pos());
    // In the box's own coordinates the list starts at y = height(). For a box 24 high and a list
    // 100 by 80, a cursor at (50, 60) lies inside and the list stays open.
    const QRect listArea(0, height(), m_list->width(), m_list->height());
    if (!listArea.contains(pos)) {
        QComboBox::hidePopup();
        m_popupShown = false;
    }
}

bool MultiComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::MouseButtonRelease) {
        // The qualified calls bypass this class's overrides: hidePopup would first test the cursor
        // position, and showPopup would set m_popupShown, which the toggle below would then turn
        // back.
        if (m_popupShown)
            QComboBox::hidePopup();
        else
            QComboBox::showPopup();
        m_popupShown = !m_popupShown;
        return true;
    }
    return QObject::eventFilter(watched, event);
}
