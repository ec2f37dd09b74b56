/*
 * A navigation tile with a popup quick menu of one main item and any number of sub items. Both
 * kinds are made by AddEntry, and a context menu event opens the popup beside the tile.
 */
#include "SightInfra/CommonInfoTile.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QStyle>
#include <QVBoxLayout>

namespace INFRA {

CommonInfoTile::CommonInfoTile(const QString& text, QWidget* parent)
    : ToolBoxNavigator2(text, parent)
    , m_menu(new QFrame(this, Qt::Popup))
    , m_menuLayout(new QVBoxLayout(m_menu))
{
    m_menu->setObjectName(QStringLiteral("CommonInfoTileMenu"));
    m_menuLayout->setContentsMargins(0, 0, 0, 0);
    m_menuLayout->setSpacing(0);
}

CommonInfoTile::~CommonInfoTile() = default;

void CommonInfoTile::SetIconSubnum(int count)
{
    // Negative counts become 0.
    m_subnum = qMax(0, count);
    setProperty("subnum", m_subnum);
    // A style sheet rule that selects on a dynamic property is not evaluated again by itself;
    // unpolish and polish force it.
    style()->unpolish(this);
    style()->polish(this);
}

MenuButton* CommonInfoTile::addmainitem(const QString& text)
{
    m_mainItem = AddEntry(text, "TileMainItem");
    return m_mainItem;
}

MenuButton* CommonInfoTile::addsubitem(const QString& text)
{
    MenuButton* entry = AddEntry(text, "TileSubItem");
    m_subItems.append(entry);
    return entry;
}

// The main item comes first, whatever the order in which the items were added.
QList<MenuButton*> CommonInfoTile::GetMenuItems() const
{
    QList<MenuButton*> items;
    if (m_mainItem)
        items.append(m_mainItem);
    items.append(m_subItems);
    return items;
}

MenuButton* CommonInfoTile::AddEntry(const QString& text, const char* objectName)
{
    auto* entry = new MenuButton(text, m_menu);
    entry->setObjectName(QLatin1String(objectName));
    entry->setCheckable(false);
    m_menuLayout->addWidget(entry);
    // The quick menu closes once a target is chosen.
    connect(entry, &QAbstractButton::clicked, m_menu, &QWidget::hide);
    return entry;
}

void CommonInfoTile::ShowMenu()
{
    if (GetMenuItems().isEmpty())
        return;
    m_menu->adjustSize();
    // The popup is a window of its own and needs global coordinates: its top left corner meets the
    // tile's top right one.
    m_menu->move(mapToGlobal(QPoint(width(), 0)));
    m_menu->show();
}

void CommonInfoTile::contextMenuEvent(QContextMenuEvent* event)
{
    ShowMenu();
    // Accepting the event keeps it from going on to the parent widget.
    event->accept();
}

} // namespace INFRA
