/*
 * Hands the parent to the base menu and adds nothing else.
 */
#include "VideoPanelMenu.h"

VideoPanelMenu::VideoPanelMenu(QWidget* parent) : CellPanelMenu(parent)
{
}

VideoPanelMenu::~VideoPanelMenu() = default;
