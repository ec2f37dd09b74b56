#pragma once

#include <QIcon>
#include <QTabBar>
#include <QTabWidget>

// Tab bar of the main window. Every tab shows its whole text. Tabs that do not fit side by side
// first close up (less room around their texts); only when they still do not fit does the bar
// scroll. With a fixed main tab, the first tab has no close button and neither it nor any other
// tab can be moved in front of it.
class TabBar : public QTabBar
{
    Q_OBJECT
public:
    explicit TabBar(QWidget* parent = nullptr);
    ~TabBar() override;

    void SetFixMainTab(bool fix);
    bool IsFixMainTab() const { return m_fixMain; }
    // Whether the tabs are closed up to fit.
    bool IsCompact() const { return m_compact; }
    // Closes the tabs up when their natural widths do not fit the room the bar's tab widget
    // leaves it, and opens them again when they do.
    void Fit();

protected:
    void tabInserted(int index) override;
    void tabRemoved(int index) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    QSize minimumTabSizeHint(int index) const override;

private:
    void OnTabMoved(int from, int to);
    void ApplyFix();
    int TabsWidth() const;
    int Room() const;

    bool m_fixMain = false;
    bool m_restoring = false;
    bool m_compact = false;
    bool m_fitting = false;
    // What closing up saved per tab, to tell when the natural widths fit again.
    int m_savedPerTab = 0;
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

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TabBar* m_bar;
};
