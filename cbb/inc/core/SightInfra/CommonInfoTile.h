#pragma once

#include "SightInfra/ToolBoxNavigator2.h"

#include <QList>

class QFrame;
class QVBoxLayout;

namespace INFRA {

// The tile of a tool box section: its header button plus a quick menu of the section's targets
// (a main entry and sub-entries), popped up beside the tile from its context menu. The entries
// are menu buttons; their owner gives each a target (SetTabIndex / SetSubIndex) and connects its
// clicked(tab, sub). The sub-entry count is shown to the style sheet as the property "subnum".
class CommonInfoTile : public ToolBoxNavigator2
{
    Q_OBJECT
public:
    explicit CommonInfoTile(const QString& text = QString(), QWidget* parent = nullptr);
    ~CommonInfoTile() override;

    void SetIconSubnum(int count);
    int GetIconSubnum() const { return m_subnum; }

    MenuButton* addmainitem(const QString& text);
    MenuButton* addsubitem(const QString& text);

    // Main entry first when there is one, then the sub-entries in the order added.
    QList<MenuButton*> GetMenuItems() const;
    MenuButton* GetMainItem() const { return m_mainItem; }
    QFrame* GetMenu() const { return m_menu; }
    void ShowMenu();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    MenuButton* AddEntry(const QString& text, const char* objectName);

    int m_subnum = 0;
    QFrame* m_menu;
    QVBoxLayout* m_menuLayout;
    MenuButton* m_mainItem = nullptr;
    QList<MenuButton*> m_subItems;
};

} // namespace INFRA
