/*
 * Plays a cloud service on two local HTTPS ports, one for each platform type, with accounts,
 * tokens, devices and shares held in memory. A request goes from the socket through Serve, which
 * parses it, to Handle, which does the operation under one mutex and answers JSON. The servers
 * live on a thread of their own, while the public methods are called from other threads and meet
 * the requests at that mutex. Time comes from a clock that can be moved forward, so tokens and
 * locks can run out without waiting. The relay asks RelayCheck for admission and is told when a
 * share ends.
 */
#include "cloud/DevSimCloud.h"

#include <KelBase/KelCrypto.h>

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QStringList>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QUrlQuery>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

// Applies to new hashes and to checks alike. A stored record does not carry its count, so one kept
// from a run with another value would no longer match.
constexpr int HashIterations = 20000;
// Bounds the collected request, head and body together, and also the announced body length.
constexpr int MaxRequestBytes = 64 * 1024;

// The password itself is not kept, only its salted hash. The failure count and the lock belong to
// login; a change of password leaves both as they are.
struct Account
{
    QByteArray salt;
    QByteArray hash;
    int failures = 0;
    qint64 lockedUntil = 0; // platform clock, seconds
    int generation = 0;     // raised by a new password: older tokens end
};

// What a token stands for. The token text is the key of the table, so it is not repeated here.
struct Token
{
    int platform = 0;
    QString user;
    // The account's generation at login. Session and RelayCheck refuse the token once the account
    // has moved on.
    int generation = 0;
    // In seconds of the platform clock. The token is already dead at this very second, not just
    // after it.
    qint64 expires = 0;
};

// Gives 32 bytes. The same password under another salt gives another hash, so a check must use the
// salt stored beside the hash.
QByteArray HashOf(const QString& password, const QByteArray& salt)
{
    return KelPBKDF2(password.toUtf8(), salt, HashIterations, 32);
}

// The same user name may exist on both platforms: "1/anna" and "2/anna" are separate accounts. The
// number ends at the first slash, so a slash inside a name cannot make two keys equal.
QString AccountKey(int platform, const QString& user)
{
    return QString::number(platform) + QLatin1Char('/') + user;
}

} // namespace

// The mutex guards the tables, the counters, the clock offset and the share callback. The options,
// certificate and key are set before the thread starts and only read afterwards, so they need no
// lock. The servers are touched on the cloud's thread alone, which is why Start and Port go there.
struct DevSimCloud::State
{
    DevSimCloudOptions options;
    mutable QMutex mutex;
    QHash<QString, Account> accounts; // AccountKey -> account
    QHash<QByteArray, Token> tokens;
    QList<QPair<int, Device>> devices;
    QList<QPair<int, Share>> shares;
    qint64 clockOffset = 0;
    // Indexed by platform type, 1 or 2; slot 0 is unused.
    int logins[3] = {0, 0, 0};
    int relayChecks = 0, relayRefusals = 0;
    QHash<QString, int> requests;
    ShareEnded shareEnded;
    QList<QPair<QString, QString>> endedShares; // (cloud id, receiver) since the last answer

    QThread thread;
    QObject* context = nullptr; // lives on the thread; parent of the servers
    QTcpServer* servers[3] = {nullptr, nullptr, nullptr};
    QSslCertificate certificate;
    QSslKey key;

    // The caller holds the mutex, since AdvanceClock changes the offset from other threads.
    qint64 Now() const { return QDateTime::currentSecsSinceEpoch() + clockOffset; }

    QJsonObject Handle(int platform, const QString& op, const QJsonObject& in);
    QByteArray Serve(int platform, const QByteArray& method, const QByteArray& path, const QByteArray& body,
                     QByteArray* contentType, int* status);
    // The caller holds the mutex. The pointer leads into the token table, so it is good only until
    // that table changes or the lock is released.
    const Token* Session(const QJsonObject& in, QJsonObject* out);
};

namespace {

// One HTTPS server of a platform type. Answers one request per connection.
class CloudServer : public QTcpServer
{
public:
    // The state is borrowed. It outlives the server because the destructor of DevSimCloud deletes
    // the servers before the state goes.
    CloudServer(DevSimCloud::State* state, int platform, QObject* parent)
        : QTcpServer(parent), m_state(state), m_platform(platform)
    {
    }

protected:
    // Overridden to make a TLS socket in place of the plain one QTcpServer would create. The
    // socket is not queued as a pending connection; its signals drive it from here on, and it is a
    // child of the server, so it goes with it at the latest.
    void incomingConnection(qintptr fd) override
    {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(fd)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(m_state->certificate);
        socket->setPrivateKey(m_state->key);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        // Holds the bytes of this connection between readyRead signals. The lambda owns it, so it
        // is freed when the socket and its connections go.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] { OnData(socket, *buffer); });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // The abort leads to disconnected, and that deletes the socket.
        connect(socket, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), socket,
                [socket](const QList<QSslError>&) { socket->abort(); });
        socket->startServerEncryption();
    }

private:
    // Runs for each arriving piece. As long as the request is incomplete it returns and leaves the
    // bytes in the buffer, and the next piece starts the parse again from the beginning.
    void OnData(QSslSocket* socket, QByteArray& buffer)
    {
        buffer += socket->readAll();
        if (buffer.size() > MaxRequestBytes) {
            socket->abort();
            return;
        }
        // The blank line closes the head; without it the length of the body is not known yet.
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        // Stays 0 without a Content-Length header, so a request without one is taken as having no
        // body.
        int length = 0;
        for (const QByteArray& line : lines) {
            const int colon = line.indexOf(':');
            // Header names compare without regard to case. The lines were split at the line feed
            // only, so the trim also removes the carriage return: "Content-Length: 12\r" gives 12.
            if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
                length = line.mid(colon + 1).trimmed().toInt();
        }
        // Tested before the sum below, so a negative or huge number cannot spoil the check for
        // completeness.
        if (length < 0 || length > MaxRequestBytes) {
            socket->abort();
            return;
        }
        // The 4 is the blank line's own bytes. With the head ending at 40 and a length of 12, the
        // request is complete at 56 bytes.
        if (buffer.size() < end + 4 + length)
            return;
        const QByteArray body = buffer.mid(end + 4, length);
        // Bytes that still arrive on this connection must not bring the answered request up again.
        buffer.clear();
        QByteArray type = "application/json";
        int status = 200;
        // Answered right here on the cloud's thread, which both servers share, so requests are
        // served one after another and a slow one holds up the rest.
        const QByteArray answer =
            m_state->Serve(m_platform, first.value(0), first.value(1), body, &type, &status);
        // Serve sets no status but 200 and 404, so two reason phrases are enough. A refusal by an
        // operation travels as 200 with its code in the JSON.
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Not Found") +
                           "\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(answer.size()) +
                           "\r\nConnection: close\r\n\r\n" + answer;
        socket->write(reply);
        // Closes only after the reply has been written out; an abort here could cut it short.
        socket->disconnectFromHost();
    }

    DevSimCloud::State* m_state;
    int m_platform;
};

// The field names must stay the ones Serve reads from the form. The action is a path without a
// host, so the account lands on the platform whose port showed the page.
const char RegisterPage[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Register</title></head><body>"
    "<h1>Register a cloud account</h1><form method=\"post\" action=\"/register\">"
    "<p><label>User name <input name=\"user\"></label></p>"
    "<p><label>Password <input name=\"password\" type=\"password\"></label></p>"
    "<p><button type=\"submit\">Register</button></p></form></body></html>";

} // namespace

// Answers the registration page itself and passes the API paths to Handle. Takes the mutex for
// short stretches only and must be entered without it, because Handle locks it again.
QByteArray DevSimCloud::State::Serve(int platform, const QByteArray& method, const QByteArray& path,
                                     const QByteArray& body, QByteArray* contentType, int* status)
{
    if (path == "/register" || path == "/") {
        *contentType = "text/html; charset=utf-8";
        if (method == "POST") {
            const QUrlQuery form(QString::fromUtf8(body));
            const QString user = form.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded);
            const QString password = form.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded);
            bool added = false;
            {
                // The check for a taken name and the insert stay under one lock, so a concurrent
                // AddAccount cannot slip in the same name between them.
                QMutexLocker lock(&mutex);
                const QString key = AccountKey(platform, user);
                if (!user.trimmed().isEmpty() && !password.isEmpty() && !accounts.contains(key)) {
                    Account a;
                    a.salt = KelRandomBytes(16);
                    a.hash = HashOf(password, a.salt);
                    accounts.insert(key, a);
                    added = true;
                }
            }
            return added ? QByteArray("<!DOCTYPE html><html><body><p>Registered.</p></body></html>")
                         : QByteArray("<!DOCTYPE html><html><body><p>Not registered: the name is empty, "
                                      "taken or the password is empty.</p></body></html>");
        }
        return QByteArray(RegisterPage);
    }
    const QByteArray prefix = "/api/";
    if (method != "POST" || !path.startsWith(prefix)) {
        *status = 404;
        return QByteArray("{\"code\":-6}");
    }
    // A body that is not JSON, or is JSON but not an object, is answered with BadRequest and does
    // not reach Handle, so it is not counted as a request either.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    QJsonObject out;
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        out.insert(QStringLiteral("code"), DevSimCloudCode::BadRequest);
    else
        out = Handle(platform, QString::fromLatin1(path.mid(prefix.size())), doc.object());
    // The relay hears of ended shares before the caller hears its answer.
    QList<QPair<QString, QString>> ended;
    ShareEnded tell;
    {
        // Takes the waiting pairs and a copy of the callback under the lock, then calls without
        // it. The callback may then use methods such as RelayCheck, which take the same
        // non-recursive mutex. The swap also makes sure a pair is told once; with no callback set,
        // the pairs are dropped.
        QMutexLocker lock(&mutex);
        ended.swap(endedShares);
        tell = shareEnded;
    }
    for (const auto& e : ended) {
        if (tell)
            tell(e.first, e.second);
    }
    return QJsonDocument(out).toJson(QJsonDocument::Compact);
}

// Looks up the request's token and returns null with TokenInvalid in the answer if it is unknown,
// expired or older than the account's password. A token issued at 1000 with a lifetime of 60 still
// works at 1059 and is refused at 1060.
const Token* DevSimCloud::State::Session(const QJsonObject& in, QJsonObject* out)
{
    const auto it = tokens.constFind(in.value(QStringLiteral("token")).toString().toLatin1());
    if (it == tokens.constEnd() || it->expires <= Now()) {
        out->insert(QStringLiteral("code"), DevSimCloudCode::TokenInvalid);
        return nullptr;
    }
    // Comparing generations ends the older tokens of an account without searching the table for
    // them when the password changes.
    const auto account = accounts.constFind(AccountKey(it->platform, it->user));
    if (account == accounts.constEnd() || account->generation != it->generation) {
        out->insert(QStringLiteral("code"), DevSimCloudCode::TokenInvalid);
        return nullptr;
    }
    return &*it;
}

// Does one operation while holding the mutex from start to end, so a request sees and changes the
// tables as a whole. The answer begins as Ok and a branch overwrites the code when it refuses.
// Login alone works without a token; the other operations use the platform and user of the token's
// session.
QJsonObject DevSimCloud::State::Handle(int platform, const QString& op, const QJsonObject& in)
{
    QMutexLocker lock(&mutex);
    // Counted before any check, so refused and unknown operations show in RequestCount too.
    ++requests[op];
    QJsonObject out;
    out.insert(QStringLiteral("code"), DevSimCloudCode::Ok);
    if (op == QLatin1String("login")) {
        // Counts attempts, not successes.
        ++logins[platform];
        const QString user = in.value(QStringLiteral("user")).toString();
        const QString password = in.value(QStringLiteral("password")).toString();
        const auto it = accounts.find(AccountKey(platform, user));
        if (it == accounts.end()) {
            out.insert(QStringLiteral("code"), DevSimCloudCode::UnknownUser);
            return out;
        }
        Account& a = *it;
        const qint64 now = Now();
        // While the lock lasts, the right password is refused as well, and tries do not add to the
        // failures. With the lock ending at 1300 and the clock at 1240, the caller is told to wait
        // 60 seconds.
        if (a.lockedUntil > now) {
            out.insert(QStringLiteral("code"), DevSimCloudCode::Locked);
            out.insert(QStringLiteral("wait"), int(a.lockedUntil - now));
            return out;
        }
        // The lock has run out, so the count starts afresh. Otherwise the old count would still be
        // at the limit and the next wrong password would lock at once.
        if (a.lockedUntil != 0) {
            a.lockedUntil = 0;
            a.failures = 0;
        }
        // With maxTries at 3, the first wrong password leaves 2 tries, the second leaves 1, and
        // the third locks the account.
        if (HashOf(password, a.salt) != a.hash) {
            ++a.failures;
            if (a.failures >= options.maxTries) {
                a.lockedUntil = now + options.lockSeconds;
                out.insert(QStringLiteral("code"), DevSimCloudCode::Locked);
                out.insert(QStringLiteral("wait"), options.lockSeconds);
            } else {
                out.insert(QStringLiteral("code"), DevSimCloudCode::WrongPassword);
                out.insert(QStringLiteral("tries"), options.maxTries - a.failures);
            }
            return out;
        }
        // Only failures in a row count towards the lock.
        a.failures = 0;
        // 24 random bytes become 48 hex digits, plain ASCII, so the token passes through JSON and
        // Latin-1 unchanged.
        const QByteArray token = KelRandomBytes(24).toHex();
        // Earlier tokens of the account stay valid, so one account can have several sessions at
        // once.
        tokens.insert(token, Token{platform, user, a.generation, now + options.tokenLifetimeSeconds});
        out.insert(QStringLiteral("token"), QString::fromLatin1(token));
        out.insert(QStringLiteral("lifetime"), options.tokenLifetimeSeconds);
        return out;
    }
    // Points into the token table and is used by the branches below, so none of them may change
    // that table and then go on using it.
    const Token* session = Session(in, &out);
    if (!session)
        return out;
    if (op == QLatin1String("logout")) {
        // Session points to the removed entry from here on; nothing below may read it.
        tokens.remove(in.value(QStringLiteral("token")).toString().toLatin1());
    } else if (op == QLatin1String("devices")) {
        // The user's own devices come first, then the ones shared with him. State tells them
        // apart: 0 is his own, 1 a share still waiting for his answer, 2 an accepted share.
        QJsonArray list;
        for (const auto& entry : devices) {
            if (entry.first != session->platform || entry.second.owner != session->user)
                continue;
            QJsonObject d;
            d.insert(QStringLiteral("cloudid"), entry.second.cloudId);
            d.insert(QStringLiteral("name"), entry.second.name);
            d.insert(QStringLiteral("memo"), entry.second.memo);
            d.insert(QStringLiteral("type"), entry.second.type);
            d.insert(QStringLiteral("model"), entry.second.model);
            d.insert(QStringLiteral("owner"), entry.second.owner);
            d.insert(QStringLiteral("online"), entry.second.online);
            d.insert(QStringLiteral("state"), 0);
            list.append(d);
        }
        for (const auto& entry : shares) {
            const Share& share = entry.second;
            // State 2 of a share means refused, so it is left out here.
            if (entry.first != session->platform || share.receiver != session->user || share.state == 2)
                continue;
            for (const auto& dev : devices) {
                // A share holds only the cloud id; the device's details come from its own entry. A
                // share whose device is not in the table adds nothing to the list.
                if (dev.first != session->platform || dev.second.cloudId != share.cloudId)
                    continue;
                QJsonObject d;
                d.insert(QStringLiteral("cloudid"), dev.second.cloudId);
                d.insert(QStringLiteral("name"), dev.second.name);
                d.insert(QStringLiteral("type"), dev.second.type);
                d.insert(QStringLiteral("model"), dev.second.model);
                d.insert(QStringLiteral("owner"), dev.second.owner);
                d.insert(QStringLiteral("online"), dev.second.online);
                // The numbers differ from those stored: a waiting share, stored as 0, is reported
                // as 1, and an accepted one, stored as 1, as 2.
                d.insert(QStringLiteral("state"), share.state == 1 ? 2 : 1);
                list.append(d);
                // One share gives at most one row.
                break;
            }
        }
        out.insert(QStringLiteral("devices"), list);
    } else if (op == QLatin1String("deviceinfo") || op == QLatin1String("channels")) {
        const QString cloudId = in.value(QStringLiteral("cloudid")).toString();
        const Device* device = nullptr;
        for (const auto& dev : devices) {
            if (dev.first == session->platform && dev.second.cloudId == cloudId)
                device = &dev.second;
        }
        // A waiting share already opens the device's details and channels to its receiver; a
        // refused one does not.
        const Share* share = nullptr;
        for (const auto& entry : shares) {
            if (entry.first == session->platform && entry.second.cloudId == cloudId &&
                entry.second.receiver == session->user && entry.second.state != 2)
                share = &entry.second;
        }
        // An unknown device and one the user has no part in get the same code, so the answer does
        // not tell which it was.
        if (!device || (device->owner != session->user && !share)) {
            out.insert(QStringLiteral("code"), DevSimCloudCode::NoSuchDevice);
            return out;
        }
        if (op == QLatin1String("channels")) {
            QJsonArray list;
            // The owner gets the channels counted from 1 up, without terms. A receiver gets only
            // the channels named in a share of kind 1, each with its own rights and times; a share
            // of the whole device gives an empty list.
            if (device->owner == session->user) {
                for (int c = 1; c <= device->channels; ++c) {
                    list.append(QJsonObject{{QStringLiteral("channel"), c},
                                            {QStringLiteral("code"), QStringLiteral("ch%1").arg(c)},
                                            {QStringLiteral("name"), QStringLiteral("%1-%2").arg(device->name).arg(c)}});
                }
            } else if (share && share->kind == 1) {
                for (const ShareChannel& c : share->channels) {
                    list.append(QJsonObject{{QStringLiteral("channel"), c.channel},
                                            {QStringLiteral("code"), QStringLiteral("ch%1").arg(c.channel)},
                                            {QStringLiteral("name"), QStringLiteral("%1-%2").arg(device->name).arg(c.channel)},
                                            {QStringLiteral("rights"), c.rights},
                                            {QStringLiteral("weekdays"), c.weekdays},
                                            {QStringLiteral("periods"), c.periods}});
                }
            }
            out.insert(QStringLiteral("channels"), list);
            return out;
        }
        out.insert(QStringLiteral("cloudid"), device->cloudId);
        out.insert(QStringLiteral("name"), device->name);
        out.insert(QStringLiteral("owner"), device->owner);
        out.insert(QStringLiteral("memo"), device->memo);
        out.insert(QStringLiteral("online"), device->online);
        // The same numbering as in the device list: 0 without a share, 1 waiting, 2 accepted.
        out.insert(QStringLiteral("state"), share ? (share->state == 1 ? 2 : 1) : 0);
        if (share) {
            out.insert(QStringLiteral("kind"), share->kind);
            out.insert(QStringLiteral("giver"), share->giver);
            out.insert(QStringLiteral("rights"), share->rights);
            out.insert(QStringLiteral("weekdays"), share->weekdays);
            out.insert(QStringLiteral("periods"), share->periods);
        }
    } else if (op == QLatin1String("bind") || op == QLatin1String("bindcheck") || op == QLatin1String("addbyid") ||
               op == QLatin1String("rename") || op == QLatin1String("unbind") || op == QLatin1String("memo")) {
        // Here the id is trimmed and compared without regard to case, because it may have been
        // typed by hand.
        const QString cloudId = in.value(QStringLiteral("cloudid")).toString().trimmed();
        Device* device = nullptr;
        for (auto& dev : devices) {
            if (dev.first == session->platform && dev.second.cloudId.compare(cloudId, Qt::CaseInsensitive) == 0)
                device = &dev.second;
        }
        if (!device) {
            out.insert(QStringLiteral("code"), DevSimCloudCode::NotExist);
            return out;
        }
        const bool owner = device->owner == session->user;
        // These two need the owner. Someone else gets NoSuchDevice, though the device exists.
        if (op == QLatin1String("rename") || op == QLatin1String("unbind")) {
            if (!owner) {
                out.insert(QStringLiteral("code"), DevSimCloudCode::NoSuchDevice);
                return out;
            }
            // Unbind keeps the device in the table without an owner, so a later bind or addbyid
            // can claim it.
            if (op == QLatin1String("rename"))
                device->name = in.value(QStringLiteral("name")).toString();
            else
                device->owner.clear();
            return out;
        }
        // The memo is the receiver's own note and is kept on his share, not on the device. A user
        // without a share of the device, its owner included, is answered NoSuchDevice.
        if (op == QLatin1String("memo")) {
            for (auto& entry : shares) {
                if (entry.first == session->platform && entry.second.cloudId == device->cloudId &&
                    entry.second.receiver == session->user) {
                    entry.second.memo = in.value(QStringLiteral("memo")).toString();
                    return out;
                }
            }
            out.insert(QStringLiteral("code"), DevSimCloudCode::NoSuchDevice);
            return out;
        }
        // A device with an owner cannot be claimed again, not even by that owner. His bindcheck is
        // still answered with code 0 and bindable 0, while the other cases get BoundAlready.
        if (!device->owner.isEmpty()) {
            out.insert(QStringLiteral("code"), owner && op == QLatin1String("bindcheck") ? 0 : DevSimCloudCode::BoundAlready);
            if (owner && op == QLatin1String("bindcheck"))
                out.insert(QStringLiteral("bindable"), 0);
            return out;
        }
        // Bind proves the claim by the device's code; bindcheck and addbyid prove it by the
        // device's own user and password.
        if (op == QLatin1String("bind")) {
            // The test for an empty code matters: a request without a code reads as an empty
            // string and would otherwise match a device that has none.
            if (device->code.isEmpty() || in.value(QStringLiteral("code")).toString() != device->code) {
                out.insert(QStringLiteral("code"), DevSimCloudCode::WrongCode);
                return out;
            }
        } else if (in.value(QStringLiteral("user")).toString() != device->deviceUser ||
                   in.value(QStringLiteral("password")).toString() != device->devicePassword ||
                   device->deviceUser.isEmpty()) {
            // Reached also when the device has no user set, since a request that leaves out user
            // and password would otherwise match it.
            out.insert(QStringLiteral("code"), DevSimCloudCode::WrongDeviceAccount);
            return out;
        }
        // Bindcheck ends here, before anything is changed.
        if (op == QLatin1String("bindcheck")) {
            out.insert(QStringLiteral("bindable"), device->bindable ? 1 : 0);
            return out;
        }
        device->owner = session->user;
        const QString name = in.value(QStringLiteral("name")).toString();
        // Without a name in the request the device keeps the one it had.
        if (!name.isEmpty())
            device->name = name;
    } else if (op == QLatin1String("share")) {
        // Two passes: the first checks the whole list, the second stores it. A refused entry
        // therefore leaves no earlier entry of the same request behind.
        const QJsonArray list = in.value(QStringLiteral("shares")).toArray();
        for (const QJsonValue& v : list) {
            const QJsonObject o = v.toObject();
            const QString receiver = o.value(QStringLiteral("receiver")).toString();
            // The receiver must have an account on the giver's platform; one on the other platform
            // does not count.
            if (!accounts.contains(AccountKey(session->platform, receiver))) {
                out.insert(QStringLiteral("code"), -11);
                return out;
            }
            if (receiver == session->user) {
                out.insert(QStringLiteral("code"), -12);
                return out;
            }
            // Only the owner may share a device, so a receiver cannot pass it on.
            bool own = false;
            for (const auto& dev : devices) {
                own = own || (dev.first == session->platform && dev.second.owner == session->user &&
                              dev.second.cloudId == o.value(QStringLiteral("cloudid")).toString());
            }
            if (!own) {
                out.insert(QStringLiteral("code"), -13);
                return out;
            }
        }
        for (const QJsonValue& v : list) {
            const QJsonObject o = v.toObject();
            Share share;
            share.cloudId = o.value(QStringLiteral("cloudid")).toString();
            share.giver = session->user;
            share.receiver = o.value(QStringLiteral("receiver")).toString();
            share.rights = o.value(QStringLiteral("rights")).toString();
            share.weekdays = o.value(QStringLiteral("weekdays")).toString();
            share.periods = o.value(QStringLiteral("periods")).toString();
            // The presence of the field decides, not its content: an empty channel list still
            // makes a share of single channels, with none in it.
            share.kind = o.contains(QStringLiteral("channels")) ? 1 : 0;
            for (const QJsonValue& c : o.value(QStringLiteral("channels")).toArray()) {
                const QJsonObject co = c.toObject();
                share.channels.append({co.value(QStringLiteral("channel")).toInt(), co.value(QStringLiteral("rights")).toString(),
                                       co.value(QStringLiteral("weekdays")).toString(),
                                       co.value(QStringLiteral("periods")).toString()});
            }
            // A device is shared with a receiver once; sharing it again replaces the terms.
            bool replaced = false;
            for (auto& entry : shares) {
                if (entry.first == session->platform && entry.second.cloudId == share.cloudId &&
                    entry.second.receiver == share.receiver) {
                    // The receiver's answer and memo are carried over, so new terms for an
                    // accepted share hold at once, without a second acceptance.
                    share.state = entry.second.state;
                    share.memo = entry.second.memo;
                    entry.second = share;
                    replaced = true;
                }
            }
            if (!replaced)
                shares.append(qMakePair(session->platform, share));
        }
    } else if (op == QLatin1String("audit") || op == QLatin1String("exitshare")) {
        // Both operations belong to the receiver. An audit decides a waiting share only: accept 1
        // makes its state 1, accept 0 makes it 2. An audit of a share already decided changes
        // nothing and is still answered Ok.
        const QString cloudId = in.value(QStringLiteral("cloudid")).toString().trimmed();
        for (int i = 0; i < shares.size(); ++i) {
            Share& share = shares[i].second;
            if (shares[i].first != session->platform || share.receiver != session->user || share.cloudId != cloudId)
                continue;
            if (op == QLatin1String("exitshare")) {
                // Queued before the removal, because share refers to the entry that removeAt
                // destroys. Serve passes the pair on after the lock is released.
                endedShares.append({share.cloudId, share.receiver});
                shares.removeAt(i);
            }
            else if (share.state == 0)
                share.state = in.value(QStringLiteral("accept")).toInt() ? 1 : 2;
            // Leaves at the first match, so the loop does not go on over a list that has just
            // become shorter.
            return out;
        }
        out.insert(QStringLiteral("code"), DevSimCloudCode::NoSuchDevice);
    } else if (op == QLatin1String("sharesgiven")) {
        // The giver's view: waiting and refused shares are listed too, with the state as stored,
        // not in the numbering of the device list.
        QJsonArray list;
        for (const auto& entry : shares) {
            const Share& share = entry.second;
            if (entry.first != session->platform || share.giver != session->user)
                continue;
            QJsonArray channels;
            for (const ShareChannel& c : share.channels)
                channels.append(QJsonObject{{QStringLiteral("channel"), c.channel}, {QStringLiteral("rights"), c.rights},
                                            {QStringLiteral("weekdays"), c.weekdays}, {QStringLiteral("periods"), c.periods}});
            // The receiver id is computed from the name for the answer and is stored nowhere;
            // cancelshare looks for the receiver's name.
            list.append(QJsonObject{{QStringLiteral("cloudid"), share.cloudId},
                                    {QStringLiteral("receiver"), share.receiver},
                                    {QStringLiteral("receiverid"), QString::number(qHash(share.receiver))},
                                    {QStringLiteral("hs"), entry.first == 1 ? 1 : 0},
                                    {QStringLiteral("mode"), share.kind == 1 ? QStringLiteral("subdev") : QStringLiteral("whole")},
                                    {QStringLiteral("rights"), share.rights},
                                    {QStringLiteral("weekdays"), share.weekdays},
                                    {QStringLiteral("periods"), share.periods},
                                    {QStringLiteral("state"), share.state},
                                    {QStringLiteral("channels"), channels}});
        }
        out.insert(QStringLiteral("shares"), list);
    } else if (op == QLatin1String("cancelshare")) {
        const QString cloudId = in.value(QStringLiteral("cloudid")).toString();
        const QString receiver = in.value(QStringLiteral("receiver")).toString();
        for (int i = 0; i < shares.size(); ++i) {
            const Share& share = shares[i].second;
            if (shares[i].first == session->platform && share.giver == session->user && share.cloudId == cloudId &&
                share.receiver == receiver) {
                // Queued whatever the state was, so the callback may also hear of a share that was
                // not accepted. As in exitshare, this must come before the removal.
                endedShares.append({share.cloudId, share.receiver});
                shares.removeAt(i);
                return out;
            }
        }
        out.insert(QStringLiteral("code"), DevSimCloudCode::NoSuchDevice);
    } else if (op == QLatin1String("password")) {
        // Session has just found this account under the same lock, so the index operator does not
        // create an empty one.
        Account& a = accounts[AccountKey(session->platform, session->user)];
        const QString next = in.value(QStringLiteral("new")).toString();
        if (HashOf(in.value(QStringLiteral("password")).toString(), a.salt) != a.hash || next.isEmpty()) {
            out.insert(QStringLiteral("code"), DevSimCloudCode::WrongPassword);
            return out;
        }
        a.salt = KelRandomBytes(16);
        a.hash = HashOf(next, a.salt);
        // The token that made this request ends as well, so the caller has to log in again.
        ++a.generation;
    } else {
        // An unknown operation gets this far only with a valid token; without one the answer is
        // TokenInvalid.
        out.insert(QStringLiteral("code"), DevSimCloudCode::BadRequest);
    }
    return out;
}

// Sets up the identity and the thread, but opens no port; that is left to Start. The order
// matters: certificate and key must be in place before the thread runs, because the servers read
// them there without a lock.
DevSimCloud::DevSimCloud(const DevSimCloudOptions& options) : m_state(new State)
{
    m_state->options = options;
    // If either part is missing, both are made anew, because a certificate works only with its own
    // key.
    QByteArray cert = options.certificatePem, key = options.keyPem;
    if (cert.isEmpty() || key.isEmpty())
        MakeCertificate(&cert, &key);
    m_state->certificate = QSslCertificate(cert, QSsl::Pem);
    m_state->key = QSslKey(key, QSsl::Rsa, QSsl::Pem);
    // Created without a parent, as moveToThread requires. It carries work to the thread and owns
    // the servers made there.
    m_state->context = new QObject();
    m_state->context->moveToThread(&m_state->thread);
    m_state->thread.setObjectName(QStringLiteral("DevSimCloud"));
    m_state->thread.start();
}

// Must not run on the cloud's own thread, where the blocking call would wait for itself. The same
// holds for Start and Port.
DevSimCloud::~DevSimCloud()
{
    QObject* context = m_state->context;
    // Deletes the context on its own thread, and with it the servers and their open sockets. It
    // has to happen before quit, while the event loop still takes calls; the state is freed only
    // after the thread has ended.
    QMetaObject::invokeMethod(context, [context] { delete context; }, Qt::BlockingQueuedConnection);
    m_state->thread.quit();
    m_state->thread.wait();
}

// Opens both ports on the local host and returns false if either fails; one that did open stays
// open. A second call leaves listening servers alone and tries the others again. Port 0 lets the
// system choose, and Port tells which it was.
bool DevSimCloud::Start(quint16 port1, quint16 port2)
{
    bool ok = false;
    State* s = m_state.get();
    // The servers must be created on the thread that serves them. The call blocks until the lambda
    // is done, so it may write to the local ok by reference.
    QMetaObject::invokeMethod(
        s->context,
        [s, port1, port2, &ok] {
            ok = true;
            const quint16 ports[3] = {0, port1, port2};
            for (int platform : {1, 2}) {
                if (!s->servers[platform])
                    s->servers[platform] = new CloudServer(s, platform, s->context);
                if (!s->servers[platform]->isListening() &&
                    !s->servers[platform]->listen(QHostAddress::LocalHost, ports[platform]))
                    ok = false;
            }
        },
        Qt::BlockingQueuedConnection);
    return ok;
}

// Gives 0 for an unknown platform type, before Start, and for a server that is not listening.
quint16 DevSimCloud::Port(int platformType) const
{
    if (platformType != 1 && platformType != 2)
        return 0;
    quint16 port = 0;
    State* s = m_state.get();
    QMetaObject::invokeMethod(
        s->context, [s, platformType, &port] { port = s->servers[platformType] ? s->servers[platformType]->serverPort() : 0; },
        Qt::BlockingQueuedConnection);
    return port;
}

// Needs no lock: the certificate does not change after construction.
QByteArray DevSimCloud::CertificatePem() const
{
    return m_state->certificate.toPem();
}

// Refuses an empty password, a blank name and a name already taken on that platform. The trim
// serves the test only; the name is stored as given.
bool DevSimCloud::AddAccount(int platformType, const QString& user, const QString& password)
{
    if (user.trimmed().isEmpty() || password.isEmpty())
        return false;
    QMutexLocker lock(&m_state->mutex);
    const QString key = AccountKey(platformType, user);
    if (m_state->accounts.contains(key))
        return false;
    Account a;
    a.salt = KelRandomBytes(16);
    a.hash = HashOf(password, a.salt);
    m_state->accounts.insert(key, a);
    return true;
}

// Sets the password without asking for the old one and ends the account's tokens through the
// generation. Failures and a running lock stay, so a locked account must still wait.
bool DevSimCloud::SetPassword(int platformType, const QString& user, const QString& password)
{
    if (password.isEmpty())
        return false;
    QMutexLocker lock(&m_state->mutex);
    const auto it = m_state->accounts.find(AccountKey(platformType, user));
    if (it == m_state->accounts.end())
        return false;
    // A new salt comes first, as the hash on the next line is made with it.
    it->salt = KelRandomBytes(16);
    it->hash = HashOf(password, it->salt);
    ++it->generation;
    return true;
}

// Shows what is stored of an account: name, salt in hex (32 digits), hash in hex (64 digits) and
// the failure count, separated by spaces. Empty if there is no such account.
QByteArray DevSimCloud::StoredRecord(int platformType, const QString& user) const
{
    QMutexLocker lock(&m_state->mutex);
    const auto it = m_state->accounts.constFind(AccountKey(platformType, user));
    if (it == m_state->accounts.constEnd())
        return QByteArray();
    return user.toUtf8() + ' ' + it->salt.toHex() + ' ' + it->hash.toHex() + ' ' + QByteArray::number(it->failures);
}

// Appends without looking for the same cloud id. A caller that wants to replace an entry removes
// the old one first, as LoadWorld does.
void DevSimCloud::AddDevice(int platformType, const Device& device)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->devices.append(qMakePair(platformType, device));
}

// Stored as given: unlike the share operation, this does not check the accounts, the owner or an
// existing share.
void DevSimCloud::AddShare(int platformType, const Share& share)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->shares.append(qMakePair(platformType, share));
}

// Returns copies, so the caller can read them without the lock while requests go on.
QList<DevSimCloud::Share> DevSimCloud::Shares(int platformType) const
{
    QMutexLocker lock(&m_state->mutex);
    QList<Share> out;
    for (const auto& entry : m_state->shares) {
        if (entry.first == platformType)
            out.append(entry.second);
    }
    return out;
}

// Compares the id exactly, case included, and on both platforms. An unknown id changes nothing and
// is not reported.
void DevSimCloud::SetDeviceOnline(const QString& cloudId, bool online)
{
    QMutexLocker lock(&m_state->mutex);
    for (auto& entry : m_state->devices) {
        if (entry.second.cloudId == cloudId)
            entry.second.online = online;
    }
}

int DevSimCloud::RequestCount(const QString& operation) const
{
    QMutexLocker lock(&m_state->mutex);
    // A lookup by value gives 0 for an operation not yet seen and does not add it.
    return m_state->requests.value(operation);
}

// Ages tokens and locks alike: a token with 60 seconds left is refused after an advance of 60. The
// advances add up.
void DevSimCloud::AdvanceClock(int seconds)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->clockOffset += seconds;
}

// Decides whether a user may reach a device through the relay. The caller does not hand over a
// token but a test, tried on the user's live tokens; the one that passes is returned through
// token. TokenInvalid means that no token passed, NoSuchDevice that one did but its account has no
// way to the device. The test runs under the mutex, so it must not call back into this object.
int DevSimCloud::RelayCheck(const QString& user, const QString& cloudId,
                            const std::function<bool(const QByteArray&)>& matches, QByteArray* token) const
{
    QMutexLocker lock(&m_state->mutex);
    ++m_state->relayChecks;
    const qint64 now = m_state->Now();
    int code = DevSimCloudCode::TokenInvalid;
    for (auto it = m_state->tokens.constBegin(); it != m_state->tokens.constEnd(); ++it) {
        if (it->user != user || it->expires <= now)
            continue;
        const auto account = m_state->accounts.constFind(AccountKey(it->platform, it->user));
        // The test comes last, so it sees only tokens that are still valid for their account.
        if (account == m_state->accounts.constEnd() || account->generation != it->generation || !matches(it.key()))
            continue;
        // The token is the account's: may it reach the device?
        code = DevSimCloudCode::NoSuchDevice;
        // Ownership and shares are looked up on the token's platform. The search goes on after a
        // miss, because the same name may hold a token on the other platform that does reach the
        // device.
        bool owns = false;
        for (const auto& dev : m_state->devices) {
            if (dev.first == it->platform && dev.second.cloudId.compare(cloudId, Qt::CaseInsensitive) == 0 &&
                dev.second.owner == user)
                owns = true;
        }
        bool shared = false;
        for (const auto& entry : m_state->shares) {
            // Only an accepted share opens the relay; a waiting one shows the device in the list
            // but is refused here.
            if (entry.first == it->platform && entry.second.receiver == user && entry.second.state == 1 &&
                entry.second.cloudId.compare(cloudId, Qt::CaseInsensitive) == 0)
                shared = true;
        }
        if (owns || shared) {
            if (token)
                *token = it.key();
            return DevSimCloudCode::Ok;
        }
    }
    // Counted once per call, however many tokens were tried.
    ++m_state->relayRefusals;
    return code;
}

// The callback runs on the cloud's thread without the mutex, and the request that ended the share
// is answered only after it returns. It must not call Start or Port, which would wait for that
// same thread. An empty function turns the notice off.
void DevSimCloud::SetShareEnded(ShareEnded ended)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->shareEnded = std::move(ended);
}

// Refusals are part of the total, so the admitted checks are the difference of the two numbers.
int DevSimCloud::RelayCheckCount(bool refusedOnly) const
{
    QMutexLocker lock(&m_state->mutex);
    return refusedOnly ? m_state->relayRefusals : m_state->relayChecks;
}

int DevSimCloud::LoginCount(int platformType) const
{
    QMutexLocker lock(&m_state->mutex);
    // The range test keeps another platform type from reading outside the array; it gets 0.
    return platformType == 1 || platformType == 2 ? m_state->logins[platformType] : 0;
}

bool DevSimCloud::MakeCertificate(QByteArray* certificatePem, QByteArray* keyPem)
{
    // The key size goes through a variable argument list that reads a size_t, so the cast is
    // needed.
    EVP_PKEY* pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(2048));
    if (!pkey)
        return false;
    X509* x509 = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
    // Starts an hour in the past, so a client whose clock is somewhat behind still accepts it. It
    // ends 365 days from now.
    X509_gmtime_adj(X509_getm_notBefore(x509), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x509), 3600L * 24 * 365);
    X509_set_pubkey(x509, pkey);
    X509_NAME* name = X509_get_subject_name(x509);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // The subject is also the issuer, which makes the certificate self-signed. The name must be
    // complete by now, because it is copied.
    X509_set_issuer_name(x509, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, x509, x509, nullptr, nullptr, 0);
    // Clients check an IP address against the alternative name, so the common name would not be
    // enough. The CA constraint lets the certificate itself be installed as a trusted root.
    for (const auto& ext : {std::make_pair(NID_subject_alt_name, "IP:127.0.0.1"),
                            std::make_pair(NID_basic_constraints, "critical,CA:TRUE")}) {
        if (X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, ext.first, ext.second)) {
            // Adds a copy, so the extension is still ours to free.
            X509_add_ext(x509, e, -1);
            X509_EXTENSION_free(e);
        }
    }
    // Signed last, because the signature covers the fields set above; a change after it would make
    // the certificate invalid.
    X509_sign(x509, pkey, EVP_sha256());
    BIO* certBio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(certBio, x509);
    BIO* keyBio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(keyBio, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    // The pointer leads into the BIO's own memory, so the bytes are copied out before the BIO is
    // freed.
    long len = BIO_get_mem_data(certBio, &data);
    *certificatePem = QByteArray(data, int(len));
    len = BIO_get_mem_data(keyBio, &data);
    *keyPem = QByteArray(data, int(len));
    BIO_free(certBio);
    BIO_free(keyBio);
    X509_free(x509);
    EVP_PKEY_free(pkey);
    return !certificatePem->isEmpty() && !keyPem->isEmpty();
}

// A field left out keeps the default of the options, and values below 1 are raised to 1. A
// lifetime of 0 would give tokens that are expired when issued. The certificate is not read here.
DevSimCloudOptions DevSimCloud::OptionsFromWorld(const QJsonObject& section)
{
    DevSimCloudOptions options;
    options.tokenLifetimeSeconds = qMax(1, section.value(QStringLiteral("tokenLifetime")).toInt(options.tokenLifetimeSeconds));
    options.maxTries = qMax(1, section.value(QStringLiteral("maxTries")).toInt(options.maxTries));
    options.lockSeconds = qMax(1, section.value(QStringLiteral("lockSeconds")).toInt(options.lockSeconds));
    return options;
}

// Adds the accounts, devices and shares of the world's section. Must come after LoadWorldDevices,
// whose entries it replaces; in the other order the same cloud id would stand in the table twice.
// A bad account or device is reported in errors and skipped, and loading goes on.
void DevSimCloud::LoadWorld(const QJsonObject& section, const QStringList& onlineIds, QStringList* errors)
{
    for (const QJsonValue& v : section.value(QStringLiteral("accounts")).toArray()) {
        const QJsonObject a = v.toObject();
        const QString user = a.value(QStringLiteral("user")).toString();
        if (!AddAccount(a.value(QStringLiteral("platform")).toInt(2), user, a.value(QStringLiteral("password")).toString()))
            errors->append(QStringLiteral("cloud account \"%1\" not taken (empty or repeated)").arg(user));
    }
    for (const QJsonValue& v : section.value(QStringLiteral("devices")).toArray()) {
        const QJsonObject d = v.toObject();
        Device device;
        device.cloudId = d.value(QStringLiteral("cloudId")).toString().trimmed();
        device.name = d.value(QStringLiteral("name")).toString(device.cloudId);
        device.owner = d.value(QStringLiteral("owner")).toString();
        device.memo = d.value(QStringLiteral("memo")).toString();
        device.type = d.value(QStringLiteral("type")).toString();
        device.model = d.value(QStringLiteral("model")).toString();
        // What the section says wins; without it the device is online if its id is among
        // onlineIds.
        device.online = d.value(QStringLiteral("online")).toBool(onlineIds.contains(device.cloudId, Qt::CaseInsensitive));
        device.code = d.value(QStringLiteral("code")).toString();
        device.deviceUser = d.value(QStringLiteral("deviceUser")).toString();
        device.devicePassword = d.value(QStringLiteral("devicePassword")).toString();
        device.bindable = d.value(QStringLiteral("bindable")).toBool(true);
        device.channels = qMax(1, d.value(QStringLiteral("channels")).toInt(1));
        if (device.cloudId.isEmpty()) {
            errors->append(QStringLiteral("cloud device without a cloud id"));
            continue;
        }
        // Without a platform in the section, the id decides: "UM123" goes to platform 1, "kx9" to
        // platform 2.
        const int platform = d.value(QStringLiteral("platform")).toInt(
            device.cloudId.startsWith(QLatin1String("um"), Qt::CaseInsensitive) ? 1 : 2);
        // The world's own entry of the cloud id gives way to the section's, keeping its account.
        {
            // The lock ends with this block, because AddDevice takes the same mutex and would
            // otherwise wait for ever.
            QMutexLocker lock(&m_state->mutex);
            for (int i = 0; i < m_state->devices.size(); ++i) {
                Device& was = m_state->devices[i].second;
                if (was.cloudId.compare(device.cloudId, Qt::CaseInsensitive) != 0)
                    continue;
                // User and password are taken over together, so a password does not end up with
                // another entry's user.
                if (device.deviceUser.isEmpty()) {
                    device.deviceUser = was.deviceUser;
                    device.devicePassword = was.devicePassword;
                }
                // Asks the section itself, because the device's own count has already been set to
                // 1 when the field is missing.
                if (!d.contains(QStringLiteral("channels")))
                    device.channels = was.channels;
                if (device.type.isEmpty())
                    device.type = was.type;
                if (device.model.isEmpty())
                    device.model = was.model;
                // Done after the copying, because was refers to the entry removed here.
                m_state->devices.removeAt(i);
                break;
            }
        }
        AddDevice(platform, device);
    }
    LoadWorldShares(section);
}

// A share without a state starts as waiting. The platform follows from the cloud id alone, and
// channels are not read.
void DevSimCloud::LoadWorldShares(const QJsonObject& section)
{
    for (const QJsonValue& v : section.value(QStringLiteral("shares")).toArray()) {
        const QJsonObject o = v.toObject();
        Share share;
        share.cloudId = o.value(QStringLiteral("cloudId")).toString();
        share.giver = o.value(QStringLiteral("giver")).toString();
        share.receiver = o.value(QStringLiteral("receiver")).toString();
        share.rights = o.value(QStringLiteral("rights")).toString(QStringLiteral("1,3,4"));
        share.weekdays = o.value(QStringLiteral("weekdays")).toString();
        share.periods = o.value(QStringLiteral("periods")).toString();
        share.state = o.value(QStringLiteral("state")).toInt(0);
        AddShare(share.cloudId.startsWith(QLatin1String("um"), Qt::CaseInsensitive) ? 1 : 2, share);
    }
}

// Enters the devices the simulator serves itself. They count as online whatever the given entry
// says, and one without a cloud id is left out because the cloud could not name it.
void DevSimCloud::LoadWorldDevices(const QList<Device>& served)
{
    for (Device device : served) {
        if (device.cloudId.trimmed().isEmpty())
            continue;
        device.online = true;
        AddDevice(device.cloudId.startsWith(QLatin1String("um"), Qt::CaseInsensitive) ? 1 : 2, device);
    }
}

// Copies the first match on either platform, ignoring case, so the result stays good after the
// lock is released. Out is untouched when the answer is false.
bool DevSimCloud::FindDevice(const QString& cloudId, Device* out) const
{
    QMutexLocker lock(&m_state->mutex);
    for (const auto& entry : m_state->devices) {
        if (entry.second.cloudId.compare(cloudId, Qt::CaseInsensitive) == 0) {
            *out = entry.second;
            return true;
        }
    }
    return false;
}

// Carries out one text command, such as "cloud clock 90" or "cloud online kx9 0". The first word
// is not looked at, so the caller must have sorted the line already. A line of another form is
// answered with the usage.
QString DevSimCloud::Command(const QString& line)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() == 3 && words[1] == QLatin1String("clock")) {
        bool ok = false;
        const int seconds = words[2].toInt(&ok);
        // The clock goes forward only; a negative number would bring expired tokens back to life.
        if (!ok || seconds < 0)
            return QStringLiteral("error: cloud clock <seconds forward>");
        AdvanceClock(seconds);
        return QStringLiteral("ok");
    }
    if (words.size() == 4 && words[1] == QLatin1String("online")) {
        // Anything other than "1" means offline. The answer is ok even if no device has the id.
        SetDeviceOnline(words[2], words[3] == QLatin1String("1"));
        return QStringLiteral("ok");
    }
    return QStringLiteral("error: cloud clock <seconds> | cloud online <cloud id> 0|1");
}
