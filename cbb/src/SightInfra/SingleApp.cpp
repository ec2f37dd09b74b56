#include <SightInfra/Customization.h>
#include <SightInfra/RaiseListener.h>
#include <SightInfra/SingleApp.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace {

QString ProgramBaseName()
{
    const QString file = QCoreApplication::applicationFilePath();
    return file.isEmpty() ? QStringLiteral("SightClient") : QFileInfo(file).completeBaseName();
}

QString UserName()
{
    return QString::number(static_cast<qulonglong>(::getuid()));
}

QString RuntimeFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return dir;
}

} // namespace

SingleApp::SingleApp(const QString& key, QObject* parent)
    : QObject(parent)
    , m_key(key.isEmpty() ? ProgramBaseName() : key)
{
    m_lock = std::make_unique<QLockFile>(LockFilePath());
    // A guard whose owner died is taken over at once: the lock file records the holder's pid.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_running = true;
        // Tell the first copy that someone tried to start.
        QLocalSocket probe;
        probe.connectToServer(ServerName());
        if (probe.waitForConnected(200))
            probe.disconnectFromServer();
        return;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(ServerName());
    if (m_server->listen(ServerName()))
        connect(m_server, &QLocalServer::newConnection, this, &SingleApp::OnNewConnection);
}

SingleApp::~SingleApp()
{
    if (m_server)
        m_server->close();
    if (m_lock && m_lock->isLocked())
        m_lock->unlock();
}

bool SingleApp::IsRunning() const
{
    return m_running;
}

QString SingleApp::GetAppName()
{
    const QString base = ProgramBaseName();
    const QString client = INFRA::Customization().GetClientName();
    // The client carries the build's own name; the other programs keep their program name.
    if (base.compare(QLatin1String("SightClient"), Qt::CaseInsensitive) == 0 || base == client)
        return client;
    const QString app = QCoreApplication::applicationName();
    return app.isEmpty() ? base : app;
}

void SingleApp::KillByTime(int ms, bool flag)
{
    const int delay = qMax(0, ms);
    // A thread of its own keeps the deadline even when the event loop has already returned and
    // the shut-down hangs after it.
    std::thread([delay, flag] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        if (!flag) {
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        }
        std::_Exit(0);
    }).detach();
}

bool SingleApp::SetRaiseWindow(QWidget* window, const QString& title)
{
    if (m_running)
        return false;
    if (!m_raise) {
        m_raise = new INFRA::RaiseListener(title, window, this);
        // A second start of the program brings this copy's window up instead.
        connect(this, &SingleApp::SigAnotherInstance, m_raise,
                [this] { INFRA::RaiseListener::RaiseWindow(m_raise->GetWindow()); });
    }
    m_raise->SetWindow(window);
    return m_raise->Listen();
}

QString SingleApp::LockFilePath() const
{
    return RuntimeFolder() + QLatin1Char('/') + m_key + QLatin1Char('-') + UserName() + QStringLiteral(".lock");
}

QString SingleApp::ServerName() const
{
    // Local socket names are short on Linux: hash the key with the user.
    const QByteArray id = (m_key + QLatin1Char('-') + UserName()).toUtf8();
    return QStringLiteral("dorn-single-")
        + QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha256).toHex().left(16));
}

void SingleApp::OnNewConnection()
{
    while (QLocalSocket* s = m_server->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        s->disconnectFromServer();
    }
    emit SigAnotherInstance();
}
