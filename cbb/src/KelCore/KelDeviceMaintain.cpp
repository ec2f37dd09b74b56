// Network record, reboot, cloud upgrade and local firmware upgrade of a device connection.
#include "KelDeviceInternal.h"

#include <KelConfig/KelConfig.h>
#include <KelCore/KelFirmware.h>

#include <QFile>
#include <QJsonArray>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

// The running side of a local upgrade: one thread that sends the file and follows the device.
struct CKelSystemMaintain::Run
{
    std::atomic<bool> stop{false};
    std::thread thread;
    std::mutex mutex;

    void Join()
    {
        stop = true;
        std::lock_guard<std::mutex> lock(mutex);
        if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
            thread.join();
        else if (thread.joinable())
            thread.detach();
    }
};

CKelSystemMaintain::CKelSystemMaintain() = default;

CKelSystemMaintain::~CKelSystemMaintain()
{
    if (m_run)
        m_run->Join();
}

void CKelSystemMaintain::SetUpgradeFile(const char* path, int flags)
{
    Q_UNUSED(flags)
    m_path = QByteArray(path ? path : "");
}

namespace {

constexpr int LocalChunk = 256 * 1024;
constexpr int ChunkCode = 0x180002; // {"offset","data" (base64)}: a piece of the image
constexpr int ApplyCode = 0x180003; // {"model","version","length","sha256" (hex)}: write it

QByteArray Latin1(const QJsonValue& v)
{
    return v.toString().toLatin1();
}

void FillNetCfg(const QJsonObject& o, CKelNetCfg* cfg)
{
    *cfg = CKelNetCfg();
    cfg->SetDefaultEth(o.value(QLatin1String("defaultEth")).toInt());
    const QByteArray dns1 = Latin1(o.value(QLatin1String("dns1"))), dns2 = Latin1(o.value(QLatin1String("dns2")));
    cfg->SetPrimaryDNS(dns1.constData(), dns1.size());
    cfg->SetSecondaryDNS(dns2.constData(), dns2.size());
    for (const QJsonValue& v : o.value(QLatin1String("adapters")).toArray()) {
        const QJsonObject a = v.toObject();
        CKelNetAdapterCfg ad;
        const QByteArray ip = Latin1(a.value(QLatin1String("ip"))), gw = Latin1(a.value(QLatin1String("gateway")));
        const QByteArray mask = Latin1(a.value(QLatin1String("mask"))), mac = Latin1(a.value(QLatin1String("mac")));
        ad.SetHostIP(ip.constData(), ip.size());
        ad.SetGateway(gw.constData(), gw.size());
        ad.SetSubMask(mask.constData(), mask.size());
        ad.SetMacAddr(mac.constData(), mac.size());
        ad.SetSupportDHCP(a.value(QLatin1String("dhcpSupport")).toBool());
        ad.SetDHCPEnable(a.value(QLatin1String("dhcp")).toInt());
        cfg->GetNetAdapterCfgList().append(ad);
    }
}

QJsonObject NetCfgJson(const CKelNetCfg& cfg)
{
    QJsonArray adapters;
    for (const CKelNetAdapterCfg& a : cfg.GetNetAdapterCfgList())
        adapters.append(QJsonObject{{QStringLiteral("ip"), QString::fromLatin1(a.GetHostIP())},
                                    {QStringLiteral("gateway"), QString::fromLatin1(a.GetGateway())},
                                    {QStringLiteral("mask"), QString::fromLatin1(a.GetSubMask())},
                                    {QStringLiteral("mac"), QString::fromLatin1(a.GetMacAddr())},
                                    {QStringLiteral("dhcpSupport"), a.IsSupportDHCP()},
                                    {QStringLiteral("dhcp"), a.GetDHCPEnable()}});
    return QJsonObject{{QStringLiteral("defaultEth"), cfg.GetDefaultEth()},
                       {QStringLiteral("dns1"), QString::fromLatin1(cfg.GetPrimaryDNS())},
                       {QStringLiteral("dns2"), QString::fromLatin1(cfg.GetSecondaryDNS())},
                       {QStringLiteral("adapters"), adapters}};
}

int Simple(KEL_DEVICE dev, int code, const QJsonObject& in, int timeoutMs, QJsonObject* out = nullptr)
{
    QJsonObject request{{QStringLiteral("code"), code}};
    if (!in.isEmpty())
        request.insert(QStringLiteral("in"), in);
    QJsonObject answer;
    const int rc = KelDeviceCallIo(dev, request, timeoutMs, &answer);
    if (rc == 0 && out)
        *out = answer.value(QLatin1String("out")).toObject();
    return rc;
}

// The upgrade thread: the image in pieces (0-100 % of the transfer), then the device's phase.
void SendFirmware(KEL_DEVICE dev, CKelSystemMaintain* record, std::shared_ptr<CKelSystemMaintain::Run> run,
                  QString path, KelFirmware::Header header, int timeoutMs)
{
    const KelUpgradeProgressFn report = record->m_progress;
    void* user = record->GetUserData();
    auto tell = [&](int32_t total, int32_t current) {
        if (report && !run->stop)
            report(nullptr, nullptr, total, current, user);
    };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(KelFirmware::HeaderSize))
        return tell(0, KelDeviceError::FirmwareRefused);
    // Progress totals are 32-bit: count in kilobytes.
    const qint64 length = qint64(header.length);
    const int32_t totalKb = int32_t(qMax<qint64>(1, (length + 1023) / 1024));
    qint64 sent = 0;
    tell(totalKb, 0);
    while (sent < length) {
        if (run->stop)
            return;
        const QByteArray piece = f.read(LocalChunk);
        if (piece.isEmpty())
            return tell(0, KelDeviceError::FirmwareRefused);
        const int rc = Simple(dev, ChunkCode,
                              QJsonObject{{QStringLiteral("offset"), double(sent)},
                                          {QStringLiteral("data"), QString::fromLatin1(piece.toBase64())}},
                              timeoutMs);
        if (rc != 0)
            return tell(0, rc);
        sent += piece.size();
        tell(totalKb, int32_t(qMin<qint64>(totalKb, (sent + 1023) / 1024)));
    }
    if (run->stop)
        return;
    tell(-1, 0);
    const int rc = Simple(dev, ApplyCode,
                          QJsonObject{{QStringLiteral("model"), QString::fromUtf8(header.model)},
                                      {QStringLiteral("version"), QString::fromUtf8(header.version)},
                                      {QStringLiteral("length"), double(length)},
                                      {QStringLiteral("sha256"), QString::fromLatin1(header.sha256.toHex())}},
                          timeoutMs);
    if (rc != 0)
        return tell(0, rc);
    // The device writes the image; its phase reports a few steps.
    for (int p = 25; p <= 100; p += 25) {
        for (int i = 0; i < 4 && !run->stop; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        tell(-1, p);
    }
    tell(0, -1);
}

int LocalUpgrade(KEL_DEVICE dev, CKelSystemMaintain* record, int timeoutMs)
{
    if (!record)
        return KelDeviceError::BadArgument;
    // The whole file is checked before anything goes to the device.
    const QString path = QString::fromLocal8Bit(record->GetUpgradeFile());
    KelFirmware::Header header;
    const int check = KelFirmware::Check(path, &header, true);
    if (check != KelFirmware::Ok)
        return KelDeviceError::FirmwareRefused;
    if (QString::fromUtf8(header.model) != KelDeviceModel(dev))
        return KelDeviceError::WrongModel;
    if (record->m_run)
        record->m_run->Join();
    auto run = std::make_shared<CKelSystemMaintain::Run>();
    record->m_run = run;
    std::lock_guard<std::mutex> lock(run->mutex);
    run->thread = std::thread(SendFirmware, dev, record, run, path, header, timeoutMs);
    return 0;
}

void FillCloud(const QJsonObject& o, CKelCloudUpgradeInfo* info)
{
    info->SetResult(o.value(QLatin1String("result")).toInt());
    info->SetVerNew(o.value(QLatin1String("version")).toString().toUtf8());
}

} // namespace

bool KelDeviceMaintainIoControl(KEL_DEVICE dev, int code, const void* in, void* out, int timeoutMs, int* rc)
{
    QJsonObject answer;
    switch (code) {
    case KelIoCode::NetCfg:
        if (!out)
            return *rc = KelDeviceError::BadArgument, true;
        *rc = Simple(dev, code, QJsonObject(), timeoutMs, &answer);
        if (*rc == 0)
            FillNetCfg(answer, static_cast<CKelNetCfg*>(out));
        return true;
    case KelIoCode::WriteNetCfg:
        if (!in)
            return *rc = KelDeviceError::BadArgument, true;
        *rc = Simple(dev, code, NetCfgJson(*static_cast<const CKelNetCfg*>(in)), timeoutMs);
        return true;
    case KelIoCode::Reboot:
    case KelIoCode::CloudUpgradeRequest:
        *rc = Simple(dev, code, QJsonObject(), timeoutMs);
        return true;
    case KelIoCode::CloudUpgradeQuery:
    case KelIoCode::CloudUpgradeProgress: {
        // The query fills its first record, the progress its second.
        auto* info = static_cast<CKelCloudUpgradeInfo*>(code == KelIoCode::CloudUpgradeQuery ? const_cast<void*>(in) : out);
        if (!info)
            return *rc = KelDeviceError::BadArgument, true;
        *rc = Simple(dev, code, QJsonObject(), timeoutMs, &answer);
        if (*rc == 0)
            FillCloud(answer, info);
        return true;
    }
    case KelIoCode::LocalUpgrade:
        *rc = LocalUpgrade(dev, static_cast<CKelSystemMaintain*>(const_cast<void*>(in)), timeoutMs);
        return true;
    case KelIoCode::ChangePassword: {
        const auto* change = static_cast<const KelDevicePasswordChange*>(in);
        if (!change || change->newPassword.isEmpty())
            return *rc = KelDeviceError::BadArgument, true;
        *rc = Simple(dev, code,
                     QJsonObject{{QStringLiteral("old"), change->oldPassword}, {QStringLiteral("new"), change->newPassword}},
                     timeoutMs);
        return true;
    }
    case KelIoCode::StopUpgrade: {
        auto* record = static_cast<CKelSystemMaintain*>(const_cast<void*>(in));
        if (record && record->m_run)
            record->m_run->Join();
        *rc = 0;
        return true;
    }
    default:
        return false;
    }
}
