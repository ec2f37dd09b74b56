#pragma once

// The context menu of a panel of video cells: the panel-wide entries of every cell panel menu
// and "snapshot all", which the panel answers with a snapshot of each working cell.

#include "CellPanelMenu.h"

class VideoPanelMenu : public CellPanelMenu
{
    Q_OBJECT
public:
    explicit VideoPanelMenu(QWidget* parent = nullptr);
    ~VideoPanelMenu() override;

signals:
    void sigSnapshotAll();
};
