#pragma once

// Saved views (2562), a screen's preview data (2561) and custom layouts (2563), category 10.

#include <SightCore/IVMSData.h>
#include <SightCore/VMSDataPanelGrid.h>

#include <QJsonValue>
#include <QList>
#include <QRect>

// One cell of a custom layout in grid units: column, row and their spans.
struct PanelGridRect
{
    int col = 0, row = 0, colspan = 1, rowspan = 1;
    bool operator==(const PanelGridRect& o) const
    {
        return col == o.col && row == o.row && colspan == o.colspan && rowspan == o.rowspan;
    }
};

// Width: columns, height: rows (1 to 10). Cells: [[col, row, colspan, rowspan], ...]; an empty
// list means the uniform grid.
#define IVMSDataPanelLayout_FIELDS(F) \
    F(QString, Name, "name")          \
    F(int, Width, "width")            \
    F(int, Height, "height")          \
    F(QJsonValue, Cells, "cells")

class IVMSDataPanelLayout : public IVMSData
{
    VMS_DATA_TYPE(IVMSDataPanelLayout, IVMSData, VMSType::Layout, IVMSDataPanelLayout_FIELDS)
public:
    QList<PanelGridRect> GetLayout() const;
    void SetLayout(const QList<PanelGridRect>& cells);
    // Cells of the layout (the uniform grid's when no cell is stored).
    int GetSplitCount() const;
};

// A named set of cell records with its layout. Cell records are kept as their stored form
// (VMSDataPanelGrid.h), so a view never holds a device secret.
// LayoutID: a predefined layout id, or with UserDefined the id of a stored custom layout.
// CurPage counts from 1.
#define IVMSDataPanelVIEW_FIELDS(F)      \
    F(QString, Name, "name")             \
    F(unsigned, LayoutID, "layout")      \
    F(bool, UserDefined, "userdef")      \
    F(unsigned, UsrID, "usrid")          \
    F(int, CurPage, "page")              \
    F(QJsonValue, GridsJson, "grids")

class IVMSDataPanelVIEW : public IVMSData
{
    VMS_DATA_TYPE(IVMSDataPanelVIEW, IVMSData, VMSType::View, IVMSDataPanelVIEW_FIELDS)
public:
    bool IsUserDefinedLayout() const { return m_UserDefined; }
    void SetUserDefinedLayout(bool on) { m_UserDefined = on; }

    // Cell records in list order (the order they were added).
    QList<IVMSDataPanelGrid> Grids() const;
    void SetGrids(const QList<IVMSDataPanelGrid>& grids);
    int GetGridsCount() const;
    // The record of cell index `index`; false when the cell has none.
    bool GetGridByIndex(int index, IVMSDataPanelGrid* out) const;
    bool GetGridByListIndex(int i, IVMSDataPanelGrid* out) const;
    // Adds a record, replacing one of the same cell index.
    void AddGrid(const IVMSDataPanelGrid& grid);
    bool RemoveGridByIndex(int index);
    // Removes every record of that channel of that group; the number removed.
    int RemoveGridByChannel(int groupId, int chanIndex);
    // Highest cell index that holds a record, -1 for none.
    int MaxGridIndex() const;
    void ClearGrids() { SetGrids({}); }
    // Takes layout, flag and cells of another view (the screen opens a saved view).
    void CopyfromView(const IVMSDataPanelVIEW* view);
};

// Preview data of one preview screen. Collapsed states: 0 hidden, 1 normal, 2 expanded.
#define IVMSDataPRE_FIELDS(F)             \
    F(int, Screen, "screen")              \
    F(bool, FullScreen, "fullscreen")     \
    F(int, GroupCollapsed, "grpcollapse") \
    F(int, ViewCollapsed, "viewcollapse") \
    F(int, PtzCollapsed, "ptzcollapse")   \
    F(bool, ShowControl, "showctrl")

class IVMSDataPRE : public IVMSDataPanelVIEW
{
    VMS_DATA_TYPE(IVMSDataPRE, IVMSDataPanelVIEW, VMSType::PreviewData, IVMSDataPRE_FIELDS)
};
