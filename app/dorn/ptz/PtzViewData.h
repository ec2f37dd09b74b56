#pragma once

// The live page's preview data as the PTZ panel reads it: the cell records of a view by cell
// index. The data model's own type serves when the build has it; until then a stand-in with the
// same calls keeps the panel and its tests building.

#if __has_include(<SightCore/VMSDataView.h>)
#include <SightCore/VMSDataView.h>
#else
#include <SightCore/IVMSData.h>
#include <SightInfra/VideoPanel.h>

#include <QList>

#define PtzStandInPRE_FIELDS(F) F(int, Screen, "screen")

class IVMSDataPRE : public IVMSData
{
    VMS_DATA_TYPE(IVMSDataPRE, IVMSData, VMSType::PreviewData, PtzStandInPRE_FIELDS)
public:
    int GetGridsCount() const { return m_grids.size(); }
    // The record of cell index `index`; false when the cell has none.
    bool GetGridByIndex(int index, IVMSDataPanelGrid* out) const
    {
        for (const IVMSDataPanelGrid& g : m_grids) {
            if (g.GetIndex() == index) {
                if (out)
                    *out = g;
                return true;
            }
        }
        return false;
    }
    // Adds a record, replacing one of the same cell index.
    void AddGrid(const IVMSDataPanelGrid& grid)
    {
        for (IVMSDataPanelGrid& g : m_grids) {
            if (g.GetIndex() == grid.GetIndex()) {
                g = grid;
                return;
            }
        }
        m_grids.append(grid);
    }
    int Copy(const IVMSData* src, int mode = 1) override
    {
        const int rc = IVMSData::Copy(src, mode);
        if (rc == 0)
            m_grids = static_cast<const IVMSDataPRE*>(src)->m_grids;
        return rc;
    }
    bool HasDataBeyondFields() const override { return true; }

private:
    QList<IVMSDataPanelGrid> m_grids;
};
#endif
