/*
 * Defines two separate classes of the same name: the one in INFRA only presets row selection
 * without editing, while the global one puts a check box into its horizontal header.
 */
#include "SightInfra/TableWidget.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QSignalBlocker>

namespace INFRA {

TableWidget::TableWidget(QWidget* parent) : QTableWidget(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
}

} // namespace INFRA

TableWidget::TableWidget(QWidget* parent) : QTableWidget(parent)
{
    m_header = new QCheckBox(horizontalHeader());
    m_header->setObjectName(QStringLiteral("headerCheck"));
    // clicked comes only from the user, never from setChecked. The signal carries -1 for checked
    // and 0 for unchecked.
    connect(m_header, &QCheckBox::clicked, this, [this](bool on) { emit rowSelectionChanged(on ? -1 : 0); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { Place(); });
    Place();
}

void TableWidget::setHeaderChecked(bool checked)
{
    // Silences the other signals of the box, such as toggled, while code sets it.
    const QSignalBlocker block(m_header);
    m_header->setChecked(checked);
}

bool TableWidget::isHeaderChecked() const
{
    return m_header->isChecked();
}

void TableWidget::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    Place();
}

void TableWidget::Place()
{
    const QSize hint = m_header->sizeHint();
    // Centres the box vertically: a header of 30 and a box of 18 give y = 6. A box taller than the
    // header starts at 0.
    m_header->setGeometry(4, qMax(0, (horizontalHeader()->height() - hint.height()) / 2), hint.width(), hint.height());
}
