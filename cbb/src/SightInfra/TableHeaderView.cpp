/*
 * Extends a header with a check box in one section and with sections that refuse sorting, and
 * widens sections to fit their titles. Presses on the box and on sections that don't sort are kept
 * from QHeaderView, so they neither sort nor select. The free functions at the end ask the style
 * how much room a title gets, and work for a plain QHeaderView as well.
 */
#include "SightInfra/TableHeaderView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>

#include "CheckIndicator.h"

namespace INFRA {

TableHeaderView::TableHeaderView(int checkColumn, Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent), m_checkColumn(checkColumn)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TableHeaderView::SetCheckable(bool on)
{
    m_checkable = on;
    viewport()->update();
}

void TableHeaderView::setChecked(int state)
{
    // Changes the box without emitting checkStausChange, which is sent only for a click, so a
    // caller can mirror the row states here without a loop.
    if (state == m_state)
        return;
    m_state = state;
    viewport()->update();
}

void TableHeaderView::setSortableColumns(const QSet<int>& columns, int count, bool sortable)
{
    m_sortable.clear();
    for (int c = 0; c < count; ++c) {
        // The flag chooses whether the set names the sortable columns or the others: {1, 3} with a
        // count of 5 gives 1 and 3 when true, and 0, 2 and 4 when false.
        if (columns.contains(c) == sortable)
            m_sortable.insert(c);
    }
    m_restrict = true;
    setSortIndicatorShown(!m_sortable.isEmpty());
}

bool TableHeaderView::IsSortable(int column) const
{
    // Until setSortableColumns has been called, every column counts as sortable.
    return !m_restrict || m_sortable.contains(column);
}

QRect TableHeaderView::CheckRect(int logicalIndex) const
{
    const int size = 16;
    // The viewport position follows scrolling and moved sections, so the box is hit where it is
    // painted.
    const int x = sectionViewportPosition(logicalIndex);
    return QRect(x + 6, (height() - size) / 2, size, size);
}

void TableHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!m_checkable || logicalIndex != m_checkColumn) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // Section background over the whole rectangle, the section's label right of the box.
    const int size = 16;
    QStyleOptionHeader back;
    initStyleOption(&back);
    back.rect = rect;
    back.section = logicalIndex;
    painter->save();
    style()->drawControl(QStyle::CE_HeaderSection, &back, painter, this);
    painter->restore();
    painter->save();
    // The base class paints the label in a rectangle that starts 24 pixels further right, which
    // would leave the strip under the box unpainted without the background drawn before.
    QHeaderView::paintSection(painter, rect.adjusted(size + 8, 0, 0, 0), logicalIndex);
    painter->restore();
    // The offset of 6, the size of 16 and the vertical centring must match CheckRect, or clicks
    // would miss the visible box.
    DrawCheckIndicator(painter, QRect(rect.left() + 6, rect.top() + (rect.height() - size) / 2, size, size), m_state, palette());
}

void TableHeaderView::mousePressEvent(QMouseEvent* event)
{
    const int section = logicalIndexAt(event->pos());
    // Remembers that the press began on the box, because the release toggles only when both happen
    // there.
    m_pressOnBox = m_checkable && section == m_checkColumn && CheckRect(section).contains(event->pos());
    if (m_pressOnBox)
        return;
    if (section >= 0 && !IsSortable(section)) {
        // Neither sort nor select through a section that does not sort.
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void TableHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressOnBox) {
        m_pressOnBox = false;
        const int section = logicalIndexAt(event->pos());
        // Letting go outside the box cancels the click, as with a normal button.
        if (section == m_checkColumn && CheckRect(section).contains(event->pos())) {
            // A partly checked box becomes checked; only a fully checked one is cleared.
            m_state = m_state == Qt::Checked ? Qt::Unchecked : Qt::Checked;
            viewport()->update();
            emit checkStausChange(m_state == Qt::Checked);
        }
        return;
    }
    const int section = logicalIndexAt(event->pos());
    if (section >= 0 && !IsSortable(section))
        return;
    QHeaderView::mouseReleaseEvent(event);
}

int HeaderTitleRoom(const QHeaderView* header, int section, bool withArrow)
{
    QStyleOptionHeader option;
    option.initFrom(header);
    option.state |= QStyle::State_Horizontal;
    option.orientation = Qt::Horizontal;
    option.rect = QRect(0, 0, header->sectionSize(section), header->height());
    option.section = section;
    option.text = header->model() ? header->model()->headerData(section, Qt::Horizontal).toString() : QString();
    option.textAlignment = header->defaultAlignment();
    // Asking for the arrow makes the style take its space off the label, whichever way the column
    // is sorted at the moment.
    option.sortIndicator = withArrow ? QStyleOptionHeader::SortDown : QStyleOptionHeader::None;
    return header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header).width();
}

void WidenSectionsToTitles(QHeaderView* header)
{
    if (!header || header->orientation() != Qt::Horizontal || !header->model())
        return;
    auto* table = qobject_cast<TableHeaderView*>(header);
    for (int s = 0; s < header->count(); ++s) {
        // A stretched section gets its width from the layout, so resizing it by hand would have no
        // use.
        if (header->isSectionHidden(s) || header->sectionResizeMode(s) == QHeaderView::Stretch)
            continue;
        const QString text = header->model()->headerData(s, Qt::Horizontal).toString();
        if (text.isEmpty())
            continue;
        const bool sorts = header->isSortIndicatorShown() && (table ? table->IsSortable(s) : header->sectionsClickable());
        const int room = HeaderTitleRoom(header, s, sorts);
        const int need = header->fontMetrics().horizontalAdvance(text);
        // Sections only grow, by exactly the missing part: a title of 90 with room for 70 in a
        // section of 100 makes it 120.
        if (need > room)
            header->resizeSection(s, header->sectionSize(s) + need - room);
    }
}

} // namespace INFRA
