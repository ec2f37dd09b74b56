#include "devices/CDeviceManager.h"

#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelGuard.h>
#include <KelBase/CKelHTTPSocket.h>
#include <KelBase/CKelMsg.h>
#include <KelBase/CKelThreadPool.h>
#include <KelBase/CKelUrl.h>
#include <KelBase/CKelXmlNode.h>
#include <KelBase/KelRefPtr.h>
#include <KelNetCGI/KelNetCGI.h>
#include <KelNetSDK/KelNetSDK.h>
#include <SightCore/VMSDataTypes.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <cstring>
#include <vector>

namespace {

DORN_HANDLE Connection()
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

bool IsCloudDevice(const IVMSDataDEV* dev)
{
    return dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4;
}

// url with the account put in, as its full text.
CKelString WithAccount(const QString& url, const CKelString& user, const CKelString& password)
{
    CKelUrl u{CKelString(url)};
    u.SetUser(user.GetBuffer(), password.GetBuffer());
    return u.GetURLFull();
}

bool HasUser(const CKelString& url)
{
    return !CKelUrl(url).GetUser().IsEmpty();
}

QString XmlEscaped(const CKelString& text)
{
    return text.ToQString().toHtmlEscaped();
}

} // namespace

// --- CDevice ----------------------------------------------------------------------------------

CDevice::CDevice(std::string key, std::string accessKey, int devId, CDeviceManager* manager)
    : m_key(std::move(key))
    , m_accessKey(std::move(accessKey))
    , m_manager(manager)
    , m_recheck(10000)
    , m_devId(uint(devId))
{
    m_manager->Pool()->Attach(this, &CDevice::OnPoolMessage);
}

CDevice::~CDevice()
{
    // No handler call and no notice reach the object after these return.
    m_manager->Pool()->Detach(this, &CDevice::OnPoolMessage);
    if (m_cloud) {
        KelNETSDKDetachCloud(m_cloud, this, &CDevice::OnCloudID, 0);
        KelNETSDKDeleteCloudID(m_cgiTunnel);
        KelNETSDKDeleteCloudID(m_accessTunnel);
        KelNETSDKDeleteCloud(m_cloud);
    }
}

void CDevice::Setup(IVMSDataDEV* dev)
{
    if (!dev || !IsCloudDevice(dev))
        return;
    m_cloudId = CKelString(dev->GetCloudID());
    m_user = CKelString(dev->GetUser());
    m_password = CKelString(dev->GetPwd());
    // A device taken from a cloud account has no account of its own: the session key that the
    // account's login through the relay got opens it (as user and password alike).
    if (dev->GetUser().isEmpty() && !dev->GetAccount().isEmpty() && !dev->GetAccessKey().isEmpty()) {
        m_user = CKelString(dev->GetAccessKey());
        m_password = m_user;
    }
    if (m_cloud)
        return;
    // The account endpoint of the client: the device's own address, or the cloud for a device
    // known by its id only.
    const QString protocol = dev->GetProtocal().isEmpty() ? QStringLiteral("vesk") : dev->GetProtocal().toLower();
    CKelUrl endpoint;
    endpoint.SetProtocol(protocol.toUtf8().constData());
    endpoint.SetHost(dev->GetAddress().isEmpty() ? "cloud" : dev->GetAddress().toUtf8().constData());
    endpoint.SetPort(dev->GetIPPort());
    endpoint.SetPath("/");
    endpoint.SetUser(m_user.GetBuffer(), m_password.GetBuffer());
    if (KelNETSDKCreateCloud(&m_cloud, endpoint.GetURLFull().GetBuffer()) == 0)
        KelNETSDKAttachCloud(m_cloud, this, &CDevice::OnCloudID, 0);
    else
        m_cloud = nullptr;
}

void CDevice::OnPoolMessage(CKelMessageT* message, unsigned unused, unsigned& interval)
{
    Q_UNUSED(unused)
    interval = 100;
    if (message) {
        switch (message->Command) {
        case Start:
            OpenCgiTunnel();
            OpenAccessTunnel();
            break;
        case Restart: {
            int64_t cgi = 0, access = 0;
            {
                CKelGuard guard(m_manager->DevicesLock());
                cgi = m_cgiTunnel;
                access = m_accessTunnel;
                m_cgiTunnel = m_accessTunnel = 0;
                m_cgiUrl.Empty();
                m_accessUrl.Empty();
            }
            KelNETSDKDeleteCloudID(cgi);
            KelNETSDKDeleteCloudID(access);
            OpenCgiTunnel();
            OpenAccessTunnel();
            break;
        }
        case ProbeIotDevice: {
            CKelString url;
            {
                CKelGuard guard(m_manager->DevicesLock());
                url = m_cgiUrl;
            }
            if (!url.IsEmpty() && !m_removed)
                ProbeIot(url);
            break;
        }
        case Remove:
            m_removed = true;
            m_manager->QueueDelete(this);
            return;
        default:
            break;
        }
    }
    if (!m_removed && m_recheck.IsExpired()) {
        OpenCgiTunnel();
        OpenAccessTunnel();
    }
}

void CDevice::OpenCgiTunnel()
{
    CKelString cloudId;
    int64_t old = 0;
    void* cloud = nullptr;
    {
        CKelGuard guard(m_manager->DevicesLock());
        // A tunnel that never reported (or went) has a URL without the account: anew.
        if (m_cgiTunnel && HasUser(m_cgiUrl))
            return;
        old = m_cgiTunnel;
        m_cgiTunnel = 0;
        cloudId = m_cloudId;
        cloud = m_cloud;
    }
    KelNETSDKDeleteCloudID(old);
    if (m_removed || cloudId.IsEmpty())
        return;
    {
        CKelGuard guard(m_manager->DevicesLock());
        m_cgiUrl.Empty();
        m_cgiScheme.Empty();
    }
    auto stored = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    if (DornGetDev(Connection(), m_devId, stored.Get()) != 0 || stored->GetAddressMode() == 1)
        return;
    int type = 2;
    const char* scheme = "http://";
    const QString storedCgi = stored->GetCgiUrl();
    if (cloudId.ToQString().startsWith(QLatin1String("um")) || storedCgi.isEmpty()) {
        type = 2;
    } else if (storedCgi.toLower().startsWith(QLatin1String("https"))) {
        type = 2;
        scheme = "https://";
    } else {
        type = 3;
    }
    {
        CKelGuard guard(m_manager->DevicesLock());
        m_cgiScheme = scheme;
        m_cgiType = type;
    }
    int64_t tunnel = 0;
    KelNETSDKCreateCloudID(&tunnel, cloud, cloudId.GetBuffer(), type);
    CKelGuard guard(m_manager->DevicesLock());
    m_cgiTunnel = tunnel;
}

void CDevice::OpenAccessTunnel()
{
    CKelString cloudId;
    int64_t old = 0;
    void* cloud = nullptr;
    {
        CKelGuard guard(m_manager->DevicesLock());
        if (m_accessTunnel && HasUser(m_accessUrl))
            return;
        old = m_accessTunnel;
        m_accessTunnel = 0;
        cloudId = m_cloudId;
        cloud = m_cloud;
    }
    KelNETSDKDeleteCloudID(old);
    if (m_removed || cloudId.IsEmpty())
        return;
    {
        CKelGuard guard(m_manager->DevicesLock());
        m_accessUrl.Empty();
    }
    int64_t tunnel = 0;
    KelNETSDKCreateCloudID(&tunnel, cloud, cloudId.GetBuffer(), 1);
    CKelGuard guard(m_manager->DevicesLock());
    m_accessTunnel = tunnel;
}

int CDevice::OnCloudID(void* context, void* unused, int code, CKelMsg* first, CKelMsg* second)
{
    Q_UNUSED(unused)
    auto* self = static_cast<CDevice*>(context);
    if (!self || !first)
        return 0;
    const char* cloudId = static_cast<const char*>(first->GetParam0());
    CKelString probeUrl;
    {
        CKelGuard guard(self->m_manager->DevicesLock());
        if (!cloudId || !self->m_cloudId.IsEqual(cloudId))
            return 0;
        if (code == 100 && second) {
            const int port = int(reinterpret_cast<intptr_t>(first->GetParam1()));
            const int type = int(reinterpret_cast<intptr_t>(second->GetParam0()));
            if (port <= 0 || port > 65535)
                return 0;
            if (type == 1) {
                self->m_accessPort = int16_t(port);
                self->m_accessUrl = WithAccount(QStringLiteral("vesk://127.0.0.1:%1").arg(port), self->m_user, self->m_password);
            } else if (type == 2 || type == 3) {
                self->m_cgiUrl = WithAccount(self->m_cgiScheme.ToQString() + QStringLiteral("127.0.0.1:%1/nimbocgi").arg(port),
                                             self->m_user, self->m_password);
                probeUrl = self->m_cgiUrl;
            }
        } else if (code == 600) {
            const int type = int(reinterpret_cast<intptr_t>(first->GetParam1()));
            // A CGI tunnel of a non-TLS device (type 3) keeps its URLs.
            if (type == 1 || type == 2) {
                self->m_cgiUrl.Empty();
                self->m_cgiScheme.Empty();
                self->m_accessUrl.Empty();
            }
        }
    }
    // The probe talks through the tunnel, whose traffic this thread carries: it runs on the pool.
    if (!probeUrl.IsEmpty())
        self->m_manager->Pool()->PostPoolMessage(self, ProbeIotDevice, nullptr);
    return 0;
}

// Asks a device that just came up through its CGI tunnel whether it is an IoT device, and
// stores it as one if so. Gives up silently at any step.
void CDevice::ProbeIot(const CKelString& cgiUrl)
{
    CKelString user, password;
    {
        CKelGuard guard(m_manager->DevicesLock());
        user = m_user;
        password = m_password;
    }
    const QString body = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><envelope>"
                                        "<header><security>username</security><username>%1</username>"
                                        "<password>%2</password></header>"
                                        "<body><command>get.system.info</command><content></content></body></envelope>")
                             .arg(XmlEscaped(user), XmlEscaped(password));
    CKelString text(body);
    CKelHTTPSocket http;
    const CKelUrl url(cgiUrl);
    if (url.GetProtocol().IsEqual("https"))
        http.SetUseSsl(1);
    if (http.Commit("POST", cgiUrl.GetBuffer(), text, 5000) != 200)
        return;
    std::unique_ptr<CKelXmlNode> root(CKelXmlNode::ParseXml(text.GetBuffer(), text.GetLength()));
    if (!root)
        return;
    QString mac;
    if (const CKelXmlNode* node = root->FindNode("mac"))
        mac = node->GetText().ToQString();
    KEL_CGI cgi = nullptr;
    if (KelCGIConfigCreate(&cgi, cgiUrl.GetBuffer()) != 0 || !cgi)
        return;
    char buffer[1024];
    memset(buffer, 0, sizeof(buffer));
    if (KelCGIConfigGetIOTQRCode(cgi, buffer) == 0) {
        const QJsonDocument doc = QJsonDocument::fromJson(QString::fromUtf8(buffer).toLatin1());
        bool iot = false;
        QString model, cloudId;
        const QJsonObject o = doc.object();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (it.key() == QLatin1String("d"))
                iot = it.value().toString().contains(QLatin1Char('a'));
            else if (it.key() == QLatin1String("m"))
                model = it.value().toString();
            else if (it.key() == QLatin1String("u"))
                cloudId = it.value().toString();
        }
        auto stored = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        if (doc.isObject() && iot && DornGetDev(Connection(), m_devId, stored.Get()) == 0) {
            stored->SetIOTDev(true);
            stored->SetType(IVMSDataDEV::IoT);
            stored->SetModel(model);
            // The tunnel's local URL stays here: the shared record keeps its own CGI URL.
            stored->SetCloudID(cloudId);
            stored->SetMAC(mac);
            stored->SetGUID(mac);
            DornUpdateDev(Connection(), stored.Get());
        }
    }
    KelCGIConfigDelete(cgi);
}

// --- CDeviceManager ---------------------------------------------------------------------------

CDeviceManager::CDeviceManager(DevManagerForm* page)
    : CKelThread(nullptr, 0, 30)
    , m_page(page)
    , m_pool(new CKelThreadPool(128, "CDeviceManager", 0, 30))
{
    ThreadStart();
}

CDeviceManager::~CDeviceManager()
{
    ThreadStop();
    // Deleted outside the locks: a device's end waits for its running notice, which takes them.
    std::vector<CDevice*> doomed;
    {
        CKelGuard guard(m_devicesLock);
        for (auto& kv : m_devices)
            doomed.push_back(kv.second);
        m_devices.clear();
    }
    {
        CKelGuard guard(m_graveyardLock);
        doomed.insert(doomed.end(), m_graveyard.begin(), m_graveyard.end());
        m_graveyard.clear();
    }
    for (CDevice* d : doomed)
        delete d;
    delete m_pool;
}

std::string CDeviceManager::DeviceKey(const IVMSDataDEV* dev)
{
    if (!dev)
        return std::string();
    const QString protocol = dev->GetProtocal().isEmpty() ? QStringLiteral("vesk") : dev->GetProtocal().toLower();
    CKelUrl u;
    u.SetProtocol(protocol.toUtf8().constData());
    u.SetHost(dev->GetAddress().isEmpty() ? "cloud" : dev->GetAddress().toUtf8().constData());
    u.SetPort(dev->GetIPPort());
    u.SetPath(("/" + QUrl::toPercentEncoding(dev->GetCloudID())).constData());
    u.SetUser(dev->GetUser().toUtf8().constData(), dev->GetPwd().toUtf8().constData());
    return u.GetURLFull().ToByteArray().toStdString();
}

void CDeviceManager::AddDevice(IVMSDataDEV* dev)
{
    CKelGuard guard(m_devicesLock);
    if (!dev || !dev->IsEnabled())
        return;
    const std::string key = DeviceKey(dev);
    if (key.empty() || m_devices.count(key))
        return;
    auto* device = new CDevice(key, dev->GetAccessKey().toStdString(), int(dev->GetID()), this);
    device->Setup(dev);
    m_devices[key] = device;
    m_pool->PostPoolMessage(device, CDevice::Start, nullptr);
}

void CDeviceManager::RemoveDevice(const std::string& key, bool keep)
{
    CKelGuard guard(m_devicesLock);
    auto it = m_devices.find(key);
    if (it == m_devices.end())
        return;
    if (keep) {
        m_pool->PostPoolMessage(it->second, CDevice::Restart, nullptr);
        return;
    }
    CDevice* device = it->second;
    m_devices.erase(it);
    m_pool->PostPoolMessage(device, CDevice::Remove, nullptr);
}

void CDeviceManager::ModifyDevice(IVMSDataDEV* dev, IVMSDataDEV* old)
{
    CKelGuard guard(m_devicesLock);
    if (!dev || !old || !dev->IsEnabled())
        return;
    const std::string key = DeviceKey(dev);
    const std::string oldKey = DeviceKey(old);
    if (key == oldKey && dev->GetAccessKey() == old->GetAccessKey() && dev->GetAccessUrl() == old->GetAccessUrl()
        && dev->GetCgiUrl() == old->GetCgiUrl())
        return;
    auto it = m_devices.find(oldKey);
    if (it == m_devices.end())
        return;
    CDevice* device = it->second;
    m_devices.erase(it);
    device->m_key = key;
    device->m_accessKey = dev->GetAccessKey().toStdString();
    device->Setup(dev);
    m_devices[key] = device;
    m_pool->PostPoolMessage(device, CDevice::Restart, nullptr);
}

CKelString CDeviceManager::GetCgiUrl(uint devId)
{
    CKelGuard guard(m_devicesLock);
    for (auto& kv : m_devices) {
        if (!kv.second)
            break;
        if (kv.second->DeviceId() == devId)
            return kv.second->CgiUrl();
    }
    return CKelString();
}

CKelString CDeviceManager::GetAccessUrl(uint devId)
{
    CKelGuard guard(m_devicesLock);
    for (auto& kv : m_devices) {
        if (!kv.second)
            break;
        if (kv.second->DeviceId() == devId)
            return kv.second->AccessUrl();
    }
    return CKelString();
}

void CDeviceManager::QueueDelete(CDevice* device)
{
    CKelGuard guard(m_graveyardLock);
    m_graveyard.push_back(device);
}

int CDeviceManager::DeviceCount()
{
    CKelGuard guard(m_devicesLock);
    return int(m_devices.size());
}

int CDeviceManager::Run()
{
    while (IsRunning()) {
        CKelMessageT* message = KelGetMessage(100);
        if (message && message->Command == KEL_MSG_QUIT)
            break;
        CDevice* doomed = nullptr;
        {
            CKelGuard guard(m_graveyardLock);
            if (!m_graveyard.empty()) {
                doomed = m_graveyard.front();
                m_graveyard.pop_front();
            }
        }
        delete doomed;
    }
    return 0;
}
