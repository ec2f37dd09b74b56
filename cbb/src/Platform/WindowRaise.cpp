#include <Platform/Platform.h>
#include <Platform/PlatformHooks.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

#include <unistd.h>

namespace Platform {

const char RaiseRequest[] = "raise\n";
const char RaiseAnswer[] = "raised\n";

namespace {

QMutex g_raiserLock;
WindowRaiser g_raiser;

WindowRaiser currentRaiser()
{
    QMutexLocker lock(&g_raiserLock);
    return g_raiser;
}

} // namespace

WindowRaiser SetWindowRaiser(WindowRaiser raiser)
{
    QMutexLocker lock(&g_raiserLock);
    std::swap(g_raiser, raiser);
    return raiser;
}

QString RaiseServerName(const QString& title)
{
    // Socket names are short on Linux and a title may hold any character: hash it with the user.
    const QByteArray id = (title + QLatin1Char('-') + QString::number(static_cast<qulonglong>(::getuid()))).toUtf8();
    const QString name = QStringLiteral("dorn-raise-")
        + QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha256).toHex().left(16));
    // The socket lives in the user's private runtime folder, so no other user can take the name
    // or answer in the player's stead.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty() || !QDir().mkpath(runtime))
        return name;
    return QDir(runtime).filePath(name);
}

bool RequestRaise(const QString& title, int timeoutMs)
{
    if (const WindowRaiser hook = currentRaiser())
        return hook(title);
    if (title.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(RaiseServerName(title));
    const QDeadlineTimer deadline(qMax(0, timeoutMs));
    // A missing socket or one that nobody listens on fails at once.
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(RaiseRequest);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    const QByteArray answer(RaiseAnswer);
    QByteArray got;
    while (got.size() < answer.size()) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(deadline.remainingTime())))
            break;
        got += socket.read(answer.size() - got.size());
    }
    socket.abort();
    return got == answer;
}

} // namespace Platform
