#include "DornProbe.h"

#include <KelBase/IKelCallback.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelDeviceWorld.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>

namespace {

// Results delivered one by one; once in a search a few go together as one list, since
// receivers must handle both forms.
constexpr int FirstListed = 1;
constexpr int ListSize = 3;

QString DeviceTypeText(int type)
{
    switch (type) {
    case IVMSDataDEV::IPC: return QStringLiteral("IPCamera");
    case IVMSDataDEV::NVR: return QStringLiteral("NVR");
    case IVMSDataDEV::UVR: return QStringLiteral("DVR");
    case IVMSDataDEV::IoT: return QStringLiteral("IOT");
    case IVMSDataDEV::Decoder: return QStringLiteral("Decoder");
    default: return QStringLiteral("--");
    }
}

KelRefPtr<IVMSDataDEVSrh> Result(const KelWorldDevice& d)
{
    KelRefPtr<IVMSDataDEVSrh> r = KelRefPtr<IVMSDataDEVSrh>::Adopt(IVMSDataDEVSrh::CreateObject());
    r->SetMacAddr(d.mac);
    r->SetIP(d.address);
    r->SetPort(d.port);
    r->SetDeviceProtocol(d.protocol);
    r->SetHttpPort(d.httpPort);
    r->SetOnvifPort(d.onvifPort);
    r->SetCloudId(d.cloudId);
    r->SetGUID(d.guid);
    r->SetDeviceURL(QStringLiteral("%1://%2:%3").arg(d.protocol, d.address).arg(d.port));
    r->SetDeviceType(DeviceTypeText(d.type));
    r->SetDeviceMode(d.model);
    r->SetVersion(d.version);
    r->SetNetWorkCardIP(d.address);
    r->SetSubMask(QStringLiteral("255.0.0.0"));
    r->SetDHCP(2);
    return r;
}

} // namespace

DornProbe::~DornProbe()
{
    Stop();
}

void DornProbe::Attach(IKelCallback* callback)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_callback != callback && m_delivering && m_deliveringThread != std::this_thread::get_id())
        m_idle.wait(lock, [this] { return !m_delivering; });
    m_callback = callback;
}

bool DornProbe::Detach(IKelCallback* callback)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!callback || m_callback != callback)
        return false;
    m_callback = nullptr;
    ++m_generation;
    if (m_delivering && m_deliveringThread != std::this_thread::get_id())
        m_idle.wait(lock, [this] { return !m_delivering; });
    return true;
}

void DornProbe::Join(std::unique_lock<std::mutex>& lock)
{
    if (!m_thread.joinable())
        return;
    std::thread old = std::move(m_thread);
    lock.unlock();
    if (old.get_id() == std::this_thread::get_id())
        old.detach(); // from the callback: the thread ends once it returns
    else
        old.join();
    lock.lock();
}

bool DornProbe::Start(const QStringList& protocols)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_callback)
        return false;
    const unsigned generation = ++m_generation;
    Join(lock);
    if (generation != m_generation || !m_callback)
        return false; // another start or a detach came in meanwhile
    m_thread = std::thread([this, protocols, generation] { Run(protocols, generation); });
    return true;
}

void DornProbe::Stop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_callback = nullptr;
    ++m_generation;
    Join(lock);
}

bool DornProbe::Deliver(unsigned generation, void* object)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (generation != m_generation || !m_callback)
        return false;
    IKelCallback* callback = m_callback;
    m_delivering = true;
    m_deliveringThread = std::this_thread::get_id();
    lock.unlock();
    callback->Invoke(0, nullptr, object, nullptr);
    lock.lock();
    m_delivering = false;
    m_deliveringThread = std::thread::id();
    m_idle.notify_all();
    return generation == m_generation;
}

void DornProbe::Run(QStringList protocols, unsigned generation)
{
    for (QString& p : protocols)
        p = p.trimmed().toLower();
    QList<KelRefPtr<IVMSDataDEVSrh>> results;
    for (const KelWorldDevice& d : KelDeviceWorldDevices()) {
        // A device that is off does not answer a search either.
        if (d.online && protocols.contains(d.protocol))
            results.append(Result(d));
    }
    int i = 0;
    while (i < results.size()) {
        if (i == FirstListed && results.size() - i >= 2) {
            KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            for (int n = 0; n < ListSize && i < results.size(); ++n, ++i)
                list->Add(results[i].Get());
            if (!Deliver(generation, list.Get()))
                return;
            continue;
        }
        if (!Deliver(generation, results[i].Get()))
            return;
        ++i;
    }
    Deliver(generation, nullptr);
}
