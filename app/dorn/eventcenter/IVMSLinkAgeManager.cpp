#include "eventcenter/IVMSLinkAgeManager.h"

#include "core/MessageCenter.h"

#include <SightCore/IVMSList.h>

IVMSLinkAgeManager::IVMSLinkAgeManager(QObject* parent) : QObject(parent)
{
}

IVMSLinkAgeManager::~IVMSLinkAgeManager()
{
    Stop();
}

void IVMSLinkAgeManager::Start()
{
    if (m_messageCenter)
        return;
    m_messageCenter = new MessageCenter(true, this);
    connect(m_messageCenter, &MessageCenter::OnMessage, this, &IVMSLinkAgeManager::OnEventHappen);
}

void IVMSLinkAgeManager::Stop()
{
    if (m_messageCenter) {
        m_messageCenter->Disable();
        delete m_messageCenter;
        m_messageCenter = nullptr;
    }
    QList<QObject*> services;
    {
        QMutexLocker lock(&m_mutex);
        services.swap(m_services);
    }
    qDeleteAll(services);
}

void IVMSLinkAgeManager::AddService(QObject* service)
{
    if (!service)
        return;
    QMutexLocker lock(&m_mutex);
    m_services.append(service);
}

int IVMSLinkAgeManager::GetServiceCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_services.size();
}

void IVMSLinkAgeManager::OnEventHappen(void* data)
{
    auto* list = static_cast<IVMSData*>(data);
    if (!list)
        return;
    if (auto* events = VMSDataCast<IVMSList>(list))
        m_received += events->GetCount();
    else
        ++m_received;
    emit SignalEvents(list);
    list->Release();
}
