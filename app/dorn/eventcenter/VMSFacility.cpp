#include "eventcenter/VMSFacility.h"

#include "eventcenter/IVMSLinkAgeManager.h"

VMSFacility::VMSFacility(QObject* parent)
    : QObject(parent), m_manager(new IVMSLinkAgeManager(this))
{
}

VMSFacility::~VMSFacility()
{
    m_manager->Stop();
}

void VMSFacility::Start()
{
    m_manager->Start();
}

void VMSFacility::Stop()
{
    m_manager->Stop();
}
