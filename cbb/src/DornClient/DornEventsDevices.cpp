// The embedded event service's device side: the worker that reads the devices' own events
// over their sessions, and the hand-over of the local SightEvents' devices with its feed.
#include <DornClient/DornClient.h>
#include <KelBase/CPacket.h>
#include <KelBase/KelCrypto.h>
#include <KelCore/KelDeviceEventText.h>
#include <KelCore/KelDevice.h>
#include <PellEvent/PellEClient.h>
#include <PellEvent/PellEvent.h>
#include <Platform/Platform.h>
#include <SightCore/IVMSList.h>

#include "DornEventsStore.h"
#include "DornEventsTwins.h"
#include "DornEventsRows.h"
#include "DornRemote.h"
#include "DornServer.h"
#include "DornSession.h"
#include "DornSql.h"

#include <test/DornEventsTest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QSet>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <tuple>
#include <set>
#include <thread>
#include <memory>
#include <mutex>
#include <vector>

using namespace DornEventsStore;

namespace {

// A device that is disabled or disconnected by hand gets no session at SightEvents, as the
// server's device link opens none to it.
bool Enabled(const IVMSDataDEV* dev)
{
    return dev->IsEnabled() && !dev->GetManaulDisc();
}

// What the management server hands the local SightEvents: its pairing and its address.
std::mutex g_pairingMutex;
QString g_pairingId;
QString g_serverAddress;

// SightEvents keeps its port in its settings file in the suite's configuration folder.
} // namespace

namespace DornEventsStore {

quint16 LocalEventServicePort()
{
    QSettings settings(Platform::SuiteConfigFolder() + QStringLiteral("/SightEvents.ini"), QSettings::IniFormat);
    const quint16 port = quint16(settings.value(QStringLiteral("port"), 8432).toInt() & 0xFFFF);
    return port ? port : 8432;
}

} // namespace DornEventsStore

namespace {

// A device event as the device sends it, made into a raw event.
KelRefPtr<IVMSEvent> FromDeviceEvent(unsigned devId, const KelDeviceEvent& in, QByteArray* jpeg, EventKey* key)
{
    KelDeviceEventFields f;
    if (!KelReadDeviceEvent(in, &f, jpeg))
        return nullptr;
    *key = EventKey{f.ms, f.code, f.state, f.sourceId, f.channelId};
    auto event = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
    event->SetDevID(devId);
    event->SetEvent(f.code);
    event->SetCode(f.state);
    event->SetSrcID(f.sourceId);
    event->SetChnID(f.channelId);
    if (f.state == 1)
        event->SetTimeS(f.ms);
    else
        event->SetTimeE(f.ms);
    return event;
}

// The devices of the local SightEvents (assigned to its row, or to no event server), handed over
// when they change and again after a failed try; SightEvents keeps them, so that their events are
// kept while this server is down.
struct HandOver
{
    QByteArray sent;   // a hash of what the last accepted login carried
    qint64 retryAt = 0;
    // While subscribed, the events of the handed devices come from SightEvents, which reads
    // them; the ids of those devices.
    std::unique_ptr<PellEClient> feed;
    QSet<unsigned> handed;
    qint64 feedingSince = 0; // when the feed last came
    std::shared_ptr<Twins> twins = std::make_shared<Twins>();

    bool Feeding() const { return feed && feed->Connected(); }

    // Only with the local server's row (the client makes it): a store without one hands nothing.
    void Run(DornEventService* s, const QList<KelRefPtr<IVMSDataDEV>>& devices, qint64 now)
    {
        const quint16 port = LocalEventServicePort();
        unsigned localId = 0;
        for (const KelRefPtr<IVMSDataDEV>& dev : devices) {
            if (dev->GetType() == IVMSDataDEV::EventServer && dev->GetAddress() == QLatin1String("127.0.0.1") &&
                dev->GetIPPort() == port)
                localId = dev->GetID();
        }
        if (localId == 0) {
            feed.reset();
            handed.clear();
            twins->SetLocal({});
            return;
        }
        QJsonObject login{{QStringLiteral("role"), QStringLiteral("server")}};
        {
            std::lock_guard<std::mutex> lock(g_pairingMutex);
            login.insert(QStringLiteral("id"), g_pairingId);
            login.insert(QStringLiteral("address"), g_serverAddress);
        }
        QSet<unsigned> ids;
        QList<QPair<QJsonObject, QString>> entries; // without the password, and the password
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const KelRefPtr<IVMSDataDEV>& dev : devices) {
            if (dev->GetType() == 50 || dev->GetType() == 51 || dev->GetAddress().isEmpty())
                continue;
            if (dev->GetEventSVR() != 0 && dev->GetEventSVR() != localId)
                continue;
            ids.insert(dev->GetID());
            const QJsonObject entry{{QStringLiteral("id"), qint64(dev->GetID())},
                                    {QStringLiteral("name"), dev->GetName()},
                                    {QStringLiteral("address"), dev->GetAddress()},
                                    {QStringLiteral("port"), dev->GetIPPort()},
                                    {QStringLiteral("user"), dev->GetUser()},
                                    {QStringLiteral("type"), dev->GetType()},
                                    {QStringLiteral("channels"), dev->GetChanNumber()},
                                    {QStringLiteral("enabled"), Enabled(dev.Get())}};
            entries.append(qMakePair(entry, dev->GetPwd()));
            hash.addData(QJsonDocument(entry).toJson(QJsonDocument::Compact));
            hash.addData(dev->GetPwd().toUtf8());
        }
        twins->SetLocal(ids);
        // Kept as a hash: the list carries the devices' passwords.
        hash.addData(QJsonDocument(login).toJson(QJsonDocument::Compact));
        const QByteArray digest = hash.result();
        if (digest == sent && now < retryAt && Feeding())
            return;
        // Only to a SightEvents that proved it holds the key this server proved it holds (the
        // pairing key, unpaired the installation key), the passwords sealed with the key of that
        // connection; never in the clear.
        PellEClient client;
        bool ok = false;
        if (client.Connect(QStringLiteral("127.0.0.1"), port, 500)) {
            QJsonArray list;
            for (const auto& e : entries) {
                QJsonObject entry = e.first;
                QByteArray plain = e.second.toUtf8();
                entry.insert(QStringLiteral("sealedPassword"), client.Seal(plain));
                plain.fill('\0');
                list.append(entry);
            }
            QJsonObject request = login;
            request.insert(QStringLiteral("devices"), list);
            const int rc = client.Call(QStringLiteral("login"), request, 2000).value(QStringLiteral("rc")).toInt(-1);
            if (rc != 0)
                qWarning("event service: the local SightEvents refused the devices (%d)", rc);
            ok = rc == 0;
        }
        // The same list goes again now and then: a SightEvents started since has it then.
        sent = ok ? digest : QByteArray();
        retryAt = now + (ok ? 30000 : 5000);
        if (!ok) {
            // A SightEvents that still sends its feed keeps the devices it has (it was slow to
            // answer, say): this server goes on following it and tries again soon.
            if (!Feeding()) {
                feed.reset();
                handed.clear();
            }
            return;
        }
        handed = ids;
        if (Feeding())
            return;
        // Read back from after the last event met before this feed (one met as the server's
        // own is in no row of the store).
        const qint64 met = twins->HighestRemote();
        feed = std::make_unique<PellEClient>();
        feed->onEvent = [s, t = twins](const QJsonObject& e) { Take(s, e, t.get(), true, true); };
        if (!feed->Connect(QStringLiteral("127.0.0.1"), port, 500) ||
            feed->Subscribe(QStringLiteral("management server")) != 0) {
            feed.reset();
            handed.clear();
            return;
        }
        feedingSince = QDateTime::currentMSecsSinceEpoch();
        CatchUp(s, port, met, twins.get());
    }

    // The events SightEvents kept while this server did not follow it (it was down, or the
    // feed was lost), read back after the last one taken from it, a page at a time. A store that
    // never took one from it leaves SightEvents' earlier history there.
    static void CatchUp(DornEventService* s, quint16 port, qint64 met, Twins* twins)
    {
        qint64 after = 0;
        {
            StoreCall db(s);
            if (!db.ok())
                return;
            QSqlQuery q(db.db());
            if (q.exec(QStringLiteral("SELECT MAX(remote) FROM remote_events")) && q.next())
                after = q.value(0).toLongLong();
        }
        if (after <= 0)
            return;
        after = qMax(after, met);
        PellEClient client;
        if (!client.Connect(QStringLiteral("127.0.0.1"), port, 500))
            return;
        const int pageSize = 200;
        for (int page = 0; page < 500; ++page) {
            const QJsonObject reply = client.Call(
                QStringLiteral("events"), QJsonObject{{QStringLiteral("after"), after}, {QStringLiteral("limit"), pageSize}}, 5000);
            if (reply.value(QStringLiteral("rc")).toInt(-1) != 0)
                return;
            const QJsonArray events = reply.value(QStringLiteral("events")).toArray();
            // The ids above it SightEvents read in its present run (all of them when it does not
            // say).
            const qint64 runAfter = reply.value(QStringLiteral("runAfter")).toVariant().toLongLong();
            for (const QJsonValue& v : events) {
                QJsonObject e = v.toObject();
                const qint64 id = e.value(QStringLiteral("id")).toVariant().toLongLong();
                const bool fresh = id > runAfter;
                after = qMax(after, id);
                const qint64 ended = e.value(QStringLiteral("timee")).toVariant().toLongLong();
                if (e.value(QStringLiteral("code")).toInt() != 1) {
                    Take(s, e, twins, false, fresh);
                    continue;
                }
                // A lasting event that ended since: its start, then its end (SightEvents ends only
                // the rows of its present run, so the end is of the row's run), each with the time
                // SightEvents read it.
                Take(s, e, twins, false, fresh);
                if (ended > 0) {
                    e.insert(QStringLiteral("code"), 0);
                    e.remove(QStringLiteral("picture"));
                    e.insert(QStringLiteral("readAt"), e.value(QStringLiteral("readAtEnd")));
                    Take(s, e, twins, false, fresh);
                }
            }
            if (events.size() < pageSize)
                return;
        }
    }

    // An event SightEvents read, raised here as one read from the device, unless the server
    // read it itself.
    static void Take(DornEventService* s, const QJsonObject& in, Twins* twins, bool live = false, bool fresh = false)
    {
        const unsigned devId = in.value(QStringLiteral("devid")).toVariant().toUInt();
        const qint64 remote = in.value(QStringLiteral("id")).toVariant().toLongLong();
        EventKey key;
        key.code = in.value(QStringLiteral("event")).toVariant().toUInt();
        key.state = in.value(QStringLiteral("code")).toInt(1);
        key.source = in.value(QStringLiteral("srcid")).toInt();
        key.channel = in.value(QStringLiteral("chnid")).toInt();
        key.ms = in.value(key.state == 1 ? QStringLiteral("times") : QStringLiteral("timee")).toVariant().toLongLong();
        // When SightEvents read it from the device (this machine's clock; 0 from an older one).
        const qint64 readAt = in.value(QStringLiteral("readAt")).toVariant().toLongLong();
        if (twins && twins->Twin(devId, remote, key, live, fresh, readAt, QDateTime::currentMSecsSinceEpoch()))
            return;
        auto event = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
        event->SetDevID(devId);
        event->SetEvent(key.code);
        event->SetCode(key.state);
        event->SetSrcID(key.source);
        event->SetChnID(key.channel);
        if (key.state == 1)
            event->SetTimeS(key.ms);
        else
            event->SetTimeE(key.ms);
        Enqueue(s, std::move(event), QByteArray::fromBase64(in.value(QStringLiteral("picture")).toString().toLatin1()), remote);
    }
};

} // namespace

namespace DornEventsStore {

void RunDeviceEvents(DornEventService* s)
{
    struct Session
    {
        KEL_DEVICE dev = nullptr;
        QString key; // address, port and user it was opened with
        qint64 retryAt = 0;
    };
    QHash<unsigned, Session> sessions;
    qint64 nextScan = 0;
    bool gotAny = false;
    HandOver handOver;
    bool wasFeeding = false;
    // Takes what a session holds still, then closes it.
    auto leave = [s, &handOver](unsigned id, Session& session, qint64 now) {
        for (int n = 0; session.dev && n < 100000; ++n) {
            KelDeviceEvent in;
            if (KelDeviceWaitEvent(session.dev, 1, &in) != 0)
                break;
            QByteArray jpeg;
            EventKey key;
            KelRefPtr<IVMSEvent> event = FromDeviceEvent(id, in, &jpeg, &key);
            if (event && !handOver.twins->Taken(id, key, now))
                Enqueue(s, std::move(event), std::move(jpeg));
        }
        KelDeviceClose(session.dev);
        session.dev = nullptr;
        handOver.twins->Closed(id, now);
    };
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(s->workerMutex);
            if (s->workerStop)
                break;
        }
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // The feed lost: the devices it carried are read here again at once.
        const bool feedingNow = handOver.Feeding();
        if (wasFeeding && !feedingNow)
            nextScan = now;
        wasFeeding = feedingNow;
        if (now >= nextScan) {
            nextScan = now + 2000;
            QList<KelRefPtr<IVMSDataDEV>> devices;
            {
                std::lock_guard<std::mutex> serverLock(s->server->mutex);
                if (s->server->LoggedIn()) {
                    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
                    s->server->GetAll(VMSType::Device, list.Get());
                    for (IVMSData* item : list->GetTable())
                        devices << KelRefPtr<IVMSDataDEV>::Retain(static_cast<IVMSDataDEV*>(item));
                }
            }
            if (!devices.isEmpty())
                handOver.Run(s, devices, now);
            handOver.twins->Prune(now);
            const bool feeding = handOver.Feeding();
            wasFeeding = feeding;
            QSet<unsigned> seen;
            for (const KelRefPtr<IVMSDataDEV>& dev : qAsConst(devices)) {
                // Recording and event servers raise no device events; a device served by
                // another event server is that server's; the local SightEvents' devices come
                // through it while it sends them (this server's own session to one stays until the
                // feed has carried it for a while, see Twins).
                if (dev->GetType() == 50 || dev->GetType() == 51 || dev->GetAddress().isEmpty())
                    continue;
                if (feeding && handOver.handed.contains(dev->GetID()) &&
                    (!sessions.value(dev->GetID()).dev || handOver.twins->MayLeave(dev->GetID(), now, handOver.feedingSince)))
                    continue;
                seen.insert(dev->GetID());
                const QString key = QStringLiteral("%1:%2:%3").arg(dev->GetAddress()).arg(dev->GetIPPort()).arg(dev->GetUser());
                Session& session = sessions[dev->GetID()];
                if (session.dev && session.key != key)
                    leave(dev->GetID(), session, now);
                if (session.dev || now < session.retryAt)
                    continue;
                KEL_DEVICE opened = nullptr;
                // Whatever SightEvents read before this was sent before the session subscribed.
                const qint64 opening = QDateTime::currentMSecsSinceEpoch();
                if (KelDeviceLoginTo(&opened, dev->GetAddress(), dev->GetIPPort(), dev->GetUser(), dev->GetPwd(), false,
                                     nullptr) == 0 && KelDeviceSubscribe(opened) == 0) {
                    session.dev = opened;
                    session.key = key;
                    handOver.twins->Opened(dev->GetID(), opening);
                } else {
                    KelDeviceClose(opened);
                    session.retryAt = now + 10000;
                }
            }
            for (auto it = sessions.begin(); it != sessions.end();) {
                if (!seen.contains(it.key())) {
                    leave(it.key(), *it, now);
                    it = sessions.erase(it);
                } else {
                    ++it;
                }
            }
        }
        // Each session in turn gives what it has (a bounded number, so that a busy device does
        // not hold up the others); a session with nothing is waited on briefly, longer when no
        // session had anything last round.
        bool any = false;
        const int waitMs = gotAny ? 1 : qMax(1, 20 / qMax(1, sessions.size()));
        gotAny = false;
        for (auto it = sessions.begin(); it != sessions.end(); ++it) {
            if (!it->dev)
                continue;
            any = true;
            for (int n = 0; n < 256; ++n) {
                KelDeviceEvent in;
                const int rc = KelDeviceWaitEvent(it->dev, waitMs, &in);
                if (rc == KelDeviceError::TimedOut)
                    break;
                if (rc != 0) {
                    KelDeviceClose(it->dev);
                    it->dev = nullptr;
                    handOver.twins->Closed(it.key(), now);
                    it->retryAt = QDateTime::currentMSecsSinceEpoch() + 2000;
                    break;
                }
                gotAny = true;
                QByteArray jpeg;
                EventKey key;
                KelRefPtr<IVMSEvent> event = FromDeviceEvent(it.key(), in, &jpeg, &key);
                if (event && !handOver.twins->Taken(it.key(), key, now))
                    Enqueue(s, std::move(event), std::move(jpeg));
            }
        }
        if (!any) {
            std::unique_lock<std::mutex> lock(s->workerMutex);
            s->workerWake.wait_for(lock, std::chrono::milliseconds(200), [s] { return s->workerStop; });
        }
    }
    for (Session& session : sessions)
        KelDeviceClose(session.dev);
}

} // namespace DornEventsStore

void DornSetEventServicePairing(const char* serverId, const QByteArray& key, const char* address)
{
    std::lock_guard<std::mutex> lock(g_pairingMutex);
    g_pairingId = QString::fromUtf8(serverId ? serverId : "");
    g_serverAddress = QString::fromUtf8(address ? address : "");
    PellESetClientPairingKey(key);
}
