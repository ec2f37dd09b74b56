/*
 * Shows saved views as a two-level tree and turns its rows into drag messages. InitData and
 * AddView hand a view to CreateViewNode, which fetches the group of each cell from the server and
 * builds the child rows, and the finished node goes into the model under a hidden, empty root. The
 * way back runs through RecordAt: it reads the record pointer out of a row, and the drag, type and
 * text queries work from a row's index alone. The view records themselves identify rows for
 * removal and replacement, so callers keep no indexes.
 */
#include "preview/DornViewTreeView.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataHIR.h>
#include <SightCore/VMSDataView.h>
#include <SightCore/VMSDebug.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <SightInfra/VMSTreeModel.h>

#include <QHeaderView>

namespace {
// Null when there is no application object yet; CreateViewNode passes the handle on as it is.
DORN_HANDLE Server()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}
} // namespace

DornViewTreeView::DornViewTreeView(QWidget* parent) : DragableTreeView(parent), m_model(new VMSTreeModel(this))
{
    setMaximumWidth(270);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setMidLineWidth(0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    setAlternatingRowColors(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    header()->hide();
    setDragEnabled(true);
    setExpandsOnDoubleClick(false);
    setModel(m_model);
    // The empty node gives the tree an invisible top, so the views appended under it show as
    // top-level rows.
    KelRefPtr<IVMSDataHIR> root = KelRefPtr<IVMSDataHIR>::Adopt(IVMSDataHIR::CreateObject());
    setRootIndex(m_model->SetRoot(root.Get(), false));
}

// The model carries the record's address as an integer under Qt::UserRole. A row without that data
// converts to 0 and so comes back as null.
IVMSData* DornViewTreeView::RecordAt(const QModelIndex& index) const
{
    if (!index.isValid() || !model())
        return nullptr;
    return reinterpret_cast<IVMSData*>(quintptr(model()->data(index, Qt::UserRole).toLongLong()));
}

DornDragDropMessage* DornViewTreeView::GenerateDragMessage(const QModelIndex& index)
{
    return GeneratePreviewMessage(index);
}

PreviewDragDropMSg* DornViewTreeView::GeneratePreviewMessage(const QModelIndex& index)
{
    if (!index.isValid()) {
        VMSDBG_Printf_f(0x7fff, 2, "DornViewTreeView::GenerateDragMessage", "%s",
                        "cursor index is invalid====>No item under cursor!");
        return nullptr;
    }
    IVMSData* object = RecordAt(index);
    if (!object)
        return nullptr;
    auto* msg = new PreviewDragDropMSg();
    // The record's type decides what the receiver is told besides the id. A type not listed here
    // still yields a message, with its id but with no source type set.
    switch (object->GetObjectID()) {
    case VMSType::Group:
        msg->SetSourceType(PreviewDragDropMSg::SourceGroup);
        msg->SetGroupId(object->GetID());
        break;
    case VMSType::GroupVideoItem:
        msg->SetSourceType(PreviewDragDropMSg::SourceGroupChannels);
        // A channel needs its group's id as well as its own; CreateViewNode fills it in on items
        // that had none.
        msg->SetGroupId(static_cast<IVMSDataGRPItem*>(object)->GetGroupId());
        break;
    case VMSType::View:
        msg->SetSourceType(PreviewDragDropMSg::SourceView);
        break;
    default:
        break;
    }
    msg->SetIDs({object->GetID()});
    return msg;
}

void DornViewTreeView::InitData(IVMSList* views)
{
    if (!views)
        return;
    // Entries that are not views are skipped, so row numbers can differ from positions in the
    // list.
    for (int i = 0; i < views->GetCount(); ++i) {
        auto* view = VMSDataCast<IVMSDataPanelVIEW>(views->GetDataByIndex(i));
        if (!view)
            continue;
        KelRefPtr<IVMSDataHIR> node = KelRefPtr<IVMSDataHIR>::Adopt(CreateViewNode(view));
        m_model->AppendNode(QModelIndex(), node.Get());
    }
}

IVMSDataHIR* DornViewTreeView::CreateViewNode(IVMSDataPanelVIEW* view)
{
    if (!view)
        return nullptr;
    IVMSDataHIR* node = IVMSDataHIR::CreateObject();
    node->SetData(view);
    for (const IVMSDataPanelGrid& cell : view->Grids()) {
        // Adopt takes over the reference from the lookup, so the group is released at the end of
        // each pass.
        KelRefPtr<IVMSData> obj = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::Group, unsigned(cell.GetGroupID())));
        auto* group = VMSDataCast<IVMSDataGRP>(obj.Get());
        IVMSDataGRPItem* item = group ? group->GetItem(VMSType::GroupVideoItem, unsigned(cell.GetChanID())) : nullptr;
        // A cell whose group or channel can't be found gets no row: a view of four cells, one
        // naming a deleted group, has at most three children.
        if (!item)
            continue;
        // GeneratePreviewMessage reads the group id from the item alone, without the group at
        // hand, so it has to be set here.
        if (item->GetGroupId() == 0)
            item->SetGroupId(group->GetID());
        KelRefPtr<IVMSDataHIR> child = KelRefPtr<IVMSDataHIR>::Adopt(IVMSDataHIR::CreateObject());
        child->SetData(item);
        node->AppendChild(child.Get(), false);
    }
    return node;
}

int DornViewTreeView::AddView(IVMSData* view)
{
    auto* v = VMSDataCast<IVMSDataPanelVIEW>(view);
    if (!v)
        return -1;
    KelRefPtr<IVMSDataHIR> node = KelRefPtr<IVMSDataHIR>::Adopt(CreateViewNode(v));
    // CreateViewNode is virtual, so an override may return null even for a valid view.
    if (!node)
        return -1;
    return m_model->AppendNode(QModelIndex(), node.Get()).isValid() ? 0 : -1;
}

// Returns 0 for any non-null view, whether or not the model held a row for it.
int DornViewTreeView::RemoveView(IVMSData* view)
{
    if (!view)
        return -1;
    m_model->RemoveNode(view, QModelIndex());
    return 0;
}

int DornViewTreeView::ReplaceView(IVMSData* oldView, IVMSData* newView)
{
    auto* v = VMSDataCast<IVMSDataPanelVIEW>(newView);
    if (!oldView || !v)
        return -1;
    // The old view's row number is looked up first, so the new node takes the same place among the
    // views. Nothing is built when the old view has no row.
    const QModelIndex at = m_model->IndexOf(oldView, QModelIndex());
    if (!at.isValid())
        return -1;
    KelRefPtr<IVMSDataHIR> node = KelRefPtr<IVMSDataHIR>::Adopt(CreateViewNode(v));
    return m_model->ReplaceNodeAt(QModelIndex(), at.row(), node.Get()) ? 0 : -1;
}

int DornViewTreeView::GetItemObjectType(const QModelIndex& index) const
{
    // 0 stands for no record.
    IVMSData* rec = RecordAt(index);
    return rec ? rec->GetObjectID() : 0;
}

QString DornViewTreeView::GetItemText(const QModelIndex& index) const
{
    return index.data(Qt::DisplayRole).toString();
}
