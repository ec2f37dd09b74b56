#pragma once

// Right-click menu of a cell panel. Menu controllers fill its entries each time it is raised;
// it carries the panel's command function for them and signals the panel-wide entries.

#include "Cell.h"

#include <QMenu>

class CellPanelMenu : public QMenu
{
    Q_OBJECT
public:
    explicit CellPanelMenu(QWidget* parent = nullptr);
    ~CellPanelMenu() override;

    void SetCommandFunction(Cell::CommandFunc func) { m_commandFunc = std::move(func); }
    const Cell::CommandFunc& GetCommandFunction() const { return m_commandFunc; }

signals:
    void sigCloseAllWnd();
    void sigEnlargeWnd();
    void sigFullScreen();

private:
    Cell::CommandFunc m_commandFunc;
};
