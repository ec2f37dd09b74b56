#include <SightCore/VMSCloudAccount.h>

#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace {

struct CloudState
{
    std::mutex mutex;
    std::string clientNo;
    std::map<int, KelRefPtr<VMSCloudConfig>> servers; // platform type -> its configuration
};

CloudState& TheState()
{
    // Never destroyed: accounts may still be asked from other static destructors at exit.
    static CloudState* state = new CloudState();
    return *state;
}

} // namespace

void VMSCloudAccount::SetClientNo(const char* utf8)
{
    CloudState& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.clientNo = utf8 ? utf8 : "";
}

std::string VMSCloudAccount::GetClientNo()
{
    CloudState& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.clientNo;
}

int VMSCloudAccount::InitServer(int platformType, const VMSCloudConfig* config)
{
    if (!config || config->GetType() != platformType)
        return -1;
    auto copy = KelRefPtr<VMSCloudConfig>::Adopt(static_cast<VMSCloudConfig*>(config->Duplicate()));
    CloudState& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.servers[platformType] = std::move(copy);
    return 0;
}

void VMSCloudAccount::UninServer()
{
    std::map<int, KelRefPtr<VMSCloudConfig>> stopped;
    {
        CloudState& s = TheState();
        std::lock_guard<std::mutex> lock(s.mutex);
        stopped.swap(s.servers);
    }
    // The configurations go outside the lock.
}

QList<int> VMSCloudAccount::RunningServers()
{
    CloudState& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    QList<int> types;
    for (const auto& entry : s.servers)
        types.append(entry.first);
    return types;
}

VMSCloudConfig* VMSCloudAccount::ServerConfig(int platformType)
{
    CloudState& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    const auto it = s.servers.find(platformType);
    return it == s.servers.end() ? nullptr : static_cast<VMSCloudConfig*>(it->second->Duplicate());
}

// --- The service of one account --------------------------------------------------------------

#include <SightCore/IVMSArray.h>
#include <SightCore/VMSDataCloud.h>
#include <SightCore/VMSDebug.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>

#include <atomic>

namespace {

std::atomic<int> g_timeoutMs{10000};

struct CaSetting
{
    std::mutex mutex;
    QString path;
};

CaSetting& TheCa()
{
    static CaSetting* ca = new CaSetting();
    return *ca;
}

// One request on a connection of its own; the answer's body, or a code.
int Exchange(const QString& scheme, const QString& server, int port, const QByteArray& path, const QByteArray& body,
             QByteArray* answer)
{
    const int timeout = g_timeoutMs.load();
    QElapsedTimer clock;
    clock.start();
    auto left = [&] { return int(qMax<qint64>(1, timeout - clock.elapsed())); };
    const bool tls = scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) != 0;
    QSslSocket socket;
    if (tls) {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        const QString caFile = VMSCloudAccount::CaFile();
        if (!caFile.isEmpty())
            config.setCaCertificates(QSslCertificate::fromPath(caFile, QSsl::Pem));
        config.setPeerVerifyMode(QSslSocket::VerifyPeer);
        socket.setSslConfiguration(config);
        socket.connectToHostEncrypted(server, quint16(port));
        if (!socket.waitForEncrypted(left()))
            return VMSCloudAccount::NetworkError;
    } else {
        socket.connectToHost(server, quint16(port));
        if (!socket.waitForConnected(left()))
            return VMSCloudAccount::NetworkError;
    }
    QByteArray request = "POST " + path + " HTTP/1.1\r\nHost: " + server.toUtf8() + ':' + QByteArray::number(port) +
                         "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                         "\r\nConnection: close\r\n\r\n" + body;
    socket.write(request);
    QByteArray reply;
    while (true) {
        if (clock.elapsed() >= timeout)
            return VMSCloudAccount::NetworkError;
        const int end = reply.indexOf("\r\n\r\n");
        if (end >= 0) {
            int length = -1;
            for (const QByteArray& line : reply.left(end).split('\n')) {
                const int colon = line.indexOf(':');
                if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
                    length = line.mid(colon + 1).trimmed().toInt();
            }
            if (length >= 0 && reply.size() >= end + 4 + length) {
                *answer = reply.mid(end + 4, length);
                return reply.startsWith("HTTP/1.1 200") || reply.startsWith("HTTP/1.0 200")
                           ? 0
                           : int(VMSCloudAccount::BadAnswer);
            }
        }
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(left())) {
            if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0)
                return VMSCloudAccount::NetworkError;
        }
        reply += socket.readAll();
        if (reply.size() > 4 * 1024 * 1024)
            return VMSCloudAccount::BadAnswer;
    }
}

} // namespace

VMSCloudAccount::VMSCloudAccount() = default;
VMSCloudAccount::~VMSCloudAccount() = default;

void VMSCloudAccount::SetCredentials(const QString& user, const QString& password)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (user != m_user || password != m_password)
        m_token.clear();
    m_user = user;
    m_password = password;
}

std::string VMSCloudAccount::GetUser() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_user.toStdString();
}

void VMSCloudAccount::SetConfig(const VMSCloudConfig* config)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Endpoint e;
    if (config) {
        e.scheme = config->GetScheme().isEmpty() ? QStringLiteral("https") : config->GetScheme();
        e.server = config->GetServer();
        e.port = config->GetPort();
        e.valid = !e.server.isEmpty() && e.port > 0;
    }
    if (e.server != m_config.server || e.port != m_config.port || e.scheme != m_config.scheme)
        m_token.clear();
    m_config = e;
}

void VMSCloudAccount::SetHSConfig(const VMSCloudConfig* config)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Endpoint e;
    if (config) {
        e.scheme = config->GetScheme();
        e.server = config->GetServer();
        e.port = config->GetPort();
        e.valid = !e.server.isEmpty() && e.port > 0;
    }
    m_hsConfig = e;
}

void VMSCloudAccount::SetAwsEnable(int enable)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_aws = enable;
}

int VMSCloudAccount::Request(const char* operation, const QByteArray& body, QByteArray* answer)
{
    if (!m_config.valid)
        return NoConfig;
    ++m_requests;
    return Exchange(m_config.scheme, m_config.server, m_config.port, QByteArray("/api/") + operation, body, answer);
}

namespace {

int CodeOf(const QByteArray& answer, QJsonObject* object)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(answer, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !doc.object().value("code").isDouble())
        return VMSCloudAccount::BadAnswer;
    *object = doc.object();
    return object->value(QStringLiteral("code")).toInt();
}

} // namespace

int VMSCloudAccount::LoginLocked(int* out)
{
    if (out)
        out[0] = out[1] = 0;
    m_token.clear();
    QJsonObject in;
    in.insert(QStringLiteral("user"), m_user);
    in.insert(QStringLiteral("password"), m_password);
    QByteArray answer;
    int rc = Request("login", QJsonDocument(in).toJson(QJsonDocument::Compact), &answer);
    if (rc != 0)
        return rc;
    QJsonObject result;
    rc = CodeOf(answer, &result);
    if (rc == 0) {
        m_token = result.value(QStringLiteral("token")).toString().toLatin1();
        if (m_token.isEmpty())
            return BadAnswer;
    } else if (out && rc == -32) {
        out[0] = result.value(QStringLiteral("wait")).toInt();
    } else if (out && rc == -29) {
        out[1] = result.value(QStringLiteral("tries")).toInt();
    }
    return rc;
}

int VMSCloudAccount::Login(int /*mode*/, int* out)
{
    QElapsedTimer clock;
    clock.start();
    std::lock_guard<std::mutex> lock(m_mutex);
    const int rc = LoginLocked(out);
    VMSDBG_Printf_f(0x7fff, 1, "VMSCloudAccount::Login", "login of %s ended with %d after %lld ms",
                    m_user.toUtf8().constData(), rc, static_cast<long long>(clock.elapsed()));
    return rc;
}

int VMSCloudAccount::Logout()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_token.isEmpty())
        return 0;
    QJsonObject in;
    in.insert(QStringLiteral("token"), QString::fromLatin1(m_token));
    m_token.clear();
    QByteArray answer;
    int rc = Request("logout", QJsonDocument(in).toJson(QJsonDocument::Compact), &answer);
    QJsonObject result;
    return rc != 0 ? rc : CodeOf(answer, &result);
}

int VMSCloudAccount::CallLocked(const char* operation, const QJsonObject& fields, QJsonObject* answer)
{
    int rc = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_token.isEmpty()) {
            rc = LoginLocked(nullptr);
            if (rc != 0)
                return rc;
        }
        QJsonObject in = fields;
        in.insert(QStringLiteral("token"), QString::fromLatin1(m_token));
        QByteArray bytes;
        rc = Request(operation, QJsonDocument(in).toJson(QJsonDocument::Compact), &bytes);
        if (rc == 0)
            rc = CodeOf(bytes, answer);
        // A token the platform no longer takes is renewed once.
        if (rc != -33)
            break;
        m_token.clear();
    }
    return rc;
}

int VMSCloudAccount::Call(const char* operation, const QJsonObject& fields, QJsonObject* answer)
{
    QJsonObject ignored;
    std::lock_guard<std::mutex> lock(m_mutex);
    return CallLocked(operation, fields, answer ? answer : &ignored);
}

int VMSCloudAccount::LoadDevices(IVMSArray* list, bool /*all*/)
{
    if (!list)
        return -1;
    list->Clear();
    QJsonObject result;
    const int rc = Call("devices", QJsonObject(), &result);
    if (rc != 0)
        return rc;
    for (const QJsonValue& v : result.value(QStringLiteral("devices")).toArray()) {
        const QJsonObject d = v.toObject();
        auto* dev = IVMSDataCloudDev::CreateObject();
        dev->SetCloudId(d.value(QStringLiteral("cloudid")).toString());
        dev->SetName(d.value(QStringLiteral("name")).toString());
        dev->SetMemo(d.value(QStringLiteral("memo")).toString());
        dev->SetOwner(d.value(QStringLiteral("owner")).toString());
        dev->SetOnline(d.value(QStringLiteral("online")).toBool() ? 1 : 0);
        dev->SetState(d.value(QStringLiteral("state")).toInt());
        dev->SetFromShare(dev->GetState() != 0);
        dev->SetType(d.value(QStringLiteral("type")).toString());
        dev->SetModel(d.value(QStringLiteral("model")).toString());
        dev->SetDomain(d.value(QStringLiteral("domain")).toString());
        dev->SetHSDevice(d.value(QStringLiteral("hsdevice")).toInt());
        list->Add(dev);
        dev->Release();
    }
    return 0;
}

bool VMSCloudAccount::IsLoggedIn() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_token.isEmpty();
}

int VMSCloudAccount::RequestCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void VMSCloudAccount::SetTimeoutMs(int ms)
{
    g_timeoutMs.store(qMax(100, ms));
}

int VMSCloudAccount::TimeoutMs()
{
    return g_timeoutMs.load();
}

void VMSCloudAccount::SetCaFile(const QString& path)
{
    CaSetting& ca = TheCa();
    std::lock_guard<std::mutex> lock(ca.mutex);
    ca.path = path;
}

QString VMSCloudAccount::CaFile()
{
    CaSetting& ca = TheCa();
    std::lock_guard<std::mutex> lock(ca.mutex);
    return ca.path;
}

namespace {

// The services of the accounts, for the relay's logins; a service that went is dropped.
struct Published
{
    std::mutex mutex;
    std::vector<std::weak_ptr<VMSCloudAccount>> services;
};

Published& ThePublished()
{
    static Published* p = new Published();
    return *p;
}

} // namespace

void VMSCloudAccount::Publish(const std::shared_ptr<VMSCloudAccount>& service)
{
    if (!service)
        return;
    Published& p = ThePublished();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.services.erase(std::remove_if(p.services.begin(), p.services.end(),
                                    [](const std::weak_ptr<VMSCloudAccount>& w) { return w.expired(); }),
                     p.services.end());
    p.services.push_back(service);
}

QByteArray VMSCloudAccount::RelayToken(const QString& user, bool renew)
{
    if (user.isEmpty())
        return QByteArray();
    // Taken out of the list first: a renewal blocks for a login and must not hold up others.
    std::vector<std::shared_ptr<VMSCloudAccount>> services;
    {
        Published& p = ThePublished();
        std::lock_guard<std::mutex> lock(p.mutex);
        for (const std::weak_ptr<VMSCloudAccount>& w : p.services) {
            if (auto s = w.lock())
                services.push_back(std::move(s));
        }
    }
    if (!renew) {
        for (const auto& s : services) {
            std::lock_guard<std::mutex> lock(s->m_mutex);
            if (s->m_user == user && !s->m_token.isEmpty())
                return s->m_token;
        }
    }
    // None held (a verification or device load logs out again), or it was refused: a login
    // with the password the account's service holds.
    for (const auto& s : services) {
        std::lock_guard<std::mutex> lock(s->m_mutex);
        if (s->m_user != user || s->m_password.isEmpty())
            continue;
        if (s->LoginLocked(nullptr) == 0 && !s->m_token.isEmpty())
            return s->m_token;
    }
    return QByteArray();
}

// --- Cloud accounts -------------------------------------------------------------------------

VMSCloudAccount* IVMSDataCloud::GetAccount()
{
    if (!m_service) {
        m_service = std::make_shared<VMSCloudAccount>();
        VMSCloudAccount::Publish(m_service);
    }
    return m_service.get();
}

void IVMSDataCloud::SetAccount(VMSCloudAccount* service)
{
    // Only the held service (or none) can be set: the object owns it.
    if (!service)
        m_service.reset();
}

int IVMSDataCloud::Copy(const IVMSData* src, int mode)
{
    const int rc = IVMSData::Copy(src, mode);
    // A copy from the store carries no service: the account keeps its own (and its token).
    if (rc == 0 && src != this && static_cast<const IVMSDataCloud*>(src)->m_service)
        m_service = static_cast<const IVMSDataCloud*>(src)->m_service;
    return rc;
}

void IVMSDataCloud::Clear()
{
    IVMSData::Clear();
    m_Type = -1;
}

int IVMSDataCloud::AddDevice(IVMSArray* devices)
{
    if (!devices || devices->GetCount() == 0)
        return -3;
    QStringList ids;
    for (int i = 0; i < devices->GetCount(); ++i) {
        const auto* dev = VMSDataCast<IVMSDataCloudDev>(devices->Get(i));
        if (!dev)
            continue;
        const QString id = dev->GetCloudId().trimmed();
        for (const QString& have : m_CloudIds + ids) {
            if (have.compare(id, Qt::CaseInsensitive) == 0)
                return -1;
        }
        ids << id;
    }
    m_CloudIds += ids;
    m_TotalDevice = unsigned(m_CloudIds.size());
    return 0;
}

IVMSArray* IVMSCloudShareDevice::GetSubDevs() const
{
    IVMSArray* out = IVMSArray::CreateObject();
    for (const QJsonValue& v : m_SubDevList.toArray()) {
        auto* sub = IVMSCloudShareSubDevice::CreateObject();
        sub->FromJson(v.toObject());
        out->Add(sub);
        sub->Release();
    }
    return out;
}
