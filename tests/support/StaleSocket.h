#pragma once
// Test-only: a local socket file left behind by a program that died.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Binds a socket file at name (a path, or a name in the temporary folder), never listens on it
// and never removes it; true when the file is there.
inline bool makeStaleSocket(const QString& name)
{
    const QString full = QDir::isAbsolutePath(name) ? name : QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + name;
    const QByteArray path = QFile::encodeName(full);
    QFile::remove(QString::fromLocal8Bit(path));
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    if (path.size() >= int(sizeof(addr.sun_path)))
        return false;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound && QFileInfo::exists(QString::fromLocal8Bit(path));
}
