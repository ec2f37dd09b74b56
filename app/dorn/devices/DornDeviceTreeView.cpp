#include "devices/DornDeviceTreeView.h"

#include "devices/DevNodeCreator.h"
#include "devices/DeviceTreeModel.h"
#include "devices/IVMSDataDevNode.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DevTreeDragMsg.h>

#include <QHeaderView>
#include <QRegularExpression>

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

    m_creator = new DevNodeCreator;
    KelRefPtr<IVMSDataDevNode> root = KelRefPtr<IVMSDataDevNode>::Adopt(IVMSDataDevNode::CreateObject());
    m_model = new DeviceTreeModel(this);
    const QModelIndex rootIndex = m_model->SetRootNode(root.Get());
    setModel(m_model);
    setRootIndex(rootIndex);
    // The model holds the only reference on the root from here on.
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
    const int devices = m_model->rowCount();
    if (devices == 0)
        return;
    const QModelIndex first = m_model->index(0, 0);

    auto showChildren = [this, &t](const QModelIndex& device) {
        bool anyShown = false;
        const int children = m_model->rowCount(device);
        for (int row = 0; row < children; ++row) {
            const QString name = m_model->index(row, 0, device).data(Qt::DisplayRole).toString();
            const bool shown = name.contains(t, Qt::CaseSensitive);
            setRowHidden(row, device, !shown);
            anyShown |= shown;
        }
        return anyShown;
    };

    // Devices whose name lacks the text (ignoring case) stay only for a matching child.
    const QString notContaining = QStringLiteral("^((?!%1).)*$").arg(QRegularExpression::escape(t));
    for (const QModelIndex& device : m_model->match(first, Qt::DisplayRole, notContaining, -1, Qt::MatchRegularExpression)) {
        const bool anyShown = showChildren(device);
        setRowHidden(device.row(), device.parent(), !anyShown);
    }
    // Devices whose name holds the text stay, with their matching children.
    for (const QModelIndex& device : m_model->match(first, Qt::DisplayRole, t, -1, Qt::MatchContains)) {
        showChildren(device);
        setRowHidden(device.row(), device.parent(), false);
    }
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
