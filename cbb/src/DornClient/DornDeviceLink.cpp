#include "DornDeviceLink.h"

#include "DornCrypto.h"
#include "DornServer.h"

#include <PellEvent/PellEClient.h>
#include <PellRecord/PellRecord.h>

#include <KelCore/KelDevice.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSCloudAccount.h>
#include <SightCore/VMSDataCloud.h>
#include <SightCore/VMSDataTypes.h>

#include <QDateTime>
#include <QJsonObject>
#include <QLoggingCategory>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

Q_LOGGING_CATEGORY(lcLink, "dorn.devicelink")

// 0: the heartbeat of the device settings.
std::atomic<int> g_intervalMs{0};
// Runs just before and just after the link stores what it found (tests only).
std::mutex g_hookMutex;
std::function<void(bool)> g_writeHook;
// Logins and heartbeats of one round run side by side, so that a silent device does not hold up
// the others.
constexpr int MaxParallelTries = 16;
// The least time between two cycles that nothing asked for: a device is tried at most this late.
constexpr qint64 MinCycleGapMs = 250;
// A device that refuses connections is tried at least this often (a refused connection costs
// next to nothing), so that one that comes back is seen within this time and its live cells,
// which open again when it is seen, play within ten seconds of its return.
constexpr qint64 MaxBackoffMs = 5000;

enum EventType : int { Online = 28, Offline = 29, CloudLink = 33 };
// Codes of the cloud link event.
enum CloudCode : int { WrongVerificationCode = 2, CloudLocked = 6, CloudWrongPassword = 7 };

qint64 NowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The most channels, alarm inputs and audio channels (and outputs) one device has in this
// system: its channels are addressed by four 64-bit masks (record search), and no device type
// states a smaller bound.
constexpr int MaxPerDevice = 256;

// Keeps what a device reported within those bounds, so that a device that announces more than
// any device has does not fill the store; the refusal goes to the log.
void CapReported(unsigned id, KelDeviceInfo* w)
{
    auto capList = [id](auto& list, const char* what) {
        if (list.size() <= MaxPerDevice)
            return;
        qCWarning(lcLink, "device %u announced %d %s: refused all beyond the first %d", id, int(list.size()), what,
                  MaxPerDevice);
        list.erase(list.begin() + MaxPerDevice, list.end());
    };
    capList(w->channels, "channels");
    capList(w->alarmInputs, "alarm inputs");
    capList(w->audioChannels, "audio channels");
    auto capCount = [id](int& n, const char* what) {
        if (n >= 0 && n <= MaxPerDevice)
            return;
        qCWarning(lcLink, "device %u announced %d %s: refused (0 to %d)", id, n, what, MaxPerDevice);
        n = qBound(0, n, MaxPerDevice);
    };
    capCount(w->alarmOutputs, "alarm outputs");
    capCount(w->audioOutputs, "audio outputs");
    capCount(w->analogChannels, "analog channels");
}

// Recording and event servers are programs of this suite, not devices of the world: each is
// online while its service answers.
// A device known by its cloud id only is reached through that id.
bool ByCloudId(const IVMSDataDEV* dev)
{
    return dev->GetType() == IVMSDataDEV::CloudIdDevice || (dev->GetCloud() != 0 && dev->GetAddress().trimmed().isEmpty());
}

// A device taken from a cloud account has no account of its own on the device: the relay lets
// the cloud account in with the token of its login.
bool AccountBound(const IVMSDataDEV* dev)
{
    return ByCloudId(dev) && dev->GetCloud() != 0 && dev->GetUser().isEmpty() && !dev->GetAccount().isEmpty();
}

// Logs in to an account-bound device through the relay; a refused token is renewed once.
// The token comes from a logged-in service of the account (the client's, when it runs in this
// process, or the link's own).
void LoginWithAccountToken(const IVMSDataDEV* dev, const QString& cloudId, KEL_DEVICE* session, KelDeviceLogin* login)
{
    const QString account = dev->GetAccount();
    QByteArray token = VMSCloudAccount::RelayToken(account, false);
    *login = KelDeviceLogin();
    login->code = KelDeviceError::CloudTokenRefused;
    if (!token.isEmpty())
        KelDeviceLoginToCloud(session, cloudId, account, token, login);
    if (login->code == KelDeviceError::CloudTokenRefused) {
        DornCrypto::Wipe(token);
        token = VMSCloudAccount::RelayToken(account, true);
        if (!token.isEmpty())
            KelDeviceLoginToCloud(session, cloudId, account, token, login);
    }
    DornCrypto::Wipe(token);
    if (login->code != 0)
        qCDebug(lcLink, "device %u: the relay refused cloud account %s (%d)", dev->GetID(), qUtf8Printable(account),
                login->code);
}

// Nothing to connect to: no address and no cloud id.
bool Unaddressed(const IVMSDataDEV* dev)
{
    return dev->GetAddress().trimmed().isEmpty() && dev->GetCloudID().trimmed().isEmpty();
}

// The devices whose login reports their channels and alarm inputs (an ONVIF device's as its
// media profiles give them); RTSP devices get theirs from the add dialog.
bool CarriesChannels(const IVMSDataDEV* dev)
{
    return dev->GetProtocal().compare(QLatin1String("vesk"), Qt::CaseInsensitive) == 0 ||
           dev->GetProtocal().compare(QLatin1String("onvif"), Qt::CaseInsensitive) == 0 ||
           dev->GetType() == IVMSDataDEV::CloudIdDevice;
}

} // namespace

struct DornDeviceLink::Attempt
{
    unsigned id = 0;
    KelRefPtr<IVMSDataDEV> dev;
    QByteArray credentials;
    bool recheck = false; // online before: a session key may do
    bool report = false;
    bool forInit = false;
    KEL_DEVICE session = nullptr; // the open session of the device, if any
    bool pinged = false;          // online by the heartbeat of an open session: nothing new learnt
    bool silent = false;          // the device took the connection but did not answer in time
    qint64 startedMs = 0;
    KelDeviceLogin login;
    int type = 0;
    int code = 0;
};

DornDeviceLink::DornDeviceLink(DornServer* server) : m_server(server) {}

DornDeviceLink::~DornDeviceLink()
{
    Stop();
}

void DornDeviceLink::SetRecheckInterval(int ms)
{
    g_intervalMs = qMax(10, ms);
}

void DornDeviceLink::SetWriteHook(std::function<void(bool written)> hook)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_writeHook = std::move(hook);
}

int DornDeviceLink::RecheckInterval()
{
    const int ms = g_intervalMs.load();
    return ms > 0 ? ms : qMax(10, KelDeviceGetNetSettings().heartbeatMs);
}

void DornDeviceLink::Start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stop)
        return;
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
    m_woken = true;
    m_wake.notify_all();
}

void DornDeviceLink::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_wake.notify_all();
    }
    if (m_thread.joinable()) {
        if (std::this_thread::get_id() == m_thread.get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
    std::vector<std::thread> tries;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_work.notify_all();
        tries.swap(m_tryThreads);
    }
    for (std::thread& t : tries) {
        if (std::this_thread::get_id() == t.get_id())
            t.detach();
        else
            t.join();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Attempts that were not tried, and results not stored: their sessions go.
    for (size_t i = m_queueHead; i < m_queue.size(); ++i)
        KelDeviceClose(m_queue[i].session);
    for (Attempt& a : m_done)
        KelDeviceClose(a.session);
    m_queue.clear();
    m_queueHead = 0;
    m_done.clear();
    m_trying.clear();
    for (KEL_DEVICE session : qAsConst(m_sessions))
        KelDeviceClose(session);
    m_sessions.clear();
}

void DornDeviceLink::Wake()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_woken = true;
    m_wake.notify_all();
}

void DornDeviceLink::NoteCreated(const QVector<unsigned>& devIds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (unsigned devId : devIds) {
        State st;
        st.report = true;
        m_states.insert(devId, st);
    }
    m_woken = true;
    m_wake.notify_all();
}

void DornDeviceLink::Forget(const QVector<unsigned>& devIds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (unsigned devId : devIds) {
        m_states.remove(devId);
        KelDeviceClose(m_sessions.take(devId));
    }
}

QByteArray DornDeviceLink::CredentialDigest(const IVMSDataDEV* dev)
{
    // Only what the user sets (the link changes other fields itself), as a digest, so that no
    // password is kept a second time in this object.
    QByteArray text = dev->GetAddress().trimmed().toUtf8() + '\n' + QByteArray::number(dev->GetIPPort()) + '\n' +
                      dev->GetCloudID().toUtf8() + '\n' + dev->GetUser().toUtf8() + '\n' + dev->GetPwd().toUtf8() +
                      '\n' + (dev->IsEnabled() ? "1" : "0") + (dev->GetManaulDisc() ? "1" : "0");
    const QByteArray digest = DornCrypto::Sha256(text);
    DornCrypto::Wipe(text);
    return digest;
}

void DornDeviceLink::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        // Sleep until the next device is due (never longer than one interval); the devices being
        // tried are due again once their result is stored, which plans again. Cycles come at
        // most every MinCycleGapMs unless a wake asks for one.
        const qint64 now = NowMs();
        qint64 next = now + RecheckInterval();
        for (auto it = m_states.constBegin(); it != m_states.constEnd(); ++it) {
            if (!it->blocked && !m_trying.contains(it.key()))
                next = qMin(next, it->dueMs);
        }
        next = qMax(next, m_lastCycleMs + qMin<qint64>(MinCycleGapMs, RecheckInterval()));
        if (m_woken || next <= now) {
            m_woken = false;
            m_lastCycleMs = now;
            lock.unlock();
            Cycle();
            lock.lock();
            continue;
        }
        m_replan = false;
        m_wake.wait_for(lock, std::chrono::milliseconds(next - now), [this] { return m_stop || m_woken || m_replan; });
    }
}

void DornDeviceLink::Cycle()
{
    // What a cycle reads, loaded without holding up the calls.
    for (int category : {int(VMSCategory::Device), VMSType::Channel >> 8, VMSType::AlarmIn >> 8, VMSType::IpsChannel >> 8})
        m_server->Preload(category);
    // The stored devices, read again only when the handle's cache changed since the last read.
    const quint64 epoch = m_server->CacheEpoch();
    if (epoch != m_snapshotEpoch || m_snapshot.isEmpty()) {
        QVector<KelRefPtr<IVMSDataDEV>> devices;
        {
            std::unique_lock<std::mutex> lock(m_server->mutex);
            if (!m_server->LinkActive())
                return;
            devices = m_server->DeviceSnapshot();
        }
        // The digests outside both locks: they are the costly part of looking at every device.
        QVector<QByteArray> digests(devices.size());
        for (int i = 0; i < devices.size(); ++i) {
            const IVMSDataDEV* dev = devices[i].Get();
            if (!Unaddressed(dev))
                digests[i] = CredentialDigest(dev);
        }
        m_snapshot.swap(devices);
        m_digests.swap(digests);
        m_snapshotEpoch = epoch;
    } else {
        std::unique_lock<std::mutex> lock(m_server->mutex);
        if (!m_server->LinkActive())
            return;
    }
    const QVector<KelRefPtr<IVMSDataDEV>>& devices = m_snapshot;

    std::lock_guard<std::mutex> lock(m_mutex);
    const qint64 now = NowMs();
    QHash<unsigned, State> kept;
    int added = 0;
    for (int i = 0; i < devices.size(); ++i) {
        const KelRefPtr<IVMSDataDEV>& dev = devices[i];
        if (Unaddressed(dev.Get()))
            continue;
        const unsigned id = dev->GetID();
        State st = m_states.value(id);
        if (!m_states.contains(id))
            st.forInit = m_firstCycle;
        const QByteArray& credentials = m_digests[i];
        const bool same = credentials == st.credentials;
        // A device being tried keeps its state: its result settles it (and a change of its
        // connection data is seen in the next cycle after that).
        if (!m_trying.contains(id)) {
            if (!same) {
                // New connection data: try at once and say what came of it.
                if (st.tried)
                    st.forInit = false;
                st.blocked = false;
                st.report = true;
                st.dueMs = 0;
            }
            if (!st.blocked && st.dueMs <= now) {
                Attempt a;
                a.id = id;
                a.dev = dev;
                a.credentials = credentials;
                a.recheck = same && st.tried && st.type == Online;
                a.report = st.report;
                a.forInit = st.forInit;
                // A session of other connection data is worth nothing.
                a.session = m_sessions.take(id);
                if (a.session && !same) {
                    KelDeviceClose(a.session);
                    a.session = nullptr;
                }
                m_trying.insert(id);
                m_queue.push_back(std::move(a));
                ++added;
            }
        }
        kept.insert(id, st);
    }
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (!kept.contains(it.key())) {
            KelDeviceClose(it.value());
            it = m_sessions.erase(it);
        } else {
            ++it;
        }
    }
    // Devices that are gone are forgotten; a device created meanwhile keeps its mark.
    for (auto it = m_states.constBegin(); it != m_states.constEnd(); ++it) {
        if (!it->tried && !kept.contains(it.key()))
            kept.insert(it.key(), *it);
    }
    m_states.swap(kept);
    m_firstCycle = false;
    if (added == 0)
        return;
    // Threads for the new attempts, up to the limit; idle ones take them first.
    const int wanted = qMin(MaxParallelTries, int(m_tryThreads.size()) - m_idleTries + added);
    while (int(m_tryThreads.size()) < wanted)
        m_tryThreads.emplace_back([this] { TryLoop(); });
    m_work.notify_all();
}

void DornDeviceLink::TryLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        ++m_idleTries;
        m_work.wait(lock, [this] { return m_stop || m_queueHead < m_queue.size(); });
        --m_idleTries;
        if (m_stop)
            return;
        Attempt a = std::move(m_queue[m_queueHead++]);
        if (m_queueHead == m_queue.size()) {
            m_queue.clear();
            m_queueHead = 0;
        }
        lock.unlock();
        a.startedMs = NowMs();
        Try(a);
        lock.lock();
        m_done.push_back(std::move(a));
        if (m_applying)
            continue; // the thread storing results takes this one too
        m_applying = true;
        lock.unlock();
        ApplyDone();
        lock.lock();
    }
}

void DornDeviceLink::ApplyDone()
{
    // In slices, so that a call of the client library waits at most for one slice.
    constexpr int Slice = 16;
    for (;;) {
        QVector<Attempt> slice;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_done.empty() || m_stop) {
                m_applying = false;
                return;
            }
            const size_t n = qMin<size_t>(Slice, m_done.size());
            for (size_t i = 0; i < n; ++i)
                slice.append(std::move(m_done[i]));
            m_done.erase(m_done.begin(), m_done.begin() + n);
        }
        Apply(slice, 0, slice.size());
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Attempt& a : qAsConst(slice))
            m_trying.remove(a.id);
        // Their next tries are due: the scheduler plans again.
        m_replan = true;
        m_wake.notify_all();
    }
}

void DornDeviceLink::Try(Attempt& a)
{
    const IVMSDataDEV* dev = a.dev.Get();
    if (!dev->IsEnabled() || dev->GetManaulDisc()) {
        KelDeviceClose(a.session);
        a.session = nullptr;
        a.type = Offline;
        a.code = KelDeviceError::Unreachable;
        a.login.code = KelDeviceError::Unreachable;
        return;
    }
    const bool cloud = ByCloudId(dev);
    const QString host = cloud ? dev->GetCloudID().trimmed() : dev->GetAddress().trimmed();
    const int port = cloud ? 0 : dev->GetIPPort();
    if (host.isEmpty()) {
        a.type = Offline;
        a.code = KelDeviceError::Unreachable;
        a.login.code = KelDeviceError::Unreachable;
        return;
    }
    if (dev->GetType() == IVMSDataDEV::RecordServer || dev->GetType() == IVMSDataDEV::EventServer) {
        KelDeviceClose(a.session);
        a.session = nullptr;
        const int timeoutMs = KelDeviceGetNetSettings().connectTimeoutMs;
        bool up = false;
        if (dev->GetType() == IVMSDataDEV::EventServer) {
            up = PellEPing(host.toUtf8().constData(), quint16(port), timeoutMs) == 0;
        } else {
            const QString url = QStringLiteral("pellrec://%1:%2/").arg(host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host).arg(port);
            up = PellRecPing(url.toUtf8().constData(), timeoutMs) == 0;
        }
        // Nothing to learn beyond that it answers.
        a.pinged = up;
        a.type = up ? Online : Offline;
        a.code = up ? 0 : KelDeviceError::Unreachable;
        a.login.code = a.code;
        return;
    }
    // The heartbeat: one round trip on the open session.
    if (a.session) {
        const int ping = KelDevicePing(a.session, KelDeviceGetNetSettings().connectTimeoutMs);
        if (ping == 0) {
            a.pinged = true;
            a.login.code = 0;
            a.type = Online;
            a.code = 0;
            return;
        }
        KelDeviceClose(a.session);
        a.session = nullptr;
        if (ping == KelDeviceError::TimedOut) {
            // The device holds the connection and says nothing (hung or stopped): it is offline
            // now. A login would only be accepted by the same silent host and wait out another
            // time-out; the next check logs in again.
            a.silent = true;
            a.type = Offline;
            a.code = KelDeviceError::Unreachable;
            a.login.code = KelDeviceError::Unreachable;
            return;
        }
    }
    bool done = false;
    if (AccountBound(dev)) {
        // The platform decides at every login whether the account still may reach the device,
        // so its session key is not used in place of the token.
        // The link's own service of the account stands by when no client service holds a token.
        CloudService(dev);
        LoginWithAccountToken(dev, host, &a.session, &a.login);
        done = true;
    } else if (a.recheck && !dev->GetAccessKey().isEmpty()) {
        // A device that was online is logged in to with its session key, which counts no wrong
        // password.
        KelDeviceLoginTo(&a.session, host, port, QString(), dev->GetAccessKey(), true, &a.login);
        done = a.login.code == 0 || a.login.code == KelDeviceError::Unreachable ||
               a.login.code == KelDeviceError::TimedOut;
    }
    if (!done)
        KelDeviceLoginTo(&a.session, host, port, dev->GetUser(), dev->GetPwd(), false, &a.login);
    // A device that does not answer in time counts as one that is not there.
    if (a.login.code == KelDeviceError::TimedOut) {
        a.silent = true;
        a.login.code = KelDeviceError::Unreachable;
    }
    const int rc = a.login.code;
    // Devices bound to the cloud report a refused login as a cloud link state.
    const bool cloudLink = cloud || dev->GetCloud() != 0;
    if (rc == 0) {
        CapReported(a.id, &a.login.device);
        a.type = Online;
        a.code = 0;
    } else if (rc == KelDeviceError::Unreachable || !cloudLink) {
        a.type = Offline;
        a.code = rc;
    } else {
        a.type = CloudLink;
        if (rc == KelDeviceError::Locked)
            a.code = CloudLocked;
        else if (rc == KelDeviceError::WrongPassword && dev->GetUser().isEmpty())
            a.code = WrongVerificationCode;
        else
            a.code = CloudWrongPassword;
    }
}

std::shared_ptr<VMSCloudAccount> DornDeviceLink::CloudService(const IVMSDataDEV* dev)
{
    m_server->Preload(VMSCategory::Cloud);
    KelRefPtr<IVMSDataCloud> account;
    KelRefPtr<VMSCloudConfig> config;
    {
        std::lock_guard<std::mutex> lock(m_server->mutex);
        account = KelRefPtr<IVMSDataCloud>::Adopt(
            VMSDataCast<IVMSDataCloud>(m_server->GetObject(VMSType::CloudAccount, dev->GetCloud())));
        if (!account || account->GetUser() != dev->GetAccount())
            return nullptr;
        // Accounts whose platform is not settled yet are those of platform 2.
        const int type = account->GetType() == 1 ? 1 : 2;
        auto all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        m_server->GetAll(VMSType::CloudConfig, all.Get());
        for (int i = 0; i < all->GetCount(); ++i) {
            auto* c = VMSDataCast<VMSCloudConfig>(all->GetDataByIndex(i));
            if (c && c->GetType() == type) {
                config = KelRefPtr<VMSCloudConfig>::Retain(c);
                break;
            }
        }
    }
    if (!config)
        return nullptr;
    std::shared_ptr<VMSCloudAccount> service;
    {
        std::lock_guard<std::mutex> lock(m_cloudMutex);
        auto& held = m_cloudServices[account->GetID()];
        if (!held) {
            held = std::make_shared<VMSCloudAccount>();
            VMSCloudAccount::Publish(held);
        }
        service = held;
    }
    // A changed password or platform ends the token the service holds.
    service->SetConfig(config.Get());
    service->SetCredentials(account->GetUser(), account->GetPwd());
    return service;
}

bool DornDeviceLink::ChangesNothing(const Attempt& a, const State& st)
{
    if (!st.tried || a.report || a.forInit || st.type != a.type || st.code != a.code ||
        st.credentials != a.credentials)
        return false;
    // A heartbeat answered on the open session, or a device still away: the store holds this
    // state already. A login tells new things about the device and goes to the store.
    return a.pinged || (a.type == Offline && a.login.code == KelDeviceError::Unreachable);
}

void DornDeviceLink::Settle(Attempt& a, State& st, qint64 now)
{
    if (a.session && a.type == Online)
        m_sessions.insert(a.id, a.session);
    else
        KelDeviceClose(a.session);
    a.session = nullptr;
    // A device that refuses connections is tried less often the longer it stays away. One
    // that takes them and stays silent already spent a time-out on each try: it is tried
    // again one heartbeat after the last try began, so that it is seen within a heartbeat
    // of answering again.
    st.misses = a.login.code == KelDeviceError::Unreachable && !a.silent ? qMin(st.misses + 1, 4) : 0;
    st.tried = true;
    st.credentials = a.credentials;
    st.report = false;
    st.forInit = false;
    st.blocked = a.login.code == KelDeviceError::WrongPassword || a.login.code == KelDeviceError::UnknownUser;
    const int lockMs = a.login.code == KelDeviceError::Locked ? a.login.lockSecondsLeft * 1000 : 0;
    const qint64 interval = RecheckInterval();
    const qint64 backoff =
        st.misses > 1 ? qMin(interval << (st.misses - 1), qMax<qint64>(interval, MaxBackoffMs)) : interval;
    st.dueMs = a.silent ? a.startedMs + interval : now + qMax<qint64>(backoff, lockMs);
    st.type = a.type;
    st.code = a.code;
}

void DornDeviceLink::Apply(QVector<Attempt>& all, int first, int end)
{
    auto attempts = [&] {
        QVector<Attempt*> slice;
        for (int i = first; i < end; ++i)
            slice.append(&all[i]);
        return slice;
    }();
    {
        // While nothing changed the handle's cache since the link last wrote to it, results
        // that change nothing there move only the link's own state: most heartbeats then make
        // no call wait for the handle lock.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_writtenEpoch != 0 && m_server->CacheEpoch() == m_writtenEpoch) {
            const qint64 now = NowMs();
            for (Attempt*& a : attempts) {
                auto st = m_states.find(a->id);
                if (st != m_states.end() && ChangesNothing(*a, *st)) {
                    Settle(*a, *st, now);
                    a = nullptr;
                }
            }
            attempts.removeAll(nullptr);
        }
    }
    if (attempts.isEmpty())
        return;
    KelRefPtr<IVMSList> updates = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // Each update as the link read it: its write changes only what differs from this, so that
    // what a client stored meanwhile (a new name, say) stays.
    DornServer::LinkBases bases;
    KelRefPtr<IVMSList> created = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    KelRefPtr<IVMSList> events = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    std::unique_lock<std::mutex> serverLock(m_server->mutex);
    if (!m_server->LinkActive()) {
        for (Attempt* a : attempts)
            KelDeviceClose(a->session); // logged out meanwhile: nothing is kept
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const qint64 now = NowMs();
    for (Attempt* attempt : attempts) {
        Attempt& a = *attempt;
        const KelRefPtr<IVMSDataDEV> cached = m_server->StoredDevice(a.id);
        auto st = m_states.find(a.id);
        // Deleted meanwhile, or changed since the attempt began: the next cycle starts afresh.
        if (!cached || st == m_states.end() || CredentialDigest(cached.Get()) != a.credentials) {
            KelDeviceClose(a.session);
            a.session = nullptr;
            continue;
        }
        const bool changed = st->type != a.type || st->code != a.code;
        Settle(a, *st, now);

        KelRefPtr<IVMSDataDEV> next = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(cached->Duplicate()));
        const QJsonObject deviceBase = cached->ToJson();
        next->SetOnline(a.type == Online ? 1 : a.type == CloudLink ? 2 : 0);
        next->SetLoginErrorCode(a.code);
        if (a.login.code == KelDeviceError::WrongPassword)
            next->SetLogginFailedTryTimes(a.login.triesLeft);
        if (a.login.code == KelDeviceError::Locked)
            next->SetLogginFailedInterval(a.login.lockSecondsLeft);
        const bool fresh = a.type == Online && !a.pinged; // a login: what the device told is new
        if (fresh) {
            const KelDeviceInfo& w = a.login.device;
            next->SetAccessKey(a.login.accessKey);
            next->SetAccessUrl(QStringLiteral("%1://%2:%3").arg(w.protocol, w.address).arg(w.port));
            next->SetCgiUrl(w.httpPort > 0 ? QStringLiteral("http://%1:%2").arg(w.address).arg(w.httpPort) : QString());
            next->SetModel(w.model);
            next->SetNewVersion(w.version);
            if (next->GetMAC().isEmpty())
                next->SetMAC(w.mac);
            if (next->GetGUID().isEmpty())
                next->SetGUID(w.guid);
            next->SetPortONumber(w.alarmOutputs);
            next->SetPortOAudioNumber(w.audioOutputs);
            // A device that tells no abilities keeps those the store holds (set by hand).
            if (w.abilities)
                next->SetAblity(w.abilities);
            // Analog channels, their coaxial order and the IoT kind, as the device tells them.
            if (w.analogChannels > 0) {
                next->SetAnalogChanNumber(w.analogChannels);
                next->SetUVRDevChannelOrder(w.channelOrder);
            }
            if (w.type == IVMSDataDEV::IoT)
                next->SetIOTDev(true);
        } else if (a.type != Online && a.login.code != KelDeviceError::Unreachable) {
            next->SetAccessKey(QString()); // the device refused us: the old session is worthless
        }

        // The device's own objects: what the device reports, the first time it is reached.
        KelRefPtr<IVMSList> channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        int channelCount = m_server->QueryByOwner(VMSType::Channel, channels.Get(), VMSType::Device, a.id);
        if (fresh && CarriesChannels(cached.Get())) {
            const KelDeviceInfo& w = a.login.device;
            if (channelCount == 0) {
                for (int i = 0; i < w.channels.size(); ++i) {
                    KelRefPtr<IVMSDataCHN> chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
                    chn->SetDeviceId(a.id);
                    chn->SetChnIndex(i + 1);
                    chn->SetChnName(w.channels[i].name);
                    chn->SetStreamURLs(w.channels[i].streams);
                    chn->SetAbilities(w.channels[i].abilities);
                    // A decoder's channels are its outputs, numbered as the channels.
                    if (w.type == 5)
                        chn->SetOutputId(unsigned(i + 1));
                    // Broadcast (bit 1): the device's broadcast ability 28, or the channel's own ability 1.
                    if (((w.abilities >> 28) & 1) || ((w.channels[i].abilities >> 1) & 1))
                        chn->SetSupports(chn->GetSupports() | 2);
                    chn->SetChnStatus(2);
                    created->Add(chn.Get());
                }
                channelCount = w.channels.size();
                if (cached->GetType() != IVMSDataDEV::CloudIdDevice)
                    next->SetType(w.type);
            }
            KelRefPtr<IVMSList> ports = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            if (m_server->QueryByOwner(VMSType::AlarmIn, ports.Get(), VMSType::Device, a.id) == 0) {
                for (int i = 0; i < w.alarmInputs.size(); ++i) {
                    KelRefPtr<IVMSDataPORT> port = KelRefPtr<IVMSDataPORT>::Adopt(IVMSDataPORT::CreateObject());
                    port->SetDeviceId(a.id);
                    port->SetPortIndex(i + 1);
                    port->SetPortName(w.alarmInputs[i]);
                    created->Add(port.Get());
                }
            }
            KelRefPtr<IVMSList> audio = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            if (m_server->QueryByOwner(VMSType::IpsChannel, audio.Get(), VMSType::Device, a.id) == 0) {
                for (int i = 0; i < w.audioChannels.size(); ++i) {
                    KelRefPtr<IVMSDataIPS> ips = KelRefPtr<IVMSDataIPS>::Adopt(IVMSDataIPS::CreateObject());
                    ips->SetDeviceId(a.id);
                    ips->SetChnIndex(i + 1);
                    ips->SetChnName(w.audioChannels[i]);
                    ips->SetChnStatus(2);
                    // Talk always; broadcast with the device's broadcast ability 28.
                    ips->SetSupports(((w.abilities >> 28) & 1) ? 3 : 1);
                    created->Add(ips.Get());
                }
            }
            next->SetPortINumber(w.alarmInputs.size());
            next->SetPortIAudioNumber(w.audioChannels.size());
        }
        if (channelCount > next->GetChanNumber())
            next->SetChanNumber(channelCount);
        // Channels follow their device's state, and take the abilities a login tells of them.
        const int status = a.type == Online ? 2 : 1;
        for (IVMSData* d : channels->GetTable()) {
            auto* chn = VMSDataCast<IVMSDataCHN>(d);
            if (!chn)
                continue;
            // What the channel was before the link's changes: the server applies only those.
            QJsonObject base;
            bool touched = false;
            const auto touch = [&] {
                if (!touched)
                    base = chn->ToJson();
                touched = true;
            };
            const int index = chn->GetChnIndex() - 1;
            if (fresh && index >= 0 && index < a.login.device.channels.size() &&
                chn->GetAbilities() != a.login.device.channels[index].abilities) {
                touch();
                chn->SetAbilities(a.login.device.channels[index].abilities);
            }
            if (chn->GetChnStatus() != status) {
                touch();
                chn->SetChnStatus(status);
            }
            if (touched) {
                bases.insert(qMakePair(chn->GetObjectID(), chn->GetID()), base);
                updates->Add(chn);
            }
        }
        if (!next->Equals(cached.Get())) {
            bases.insert(qMakePair(next->GetObjectID(), next->GetID()), deviceBase);
            updates->Add(next.Get());
        }

        if (a.report || changed) {
            KelRefPtr<IVMSDataEVT> evt = KelRefPtr<IVMSDataEVT>::Adopt(IVMSDataEVT::CreateObject());
            evt->SetDevice(a.id);
            evt->SetType(a.type);
            evt->SetCode(a.code);
            evt->SetForInit(a.forInit);
            events->Add(evt.Get());
        }
    }
    std::function<void(bool)> hook;
    if (updates->GetCount() > 0) {
        std::lock_guard<std::mutex> hookLock(g_hookMutex);
        hook = g_writeHook;
    }
    if (hook)
        hook(false);
    if (updates->GetCount() > 0 && m_server->WriteLinkState(updates.Get(), bases) != DornResult::Ok)
        qWarning("device link: could not store the state of %d objects", updates->GetCount());
    if (hook)
        hook(true);
    if (created->GetCount() > 0 && m_server->CreateLinkObjects(created.Get()) != DornResult::Ok)
        qWarning("device link: could not store %d objects reported by devices", created->GetCount());
    if (events->GetCount() == 1)
        m_server->PostLinkNotice(VMSNotice::Code(VMSCategory::System, VMSNotice::SystemData), events->GetDataByIndex(0));
    else if (events->GetCount() > 1)
        m_server->PostLinkNotice(VMSNotice::Code(VMSCategory::System, VMSNotice::SystemData), events.Get());
    // The cache as the link left it (both locks held).
    m_writtenEpoch = m_server->CacheEpoch();
}

void DornDeviceLink::PostStatus(const QVector<unsigned>& ids, DornNotifier& to)
{
    KelRefPtr<IVMSList> events = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QVector<unsigned> wanted = ids;
        if (wanted.isEmpty()) {
            for (auto it = m_states.constBegin(); it != m_states.constEnd(); ++it)
                wanted.append(it.key());
            std::sort(wanted.begin(), wanted.end());
        }
        for (unsigned id : wanted) {
            const auto st = m_states.constFind(id);
            if (st == m_states.constEnd() || !st->tried)
                continue;
            KelRefPtr<IVMSDataEVT> evt = KelRefPtr<IVMSDataEVT>::Adopt(IVMSDataEVT::CreateObject());
            evt->SetDevice(id);
            evt->SetType(st->type);
            evt->SetCode(st->code);
            evt->SetForInit(true);
            events->Add(evt.Get());
        }
    }
    if (events->GetCount() == 1)
        to.PostNotice(VMSNotice::Code(VMSCategory::System, VMSNotice::SystemData), events->GetDataByIndex(0), nullptr);
    else if (events->GetCount() > 1)
        to.PostNotice(VMSNotice::Code(VMSCategory::System, VMSNotice::SystemData), events.Get(), nullptr);
}

bool DornDeviceLink::LastResult(unsigned devId, int* type, int* code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto st = m_states.constFind(devId);
    if (st == m_states.constEnd() || !st->tried)
        return false;
    *type = st->type;
    *code = st->code;
    return true;
}
