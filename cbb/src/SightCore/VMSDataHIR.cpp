#include <SightCore/VMSDataHIR.h>

namespace {
bool Same(const IVMSData* a, const IVMSData* b)
{
    return a && b && a->GetObjectID() == b->GetObjectID() && a->GetID() == b->GetID();
}
} // namespace

IVMSDataHIR::~IVMSDataHIR()
{
    for (const auto& c : m_children)
        c->m_parent = nullptr;
}

int IVMSDataHIR::AppendChild(IVMSDataHIR* child, bool front)
{
    if (!child || child == this)
        return -1;
    child->m_parent = this;
    if (front)
        m_children.prepend(KelRefPtr<IVMSDataHIR>::Retain(child));
    else
        m_children.append(KelRefPtr<IVMSDataHIR>::Retain(child));
    return m_children.size();
}

bool IVMSDataHIR::RemoveChild(IVMSData* object)
{
    for (int i = 0; i < m_children.size(); ++i) {
        if (Same(m_children[i]->GetSafeData(), object)) {
            m_children[i]->m_parent = nullptr;
            m_children.removeAt(i);
            return true;
        }
    }
    return false;
}

IVMSDataHIR* IVMSDataHIR::Child(const IVMSData* object, bool withSelf, bool recursive) const
{
    if (withSelf && Same(m_data.Get(), object))
        return const_cast<IVMSDataHIR*>(this);
    for (const auto& c : m_children) {
        if (Same(c->GetSafeData(), object))
            return c.Get();
    }
    if (recursive) {
        for (const auto& c : m_children) {
            if (IVMSDataHIR* found = c->Child(object, false, true))
                return found;
        }
    }
    return nullptr;
}

void IVMSDataHIR::SetChildren(const QVector<KelRefPtr<IVMSDataHIR>>& children)
{
    for (const auto& c : m_children)
        c->m_parent = nullptr;
    m_children = children;
    for (const auto& c : m_children)
        c->m_parent = this;
}

void IVMSDataHIR::Clear()
{
    IVMSData::Clear();
    m_data.Reset();
    SetChildren({});
    m_chnStatus = 0;
    m_playStatus = 0;
}

IVMSData* IVMSDataHIR::Duplicate() const
{
    // A shallow copy: the same object and child nodes, the same statuses.
    auto* copy = new IVMSDataHIR();
    copy->SetID(GetID());
    copy->m_data = m_data;
    copy->m_children = m_children;
    copy->m_chnStatus = m_chnStatus;
    copy->m_playStatus = m_playStatus;
    return copy;
}
