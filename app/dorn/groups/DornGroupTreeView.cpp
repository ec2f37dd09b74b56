/*
 * Shows groups as top-level tree nodes with their video and alarm-in items below, and describes a
 * dragged node in a message. The view holds the hidden root m_root, whose children are the groups.
 * InitData, AddGroup and ReplaceGroup build nodes with CreateGroupNode, put them in through the
 * model so that the view follows the change, and then restore the configured order with
 * SortIfOrdered. Nodes are reference counted, and CreateGroupNode returns one reference that its
 * caller must adopt.
 */
#include "groups/DornGroupTreeView.h"

#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataHIR.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDebug.h>
#include <SightInfra/Customization.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <SightInfra/VMSTreeModel.h>

#include <QCoreApplication>
#include <QHeaderView>

#include <algorithm>
#include <cstring>

DornGroupTreeView::DornGroupTreeView(QWidget* parent)
    : DornGroupTreeView(parent, new INFRA::VMSTreeModel())
{
}

DornGroupTreeView::DornGroupTreeView(QWidget* parent, INFRA::VMSTreeModel* model)
    : INFRA::DragableTreeView(parent)
    , m_model(model)
    , m_root(KelRefPtr<IVMSDataHIR>::Adopt(IVMSDataHIR::CreateObject()))
{
    // The view becomes the model's parent and so deletes it, even when the model was passed in by
    // a caller.
    m_model->setParent(this);
    // 0xffffff is Qt's own upper limit for a widget's size, so only the width is really bounded.
    setMaximumSize(270, 0xffffff);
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
    setHeaderHidden(true);
    setDragEnabled(true);
    m_rootIndex = m_model->SetRoot(m_root.Get(), false);
    setModel(m_model);
    // This must follow setModel, which resets the root index. With it set, m_root itself stays
    // hidden and the groups appear at the top level.
    setRootIndex(m_rootIndex);
    // CreateGroupNode reads this mask to choose which kinds of item go below a group, so it
    // affects only nodes built afterwards.
    m_itemTypes = VideoItems | AlarmInItems;
    m_order = INFRA::Customization().GetGroupTreeOrder();
}

DornGroupTreeView::~DornGroupTreeView() = default;

void DornGroupTreeView::NameDefaultGroup(IVMSData* data)
{
    auto* group = VMSDataCast<IVMSDataGRP>(data);
    // The name is changed in the group object itself, not just in the shown text.
    if (group && group->IsDefault())
        group->SetName(QCoreApplication::translate("DornGroupTreeView", "K6927_DefaultGroup"));
}

IVMSDataHIR* DornGroupTreeView::CreateGroupNode(IVMSData* data)
{
    auto* group = VMSDataCast<IVMSDataGRP>(data);
    if (!group)
        return nullptr;
    IVMSDataHIR* node = IVMSDataHIR::CreateObject();
    node->SetData(group);
    AppendItemNodes(node, group, m_itemTypes);
    return node;
}

void DornGroupTreeView::AppendItemNodes(IVMSDataHIR* node, IVMSDataGRP* group, int types)
{
    if (types & VideoItems) {
        for (int i = 0; i < group->GetVideoItemCount(); ++i) {
            IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
            auto child = KelRefPtr<IVMSDataHIR>::Adopt(IVMSDataHIR::CreateObject());
            child->SetData(item);
            // The channel status is one below the item's state: state 1 gives 0, state 0 gives -1.
            child->SetChnStatus(item->GetState() - 1);
            // The parent keeps its own reference; the local one ends with this loop pass.
            node->AppendChild(child.Get(), false);
        }
    }
    if (types & AlarmInItems) {
        for (int i = 0; i < group->GetAlarmInItemCount(); ++i) {
            auto child = KelRefPtr<IVMSDataHIR>::Adopt(IVMSDataHIR::CreateObject());
            child->SetData(group->GetAlarmInItemByIndex(i));
            node->AppendChild(child.Get(), false);
        }
    }
}

void DornGroupTreeView::InitData(IVMSList* groups)
{
    if (!groups)
        return;
    VMSDBG_Printf_f(0x7fff, 2, "DornGroupTreeView::InitData", "grpdatacount=%d", groups->GetCount());
    // Groups are added to those already shown, and elements that are not groups are passed over.
    // Sorting waits until all are in.
    for (IVMSData* g : groups->GetTable()) {
        auto node = KelRefPtr<IVMSDataHIR>::Adopt(CreateGroupNode(g));
        if (node)
            m_model->AppendNode(m_rootIndex, node.Get());
    }
    SortIfOrdered();
}

int DornGroupTreeView::AddGroup(IVMSData* group)
{
    if (!group || ContainsGroup(group))
        return -1;
    // Renaming comes before the sort, so the default group is placed by its translated name.
    NameDefaultGroup(group);
    auto node = KelRefPtr<IVMSDataHIR>::Adopt(CreateGroupNode(group));
    if (!node)
        return -1;
    m_model->AppendNode(m_rootIndex, node.Get());
    SortIfOrdered();
    return 0;
}

int DornGroupTreeView::ReplaceGroup(IVMSData* oldGroup, IVMSData* newGroup, bool flag)
{
    if (!oldGroup || !newGroup)
        return -1;
    NameDefaultGroup(newGroup);
    IVMSDataHIR* old = m_root->Child(oldGroup, false, flag);
    auto node = KelRefPtr<IVMSDataHIR>::Adopt(CreateGroupNode(newGroup));
    if (!old || !node)
        return -1;
    // The model replaces by row, so the old node's place among the root's direct children is
    // looked up.
    int row = -1;
    for (int i = 0; i < m_root->Children().size(); ++i)
        if (m_root->Children()[i].Get() == old)
            row = i;
    if (row >= 0)
        m_model->ReplaceNodeAt(m_rootIndex, row, node.Get());
    SortIfOrdered();
    return 0;
}

int DornGroupTreeView::RemoveGroup(IVMSData* group)
{
    if (!group)
        return -1;
    m_model->RemoveNode(group, m_rootIndex);
    return 0;
}

int DornGroupTreeView::GetItemObjectType(const QModelIndex& index) const
{
    IVMSData* object = m_model->NodeByIndex(index);
    return object ? object->GetObjectID() : 0;
}

bool DornGroupTreeView::ContainsGroup(IVMSData* group) const
{
    if (!group)
        return false;
    for (const auto& c : m_root->Children()) {
        IVMSData* d = c->GetSafeData();
        // Comparing id and object type rather than pointers makes another object for the same
        // group count as present.
        if (d && d->GetID() == group->GetID() && d->GetObjectID() == group->GetObjectID())
            return true;
    }
    return false;
}

void DornGroupTreeView::SortIfOrdered()
{
    // Order 1 is ascending and 2 descending; other values leave the groups in the order they were
    // added.
    if (m_order == 1)
        SortGroups(0);
    else if (m_order == 2)
        SortGroups(1);
}

void DornGroupTreeView::SortGroups(int descending)
{
    // The copy holds a reference to each node, which keeps a node alive between the moment its row
    // is overwritten below and the moment it is put into its new row.
    QVector<KelRefPtr<IVMSDataHIR>> sorted = m_root->Children();
    auto name = [](const KelRefPtr<IVMSDataHIR>& n) -> const IVMSDataGRP* {
        return n ? VMSDataCast<IVMSDataGRP>(n->GetSafeData()) : nullptr;
    };
    std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) {
        const IVMSDataGRP* ga = name(a);
        const IVMSDataGRP* gb = name(b);
        if (!ga || !gb)
            return false;
        // Byte order of the UTF-8 names, as strcmp compares them.
        const int c = std::strcmp(ga->GetName().toUtf8().constData(), gb->GetName().toUtf8().constData());
        // Both directions compare strictly, so equal names give false and stable_sort keeps their
        // order. Ascending, "Zoo" comes before "attic", because the byte of "Z" is 90 and that of
        // "a" is 97.
        return descending ? c > 0 : c < 0;
    });
    for (int i = 0; i < sorted.size(); ++i) {
        const QModelIndex at = m_model->index(i, 0, m_rootIndex);
        // Rows that are already right are left alone. For B, A, C the first pass puts A into row
        // 0, the second puts B into row 1, and row 2 is not touched.
        if (m_model->HierarchyNode(at) != sorted[i].Get())
            m_model->ReplaceNodeAt(m_rootIndex, i, sorted[i].Get());
    }
}

void DornGroupTreeView::CommitEditor(QWidget* editor)
{
    if (!editor)
        return;
    // The commit comes first because closing gives up the editor, and its text must have reached
    // the model by then.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
}

PreviewDragDropMSg* DornGroupTreeView::GenerateDragMessage(const QModelIndex& index)
{
    if (!index.isValid()) {
        VMSDBG_Printf_f(0x7fff, 2, "DornGroupTreeView::GenerateDragMessage", "%s",
                        "cursor index is invalid====>No item under cursor!");
        return nullptr;
    }
    IVMSData* object = DragObject(index);
    if (!object)
        return nullptr;
    // The new message is not kept here; it passes to the caller.
    auto* msg = new PreviewDragDropMSg();
    switch (object->GetObjectID()) {
    case VMSType::Group:
        msg->SetSourceType(PreviewDragDropMSg::SourceGroup);
        msg->SetGroupId(object->GetID());
        msg->SetIDs({object->GetID()});
        break;
    case VMSType::GroupVideoItem:
        // The cast rests on the object id tested by this case.
        SetGroupItemSource(msg, PreviewDragDropMSg::SourceGroupChannels, static_cast<IVMSDataGRPItem*>(object));
        break;
    case VMSType::View:
        msg->SetSourceType(PreviewDragDropMSg::SourceView);
        msg->SetIDs({object->GetID()});
        break;
    // Other kinds still yield a message, but with neither source type nor ids set here.
    default:
        break;
    }
    return msg;
}

IVMSData* DornGroupTreeView::DragObject(const QModelIndex& index) const
{
    if (!index.isValid() || !model())
        return nullptr;
    // The model gives the object's address as an integer under UserRole, and a missing value
    // converts to 0 and so to null. The pointer is borrowed: no reference is added.
    return reinterpret_cast<IVMSData*>(quintptr(model()->data(index, Qt::UserRole).toLongLong()));
}

void DornGroupTreeView::SetGroupItemSource(PreviewDragDropMSg* msg, int sourceType, IVMSDataGRPItem* item)
{
    msg->SetSourceType(sourceType);
    // The group id travels with the item's own id, so the message also tells which group the item
    // came from.
    msg->SetGroupId(item->GetGroupId());
    msg->SetIDs({item->GetID()});
}
