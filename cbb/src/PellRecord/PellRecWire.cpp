/*
 * Carries the client's requests to the recording service, either by a direct call inside the
 * process or over a new TCP connection for each request. ParseAddress chooses the way and fills an
 * Endpoint, and Call follows it, using Exchange for each framed request and answer. The default
 * account is shared by the whole process and guarded by a lock.
 */
#include "PellRecWire.h"

#include <PellRecord/PellRecord.h>

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QMutex>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <QtEndian>

namespace PellRecWire {

namespace {
// Guards both strings together, so a reader cannot pair one account's user with another's
// password.
QMutex g_accountLock;
QString g_user = QStringLiteral("admin");
QString g_password;
} // namespace

// The length is four bytes, big-endian, and counts the JSON only: {"rc":0} is 8 bytes, so the
// frame is 12.
QByteArray Frame(const QJsonObject& body)
{
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    QByteArray out(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(json.size()), out.data());
    return out + json;
}

int TakeFrame(QByteArray& buffer, QByteArray* body)
{
    if (buffer.size() < 4)
        return 0;
    const quint32 n = qFromBigEndian<quint32>(buffer.constData());
    // Tested before 4 + n is computed, which keeps that sum within an int.
    if (n < 1 || n > quint32(MaxFrame))
        return -1;
    if (buffer.size() < int(4 + n))
        return 0;
    *body = buffer.mid(4, int(n));
    // Bytes of a following frame stay in the buffer for the next call.
    buffer.remove(0, int(4 + n));
    return 1;
}

bool ParseAddress(const char* url, Endpoint* out)
{
    *out = Endpoint();
    if (!url || !*url) {
        out->local = true;
        return true;
    }
    const QUrl u(QString::fromUtf8(url));
    // port() is -1 when the address has none, so a port must be given, even for the local scheme
    // tested next.
    if (!u.isValid() || u.host().isEmpty() || u.port() <= 0 || u.port() > 65535)
        return false;
    if (u.scheme() == QLatin1String("kelfs")) {
        out->local = true;
        return true;
    }
    out->host = u.host();
    out->port = quint16(u.port());
    // Empty when the address has no session, which makes Call log in.
    out->session = QUrlQuery(u).queryItemValue(QStringLiteral("session"));
    if (!u.userName().isEmpty()) {
        out->user = u.userName();
        out->password = u.password();
        out->hasAccount = true;
    } else {
        // The account is copied, so a later change does not reach this endpoint.
        QMutexLocker l(&g_accountLock);
        out->user = g_user;
        out->password = g_password;
    }
    return true;
}

namespace {

// Sends one frame and waits for one. The deadline comes from the caller, so a login and the
// request after it share a single time-out.
int Exchange(QTcpSocket& s, const QJsonObject& request, QJsonObject* answer, const QDeadlineTimer& deadline)
{
    const QByteArray frame = Frame(request);
    if (s.write(frame) != frame.size())
        return NoAnswer;
    while (s.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !s.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))))
            return NoAnswer;
    }
    QByteArray buffer, body;
    for (;;) {
        const int got = TakeFrame(buffer, &body);
        if (got < 0)
            return NoAnswer;
        if (got > 0)
            break;
        if (deadline.hasExpired())
            return NoAnswer;
        // Waits only when nothing has arrived yet, because waitForReadyRead waits for new data and
        // would stall on bytes already received.
        if (s.bytesAvailable() == 0 && !s.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            return NoAnswer;
        buffer += s.readAll();
    }
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return NoAnswer;
    *answer = doc.object();
    // An answer without an integer rc counts as no answer.
    if (!answer->contains(QStringLiteral("rc")))
        return NoAnswer;
    return answer->value(QStringLiteral("rc")).toInt(NoAnswer);
}

} // namespace

int Call(const Endpoint& ep, const QJsonObject& request, QJsonObject* answer, int timeoutMs)
{
    QJsonObject scratch;
    if (!answer)
        answer = &scratch;
    *answer = QJsonObject();
    QJsonObject req = request;
    if (ep.local) {
        const std::shared_ptr<PellRecService> svc = ProcessService();
        if (!svc)
            return NoAnswer;
        // In place: no session needed inside the process.
        req.insert(QStringLiteral("local"), true);
        const QByteArray body = svc->Handle(QJsonDocument(req).toJson(QJsonDocument::Compact));
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        *answer = doc.object();
        return answer->value(QStringLiteral("rc")).toInt(NoAnswer);
    }
    // At least 1 ms, as -1 would make a timer that never expires.
    const QDeadlineTimer deadline(qMax(1, timeoutMs));
    QTcpSocket s;
    s.connectToHost(ep.host, ep.port);
    if (!s.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime()))))
        return NoAnswer;
    const QString op = request.value(QStringLiteral("op")).toString();
    // Without a session, only these three operations are sent without a login first.
    if (ep.session.isEmpty() && op != QLatin1String("login") && op != QLatin1String("ping") &&
        op != QLatin1String("challenge")) {
        QJsonObject login{{"op", "login"}, {"user", ep.user}, {"password", ep.password}};
        QJsonObject la;
        const int rc = Exchange(s, login, &la, deadline);
        // The login's own result is returned and the caller's answer stays empty.
        if (rc != Ok)
            return rc;
        req.insert(QStringLiteral("session"), la.value(QStringLiteral("session")));
    } else if (!ep.session.isEmpty()) {
        req.insert(QStringLiteral("session"), ep.session);
    }
    return Exchange(s, req, answer, deadline);
}

} // namespace PellRecWire

// Applies to addresses parsed from now on that carry no user name.
void PellRecSetClientAccount(const QString& user, const QString& password)
{
    QMutexLocker l(&PellRecWire::g_accountLock);
    PellRecWire::g_user = user;
    PellRecWire::g_password = password;
}
