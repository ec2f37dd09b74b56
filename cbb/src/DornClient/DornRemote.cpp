#include "DornRemote.h"

#include "DornServer.h"

#include <KelBase/KelUiThreadCheck.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>

#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <chrono>

Q_DECLARE_LOGGING_CATEGORY(lcDornLink)

namespace {

std::atomic<int> g_heartbeatMs{DornProtocol::DefaultHeartbeatMs};
constexpr int ConnectMs = 3000;

bool IsLoopback(const QString& host)
{
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

// The key this machine's management server proves in the key exchange, as it keeps it beside
// its store for its clients ("server.pin": the key and the port it listens on). Only for that
// port on a loopback address: a program of another user listening there first gets no login.
QByteArray PinnedKey(const QString& host, quint16 port)
{
    if (!IsLoopback(host))
        return QByteArray();
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/SightServer/server.pin");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QJsonObject pin = QJsonDocument::fromJson(file.read(4096)).object();
    if (pin.value(QStringLiteral("port")).toInt() != int(port))
        return QByteArray();
    const QByteArray key = QByteArray::fromBase64(pin.value(QStringLiteral("key")).toString().toLatin1());
    return key.size() == 32 ? key : QByteArray();
}

} // namespace

bool DornKeptFind(DornServer* h, int type, unsigned id, KelRefPtr<IVMSData>* found)
{
    return h && h->remote && h->remote->Replica().Find(type, id, found);
}

bool DornKeptAll(DornServer* h, int type, IVMSList* list, int* rc)
{
    DornReplica::Objects kept;
    if (!h || !h->remote || !list || !h->remote->Replica().All(type, &kept))
        return false;
    for (const KelRefPtr<IVMSData>& obj : qAsConst(kept))
        list->Add(KelRefPtr<IVMSData>::Adopt(obj->Duplicate()).Get());
    *rc = kept.size();
    return true;
}

bool DornKeptCopy(DornServer* h, int type, unsigned id, IVMSData* out, int* rc)
{
    KelRefPtr<IVMSData> found;
    if (!out || out->GetObjectID() != type || !DornKeptFind(h, type, id, &found))
        return false;
    *rc = found && out->Copy(found.Get()) == 0 ? int(DornResult::Ok) : int(DornResult::NotFound);
    return true;
}

int DornHeartbeatMs()
{
    return g_heartbeatMs.load();
}

int DornSetHeartbeat(int ms)
{
    if (ms < 100)
        return DornResult::BadArgument;
    g_heartbeatMs = ms;
    return DornResult::Ok;
}

std::unique_ptr<DornRemote> DornRemote::Connect(DornServer* owner, const QString& host, quint16 port, int heartbeatMs)
{
    const int fd = DornProtocol::Connect(host, port, ConnectMs);
    if (fd < 0)
        return nullptr;
    std::unique_ptr<DornRemote> remote(new DornRemote(owner, fd, heartbeatMs));
    if (!remote->m_link.HandshakeAsClient(ConnectMs, PinnedKey(host, port))) {
        qCWarning(lcDornLink) << "the server at" << host << port << "did not complete the key exchange";
        return nullptr;
    }
    remote->m_reader = std::thread([r = remote.get()] { r->Read(); });
    return remote;
}

DornRemote::DornRemote(DornServer* owner, int fd, int heartbeatMs) : m_owner(owner), m_link(fd), m_heartbeatMs(heartbeatMs) {}

DornRemote::~DornRemote()
{
    Close();
}

void DornRemote::Close()
{
    m_closing = true;
    m_link.Shutdown();
    if (m_reader.joinable() && m_reader.get_id() != std::this_thread::get_id())
        m_reader.join();
    {
        // The reader marked the connection lost as it ended; without a reader (or on it) that
        // is done here. Either way every waiting call wakes to a lost connection.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lost = true;
        m_answers.clear();
    }
    m_replied.notify_all();
    m_replica.Clear();
    // The woken calls only take their result and leave: no reply is waited for any more.
    std::unique_lock<std::mutex> lock(m_mutex);
    m_left.wait(lock, [this] { return m_inside == 0; });
}

bool DornRemote::Enter()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_lost || m_closing)
        return false;
    ++m_inside;
    return true;
}

void DornRemote::Leave()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Notified under the lock: Close may destroy the object as soon as it sees none inside.
    if (--m_inside == 0)
        m_left.notify_all();
}

void DornRemote::StartReplica()
{
    if (!Enter())
        return;
    struct Left
    {
        DornRemote* remote;
        ~Left() { remote->Leave(); }
    } left{this};
    m_replica.Start();
    for (int type : DornReplica::Types())
        FillReplica(type);
    // The login waits for them, as it waits for its own answer: no read after it goes to the
    // server. A lost connection or a logout meanwhile ends the wait.
    m_replica.WaitFills();
}

void DornRemote::DropReplica()
{
    m_replica.Clear();
}

void DornRemote::FillReplica(int type)
{
    const quint64 fill = m_replica.BeginFill(type);
    if (fill == 0)
        return;
    if (type == VMSType::Group) {
        // A group call first: the server stores its default group (silently) on the first one,
        // and the list read next holds it.
        KelRefPtr<IVMSDataGRP> none = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        IVMSDataGRP* out = none.Get();
        Post("DornGetGroup", DornWire::PutArgs(&DornGetGroup, IVMSDataGRP::DefaultGroupId, out),
             [](int, const QJsonArray&, const QVector<QByteArray>&) {});
    }
    // The call the session's own reads of the type make.
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    IVMSList* empty = list.Get();
    const QJsonArray args = DornWire::PutArgs(&DornGetVMSObjectAll, type, empty);
    Post("DornGetVMSObjectAll", args, [this, type, fill](int rc, const QJsonArray& out, const QVector<QByteArray>& blocks) {
        QVector<KelRefPtr<IVMSData>> objects;
        bool ok = rc >= 0 && out.size() == 2;
        if (ok) {
            const DornWire::BlockSource source(&blocks);
            const KelRefPtr<IVMSData> got = DornWire::MakeObject(out.at(1));
            const auto* all = dynamic_cast<const IVMSList*>(got.Get());
            ok = all != nullptr;
            if (all) {
                objects.reserve(all->GetCount());
                for (IVMSData* d : all->GetTable())
                    objects.append(KelRefPtr<IVMSData>::Retain(d));
            }
        }
        if (!ok)
            qCInfo(lcDornLink) << "the server did not give the objects of type" << type << "to keep here:" << rc;
        m_replica.Fill(type, fill, ok, objects);
    });
}

void DornRemote::Post(const char* name, const QJsonArray& args, Answer answer)
{
    qint64 id = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_lost)
            return;
        id = ++m_nextId;
        m_answers[id] = std::move(answer);
    }
    const QJsonObject call{{QStringLiteral("id"), double(id)}, {QStringLiteral("call"), QString::fromLatin1(name)},
                           {QStringLiteral("args"), args}};
    if (!m_link.Send(call))
        MarkLost();
}

int DornRemote::Call(const char* name, const QJsonArray& args, QJsonArray* out, QVector<QByteArray>* blocks)
{
    KEL_UI_THREAD_CALL((QByteArray("DornClient server call ") + name).constData());
    if (!Enter())
        return DornResult::Failed;
    struct Left
    {
        DornRemote* remote;
        ~Left() { remote->Leave(); }
    } left{this};
    qint64 id = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        id = ++m_nextId;
    }
    const QJsonObject call{{QStringLiteral("id"), double(id)}, {QStringLiteral("call"), QString::fromLatin1(name)},
                           {QStringLiteral("args"), args}};
    if (!m_link.Send(call)) {
        MarkLost();
        return DornResult::Failed;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    // A call may take long on the server (a recording service that does not answer); the
    // heartbeat, not a time-out here, tells a lost server.
    m_replied.wait(lock, [&] { return m_lost || m_replies.count(id) != 0; });
    const auto it = m_replies.find(id);
    if (it == m_replies.end())
        return DornResult::Failed;
    const QJsonObject reply = std::move(it->second.message);
    if (blocks)
        *blocks = std::move(it->second.blocks);
    m_replies.erase(it);
    lock.unlock();
    if (out)
        *out = reply.value(QStringLiteral("out")).toArray();
    return reply.value(QStringLiteral("rc")).toInt(DornResult::Failed);
}

void DornRemote::MarkLost()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_lost)
            return;
        m_lost = true;
        m_answers.clear();
    }
    m_replied.notify_all();
    m_link.Shutdown();
    // The session is gone with its connection: nothing of it is kept.
    m_replica.Clear();
    if (!m_closing) {
        qCInfo(lcDornLink) << "the connection to the management server is lost";
        m_owner->notifier.PostNotice(VMSNotice::Code(VMSCategory::System, VMSNotice::ConnectionLost), nullptr, nullptr);
    }
}

void DornRemote::Read()
{
    using Clock = std::chrono::steady_clock;
    const int pingEvery = std::max(30, m_heartbeatMs / 3);
    auto lastHeard = Clock::now();
    auto lastPing = Clock::now();
    auto turn = Clock::now();
    qint64 ping = 0;
    for (;;) {
        QJsonObject message;
        QVector<QByteArray> blocks;
        const int got = m_link.Receive(&message, pingEvery, &blocks);
        if (m_closing || got < 0)
            break;
        const auto now = Clock::now();
        // A turn that took far longer than its wait for a message: this side was held (a
        // stopped or starved process). Nothing was asked of the server meanwhile, and a server
        // in this process was held with it: the silence counts from a fresh ping on.
        const bool held = got == 0 && now - turn > std::chrono::milliseconds(2 * pingEvery);
        if (held) {
            qCInfo(lcDornLink) << "the connection's reader was held"
                               << std::chrono::duration_cast<std::chrono::milliseconds>(now - turn).count()
                               << "ms; the server gets a heartbeat from now";
            lastHeard = now;
            lastPing = now - std::chrono::milliseconds(pingEvery);
        }
        if (got == 1) {
            lastHeard = now;
            if (message.contains(QStringLiteral("notice"))) {
                KelRefPtr<IVMSData> obj = DornWire::MakeObject(message.value(QStringLiteral("obj")));
                KelRefPtr<IVMSData> second = DornWire::MakeObject(message.value(QStringLiteral("second")));
                const unsigned code = unsigned(message.value(QStringLiteral("notice")).toDouble());
                // The kept objects follow first, so that a callback reading them finds the change.
                m_replica.Apply(code, obj.Get());
                if (VMSNotice::KindOf(code) == VMSNotice::Reset) {
                    // The session synchronises the category again: what is kept of it is read
                    // again too, after the server's own read (its calls run in order). The first
                    // synchronisation of a session needs none: the notices kept the objects.
                    for (int type : DornReplica::Types()) {
                        if (unsigned(type >> 8) == VMSNotice::CategoryOf(code))
                            FillReplica(type);
                    }
                }
                m_owner->notifier.PostNotice(code, obj.Get(), second.Get());
            } else if (message.contains(QStringLiteral("event"))) {
                KelRefPtr<IVMSData> obj = DornWire::MakeObject(message.value(QStringLiteral("obj")));
                m_owner->notifier.PostEvent(unsigned(message.value(QStringLiteral("event")).toDouble()), obj.Get());
            } else if (message.contains(QStringLiteral("id"))) {
                const qint64 id = qint64(message.value(QStringLiteral("id")).toDouble());
                Answer answer;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    const auto it = m_answers.find(id);
                    if (it != m_answers.end()) {
                        answer = std::move(it->second);
                        m_answers.erase(it);
                    } else {
                        m_replies[id] = Reply{message, std::move(blocks)};
                    }
                }
                if (answer)
                    answer(message.value(QStringLiteral("rc")).toInt(DornResult::Failed),
                           message.value(QStringLiteral("out")).toArray(), blocks);
                else
                    m_replied.notify_all();
            }
        } else if (now - lastHeard > std::chrono::milliseconds(m_heartbeatMs)) {
            break;
        }
        if (now - lastPing >= std::chrono::milliseconds(pingEvery)) {
            lastPing = now;
            if (!m_link.Send(QJsonObject{{QStringLiteral("ping"), double(++ping)}}))
                break;
        }
        // The next turn is measured from here: a ping that waits to be sent holds no turn.
        turn = Clock::now();
    }
    MarkLost();
}
