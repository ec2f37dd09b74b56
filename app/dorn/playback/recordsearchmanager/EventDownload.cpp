#include "EventDownload.h"

#include "core/CVMSApplication.h"
#include "core/DornLogging.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelUrl.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelSearch.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>

namespace {

DORN_HANDLE ServerHandle()
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

} // namespace

EventDownload::EventDownload(QObject* parent) : QObject(parent), CKelThread(nullptr, 0, 30) {}

EventDownload::~EventDownload()
{
    ThreadStop();
}

void EventDownload::Attach(EventDownloadHost* host, CKelFileDescList* files)
{
    m_host = host;
    m_files = files;
}

void EventDownload::AddEvent(const tag_eventInfo& event)
{
    std::lock_guard<std::mutex> l(m_lock);
    m_events.append(event);
}

int EventDownload::EventCount() const
{
    std::lock_guard<std::mutex> l(m_lock);
    return m_events.size();
}

int EventDownload::MediaSearch(const char* url, IKelFSSearchParam* param, CKelFileDescList* out, const char* key)
{
    return KelMediaSearch(url, param, out, 0, key, key);
}

int EventDownload::Run()
{
    if (!m_files || !m_host) {
        std::lock_guard<std::mutex> l(m_lock);
        m_events.clear();
        return 0;
    }
    emit ResetEventEvtDownloadThread();
    QList<tag_eventInfo> events;
    {
        std::lock_guard<std::mutex> l(m_lock);
        events = m_events;
    }
    int counter = 0;
    for (const tag_eventInfo& e : events) {
        m_files->RemoveAll();
        if (CKelMessageT* m = GetMessageW(100))
            if (m->Command == KEL_MSG_QUIT)
                break;
        QByteArray key;
        DORN_HANDLE h = ServerHandle();
        auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        IVMSDataGRPItem* item = nullptr;
        if (h && DornGetGroup(h, e.groupId, group.Get()) == 0)
            item = e.event.kind == 1 ? static_cast<IVMSDataGRPItem*>(group->GetAlarmInItem(e.itemId))
                                     : static_cast<IVMSDataGRPItem*>(group->GetVideoItem(e.itemId));
        auto obj = KelRefPtr<IVMSData>::Adopt(item ? DornGetVMSObject(h, VMSType::Device, item->GetDevId()) : nullptr);
        auto* dev = dynamic_cast<IVMSDataDEV*>(obj.Get());
        IKelFSSearchParam param(1);
        if (dev && m_host->BuildEventSearchParam(&e.event, &param)) {
            m_deviceUrl = CKelString(dev->GetDeviceURL());
            const CKelUrl url(m_deviceUrl);
            key = dev->GetAccessKey().toUtf8();
            qCDebug(lcDornPlayback) << "EventDownload::Run event" << counter + 1 << "of" << events.size();
            MediaSearch(url.GetURLFull().GetBuffer(), &param, m_files, key.constData());
        } else {
            // A skipped event has no files; it still counts, so the download comes to its end.
            m_files->RemoveAll();
        }
        m_host->DownloadEventFiles(m_target, counter, events.size(), key);
        ++counter;
    }
    {
        std::lock_guard<std::mutex> l(m_lock);
        m_events.clear();
    }
    emit SetEventEvtDownloadThread();
    return 0;
}
