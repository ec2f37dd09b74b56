/*
 * Searches the network for devices over UDP and hands the results to one attached callback from a
 * separate thread. Start raises m_generation and launches Run, which collects answers through
 * Query, turns each into a result object and passes it to Deliver. m_mutex guards the callback,
 * the generation and the delivery flags; it is released while the callback runs and while an old
 * thread is joined. A search carries the generation it started with and gives up once that number
 * is outdated or the callback is gone, so a callback has to be attached before Start.
 */
#include "DornProbe.h"

#include <KelBase/IKelCallback.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelDevice.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QUdpSocket>

namespace {

// Results delivered one by one; once in a search a few go together as one list, since
// receivers must handle both forms.
constexpr int FirstListed = 1;
// An upper bound: with three results in all, the first goes alone and the list holds the other
// two.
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

// Builds a result from one element of an answer's devices array. Fields absent from the JSON read
// as an empty text or 0, so an incomplete answer still gives a result.
KelRefPtr<IVMSDataDEVSrh> Result(const QJsonObject& d)
{
    const QString protocol = d.value(QLatin1String("protocol")).toString().toLower();
    const QString address = d.value(QLatin1String("address")).toString();
    const int port = d.value(QLatin1String("port")).toInt();
    KelRefPtr<IVMSDataDEVSrh> r = KelRefPtr<IVMSDataDEVSrh>::Adopt(IVMSDataDEVSrh::CreateObject());
    r->SetMacAddr(d.value(QLatin1String("mac")).toString());
    r->SetIP(address);
    r->SetPort(port);
    r->SetDeviceProtocol(protocol);
    r->SetHttpPort(d.value(QLatin1String("httpPort")).toInt());
    r->SetOnvifPort(d.value(QLatin1String("onvifPort")).toInt());
    r->SetCloudId(d.value(QLatin1String("cloudId")).toString());
    r->SetGUID(d.value(QLatin1String("guid")).toString());
    r->SetDeviceURL(QStringLiteral("%1://%2:%3").arg(protocol, address).arg(port));
    r->SetDeviceType(DeviceTypeText(d.value(QLatin1String("type")).toInt()));
    r->SetDeviceMode(d.value(QLatin1String("model")).toString());
    r->SetVersion(d.value(QLatin1String("version")).toString());
    r->SetNetWorkCardIP(address);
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
    // The delivering thread must not wait here, since m_delivering is cleared only after its
    // callback returns. The generation stays as it is, so a running search goes on with the new
    // callback.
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
    // Raised before the wait, so that Deliver returns false as soon as the running callback comes
    // back, and Run stops.
    ++m_generation;
    if (m_delivering && m_deliveringThread != std::this_thread::get_id())
        m_idle.wait(lock, [this] { return !m_delivering; });
    return true;
}

void DornProbe::Join(std::unique_lock<std::mutex>& lock)
{
    if (!m_thread.joinable())
        return;
    // Moving the handle out under the lock leaves m_thread empty, so two callers cannot join the
    // same thread.
    std::thread old = std::move(m_thread);
    // Run takes m_mutex in Current and Deliver; joining with the lock held would deadlock.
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
    // Raised before Join, so that the old search sees it is outdated; a Query waiting for answers
    // notices within about 200 ms.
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
    // Invoke runs without the lock, so the callback may itself call Detach, Start or Stop.
    lock.unlock();
    callback->Invoke(0, nullptr, object, nullptr);
    lock.lock();
    m_delivering = false;
    m_deliveringThread = std::thread::id();
    m_idle.notify_all();
    // Compared again because the search may have been ended while the callback ran.
    return generation == m_generation;
}

QList<QJsonObject> DornProbe::Query(const QStringList& protocols, unsigned generation)
{
    // One query to the search address of the settings (never a broadcast); the devices answer in
    // batches and the last datagram tells how many there were.
    const KelDeviceNetSettings settings = KelDeviceGetNetSettings();
    const QHostAddress target(settings.probeAddress);
    QList<QJsonObject> found;
    if (target.isNull() || target.isBroadcast() || settings.probePort <= 0 || settings.probePort > 65535) {
        qWarning("device search: no usable search address");
        return found;
    }
    QUdpSocket socket;
    // Answers come back to where the query went from: loopback stays on loopback.
    const bool v6 = target.protocol() == QAbstractSocket::IPv6Protocol;
    const QHostAddress local = target.isLoopback() ? QHostAddress(v6 ? QHostAddress::LocalHostIPv6 : QHostAddress::LocalHost)
                                                   : QHostAddress(v6 ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4);
    if (!socket.bind(local, 0))
        return found;
    // The id lies between 0 and 2^30 - 1, so the -1 read below from an answer without an id cannot
    // match it.
    const int id = int(QRandomGenerator::global()->bounded(1 << 30));
    QJsonArray names;
    for (const QString& p : protocols)
        names.append(p);
    const QJsonObject query{{QStringLiteral("probe"), 1}, {QStringLiteral("id"), id}, {QStringLiteral("protocols"), names}};
    socket.writeDatagram(QJsonDocument(query).toJson(QJsonDocument::Compact), target, quint16(settings.probePort));
    QElapsedTimer clock;
    clock.start();
    int expected = -1;
    // UDP may reorder datagrams, so the end mark alone does not stop the loop: with a count of 5
    // and 3 devices found, it reads on until 2 more arrive or the time runs out.
    while (expected < 0 || found.size() < expected) {
        const qint64 left = settings.probeWaitMs - clock.elapsed();
        if (left <= 0 || !Current(generation))
            break;
        // Waits in slices of at most 200 ms, so that Current is asked again between them.
        if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(int(qMin<qint64>(left, 200))))
            continue;
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket.receiveDatagram(65536);
            const QJsonObject answer = QJsonDocument::fromJson(datagram.data()).object();
            if (answer.value(QLatin1String("id")).toInt(-1) != id)
                continue;
            if (answer.value(QLatin1String("end")).toBool())
                expected = answer.value(QLatin1String("count")).toInt();
            for (const QJsonValue& v : answer.value(QLatin1String("devices")).toArray())
                found.append(v.toObject());
        }
    }
    return found;
}

bool DornProbe::Current(unsigned generation)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return generation == m_generation && m_callback;
}

void DornProbe::Run(QStringList protocols, unsigned generation)
{
    for (QString& p : protocols)
        p = p.trimmed().toLower();
    QList<KelRefPtr<IVMSDataDEVSrh>> results;
    for (const QJsonObject& d : Query(protocols, generation))
        results.append(Result(d));
    int i = 0;
    while (i < results.size()) {
        // Six results go out as result 0, a list of 1 to 3, then 4 and 5 singly; with two results
        // both go singly.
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
    // Also sent when nothing was found or Query returned early. An ended search sends no null
    // object, since Deliver checks the generation first.
    Deliver(generation, nullptr);
}
