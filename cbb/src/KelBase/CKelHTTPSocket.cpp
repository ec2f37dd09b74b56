#include <KelBase/CKelHTTPSocket.h>

#include <KelBase/CKelUrl.h>

#include <QElapsedTimer>
#include <QSslSocket>

int CKelHTTPSocket::Commit(const char* method, const char* url, CKelString& body, int timeoutMs)
{
    const CKelUrl u(url ? url : "");
    if (!u.IsValid() || !method)
        return -1;
    const bool tls = m_ssl || u.GetProtocol().IsEqual("https");
    const int port = u.HasPort() ? u.GetPort() : (tls ? 443 : 80);
    QSslSocket socket;
    QElapsedTimer clock;
    clock.start();
    auto left = [&] { return int(qMax<qint64>(1, timeoutMs - clock.elapsed())); };
    if (tls) {
        socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket.setProtocol(QSsl::SecureProtocols);
        socket.connectToHostEncrypted(u.GetHost().ToQString(), quint16(port));
        if (!socket.waitForEncrypted(left()))
            return -1;
    } else {
        socket.connectToHost(u.GetHost().ToQString(), quint16(port));
        if (!socket.waitForConnected(left()))
            return -1;
    }
    const QByteArray path = u.GetPath().IsEmpty() ? QByteArray("/") : u.GetPath().ToByteArray();
    const QByteArray query = u.GetQuery().IsEmpty() ? QByteArray() : '?' + u.GetQuery().ToByteArray();
    QByteArray request = QByteArray(method) + ' ' + path + query + " HTTP/1.1\r\nHost: " + u.GetHost().ToByteArray() + ':'
                       + QByteArray::number(port) + "\r\nConnection: close\r\n";
    if (!body.IsEmpty())
        request += "Content-Type: text/xml; charset=utf-8\r\n";
    request += "Content-Length: " + QByteArray::number(body.GetLength()) + "\r\n\r\n" + body.ToByteArray();
    socket.write(request);
    QByteArray answer;
    while (socket.state() == QAbstractSocket::ConnectedState || socket.bytesAvailable() > 0) {
        if (clock.elapsed() > timeoutMs)
            return -1;
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(left()) && socket.state() == QAbstractSocket::ConnectedState)
            return -1;
        answer += socket.readAll();
        if (answer.size() > 4 * 1024 * 1024)
            return -1;
        const int end = answer.indexOf("\r\n\r\n");
        if (end >= 0) {
            // A known length ends the answer without waiting for the close.
            const QList<QByteArray> lines = answer.left(end).split('\n');
            for (const QByteArray& line : lines) {
                const QByteArray l = line.trimmed().toLower();
                if (l.startsWith("content-length:") && answer.size() - end - 4 >= l.mid(15).trimmed().toInt()) {
                    socket.abort();
                    break;
                }
            }
        }
    }
    const int end = answer.indexOf("\r\n\r\n");
    if (end < 0)
        return -1;
    const int status = answer.left(answer.indexOf('\n')).trimmed().split(' ').value(1).toInt();
    body = answer.mid(end + 4);
    return status > 0 ? status : -1;
}
