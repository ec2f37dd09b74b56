/*
 * Carries a notice with two reference-counted objects, which are released when the event is
 * destroyed or given new data.
 */
#include "core/VMSAppEvent.h"

#include <SightCore/IVMSData.h>

VMSAppEvent::VMSAppEvent(int type, DornDispatcher* target)
    : QEvent(static_cast<QEvent::Type>(type)), m_target(target)
{
}

VMSAppEvent::~VMSAppEvent()
{
    if (m_payload)
        m_payload->Release();
    if (m_second)
        m_second->Release();
}

// New references are taken before the old ones are released: when the same object is set again,
// its count cannot fall to zero in between.
void VMSAppEvent::SetData(IVMSData* payload, IKelRef* second, quint64 value, int extra)
{
    if (payload)
        payload->AddRef();
    if (second)
        second->AddRef();
    if (m_payload)
        m_payload->Release();
    if (m_second)
        m_second->Release();
    m_payload = payload;
    m_second = second;
    m_value = value;
    m_extra = extra;
}

void VMSAppEvent::SetId(int category)
{
    m_categories = QSet<int>{category};
}

void VMSAppEvent::SetIds(const QSet<int>& categories)
{
    m_categories = categories;
}

int VMSAppEvent::GetSingleId() const
{
    return m_categories.size() == 1 ? *m_categories.cbegin() : 0;
}

VMSAppEvent* VMSAppEvent::Clone() const
{
    auto* copy = new VMSAppEvent(type());
    copy->m_categories = m_categories;
    copy->m_code = m_code;
    // SetData takes the copy's own references, so the copy and the original can be destroyed in
    // either order.
    copy->SetData(m_payload, m_second);
    return copy;
}

VMSAppEvent* VMSAppEvent::FromEvent(QEvent* event)
{
    return event && IsAppEventType(event->type()) ? static_cast<VMSAppEvent*>(event) : nullptr;
}
