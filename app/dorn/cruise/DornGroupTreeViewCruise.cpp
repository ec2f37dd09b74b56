/*
 * Shows plans as top rows with their items as child rows, and turns the row being dragged into a
 * cruise message. The constructor creates the model with an empty root node, and its index is the
 * parent under which rows are later added, found and removed. New rows, whether loaded, added or
 * replacing others, get their subtree from CreateGroupNode, whose reference the callers adopt.
 */
#include "cruise/DornGroupTreeViewCruise.h"

#include "cruise/CruiseDragDropMSg.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataHIR.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDebug.h>
#include <SightInfra/VMSCruiseTreeModel.h>

#include <QHeaderView>

DornGroupTreeViewCruise::DornGroupTreeViewCruise(QWidget* parent) : DragableTreeView(parent)
{
    // Only the width is limited: 16777215 is Qt's largest widget size, so the height is free.
    setMaximumSize(270, 16777215);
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
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->hide();
    setDragEnabled(true);
    auto root = KelRefPtr<IVMSDataHIR>::Adopt(IVMSDataHIR::CreateObject());
    m_model = new VMSCruiseTreeModel(this);
    const QModelIndex rootIndex = m_model->SetRoot(root.Get(), false);
    setModel(m_model);
    // This has to follow setModel, which resets the view's root index.
    setRootIndex(rootIndex);
}

void DornGroupTreeViewCruise::InitData(IVMSList* objects)
{
    if (!objects)
        return;
    // Rows are appended to those already there; nothing is cleared first, so a second call adds to
    // the first.
    for (int i = 0; i < objects->GetCount(); ++i) {
        auto node = KelRefPtr<IVMSDataHIR>::Adopt(CreateGroupNode(objects->GetDataByIndex(i)));
        if (node)
            m_model->AppendNode(rootIndex(), node.Get());
    }
}

IVMSDataHIR* DornGroupTreeViewCruise::CreateGroupNode(IVMSData* plan)
{
    if (!plan)
        return nullptr;
    IVMSDataHIR* node = IVMSDataHIR::CreateObject();
    node->SetData(plan);
    // An object that is no plan still gets a node, just without children.
    if (auto* p = VMSDataCast<IVMSDataCruiseSchedule>(plan)) {
        for (IVMSData* item : p->Items()->GetTable()) {
            auto child = KelRefPtr<IVMSDataHIR>::Adopt(IVMSDataHIR::CreateObject());
            child->SetData(item);
            node->AppendChild(child.Get(), false);
        }
    }
    return node;
}

int DornGroupTreeViewCruise::AddGroup(IVMSData* object)
{
    if (!object)
        return -1;
    auto node = KelRefPtr<IVMSDataHIR>::Adopt(CreateGroupNode(object));
    if (!node)
        return -1;
    m_model->AppendNode(rootIndex(), node.Get());
    return 0;
}

int DornGroupTreeViewCruise::ReplaceGroup(IVMSData* oldObject, IVMSData* newObject)
{
    if (!oldObject || !newObject)
        return -1;
    // The row is found first so that the new subtree takes the same place. The children are
    // rebuilt from newObject, not carried over.
    const QModelIndex old = m_model->IndexOf(oldObject, rootIndex());
    auto node = KelRefPtr<IVMSDataHIR>::Adopt(CreateGroupNode(newObject));
    if (old.isValid())
        m_model->ReplaceNodeAt(old.parent(), old.row(), node.Get());
    // Returned even when oldObject was not in the tree and nothing was replaced; -1 stands for a
    // null argument alone.
    return 0;
}

int DornGroupTreeViewCruise::RemoveGroup(IVMSData* object)
{
    if (!object)
        return -1;
    m_model->RemoveNode(object, rootIndex());
    return 0;
}

int DornGroupTreeViewCruise::GetItemObjectType(const QModelIndex& index) const
{
    IVMSData* d = m_model->NodeByIndex(index);
    // An index without a node gives 0 as its type.
    return d ? d->GetObjectID() : 0;
}

DornDragDropMessage* DornGroupTreeViewCruise::GenerateDragMessage(const QModelIndex& index)
{
    if (!index.isValid()) {
        VMSDBG_Printf_f(VMSDBG_MODULE_ALL, 2, "DornGroupTreeViewCruise", "cursor index is invalid====>No item under cursor!\n");
        return nullptr;
    }
    if (!m_model)
        return nullptr;
    // The user role carries the object's address as an integer. No reference is taken here; the
    // message gets ids and not the pointer, so it doesn't depend on the object's lifetime.
    auto* object = reinterpret_cast<IVMSData*>(m_model->data(index, Qt::UserRole).toLongLong());
    if (!object)
        return nullptr;
    auto* msg = new CruiseDragDropMSg;
    // A plan with id 12 gives source type 1, schedule id 12 and the id list {12}; a task gives
    // source type 0 and fills the task id instead. For other types the message keeps its initial
    // values.
    if (object->GetObjectID() == VMSType::CruiseSchedule) {
        msg->SetSourceType(1);
        msg->SetScheduleId(object->GetID());
        msg->SetIDs({object->GetID()});
    } else if (object->GetObjectID() == VMSType::CruiseTask) {
        msg->SetSourceType(0);
        msg->SetTaskId(object->GetID());
        msg->SetIDs({object->GetID()});
    }
    return msg;
}
