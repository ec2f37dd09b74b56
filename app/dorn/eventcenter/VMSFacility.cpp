#include "eventcenter/VMSFacility.h"

#include "eventcenter/IVMSLinkAgeManager.h"
#include "eventcenter/RealtimeEventStore.h"

#include <DornClient/DornClient.h>
#include <SightInfra/Applicatioin.h>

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
    if (RealtimeEventStore* store = RealtimeEventStore::Existing())
        store->AttachFeed();
    // The embedded event service starts reading the devices' own events with the session.
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    if (DORN_HANDLE h = app ? app->GetServerHandle() : nullptr)
        DornEStartDeviceEvents(DornEVTGetHandle(h));
}

void VMSFacility::Stop()
{
    m_manager->Stop();
    // Before the server connection goes: the store's feed holds a callback on it.
    if (RealtimeEventStore* store = RealtimeEventStore::Existing())
        store->DetachFeed();
}
