#include "SightInfra/TabWidget.h"

#include <QAbstractButton>

TabBar::TabBar(QWidget* parent)
    : QTabBar(parent)
{
    connect(this, &QTabBar::tabMoved, this, &TabBar::OnTabMoved);
}

TabBar::~TabBar() = default;

void TabBar::SetFixMainTab(bool fix)
{
    const bool wasFixed = m_fixMain;
    m_fixMain = fix;
    // Scrolling would push the main tab out of sight once the bar is full.
    setUsesScrollButtons(!fix);
    setElideMode(fix ? Qt::ElideRight : Qt::ElideNone);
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
}

QSize TabBar::minimumTabSizeHint(int index) const
{
    // The main tab keeps its whole text while the others can shrink.
    if (m_fixMain && index == 0)
        return tabSizeHint(0);
    return QTabBar::minimumTabSizeHint(index);
}

void TabBar::ApplyFix()
{
    if (!m_fixMain || count() == 0)
        return;
    for (auto side : {QTabBar::LeftSide, QTabBar::RightSide}) {
        if (QWidget* button = tabButton(0, side)) {
            if (qobject_cast<QAbstractButton*>(button))
                button->hide();
        }
    }
}

void TabBar::OnTabMoved(int from, int to)
{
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
    const int existing = indexOf(page);
    if (existing >= 0)
        return existing;
    return addTab(page, icon, label);
}

void TabWidget::RemoveTab(int index)
{
    if (index >= 0 && index < count())
        removeTab(index);
}

void TabWidget::RemoveTab(QWidget* page)
{
    RemoveTab(indexOf(page));
}

void TabWidget::RemoveAll()
{
    while (count() > 0)
        removeTab(count() - 1);
}
