/*
 * Provides a tab widget whose bar narrows the padding of its tabs when they no longer fit, and can
 * hold the first tab in place without its buttons. Inserting, removing, resizing and showing all
 * lead to TabBar::Fit, which compares the width of the tabs with the room and switches the compact
 * style sheet on or off.
 */
#include "SightInfra/TabWidget.h"

#include <QAbstractButton>
#include <QResizeEvent>

namespace {

// Less room beside each text than the style sheet's usual padding.
const char kCompactSheet[] = "QTabBar::tab { padding-left: 6px; padding-right: 6px; }";

} // namespace

TabBar::TabBar(QWidget* parent)
    : QTabBar(parent)
{
    setElideMode(Qt::ElideNone);
    setUsesScrollButtons(true);
    connect(this, &QTabBar::tabMoved, this, &TabBar::OnTabMoved);
}

TabBar::~TabBar() = default;

void TabBar::SetFixMainTab(bool fix)
{
    const bool wasFixed = m_fixMain;
    m_fixMain = fix;
    // ApplyFix only hides buttons, so those of the first tab must be shown again here when the
    // fixing ends.
    if (wasFixed && !fix && count() > 0) {
        for (auto side : {QTabBar::LeftSide, QTabBar::RightSide}) {
            if (QWidget* button = tabButton(0, side))
                button->show();
        }
    }
    ApplyFix();
}

void TabBar::tabInserted(int index)
{
    QTabBar::tabInserted(index);
    ApplyFix();
    Fit();
}

void TabBar::tabRemoved(int index)
{
    QTabBar::tabRemoved(index);
    Fit();
}

void TabBar::resizeEvent(QResizeEvent* event)
{
    QTabBar::resizeEvent(event);
    Fit();
}

void TabBar::showEvent(QShowEvent* event)
{
    QTabBar::showEvent(event);
    Fit();
}

QSize TabBar::minimumTabSizeHint(int index) const
{
    // No tab gives up part of its text: a bar that is full scrolls.
    return tabSizeHint(index);
}

int TabBar::TabsWidth() const
{
    int width = 0;
    for (int i = 0; i < count(); ++i)
        width += tabSizeHint(i).width();
    return width;
}

int TabBar::Room() const
{
    // A tab widget gives its bar its width less the corner widgets shown.
    auto* tabs = qobject_cast<QTabWidget*>(parentWidget());
    if (!tabs)
        return width();
    // A tab widget 800 wide with one visible corner widget of 30 leaves 770.
    int room = tabs->width();
    for (Qt::Corner corner : {Qt::TopLeftCorner, Qt::TopRightCorner}) {
        if (QWidget* w = tabs->cornerWidget(corner); w && w->isVisible())
            room -= w->width();
    }
    return room;
}

void TabBar::Fit()
{
    // Changing the style sheet can lay the bar out again and so call Fit while it is still
    // running; m_fitting stops that.
    if (m_fitting || !isVisible())
        return;
    m_fitting = true;
    const int room = Room();
    if (!m_compact && count() > 0 && TabsWidth() > room) {
        const int natural = TabsWidth();
        m_compact = true;
        setStyleSheet(QLatin1String(kCompactSheet));
        // Remembers what compacting gained per tab, so the way back can be judged without trying
        // it. Five tabs shrinking from 900 to 780 save 24 each, and the usual padding returns only
        // when 780 + 5 * 24 = 900 fits, which keeps the bar from flipping between the two states.
        m_savedPerTab = qMax(0, (natural - TabsWidth()) / count());
    } else if (m_compact && TabsWidth() + m_savedPerTab * count() <= room) {
        m_compact = false;
        setStyleSheet(QString());
    }
    m_fitting = false;
}

void TabBar::ApplyFix()
{
    if (!m_fixMain || count() == 0)
        return;
    for (auto side : {QTabBar::LeftSide, QTabBar::RightSide}) {
        if (QWidget* button = tabButton(0, side)) {
            // Only real buttons are hidden; another kind of widget placed on the tab stays
            // visible.
            if (qobject_cast<QAbstractButton*>(button))
                button->hide();
        }
    }
}

void TabBar::OnTabMoved(int from, int to)
{
    // Moves that don't touch position 0 are allowed. moveTab below emits tabMoved again, and
    // m_restoring keeps that from being undone in turn.
    if (!m_fixMain || m_restoring || (from != 0 && to != 0))
        return;
    // The main tab stays first: undo the move.
    m_restoring = true;
    moveTab(to, from);
    m_restoring = false;
    ApplyFix();
}

TabWidget::TabWidget(QWidget* parent)
    : QTabWidget(parent)
    , m_bar(new TabBar(this))
{
    setTabBar(m_bar);
}

TabWidget::~TabWidget() = default;

int TabWidget::addCustomTab(QWidget* page, const QString& label, const QIcon& icon)
{
    if (!page)
        return -1;
    // A page that is already present keeps its label and icon, and its index is returned.
    const int existing = indexOf(page);
    if (existing >= 0)
        return existing;
    return addTab(page, icon, label);
}

void TabWidget::resizeEvent(QResizeEvent* event)
{
    QTabWidget::resizeEvent(event);
    // Room() depends on the width of this widget, which can change without the bar being resized.
    m_bar->Fit();
}

void TabWidget::RemoveTab(int index)
{
    if (index >= 0 && index < count())
        removeTab(index);
}

void TabWidget::RemoveTab(QWidget* page)
{
    // An unknown page gives index -1, which the range check of the other overload drops.
    RemoveTab(indexOf(page));
}

void TabWidget::RemoveAll()
{
    // removeTab does not delete the pages; they stay with their owner.
    while (count() > 0)
        removeTab(count() - 1);
}
