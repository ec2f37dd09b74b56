#pragma once

#include <QList>
#include <QPixmap>
#include <QWidget>

#include "SightInfra/CommonInfoTile.h"

class QVBoxLayout;

namespace INFRA {

class MenuButton;

// One section of a tool box: a header tile and, below it, the buttons of its entries. Clicking
// the header folds the entries in and out (unless header clicks are disabled); every button
// announces its place as clicked(tab, sub), with sub -1 for the header. Entries added with a
// client, and a client bound to the header, are announced by SignalClientBound.
class ToolBoxWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ToolBoxWidget(int tab, const QString& title, QWidget* parent = nullptr);
    ~ToolBoxWidget() override;

    int GetTabIndex() const { return m_tab; }
    // Adds an entry; its sub index.
    int addItem(const QString& text, const QPixmap& icon = QPixmap());
    // Adds an entry that stands for client; its sub index.
    int addItem(QWidget* client, const QString& text);
    // Puts client into the section's body, filling it (a tree under the header); shown and
    // hidden with the body.
    void AddClient(QWidget* client);
    int count() const { return m_items.size(); }
    // The header tile (bind a whole-section client with BindClient).
    CommonInfoTile* GetHeader() const { return m_header; }
    MenuButton* GetItem(int sub) const;

    void SetEnableClick(bool enable) { m_enableClick = enable; }
    void ShowNoIcon();
    void SetCollapse(bool collapse);
    bool IsCollapsed() const { return m_collapsed; }
    void SetHeaderAlign(Qt::Alignment align);

signals:
    void clicked(int tab, int sub);
    void nosubHeaderClicked(int tab);
    void SignalCollapsing(int tab, bool collapse);
    // sub -1: the client of the header.
    void SignalClientBound(int tab, int sub, QWidget* client);

private:
    void OnHeaderClicked();

    int m_tab;
    CommonInfoTile* m_header;
    QWidget* m_body;
    QVBoxLayout* m_bodyLayout;
    QList<MenuButton*> m_items;
    bool m_enableClick = true;
    bool m_collapsed = false;
};

// Vertical list of tool box sections.
class ToolBox : public QWidget
{
    Q_OBJECT
public:
    explicit ToolBox(QWidget* parent = nullptr);
    ~ToolBox() override;

    // Appends a section (icon: resource path or empty); its tab index is its position.
    ToolBoxWidget* AddTab(const QString& icon, const QString& title);
    ToolBoxWidget* GetTab(int tab) const;
    int count() const { return m_tabs.size(); }
    void SetCollapse(int tab, bool collapse);
    // Alignment of the sections in the box and of the header texts.
    void SetTabAlign(Qt::Alignment align);
    void SetHeaderAlign(Qt::Alignment align);

signals:
    void clicked(int tab, int sub);
    void nosubHeaderClicked(int tab);
    void SignalCollapsing(int tab, bool collapse);
    void SignalClientBound(int tab, int sub, QWidget* client);

private:
    QVBoxLayout* m_layout;
    QList<ToolBoxWidget*> m_tabs;
    Qt::Alignment m_headerAlign = Qt::AlignLeft | Qt::AlignVCenter;
};

} // namespace INFRA
