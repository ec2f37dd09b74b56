#include <SightCore/VMSDataView.h>

#include <QJsonArray>

#include <algorithm>

QList<PanelGridRect> IVMSDataPanelLayout::GetLayout() const
{
    QList<PanelGridRect> cells;
    for (const QJsonValue& v : m_Cells.toArray()) {
        const QJsonArray a = v.toArray();
        if (a.size() != 4)
            continue;
        cells.append({a[0].toInt(), a[1].toInt(), qMax(1, a[2].toInt()), qMax(1, a[3].toInt())});
    }
    return cells;
}

void IVMSDataPanelLayout::SetLayout(const QList<PanelGridRect>& cells)
{
    QJsonArray a;
    for (const PanelGridRect& c : cells)
        a.append(QJsonArray{c.col, c.row, c.colspan, c.rowspan});
    m_Cells = a;
}

int IVMSDataPanelLayout::GetSplitCount() const
{
    const int n = m_Cells.toArray().size();
    return n > 0 ? n : qMax(0, m_Width) * qMax(0, m_Height);
}

QList<IVMSDataPanelGrid> IVMSDataPanelVIEW::Grids() const
{
    QList<IVMSDataPanelGrid> grids;
    for (const QJsonValue& v : m_GridsJson.toArray()) {
        IVMSDataPanelGrid g;
        g.FromJson(v.toObject());
        grids.append(g);
    }
    return grids;
}

void IVMSDataPanelVIEW::SetGrids(const QList<IVMSDataPanelGrid>& grids)
{
    QJsonArray a;
    for (const IVMSDataPanelGrid& g : grids)
        a.append(g.ToJson());
    m_GridsJson = a;
}

int IVMSDataPanelVIEW::GetGridsCount() const
{
    return m_GridsJson.toArray().size();
}

bool IVMSDataPanelVIEW::GetGridByIndex(int index, IVMSDataPanelGrid* out) const
{
    for (const IVMSDataPanelGrid& g : Grids()) {
        if (g.GetIndex() == index) {
            if (out)
                *out = g;
            return true;
        }
    }
    return false;
}

bool IVMSDataPanelVIEW::GetGridByListIndex(int i, IVMSDataPanelGrid* out) const
{
    const QList<IVMSDataPanelGrid> grids = Grids();
    if (i < 0 || i >= grids.size())
        return false;
    if (out)
        *out = grids[i];
    return true;
}

void IVMSDataPanelVIEW::AddGrid(const IVMSDataPanelGrid& grid)
{
    QList<IVMSDataPanelGrid> grids = Grids();
    auto it = std::find_if(grids.begin(), grids.end(), [&](const IVMSDataPanelGrid& g) { return g.GetIndex() == grid.GetIndex(); });
    if (it != grids.end())
        *it = grid;
    else
        grids.append(grid);
    SetGrids(grids);
}

bool IVMSDataPanelVIEW::RemoveGridByIndex(int index)
{
    QList<IVMSDataPanelGrid> grids = Grids();
    const int before = grids.size();
    grids.erase(std::remove_if(grids.begin(), grids.end(), [&](const IVMSDataPanelGrid& g) { return g.GetIndex() == index; }),
                grids.end());
    SetGrids(grids);
    return grids.size() != before;
}

int IVMSDataPanelVIEW::RemoveGridByChannel(int groupId, int chanIndex)
{
    QList<IVMSDataPanelGrid> grids = Grids();
    const int before = grids.size();
    grids.erase(std::remove_if(grids.begin(), grids.end(),
                               [&](const IVMSDataPanelGrid& g) { return g.GetGroupID() == groupId && g.GetChanIndex() == chanIndex; }),
                grids.end());
    SetGrids(grids);
    return before - grids.size();
}

int IVMSDataPanelVIEW::MaxGridIndex() const
{
    int m = -1;
    for (const IVMSDataPanelGrid& g : Grids())
        m = qMax(m, g.GetIndex());
    return m;
}

void IVMSDataPanelVIEW::CopyfromView(const IVMSDataPanelVIEW* view)
{
    if (!view)
        return;
    m_LayoutID = view->m_LayoutID;
    m_UserDefined = view->m_UserDefined;
    m_GridsJson = view->m_GridsJson;
}
