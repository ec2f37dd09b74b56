/*
 * Carries out one search on a worker thread and keeps its results in the object until the receiver
 * of the end signal reads them. The setters fill in the request, a Start method copies it and
 * launches the thread, and Run finds the address, picks the search by subtype, pauses and emits
 * the result. Setters and channels must therefore be in place before the start, since Run reads
 * the same members without a lock. Record and picture searches share one file list; events and
 * smart hits have their own.
 */
#include "SearchObject.h"

#include "DeviceRecordSearch.h"
#include "SubStreamFirst.h"

#include "core/CVMSApplication.h"
#include "core/DornLogging.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelBase.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelSearch.h>
#include <KelNetCGI/KelNetCGI.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>

#include <cstring>

namespace {

DORN_HANDLE ServerHandle()
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

} // namespace

// The reference taken here is given back in the destructor; a copied slot would release it twice,
// hence the deleted copy operations.
ChannelSlot::ChannelSlot(int window, IVMSDataGRPItem* item) : m_window(window), m_item(item)
{
    if (m_item)
        m_item->AddRef();
}

ChannelSlot::~ChannelSlot()
{
    if (m_item)
        m_item->Release();
}

// An unlisted type gives 0, so the request then carries no region bytes.
int SmartRegionSize(uint32_t type)
{
    switch (type) {
    case 1:
        return 1024;
    case 2:
        return 16;
    case 3:
        return 32;
    default:
        return 0;
    }
}

SearchObject::SearchObject(unsigned deviceId, int mode) : CKelThread(nullptr, 0, 30), m_deviceId(deviceId), m_mode(mode)
{
    m_key = CKelString("");
}

SearchObject::~SearchObject()
{
    // Run reads the channel slots and the region, so the thread has to stop before they are freed.
    // The slots given to AddChannel belong to this object.
    ThreadStop();
    for (ChannelSlot* s : m_channels)
        delete s;
    delete[] m_smart.region;
}

int SearchObject::start(int local)
{
    // Set before the thread starts, because Run decides by it whether to search at all.
    m_local = local;
    return ThreadStart() ? 0 : -1;
}

int SearchObject::StartSearch(const IKelFSSearchParam* param)
{
    if (param)
        m_recordParam = *param;
    return start(0);
}

int SearchObject::StartLocalSearch(const IKelFSSearchParam* param)
{
    if (param)
        m_recordParam = *param;
    return start(1);
}

int SearchObject::StartEventSearch(const IFSSearchEvtParam* param)
{
    if (param)
        m_eventParam = *param;
    // This only labels the end signal; Run chooses the search by m_subtype, which the caller sets
    // separately.
    m_type = 1;
    return start(0);
}

int SearchObject::StartSmartSearch(const SmartSearchRecord* record)
{
    // The copy takes over the region pointer, so the caller must not free it afterwards. Without
    // the second test, passing this object's own record would free the region and then keep using
    // it.
    if (record && record != &m_smart) {
        delete[] m_smart.region;
        m_smart = *record;
    }
    m_type = 2;
    return start(0);
}

int SearchObject::Run()
{
    if (DORN_HANDLE h = ServerHandle()) {
        auto dev = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h, VMSType::Device, m_deviceId));
        if (auto* d = dynamic_cast<IVMSDataDEV*>(dev.Get())) {
            if (m_subtype == 2) {
                m_url = DeviceRecordSearch::CgiUrlWithAccount(d);
            } else if (m_mode == 1) {
                m_url = CKelString(d->GetDeviceURL());
            } else {
                DornRECGetDeviceURL(h, m_deviceId, m_url);
            }
            m_key = CKelString(m_mode == 1 ? d->GetAccessKey() : QString());
        }
    }
    // Stays -1 when no branch below runs, so an unknown subtype is reported as a failure.
    int rc = -1;
    if (m_local == 0) {
        switch (m_subtype) {
        case 0:
            rc = remoteSearchRecord();
            break;
        case 1:
            rc = remoteSearchEvent();
            break;
        case 2:
            rc = remoteSearchSmart();
            break;
        case 3:
            rc = remoteSearchPicture();
            break;
        default:
            break;
        }
    }
    // Failed searches wait too, so an end comes no sooner than 1500 ms after the thread began.
    Pause();
    emit searchEnd_signal(rc, m_deviceId, m_type, m_subtype, m_serial);
    return 0;
}

void SearchObject::Pause()
{
    KelSleepMS(PauseMs);
}

int SearchObject::MediaSearch(const char* url, IKelFSSearchParam* param, CKelFileDescList* out, const char* key)
{
    return KelMediaSearch(url, param, out, 0, key, key);
}

int SearchObject::EventSearch(const char* url, IFSSearchEvtParam* param, IKelEventList* out, const char* key)
{
    return KelEventSearch(url, param, out, 0, key, key);
}

int SearchObject::remoteSearchRecord()
{
    m_files.RemoveAll();
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    DORN_HANDLE h = ServerHandle();
    // A device the server does not return skips both special cases below and is searched by the
    // address Run found.
    const bool known = h && DornGetDev(h, m_deviceId, dev.Get()) == 0;
    qCDebug(lcDornPlayback) << "SearchObject::remoteSearchRecord device" << m_deviceId << "mode" << m_mode;
    if (known && dev->IsIOTDev())
        return DeviceRecordSearch::SearchIot(dev.Get(), &m_recordParam, &m_files);
    if (known && dev->GetProtocal().compare(QLatin1String("onvif"), Qt::CaseInsensitive) == 0)
        return DeviceRecordSearch::SearchOnvif(dev.Get(), &m_recordParam, &m_files);
    const QByteArray url = m_url.ToByteArray();
    const QByteArray key = m_key.ToByteArray();
    if (m_subStreamFirst) {
        // Holds url and key by reference, so it must not be used after this method returns.
        auto search = [&](IKelFSSearchParam* p, CKelFileDescList* out) {
            return MediaSearch(url.constData(), p, out, key.constData());
        };
        return SubStreamFirst::Search(search, &m_recordParam, &m_files);
    }
    return MediaSearch(url.constData(), &m_recordParam, &m_files, key.constData());
}

int SearchObject::remoteSearchEvent()
{
    m_events.RemoveAll();
    const QByteArray url = m_url.ToByteArray();
    const QByteArray key = m_key.ToByteArray();
    qCDebug(lcDornPlayback) << "SearchObject::remoteSearchEvent device" << m_deviceId << "types" << m_eventTypes;
    if (m_eventTypes.isEmpty())
        return EventSearch(url.constData(), &m_eventParam, &m_events, key.constData());
    int rc = -1;
    for (int type : m_eventTypes) {
        m_eventParam.SetEventType(unsigned(type));
        // A new list for each type, so hits of an earlier type are not added again. The merged
        // list is ordered by type, not by time.
        IKelEventList found;
        rc = EventSearch(url.constData(), &m_eventParam, &found, key.constData());
        if (rc == 0)
            for (int i = 0; i < found.GetCount(); ++i)
                m_events.Add(*found.GetAt(i));
    }
    // One hit is enough for success: if the first of two types finds 3 events and the second
    // fails, the result is 0 with those 3. With no hits, the last type's code is returned.
    return m_events.GetCount() > 0 ? 0 : rc;
}

int SearchObject::remoteSearchPicture()
{
    m_files.RemoveAll();
    qCDebug(lcDornPlayback) << "SearchObject::remoteSearchPicture device" << m_deviceId;
    const QByteArray url = m_url.ToByteArray();
    const QByteArray key = m_key.ToByteArray();
    return MediaSearch(url.constData(), &m_recordParam, &m_files, key.constData());
}

int SearchObject::remoteSearchSmart()
{
    KEL_CGI cgi = nullptr;
    int rc = KelCGIConfigCreate(&cgi, m_url.GetBuffer());
    if (rc == 0) {
        // Allocated on the first smart search, zeroed by the trailing parentheses, and reused by
        // later ones.
        if (!m_hitMap)
            m_hitMap.reset(new unsigned char[HitMapSize]());
        KelCGISmartSearchRequest request;
        request.type = int32_t(m_smart.type);
        // Copies the first seven of eight fields, with the unused one at index 3: for 14:30:05,
        // indexes 4, 5 and 6 hold 14, 30 and 5.
        for (int i = 0; i < 7; ++i) {
            request.start[i] = int32_t(m_smart.start[i]);
            request.end[i] = int32_t(m_smart.end[i]);
        }
        request.area = m_smart.region;
        request.areaSize = m_smart.region ? SmartRegionSize(m_smart.type) : 0;
        const int channel = m_channels.empty() || !m_channels.front()->GetItem() ? 0 : m_channels.front()->GetItem()->GetChnIndex();
        // The first slot alone decides the channel, and its index is lowered by one: 3 is sent as
        // 2.
        rc = KelCGIConfigSmartSearch(cgi, channel - 1, &request, m_hitMap.get());
        KelCGIConfigDelete(cgi);
    }
    // Freed even when the session could not be created; the null keeps the destructor from freeing
    // it again.
    delete[] m_smart.region;
    m_smart.region = nullptr;
    return rc;
}
