// Cloud tunnels over the device world's relay: each tunnel is a listener on 127.0.0.1 whose
// connections the relay joins to the device of the tunnel's cloud id. Sockets live on one
// library thread; the calls below post to it and wait.
#include <KelNetSDK/KelNetSDK.h>

#include <KelBase/CKelMsg.h>
#include <KelBase/CKelUrl.h>
#include <KelCore/KelDevice.h>
#include <KelCore/VeskProtocol.h>
#include <test/KelNetSDKTest.h>

#include <QCoreApplication>
#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <functional>
#include <mutex>
#include <vector>

namespace {

struct Client
{
    QByteArray url;
    std::vector<std::pair<void*, KelNETSDKCallback>> callbacks;
};

struct Tunnel
{
    int64_t id = 0;
    Client* client = nullptr;
    QByteArray cloudId;
    int type = 0;
    QTcpServer* server = nullptr;
    int port = 0;
    bool up = false;
};

// Joins socket to the device of the tunnel through the relay; done(true) once the relay has
// found it, done(false) when not (the socket is then closed).
void ConnectUpstream(QTcpSocket* up, const QByteArray& cloudId, int type, std::function<void(bool)> done)
{
    const KelDeviceNetSettings s = KelDeviceGetNetSettings();
    auto buffer = std::make_shared<QByteArray>();
    auto finished = std::make_shared<bool>(false);
    auto finish = [up, done, finished](bool ok) {
        if (*finished)
            return;
        *finished = true;
        QObject::disconnect(up, nullptr, nullptr, nullptr);
        done(ok);
    };
    QObject::connect(up, &QTcpSocket::connected, up, [up, cloudId, type] {
        const QJsonObject hello{{QStringLiteral("version"), 1},
                                {QStringLiteral("cloudId"), QString::fromUtf8(cloudId)},
                                {QStringLiteral("tunnel"), type == 1 ? QStringLiteral("service") : QStringLiteral("http")}};
        up->write(Vesk::EncodeFrame(Vesk::Hello, 1, hello));
    });
    QObject::connect(up, &QTcpSocket::readyRead, up, [up, buffer, finish] {
        *buffer += up->read(qMax<qint64>(0, Vesk::HeaderSize - buffer->size()));
        if (buffer->size() < Vesk::HeaderSize)
            return;
        quint32 length = 0;
        quint16 kind = 0, tag = 0;
        if (!Vesk::DecodeHeader(buffer->constData(), &length, &kind, &tag)) {
            finish(false);
            return;
        }
        const qint64 need = qint64(length) - 4;
        if (up->bytesAvailable() < need)
            return; // the rest of the answer comes (the header stays in the buffer)
        QJsonObject answer;
        const bool ok = Vesk::DecodeBody(up->read(need), &answer) && kind == (Vesk::Hello | Vesk::AnswerBit)
                        && answer.value(QLatin1String("code")).toInt(-1) == 0;
        finish(ok);
    });
    QObject::connect(up, &QAbstractSocket::errorOccurred, up, [finish] { finish(false); });
    QObject::connect(up, &QTcpSocket::disconnected, up, [finish] { finish(false); });
    up->connectToHost(s.cloudRelayAddress, quint16(s.cloudRelayPort));
}

class Engine : public QObject
{
public:
    static Engine* Get()
    {
        static Engine* engine = [] {
            auto* thread = new QThread; // the object stays for late callers; its thread ends with Qt (End)
            thread->setObjectName(QStringLiteral("KelNetSDK"));
            auto* e = new Engine;
            e->moveToThread(thread);
            thread->start();
            if (QCoreApplication::instance())
                qAddPostRoutine(&Engine::End);
            return e;
        }();
        return engine;
    }

    // At the program's end, before Qt goes: the tunnels close and the library's thread is joined,
    // so that no socket of it still runs while the process's exit destroys Qt's globals.
    static void End()
    {
        Engine* e = Get();
        QThread* t = e->thread();
        if (!t->isRunning())
            return;
        e->Run([e] {
            const QList<Tunnel*> open = e->tunnels.values();
            e->tunnels.clear();
            for (Tunnel* tunnel : open)
                e->Close(tunnel);
            const QObjectList rest = e->children();
            qDeleteAll(rest);
        });
        t->quit();
        t->wait();
    }

    // Runs f on the library's thread and waits for it (on the caller's once the thread ended).
    void Run(const std::function<void()>& f)
    {
        if (QThread::currentThread() == thread() || !thread()->isRunning())
            f();
        else
            QMetaObject::invokeMethod(this, f, Qt::BlockingQueuedConnection);
    }

    void Notify(Tunnel* t, int code)
    {
        const QByteArray cloudId = t->cloudId;
        CKelMsg first(0, const_cast<char*>(cloudId.constData()),
                      reinterpret_cast<void*>(intptr_t(code == 100 ? t->port : t->type)));
        CKelMsg second(0, reinterpret_cast<void*>(intptr_t(t->type)));
        // The callbacks run outside the list's lock (they may take their own locks, under which
        // others attach), but inside the notice lock, which a detach waits for.
        std::lock_guard<std::recursive_mutex> calling(notifyLock);
        std::vector<std::pair<void*, KelNETSDKCallback>> callbacks;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (!t->client || !clients.contains(t->client))
                return;
            callbacks = t->client->callbacks;
        }
        for (const auto& cb : callbacks)
            cb.second(cb.first, nullptr, code, &first, code == 100 ? &second : nullptr);
    }

    // Library thread.
    void Open(Tunnel* t)
    {
        t->server = new QTcpServer(this);
        if (!t->server->listen(QHostAddress::LocalHost, 0))
            return;
        const int64_t id = t->id;
        QObject::connect(t->server, &QTcpServer::newConnection, this, [this, id] {
            Tunnel* tunnel = tunnels.value(id);
            if (!tunnel)
                return;
            while (QTcpSocket* down = tunnel->server->nextPendingConnection())
                Join(id, down);
        });
        auto* probe = new QTcpSocket(this);
        ConnectUpstream(probe, t->cloudId, t->type, [this, id, probe](bool ok) {
            probe->abort();
            probe->deleteLater();
            Tunnel* tunnel = tunnels.value(id);
            if (!tunnel || !ok)
                return;
            tunnel->port = tunnel->server->serverPort();
            tunnel->up = true;
            Notify(tunnel, 100);
        });
    }

    void Join(int64_t id, QTcpSocket* down)
    {
        Tunnel* t = tunnels.value(id);
        QPointer<QTcpSocket> local(down);
        auto* up = new QTcpSocket(down);
        QObject::connect(down, &QTcpSocket::disconnected, down, &QObject::deleteLater);
        ConnectUpstream(up, t->cloudId, t->type, [this, id, local, up](bool ok) {
            if (!local)
                return;
            if (!ok) {
                local->abort();
                if (Tunnel* tunnel = tunnels.value(id); tunnel && tunnel->up) {
                    tunnel->up = false;
                    Notify(tunnel, 600);
                }
                return;
            }
            QTcpSocket* d = local.data();
            QObject::connect(up, &QTcpSocket::readyRead, d, [d, up] { d->write(up->readAll()); });
            QObject::connect(d, &QTcpSocket::readyRead, up, [d, up] { up->write(d->readAll()); });
            QObject::connect(up, &QTcpSocket::disconnected, d, [d] { d->disconnectFromHost(); });
            QObject::connect(d, &QTcpSocket::disconnected, up, [up] { up->disconnectFromHost(); });
            if (up->bytesAvailable() > 0)
                d->write(up->readAll());
            if (d->bytesAvailable() > 0)
                up->write(d->readAll());
        });
    }

    void Close(Tunnel* t)
    {
        if (t->server) {
            for (QTcpSocket* s : t->server->findChildren<QTcpSocket*>())
                s->abort();
            t->server->close();
            t->server->deleteLater();
        }
        delete t;
    }

    std::mutex lock; // clients and their callbacks, the next id
    std::recursive_mutex notifyLock; // held while callbacks run
    QSet<Client*> clients;
    QHash<int64_t, Tunnel*> tunnels;
    int64_t next = 1;
};

} // namespace

int KelNETSDKCreateCloud(void** client, const char* url)
{
    if (!client)
        return -6;
    *client = nullptr;
    if (!url || !CKelUrl(url).IsValid())
        return -6;
    auto* c = new Client;
    c->url = url;
    Engine* e = Engine::Get();
    std::lock_guard<std::mutex> guard(e->lock);
    e->clients.insert(c);
    *client = c;
    return 0;
}

int KelNETSDKAttachCloud(void* client, void* context, KelNETSDKCallback callback, int flags)
{
    Q_UNUSED(flags)
    Engine* e = Engine::Get();
    std::lock_guard<std::mutex> guard(e->lock);
    auto* c = static_cast<Client*>(client);
    if (!c || !callback || !e->clients.contains(c))
        return -6;
    c->callbacks.emplace_back(context, callback);
    return 0;
}

int KelNETSDKDetachCloud(void* client, void* context, KelNETSDKCallback callback, int flags)
{
    Q_UNUSED(flags)
    Engine* e = Engine::Get();
    bool found = false;
    {
        std::lock_guard<std::mutex> guard(e->lock);
        auto* c = static_cast<Client*>(client);
        if (!c || !e->clients.contains(c))
            return -6;
        auto& cbs = c->callbacks;
        for (auto it = cbs.begin(); it != cbs.end(); ++it) {
            if (it->first == context && it->second == callback) {
                cbs.erase(it);
                found = true;
                break;
            }
        }
    }
    // A notice being delivered now ends before the detach does.
    std::lock_guard<std::recursive_mutex> calling(e->notifyLock);
    return found ? 0 : -6;
}

int KelNETSDKDeleteCloud(void* client)
{
    auto* c = static_cast<Client*>(client);
    if (!c)
        return 0;
    Engine* e = Engine::Get();
    e->Run([e, c] {
        std::lock_guard<std::recursive_mutex> calling(e->notifyLock);
        std::lock_guard<std::mutex> guard(e->lock);
        for (auto it = e->tunnels.begin(); it != e->tunnels.end();) {
            if (it.value()->client == c) {
                e->Close(it.value());
                it = e->tunnels.erase(it);
            } else {
                ++it;
            }
        }
        e->clients.remove(c);
    });
    delete c;
    return 0;
}

int KelNETSDKCreateCloudID(int64_t* tunnel, void* client, const char* cloudId, int type)
{
    if (!tunnel)
        return -6;
    *tunnel = 0;
    if (!cloudId || !*cloudId || type < 1 || type > 3)
        return -6;
    Engine* e = Engine::Get();
    auto* t = new Tunnel;
    t->client = static_cast<Client*>(client);
    t->cloudId = cloudId;
    t->type = type;
    {
        std::lock_guard<std::mutex> guard(e->lock);
        t->id = e->next++;
    }
    e->Run([e, t] {
        e->tunnels.insert(t->id, t);
        e->Open(t);
    });
    *tunnel = t->id;
    return 0;
}

int KelNETSDKDeleteCloudID(int64_t tunnel)
{
    if (tunnel == 0)
        return 0;
    Engine* e = Engine::Get();
    e->Run([e, tunnel] {
        if (Tunnel* t = e->tunnels.take(tunnel))
            e->Close(t);
    });
    return 0;
}

namespace KelNetSDKTest {

void Notify(int64_t tunnel, int code, int port)
{
    Engine* e = Engine::Get();
    e->Run([e, tunnel, code, port] {
        Tunnel* t = e->tunnels.value(tunnel);
        if (!t)
            return;
        if (code == 100 && port >= 0)
            t->port = port;
        e->Notify(t, code);
    });
}

int TunnelPort(int64_t tunnel)
{
    Engine* e = Engine::Get();
    int port = -1;
    e->Run([e, tunnel, &port] {
        if (Tunnel* t = e->tunnels.value(tunnel))
            port = t->up ? t->port : 0;
    });
    return port;
}

int TunnelCount()
{
    Engine* e = Engine::Get();
    int n = 0;
    e->Run([e, &n] { n = e->tunnels.size(); });
    return n;
}

} // namespace KelNetSDKTest
