#include <Platform/Platform.h>

#include <QHostAddress>
#include <QNetworkInterface>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform {

QString RouteSourceAddress(const QString& target)
{
    QHostAddress address;
    if (!address.setAddress(target) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return QString();
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return QString();
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(9); // any port: a UDP connect only chooses the route
    to.sin_addr.s_addr = htonl(address.toIPv4Address());
    QString result;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0 && local.sin_addr.s_addr != 0)
        result = QHostAddress(ntohl(local.sin_addr.s_addr)).toString();
    ::close(fd);
    return result;
}

QString FirstIPv4Address()
{
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        if (a.protocol() != QAbstractSocket::IPv4Protocol || a.isLoopback())
            continue;
        if (a.toIPv4Address() == 0)
            continue;
        return a.toString();
    }
    return QStringLiteral("127.0.0.1");
}

QString GetLocalIPAddress(const QString& routeTarget)
{
    const QString fallback = FirstIPv4Address();
    const QString routed = RouteSourceAddress(routeTarget);
    return routed.isEmpty() ? fallback : routed;
}

} // namespace Platform
