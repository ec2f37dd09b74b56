// Device connections to the devices of the world, and the data model's own device connection.
#include <KelBase/CKelUrl.h>
#include <KelConfig/KelConfig.h>
#include <KelCore/KelDevice.h>
#include <KelCore/KelDeviceWorld.h>
#include <SightCore/VMSDataTypes.h>

namespace {

// What a KEL_DEVICE points to. The device is looked up again on every call, so a device that
// left the world or went offline answers Unreachable.
struct DeviceConnection
{
    QString address;
    int port = 0;
};

int OpenWorldDevice(KEL_DEVICE* dev, const QString& host, int port, const char* user, const char* password)
{
    const KelWorldLogin login = KelDeviceWorldLogin(host, port, QString::fromUtf8(user ? user : ""),
                                                    QString::fromUtf8(password ? password : ""));
    if (login.code != 0)
        return login.code;
    *dev = new DeviceConnection{host, port};
    return 0;
}

void FillOnlineUsers(const KelWorldDevice& d, CKelOnlineUserCfg* cfg)
{
    cfg->RemoveAllOnlineUser();
    for (const KelWorldUser& u : d.onlineUsers) {
        cfg->AddOnlineUser(CKelOnlineUser(u.name.toUtf8().constData(), u.ip.toUtf8().constData(),
                                          u.loginType.toUtf8().constData(), u.loginTime));
    }
}

void FillDisks(const KelWorldDevice& d, CKelHDDCfg* cfg)
{
    cfg->RemoveAllHDD();
    for (const KelWorldDisk& k : d.disks)
        cfg->AddHDD(CKelHDDInfo(k.name.toUtf8().constData(), k.capacityMB, k.usedMB, k.backup, k.status));
}

} // namespace

int KelDeviceOpen(KEL_DEVICE* dev, const CKelUrl* url, const char* user, const char* password)
{
    if (!dev)
        return KelDeviceError::BadArgument;
    *dev = nullptr;
    if (!url || !url->IsValid())
        return KelDeviceError::BadArgument;
    return OpenWorldDevice(dev, url->GetHost().ToQString(), url->HasPort() ? url->GetPort() : 0, user, password);
}

int KelDeviceOpen(KEL_DEVICE* dev, const char* url, const char* user, const char* password)
{
    const CKelUrl parsed(url ? url : "");
    return KelDeviceOpen(dev, &parsed, user, password);
}

int KelDeviceIoControl(KEL_DEVICE dev, int code, const void*, void* out, int)
{
    auto* c = static_cast<DeviceConnection*>(dev);
    if (!c)
        return KelDeviceError::NoHandle;
    KelWorldDevice d;
    if (!KelDeviceWorldFind(c->address, c->port, &d) || !d.online)
        return KelDeviceError::Unreachable;
    switch (code) {
    case KelIoCode::OnlineUserCfg:
        if (!out)
            return KelDeviceError::BadArgument;
        FillOnlineUsers(d, static_cast<CKelOnlineUserCfg*>(out));
        return 0;
    case KelIoCode::HddCfg:
        if (!out)
            return KelDeviceError::BadArgument;
        FillDisks(d, static_cast<CKelHDDCfg*>(out));
        return 0;
    default:
        return KelDeviceError::NotSupported;
    }
}

int KelDeviceClose(KEL_DEVICE dev)
{
    delete static_cast<DeviceConnection*>(dev);
    return 0;
}

void* IVMSDataDEV::Open(const QString& user, const QString& pwd) const
{
    // A device known by its cloud id only is reached through that id.
    const bool byCloudId = m_Address.trimmed().isEmpty() || m_IPPort <= 0;
    const QString host = byCloudId ? m_CloudID.trimmed() : m_Address.trimmed();
    if (host.isEmpty())
        return nullptr;
    KEL_DEVICE dev = nullptr;
    OpenWorldDevice(&dev, host, byCloudId ? 0 : m_IPPort, user.toUtf8().constData(), pwd.toUtf8().constData());
    return dev;
}

void IVMSDataDEV::Close(void* handle)
{
    KelDeviceClose(handle);
}
