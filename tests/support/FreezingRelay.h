#pragma once
// Test-only: a relay in front of a device of the simulator that can be frozen like a stopped
// device process (SIGSTOP): connections are still taken, and nothing comes back.

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QVector>

// Stands between the client and a device of the simulator. While frozen it behaves like a
// stopped device process: connections are accepted (the kernel does that) and what is sent
// either way waits; thawed, the waiting bytes go on.
class FreezingRelay : public QObject
{
public:
    explicit FreezingRelay(int devicePort) : m_devicePort(devicePort)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = m_server.nextPendingConnection())
                Pair(client);
        });
    }
    bool Listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    int Port() const { return m_server.serverPort(); }
    // Connections taken so far (frozen or not).
    int Connections() const { return m_connections; }
    // Bytes the clients sent that wait at the relay (while frozen).
    qint64 Held() const
    {
        qint64 held = 0;
        for (const Link& l : m_links)
            if (l.client)
                held += l.client->bytesAvailable();
        return held;
    }
    void SetFrozen(bool frozen)
    {
        m_frozen = frozen;
        if (!frozen) {
            for (const Link& l : qAsConst(m_links)) {
                Pass(l.client, l.device);
                Pass(l.device, l.client);
            }
        }
    }

private:
    struct Link
    {
        QPointer<QTcpSocket> client, device;
    };

    void Pair(QTcpSocket* client)
    {
        ++m_connections;
        auto* device = new QTcpSocket(this);
        client->setParent(this);
        m_links.append(Link{client, device});
        auto pass = [this, client, device] {
            Pass(client, device);
            Pass(device, client);
        };
        connect(client, &QTcpSocket::readyRead, this, pass);
        connect(device, &QTcpSocket::readyRead, this, pass);
        connect(device, &QTcpSocket::connected, this, pass);
        // Either side hanging up ends both, once.
        auto end = [this, client, device] {
            for (int i = 0; i < m_links.size(); ++i) {
                if (m_links[i].client == client)
                    m_links.removeAt(i--);
            }
            client->disconnect(this);
            device->disconnect(this);
            client->deleteLater();
            device->deleteLater();
        };
        connect(client, &QTcpSocket::disconnected, this, end);
        connect(device, &QTcpSocket::disconnected, this, end);
        device->connectToHost(QHostAddress::LocalHost, quint16(m_devicePort));
    }
    // Bytes are left in the socket while frozen: that is where they wait.
    void Pass(QTcpSocket* from, QTcpSocket* to)
    {
        if (m_frozen || !from || !to || to->state() != QAbstractSocket::ConnectedState)
            return;
        if (from->bytesAvailable() > 0)
            to->write(from->readAll());
    }

    QTcpServer m_server;
    int m_devicePort;
    bool m_frozen = false;
    int m_connections = 0;
    QVector<Link> m_links;
};

