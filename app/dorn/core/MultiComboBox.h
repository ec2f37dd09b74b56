#pragma once

#include <QComboBox>
#include <QList>
#include <QStandardItemModel>
#include <QStringList>
#include <QVariant>

class QLineEdit;
class QListView;

// Combo box whose list holds check boxes, so that several entries can be chosen at once. The
// read-only field shows the chosen entries joined by commas, or the select-all entry's text when
// every entry is chosen. Each entry carries a data value under role 257 (Qt::UserRole + 1).
class MultiComboBox : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int DataRole = Qt::UserRole + 1;

    // selectAll: row 0 is a "select all" entry (data -1) that checks and unchecks every entry.
    explicit MultiComboBox(QWidget* parent = nullptr, bool selectAll = false);

    void AddItem(const QString& text, const QVariant& data);
    QStringList GetCheckedItems() const;
    QList<QVariant> GetCheckedData() const;
    // Checks the entries named in texts; the others keep their state. The field is not updated.
    void SetCheckedItems(const QStringList& texts);

    bool HasSelectAll() const { return m_selectAll; }
    QStandardItemModel* ItemModel() { return &m_model; }
    QString ShownText() const;

    void showPopup() override;
    void hidePopup() override;

public slots:
    void SlotActivated(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int FirstEntryRow() const { return m_selectAll ? 1 : 0; }
    bool AnyEntryUnchecked() const;
    void UpdateText();

    QStandardItemModel m_model;
    QListView* m_list = nullptr;
    QLineEdit* m_edit = nullptr;
    bool m_selectAll = false;
    bool m_popupShown = false;
};
