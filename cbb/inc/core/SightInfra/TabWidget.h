#pragma once

#include <QIcon>
#include <QTabBar>
#include <QTabWidget>

// Tab bar of the main window. With a fixed main tab, the first tab has no close button and
// neither it nor any other tab can be moved in front of it; the bar never scrolls it out of
// sight: tabs that do not fit side by side give up room (their texts elided), the main tab last.
class TabBar : public QTabBar
{
    Q_OBJECT
public:
    explicit TabBar(QWidget* parent = nullptr);
    ~TabBar() override;

    void SetFixMainTab(bool fix);
    bool IsFixMainTab() const { return m_fixMain; }

protected:
    void tabInserted(int index) override;
    QSize minimumTabSizeHint(int index) const override;

private:
    void OnTabMoved(int from, int to);
    void ApplyFix();

    bool m_fixMain = false;
    bool m_restoring = false;
};

// Tab widget of the main window's pages. Removing a tab never deletes its page: pages are
// created once and live as long as their owner.
class TabWidget : public QTabWidget
{
    Q_OBJECT
public:
    explicit TabWidget(QWidget* parent = nullptr);
    ~TabWidget() override;

    TabBar* GetTabBar() const { return m_bar; }

    // Adds page as a tab (or returns its index when it is there already).
    int addCustomTab(QWidget* page, const QString& label, const QIcon& icon = QIcon());
    void RemoveTab(int index);
    void RemoveTab(QWidget* page);
    // Removes every tab, a fixed main tab included.
    void RemoveAll();

private:
    TabBar* m_bar;
};
