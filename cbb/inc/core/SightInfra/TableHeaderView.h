#pragma once

#include <QHeaderView>
#include <QSet>

namespace INFRA {

// Horizontal table header with a check box in one column (the "check all" box) and a chosen
// set of sortable columns: a click on another section does not sort.
class TableHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    TableHeaderView(int checkColumn, Qt::Orientation orientation, QWidget* parent = nullptr);

    void SetCheckable(bool on);
    bool IsCheckable() const { return m_checkable; }
    // state: Qt::Unchecked (0), Qt::PartiallyChecked (1) or Qt::Checked (2); no signal.
    void setChecked(int state);
    int checkState() const { return m_state; }
    void setSortableColumns(const QSet<int>& columns, int count, bool sortable);
    bool IsSortable(int column) const;
    QRect CheckRect(int logicalIndex) const;

signals:
    // The user toggled the header box; checked is its new state.
    void checkStausChange(bool checked);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_checkColumn;
    bool m_checkable = true;
    int m_state = Qt::Unchecked;
    QSet<int> m_sortable;
    bool m_restrict = false;
    bool m_pressOnBox = false;
};

// The width a horizontal header's style leaves for a section's title, beside the sort arrow
// when withArrow.
int HeaderTitleRoom(const QHeaderView* header, int section, bool withArrow);

// Widens each shown section of a horizontal header that is narrower than its title needs in the
// header's style, with the sort arrow's room where the section sorts. No section is narrowed,
// and stretched sections are left to their view.
void WidenSectionsToTitles(QHeaderView* header);

} // namespace INFRA
