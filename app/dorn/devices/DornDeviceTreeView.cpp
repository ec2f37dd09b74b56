#include "devices/DornDeviceTreeView.h"

#include "devices/DevNodeCreator.h"
#include "devices/DeviceTreeModel.h"
#include "devices/IVMSDataDevNode.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DevTreeDragMsg.h>

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

DornDeviceTreeView::DornDeviceTreeView(QWidget* parent) : INFRA::DragableTreeView(parent)
{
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
    // Every row is one line of text beside a 16-pixel icon: the view then measures one row
    // instead of every visible row on each layout (the size-to-contents policy asks for it).
    setUniformRowHeights(true);

    m_creator = new DevNodeCreator;
    KelRefPtr<IVMSDataDevNode> root = KelRefPtr<IVMSDataDevNode>::Adopt(IVMSDataDevNode::CreateObject());
    m_model = new DeviceTreeModel(this);
    const QModelIndex rootIndex = m_model->SetRootNode(root.Get());
    setModel(m_model);
    setRootIndex(rootIndex);
    // The model holds the only reference on the root from here on.
    // Rows added or changed may not match the last filter: the next one looks at every row.
    auto stale = [this] { m_filterCurrent = false; };
    connect(m_model, &QAbstractItemModel::rowsInserted, this, stale);
    connect(m_model, &QAbstractItemModel::dataChanged, this, stale);
    connect(m_model, &QAbstractItemModel::modelReset, this, stale);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, stale);
    // The indexes held for rows about to go are let go first, while that is a cheap lookup:
    // once the removal has begun, the model scans its list of rows to invalidate for each
    // persistent index destroyed.
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (parent.isValid()) {
                    m_childRows.remove(m_model->NodeFromIndex(parent));
                    return;
                }
                if (first == 0 && last + 1 >= m_model->rowCount()) {
                    m_childRows.clear();
                    return;
                }
                for (int row = first; row <= last; ++row)
                    m_childRows.remove(m_model->NodeFromIndex(m_model->index(row, 0)));
            });
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_childRows.clear(); });
    connect(this, &QTreeView::expanded, this, &DornDeviceTreeView::ShowFilteredChildren);
    // A row added under an emptied device is shown, as under any other.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent) {
        if (IVMSDataDevNode* device = EmptiedDevice(parent))
            Refill(parent, device);
    });
}

DornDeviceTreeView::~DornDeviceTreeView()
{
    delete m_creator;
}

void DornDeviceTreeView::SetNodeCreator(DevNodeCreator* creator)
{
    if (creator == m_creator)
        return;
    delete m_creator;
    m_creator = creator;
}

void DornDeviceTreeView::SetNodeFlags(int flags)
{
    if (m_creator)
        m_creator->SetFlags(flags);
}

int DornDeviceTreeView::AddDevice(IVMSDataDEV* device)
{
    if (!device || ContainsDevice(device) || !m_creator)
        return -1;
    KelRefPtr<IVMSDataDevNode> node = KelRefPtr<IVMSDataDevNode>::Adopt(m_creator->CreateNode(device));
    if (!node)
        return -1;
    m_model->AppendNode(QModelIndex(), node.Get());
    return 0;
}

void DornDeviceTreeView::AddDevices(IVMSList* devices)
{
    if (!devices || !m_creator)
        return;
    for (IVMSData* object : devices->GetTable()) {
        auto* device = VMSDataCast<IVMSDataDEV>(object);
        if (!device)
            continue;
        KelRefPtr<IVMSDataDevNode> node = KelRefPtr<IVMSDataDevNode>::Adopt(m_creator->CreateNode(device));
        if (node)
            m_model->AppendNode(QModelIndex(), node.Get());
    }
}

int DornDeviceTreeView::RemoveDevice(IVMSDataDEV* device)
{
    if (!device)
        return -1;
    const QModelIndex index = m_model->IndexOfData(device, QModelIndex());
    if (index.isValid())
        m_model->RemoveNode(index);
    return 0;
}

int DornDeviceTreeView::UpdateDevice(IVMSData* newDevice, IVMSDataDEV* oldDevice)
{
    if (!newDevice || !oldDevice)
        return -1;
    const QModelIndex index = m_model->IndexOfData(oldDevice, QModelIndex());
    IVMSDataDevNode* node = m_model->NodeFromIndex(index);
    if (!node)
        return -1;
    // The row keeps its children; the owner repaints.
    node->SetData(newDevice);
    m_filterCurrent = false;
    return 0;
}

void DornDeviceTreeView::OnChannelChanged(IVMSData* newChannel, IVMSData* oldChannel)
{
    if (!newChannel || !oldChannel || !m_creator)
        return;
    const int deviceId = int(newChannel->GetRelateDataID(VMSType::Device));
    IVMSDataDevNode* deviceNode = m_model->FindDeviceNode(deviceId);
    if (!deviceNode)
        return;
    auto* device = VMSDataCast<IVMSDataDEV>(deviceNode->GetData());
    const bool acceptedNow = m_creator->AcceptsChild(device, newChannel);
    const bool acceptedBefore = m_creator->AcceptsChild(device, oldChannel);
    if (acceptedNow && !acceptedBefore) {
        const QModelIndex parent = m_model->IndexOfDevice(deviceId);
        if (parent.isValid()) {
            KelRefPtr<IVMSDataDevNode> node = KelRefPtr<IVMSDataDevNode>::Adopt(IVMSDataDevNode::CreateObject(newChannel));
            m_model->InsertNodeSorted(parent, node.Get());
        }
    } else if (acceptedBefore && !acceptedNow) {
        const QModelIndex index = m_model->IndexOfData(oldChannel, QModelIndex());
        if (index.isValid())
            m_model->RemoveNode(index);
    } else if (acceptedNow && acceptedBefore) {
        const QModelIndex index = m_model->IndexOfData(oldChannel, QModelIndex());
        if (index.isValid())
            m_model->UpdateNodeData(index, newChannel);
    }
}

bool DornDeviceTreeView::Clear()
{
    m_model->Clear();
    return true;
}

void DornDeviceTreeView::Filter(const QString& text)
{
    const QString t = text.trimmed();
    IVMSDataDevNode* root = m_model->GetRootNode();
    if (!root || root->ChildCount() == 0)
        return;
    // Typing on narrows the last text and deleting widens it: a row the last text hid stays
    // hidden under a text that holds it, and one it showed stays shown under a text it holds.
    // Only the other rows are matched again, so a keystroke touches few rows of a large tree.
    const bool narrower = m_filterCurrent && t.contains(m_filterText, Qt::CaseSensitive);
    const bool wider = m_filterCurrent && m_filterText.contains(t, Qt::CaseSensitive);
    // One pass over the devices and their children, with what the two matches of the model
    // would find: a device stays when its name holds the text ignoring case, or when one of
    // its children's names holds it with case taken into account; those children are shown.
    // Only rows whose state changes are told to the view, and a device's children only while
    // it is expanded and shown: under a hidden or collapsed device they wait until it opens.
    const QVector<IVMSData*>& devices = root->GetChildren()->GetTable();
    for (int d = 0; d < devices.size(); ++d) {
        auto* device = static_cast<IVMSDataDevNode*>(devices.at(d));
        // Hidden, so are all its children: a narrower text finds nothing there.
        if (narrower && device->IsFilteredOut())
            continue;
        bool anyShown = false;
        bool anyToldShown = false;
        for (IVMSData* item : device->GetChildren()->GetTable()) {
            auto* child = static_cast<IVMSDataDevNode*>(item);
            anyToldShown |= !child->RowHidden();
            if (child->IsFilteredOut() ? narrower : wider) {
                anyShown |= !child->IsFilteredOut();
                continue;
            }
            const bool shown = child->TextContains(t, Qt::CaseSensitive);
            anyShown |= shown;
            if (child->IsFilteredOut() == shown) {
                child->SetFilteredOut(!shown);
                device->SetChildrenStale(true);
            }
        }
        const QModelIndex deviceIndex = m_model->index(d, 0);
        if (!wider || device->IsFilteredOut()) {
            const bool hidden = !anyShown && !device->TextContains(t, Qt::CaseInsensitive);
            if (device->IsFilteredOut() != hidden) {
                device->SetFilteredOut(hidden);
                setRowHidden(d, QModelIndex(), hidden);
            }
        }
        if (device->IsFilteredOut())
            continue;
        if (anyShown && device->IsEmptied())
            Refill(deviceIndex, device);
        else if (!anyShown && !device->IsEmptied() && device->ChildCount() > 0)
            Empty(deviceIndex, device);
        // A closed device shows a branch while the view holds one of its children shown: when
        // it holds none (they were told hidden before), it is told them now.
        if (device->ChildrenStale() && (isExpanded(deviceIndex) || (anyShown && !anyToldShown)))
            ShowFilteredChildren(deviceIndex);
    }
    m_filterText = t;
    m_filterCurrent = true;
}

bool DornDeviceTreeView::IsFilteredOut(const QModelIndex& index) const
{
    IVMSDataDevNode* node = m_model->NodeFromIndex(index);
    return node && node->IsFilteredOut();
}

void DornDeviceTreeView::ShowFilteredChildren(const QModelIndex& deviceIndex)
{
    IVMSDataDevNode* device = m_model->NodeFromIndex(deviceIndex);
    if (!device || !device->ChildrenStale())
        return;
    device->SetChildrenStale(false);
    const QVector<IVMSData*>& children = device->GetChildren()->GetTable();
    const int count = children.size();
    QVector<QPersistentModelIndex>* rows = nullptr;
    for (int c = 0; c < count; ++c) {
        auto* child = static_cast<IVMSDataDevNode*>(children.at(c));
        const bool hidden = child->IsFilteredOut();
        if (child->RowHidden() == hidden)
            continue;
        if (!rows) {
            rows = &m_childRows[device];
            if (rows->size() != count) {
                rows->clear();
                rows->reserve(count);
                for (int r = 0; r < count; ++r)
                    rows->append(QPersistentModelIndex(m_model->index(r, 0, deviceIndex)));
            }
        }
        setRowHidden(c, deviceIndex, hidden);
        child->SetRowHidden(hidden);
    }
}

void DornDeviceTreeView::Empty(const QModelIndex& deviceIndex, IVMSDataDevNode* device)
{
    // With a relayout pending, the view only forgets the row's expansion. The row is closed
    // before it says it has no children: the view does not close a row without children.
    scheduleDelayedItemsLayout();
    const bool open = isExpanded(deviceIndex);
    if (open)
        collapse(deviceIndex);
    device->SetEmptied(true);
    device->SetFolded(open);
}

void DornDeviceTreeView::Refill(const QModelIndex& deviceIndex, IVMSDataDevNode* device)
{
    scheduleDelayedItemsLayout();
    device->SetEmptied(false);
    device->SetChildrenStale(true);
    if (device->IsFolded()) {
        device->SetFolded(false);
        // Tells the view the children's states on the way (expanded).
        expand(deviceIndex);
    }
}

IVMSDataDevNode* DornDeviceTreeView::EmptiedDevice(const QModelIndex& index) const
{
    IVMSDataDevNode* node = m_model->NodeFromIndex(index);
    return node && node->IsEmptied() ? node : nullptr;
}

void DornDeviceTreeView::expandAll()
{
    IVMSDataDevNode* root = m_model->GetRootNode();
    for (int d = 0; root && d < root->ChildCount(); ++d) {
        IVMSDataDevNode* device = root->ChildAt(d);
        if (!device->IsEmptied())
            ShowFilteredChildren(m_model->index(d, 0));
        else if (!device->IsFilteredOut())
            device->SetFolded(true);
    }
    QTreeView::expandAll();
}

void DornDeviceTreeView::collapseAll()
{
    IVMSDataDevNode* root = m_model->GetRootNode();
    for (int d = 0; root && d < root->ChildCount(); ++d)
        root->ChildAt(d)->SetFolded(false);
    QTreeView::collapseAll();
}

QModelIndex DornDeviceTreeView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Left closes an open row while the view is scrolled fully left and keeps the cursor on
    // it; a folded one counts as open.
    const CursorAction close = isRightToLeft() ? MoveRight : MoveLeft;
    const QModelIndex current = currentIndex();
    IVMSDataDevNode* device = EmptiedDevice(current);
    if (cursorAction == close && device && device->IsFolded() && itemsExpandable()
        && horizontalScrollBar()->value() == horizontalScrollBar()->minimum()) {
        device->SetFolded(false);
        return current;
    }
    return INFRA::DragableTreeView::moveCursor(cursorAction, modifiers);
}

void DornDeviceTreeView::keyPressEvent(QKeyEvent* event)
{
    IVMSDataDevNode* device = itemsExpandable() ? EmptiedDevice(currentIndex()) : nullptr;
    if (device && event->key() == Qt::Key_Minus)
        device->SetFolded(false);
    else if (device && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Asterisk))
        device->SetFolded(true);
    INFRA::DragableTreeView::keyPressEvent(event);
}

bool DornDeviceTreeView::ContainsDevice(IVMSData* object) const
{
    IVMSDataDevNode* root = m_model->GetRootNode();
    if (!object || !root)
        return false;
    for (int i = 0; i < root->ChildCount(); ++i) {
        IVMSData* data = root->ChildAt(i)->GetData();
        if (data && data->GetObjectID() == object->GetObjectID() && data->GetID() == object->GetID())
            return true;
    }
    return false;
}

DornDragDropMessage* DornDeviceTreeView::GenerateDragMessage(const QModelIndex& index)
{
    if (!index.isValid() || !model())
        return nullptr;
    IVMSDataDevNode* node = m_model->NodeFromIndex(index);
    if (!node || !node->GetData())
        return nullptr;
    int sourceType = 0;
    switch (node->GetData()->GetObjectID()) {
    case VMSType::Device: sourceType = DevTreeDragMsg::SourceDevice; break;
    case VMSType::Channel: sourceType = DevTreeDragMsg::SourceVideoChannel; break;
    case VMSType::IpsChannel: sourceType = DevTreeDragMsg::SourceIpsChannel; break;
    default: return nullptr; // alarm inputs are not dragged
    }
    if (node->GetStatus() != 2)
        return nullptr;
    auto* message = new DevTreeDragMsg(node->GetDeviceId(), unsigned(node->GetChannelIndex()));
    message->SetSourceType(sourceType);
    message->SetChnName(node->GetName().toStdString());
    return message;
}
