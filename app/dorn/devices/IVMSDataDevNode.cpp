/*
 * Implements a tree node that holds a counted reference to one data object and, through an array,
 * to its children, while the link to the parent is a plain pointer. Each child caches its row, so
 * asking for a position needs no search, and the methods that add or remove children bring the
 * cached rows back in line with the array. Names and status are read from the wrapped object at
 * every call, so a renamed object needs no update here.
 */
#include "devices/IVMSDataDevNode.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/VMSDataTypes.h>

#include <QVector>

IVMSDataDevNode::IVMSDataDevNode(IVMSData* data) : IVMSData(-1), m_children(IVMSArray::CreateObject())
{
    SetData(data);
}

IVMSDataDevNode::~IVMSDataDevNode()
{
    // Runs while m_children still exists, because Clear empties that array; the node's own
    // reference to the array goes last.
    Clear();
    m_children->Release();
}

QByteArray IVMSDataDevNode::GetVMSDataName(IVMSData* data)
{
    if (auto* dev = VMSDataCast<IVMSDataDEV>(data))
        return dev->GetName().toUtf8();
    if (auto* chn = VMSDataCast<IVMSDataCHN>(data))
        return chn->GetChnName().toUtf8();
    if (auto* port = VMSDataCast<IVMSDataPORT>(data))
        return port->GetPortName().toUtf8();
    if (auto* ips = VMSDataCast<IVMSDataIPS>(data))
        return ips->GetChnName().toUtf8();
    return {};
}

QString IVMSDataDevNode::GetVMSDataText(IVMSData* data)
{
    if (auto* dev = VMSDataCast<IVMSDataDEV>(data))
        return dev->GetName();
    if (auto* chn = VMSDataCast<IVMSDataCHN>(data))
        return chn->GetChnName();
    if (auto* port = VMSDataCast<IVMSDataPORT>(data))
        return port->GetPortName();
    if (auto* ips = VMSDataCast<IVMSDataIPS>(data))
        return ips->GetChnName();
    return {};
}

bool IVMSDataDevNode::TextContains(const QString& text, Qt::CaseSensitivity cs) const
{
    // A node without an object counts as having an empty name, which contains only the empty text;
    // the default case below treats unknown types alike.
    if (!m_data)
        return text.isEmpty();
    switch (m_data->GetObjectID()) {
    case IVMSDataDEV::TypeId: return static_cast<const IVMSDataDEV*>(m_data)->GetName().contains(text, cs);
    case IVMSDataCHN::TypeId: return static_cast<const IVMSDataCHN*>(m_data)->GetChnName().contains(text, cs);
    case IVMSDataPORT::TypeId: return static_cast<const IVMSDataPORT*>(m_data)->GetPortName().contains(text, cs);
    case IVMSDataIPS::TypeId: return static_cast<const IVMSDataIPS*>(m_data)->GetChnName().contains(text, cs);
    default: return text.isEmpty();
    }
}

int IVMSDataDevNode::GetVMSDataStatus(IVMSData* data)
{
    // Only the value 1 counts as online. Every other value gives 1, which keeps 0 for objects
    // without a status, such as alarm inputs.
    if (auto* dev = VMSDataCast<IVMSDataDEV>(data))
        return dev->IsOnline() == 1 ? 2 : 1;
    if (auto* chn = VMSDataCast<IVMSDataCHN>(data))
        return chn->GetChnStatus();
    if (auto* ips = VMSDataCast<IVMSDataIPS>(data))
        return ips->GetChnStatus();
    return 0;
}

void IVMSDataDevNode::SetData(IVMSData* data)
{
    if (data == m_data)
        return;
    // The new object is referenced before the old one is released, in case the old one holds the
    // last other reference to it.
    if (data)
        data->AddRef();
    if (m_data)
        m_data->Release();
    m_data = data;
}

int IVMSDataDevNode::ChildCount() const
{
    return m_children->GetCount();
}

IVMSDataDevNode* IVMSDataDevNode::ChildAt(int row) const
{
    if (row < 0 || row >= m_children->GetCount())
        return nullptr;
    return static_cast<IVMSDataDevNode*>(m_children->Get(row));
}

int IVMSDataDevNode::RowInParent() const
{
    // The cached row has a meaning only while a parent is set.
    return m_parent ? m_row : -1;
}

void IVMSDataDevNode::Renumber(int from)
{
    const int count = m_children->GetCount();
    for (int row = qMax(0, from); row < count; ++row)
        static_cast<IVMSDataDevNode*>(m_children->Get(row))->m_row = row;
}

void IVMSDataDevNode::AppendChild(IVMSDataDevNode* child)
{
    if (!child)
        return;
    m_children->Add(child);
    child->SetParent(this);
    child->m_row = m_children->GetCount() - 1;
}

void IVMSDataDevNode::InsertChild(int row, IVMSDataDevNode* child)
{
    if (!child)
        return;
    // The array only appends: rebuild it with the child in place, holding every element
    // meanwhile so that none goes away.
    QVector<KelRefPtr<IVMSData>> items;
    for (IVMSData* item : m_children->GetTable())
        items.append(KelRefPtr<IVMSData>::Retain(item));
    // With three children, row 9 becomes 3 and appends, and row -1 becomes 0.
    row = qBound(0, row, items.size());
    items.insert(row, KelRefPtr<IVMSData>::Retain(child));
    m_children->Clear();
    for (const KelRefPtr<IVMSData>& item : items)
        m_children->Add(item.Get());
    child->SetParent(this);
    // Rows before the insertion point keep their numbers: inserting X at 1 into A, B, C leaves A
    // at 0 and numbers X, B, C as 1, 2, 3.
    Renumber(row);
}

bool IVMSDataDevNode::RemoveChild(IVMSDataDevNode* child)
{
    if (!child || !m_children->GetTable().contains(child))
        return false;
    // Keep the child alive until it has let go of this node.
    KelRefPtr<IVMSDataDevNode> hold = KelRefPtr<IVMSDataDevNode>::Retain(child);
    // Read before the reset to -1 below. If the child names another parent, its row says nothing
    // about this array, so all children are renumbered from 0.
    const int row = child->m_parent == this ? child->m_row : 0;
    m_children->Delete(child);
    child->SetParent(nullptr);
    child->m_row = -1;
    Renumber(row);
    return true;
}

int IVMSDataDevNode::GetChannelIndex() const
{
    if (auto* chn = VMSDataCast<IVMSDataCHN>(m_data))
        return chn->GetChnIndex();
    if (auto* port = VMSDataCast<IVMSDataPORT>(m_data))
        return port->GetPortIndex();
    if (auto* ips = VMSDataCast<IVMSDataIPS>(m_data))
        return ips->GetChnIndex();
    return 0;
}

unsigned IVMSDataDevNode::GetDeviceId() const
{
    if (!m_data)
        return 0;
    // A device answers with its own id, any other object with the id of the device it is related
    // to.
    if (m_data->GetObjectID() == VMSType::Device)
        return m_data->GetID();
    return m_data->GetRelateDataID(VMSType::Device);
}

void IVMSDataDevNode::Clear()
{
    m_children->Clear();
    m_parent = nullptr;
    SetData(nullptr);
    IVMSData::Clear();
}
