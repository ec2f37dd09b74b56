#include "CellPanelMenu.h"

CellPanelMenu::CellPanelMenu(QWidget* parent) : QMenu(parent) {}

CellPanelMenu::~CellPanelMenu()
{
    // The function may hold references into the panel: drop it before the menu goes.
    m_commandFunc = nullptr;
}
