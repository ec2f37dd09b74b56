/*
 * Lets another process ask this program, over a local socket named after the title, to bring its
 * window to the front. Listen claims the name unless a live listener answers on it; each
 * connection then has its request compared with the expected one, and a match raises the window,
 * emits SigRaiseRequested and sends the answer.
 */
#include <SightInfra/RaiseListener.h>

#include <Platform/Platform.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace INFRA {

RaiseListener::RaiseListener(const QString& title, QWidget* window, QObject* parent)
    : QObject(parent)
    , m_title(title)
    , m_window(window)
{
}

RaiseListener::~RaiseListener()
{
    if (m_server)
        m_server->close();
}

void RaiseListener::SetWindow(QWidget* window)
{
    m_window = window;
}

QWidget* RaiseListener::GetWindow() const
{
    return m_window;
}

QString RaiseListener::ServerName() const
{
    return Platform::RaiseServerName(m_title);
}

bool RaiseListener::IsListening() const
{
    return m_server && m_server->isListening();
}

bool RaiseListener::Listen()
{
    if (IsListening())
        return true;
    const QString name = ServerName();
    {
        // removeServer would also take the name from a live program: ask first whether one answers.
        QLocalSocket probe;
        probe.connectToServer(name);
        // Blocks the calling thread for up to 200 ms. An answer means the name is in use, and
        // Listen reports false.
        if (probe.waitForConnected(200)) {
            probe.abort();
            return false;
        }
    }
    // On Unix a crashed process leaves its socket file behind, and listen would fail on it.
    QLocalServer::removeServer(name);
    if (!m_server) {
        m_server = new QLocalServer(this);
        // Access options take effect at listen, so they are set before it.
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &RaiseListener::OnNewConnection);
    }
    return m_server->listen(name);
}

void RaiseListener::RaiseWindow(QWidget* window)
{
    if (!window)
        return;
    // showNormal is kept for minimised windows, as it would also undo a maximised state.
    if (window->isMinimized())
        window->showNormal();
    else if (!window->isVisible())
        window->show();
    window->raise();
    window->activateWindow();
}

void RaiseListener::OnNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const QByteArray request(Platform::RaiseRequest);
            // A request may arrive in pieces; the bytes stay buffered until a later readyRead
            // completes it.
            if (socket->bytesAvailable() < request.size())
                return;
            // One request per connection; anything else is not answered.
            const bool valid = socket->read(request.size()) == request;
            if (valid) {
                RaiseWindow(m_window);
                // Handled before it is acknowledged: the requester may look at once.
                emit SigRaiseRequested();
                socket->write(Platform::RaiseAnswer);
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}

} // namespace INFRA
