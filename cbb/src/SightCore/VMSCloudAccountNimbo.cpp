#include <SightCore/VMSCloudAccountNimbo.h>

#include <SightCore/IVMSArray.h>
#include <SightCore/VMSCloudAccount.h>
#include <SightCore/VMSDataCloud.h>
#include <SightCore/VMSDataTypes.h>

#include <QJsonArray>
#include <QJsonObject>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

struct CloudIds
{
    std::mutex mutex;
    QStringList ids;
    int queries = 0;
};

CloudIds& TheIds()
{
    static CloudIds* ids = new CloudIds();
    return *ids;
}

} // namespace

int VMSCloudAccountNimbo::CloudidAddList(const char* cloudId)
{
    return CloudidAddList(cloudId ? QString::fromUtf8(cloudId) : QString());
}

int VMSCloudAccountNimbo::CloudidAddList(const QString& cloudId)
{
    const QString id = cloudId.trimmed();
    if (id.isEmpty())
        return -1;
    CloudIds& c = TheIds();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.ids.contains(id))
        return 1;
    c.ids.append(id);
    return 0;
}

int VMSCloudAccountNimbo::QueryCloudidList()
{
    CloudIds& c = TheIds();
    std::lock_guard<std::mutex> lock(c.mutex);
    ++c.queries;
    return c.ids.size();
}

QStringList VMSCloudAccountNimbo::CloudidList()
{
    CloudIds& c = TheIds();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.ids;
}

int VMSCloudAccountNimbo::QueryCount()
{
    CloudIds& c = TheIds();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.queries;
}

void VMSCloudAccountNimbo::ClearCloudidList()
{
    CloudIds& c = TheIds();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.ids.clear();
}

namespace {

// The services the static calls use, one per platform address and user, kept so that a
// token serves the next call too.
struct Sessions
{
    std::mutex mutex;
    std::map<QString, std::shared_ptr<VMSCloudAccount>> services;
};

Sessions& TheSessions()
{
    static Sessions* s = new Sessions();
    return *s;
}

std::shared_ptr<VMSCloudAccount> SessionFor(const char* user, const char* password, const VMSCloudConfig* config)
{
    const QString name = QString::fromUtf8(user ? user : "");
    const QString key = QStringLiteral("%1://%2:%3/%4")
                            .arg(config->GetScheme(), config->GetServer())
                            .arg(config->GetPort())
                            .arg(name);
    Sessions& s = TheSessions();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto& service = s.services[key];
    if (!service) {
        service = std::make_shared<VMSCloudAccount>();
        service->SetConfig(config);
    }
    service->SetCredentials(name, QString::fromUtf8(password ? password : ""));
    return service;
}

} // namespace

void VMSCloudAccountNimbo::CopyText(char* field, int size, const QByteArray& text)
{
    if (!field || size <= 0)
        return;
    int n = qMin(text.size(), size - 1);
    while (n > 0 && n < text.size() && (uchar(text[n]) & 0xC0) == 0x80)
        --n;
    memcpy(field, text.constData(), size_t(n));
    field[n] = 0;
}

int VMSCloudAccountNimbo::GetDeviceInfo(const char* user, const char* password, const VMSCloudConfig* config,
                                        const char* cloudId, tag_NimboCLOUD_DEVICE_INFO* record)
{
    if (!record)
        return -1;
    memset(record, 0, sizeof(*record));
    if (!config)
        return VMSCloudAccount::NoConfig;
    QJsonObject in;
    in.insert(QStringLiteral("cloudid"), QString::fromUtf8(cloudId ? cloudId : ""));
    QJsonObject out;
    const int rc = SessionFor(user, password, config)->Call("deviceinfo", in, &out);
    if (rc != 0)
        return rc;
    auto text = [&out](const char* key) { return out.value(QLatin1String(key)).toString().toUtf8(); };
    CopyText(record->cloudId, sizeof(record->cloudId), text("cloudid"));
    CopyText(record->name, sizeof(record->name), text("name"));
    CopyText(record->owner, sizeof(record->owner), text("owner"));
    CopyText(record->memo, sizeof(record->memo), text("memo"));
    record->online = out.value(QStringLiteral("online")).toBool() ? 1 : 0;
    record->state = out.value(QStringLiteral("state")).toInt();
    record->shareKind = out.value(QStringLiteral("kind")).toInt();
    CopyText(record->giver, sizeof(record->giver), text("giver"));
    CopyText(record->rights, sizeof(record->rights), text("rights"));
    CopyText(record->weekdays, sizeof(record->weekdays), text("weekdays"));
    CopyText(record->periods, sizeof(record->periods), text("periods"));
    return 0;
}

int VMSCloudAccountNimbo::GetSubdevList(const char* user, const char* password, const VMSCloudConfig* config,
                                        const char* cloudId, tag_NimboCLOUD_DEV_CHANNEL** list, int* count)
{
    if (!list || !count)
        return -1;
    *list = nullptr;
    *count = 0;
    if (!config)
        return VMSCloudAccount::NoConfig;
    QJsonObject in;
    in.insert(QStringLiteral("cloudid"), QString::fromUtf8(cloudId ? cloudId : ""));
    QJsonObject out;
    const int rc = SessionFor(user, password, config)->Call("channels", in, &out);
    if (rc != 0)
        return rc;
    const QJsonArray channels = out.value(QStringLiteral("channels")).toArray();
    if (channels.isEmpty())
        return 0;
    auto* records = static_cast<tag_NimboCLOUD_DEV_CHANNEL*>(calloc(size_t(channels.size()), sizeof(tag_NimboCLOUD_DEV_CHANNEL)));
    if (!records)
        return -1;
    for (int i = 0; i < channels.size(); ++i) {
        const QJsonObject c = channels[i].toObject();
        tag_NimboCLOUD_DEV_CHANNEL& r = records[i];
        r.channel = c.value(QStringLiteral("channel")).toInt();
        CopyText(r.code, sizeof(r.code), c.value(QStringLiteral("code")).toString().toUtf8());
        CopyText(r.name, sizeof(r.name), c.value(QStringLiteral("name")).toString().toUtf8());
        CopyText(r.rights, sizeof(r.rights), c.value(QStringLiteral("rights")).toString().toUtf8());
        CopyText(r.weekdays, sizeof(r.weekdays), c.value(QStringLiteral("weekdays")).toString().toUtf8());
        CopyText(r.periods, sizeof(r.periods), c.value(QStringLiteral("periods")).toString().toUtf8());
    }
    *list = records;
    *count = channels.size();
    return 0;
}

namespace {
std::atomic<int> g_aws{0};
}

void VMSCloudAccountNimbo::SetAwsEnable(int enable)
{
    g_aws.store(enable);
}

int VMSCloudAccountNimbo::GetAwsEnable()
{
    return g_aws.load();
}

namespace {

int DeviceCall(const IVMSDataDEV* request, const VMSCloudConfig* config, const char* op, QJsonObject in,
               QJsonObject* out)
{
    if (!request)
        return -1;
    if (!config)
        return VMSCloudAccount::NoConfig;
    in.insert(QStringLiteral("cloudid"), request->GetCloudID().trimmed());
    const QByteArray user = request->GetAccount().toUtf8();
    const QByteArray password = request->GetAccountPwd().toUtf8();
    QJsonObject ignored;
    return SessionFor(user.constData(), password.constData(), config)->Call(op, in, out ? out : &ignored);
}

} // namespace

int VMSCloudAccountNimbo::BindDevice(const IVMSDataDEV* request, const VMSCloudConfig* config, CKelString&, CKelString&,
                                     int&, int&)
{
    if (!request)
        return -1;
    QJsonObject in;
    in.insert(QStringLiteral("code"), request->GetVerifiCodeValue());
    in.insert(QStringLiteral("name"), request->GetName());
    return DeviceCall(request, config, "bind", in, nullptr);
}

int VMSCloudAccountNimbo::DeviceBindCheck(const IVMSDataDEV* request, const VMSCloudConfig* config,
                                          tag_NimboCLOUD_BINDINFO* record)
{
    if (!record || !request)
        return -1;
    memset(record, 0, sizeof(*record));
    QJsonObject in;
    in.insert(QStringLiteral("user"), request->GetUser());
    in.insert(QStringLiteral("password"), request->GetPwd());
    QJsonObject out;
    const int rc = DeviceCall(request, config, "bindcheck", in, &out);
    if (rc != 0)
        return rc;
    CopyText(record->cloudId, sizeof(record->cloudId), request->GetCloudID().trimmed().toUtf8());
    record->bindable = out.value(QStringLiteral("bindable")).toInt();
    return 0;
}

int VMSCloudAccountNimbo::DeviceAddByID(const IVMSDataDEV* request, const VMSCloudConfig* config,
                                        tag_NimboCLOUD_DEVINFO* record)
{
    if (!record || !request)
        return -1;
    memset(record, 0, sizeof(*record));
    QJsonObject in;
    in.insert(QStringLiteral("user"), request->GetUser());
    in.insert(QStringLiteral("password"), request->GetPwd());
    in.insert(QStringLiteral("name"), request->GetName());
    const int rc = DeviceCall(request, config, "addbyid", in, nullptr);
    if (rc == 0) {
        CopyText(record->cloudId, sizeof(record->cloudId), request->GetCloudID().trimmed().toUtf8());
        CopyText(record->name, sizeof(record->name), request->GetName().toUtf8());
    }
    return rc;
}

int VMSCloudAccountNimbo::EditDeviceName(const IVMSDataDEV* request, const VMSCloudConfig* config)
{
    if (!request)
        return -1;
    QJsonObject in;
    in.insert(QStringLiteral("name"), request->GetName());
    return DeviceCall(request, config, "rename", in, nullptr);
}

int VMSCloudAccountNimbo::EditDeviceMemo(const IVMSDataDEV* request, const VMSCloudConfig* config)
{
    if (!request)
        return -1;
    QJsonObject in;
    in.insert(QStringLiteral("memo"), request->GetName());
    return DeviceCall(request, config, "memo", in, nullptr);
}

int VMSCloudAccountNimbo::UnbindDevice(const IVMSDataDEV* request, const VMSCloudConfig* config)
{
    return DeviceCall(request, config, "unbind", QJsonObject(), nullptr);
}

namespace {

QString FieldText(const char* field, size_t size)
{
    return QString::fromUtf8(field, int(strnlen(field, size)));
}

QJsonObject ShareJson(const tag_NimboCLOUD_SHARE_DEVICE& r)
{
    QJsonObject o;
    o.insert(QStringLiteral("cloudid"), FieldText(r.cloudId, sizeof(r.cloudId)));
    o.insert(QStringLiteral("receiver"), FieldText(r.account, sizeof(r.account)));
    o.insert(QStringLiteral("hs"), int(r.hsFlag));
    o.insert(QStringLiteral("rights"), FieldText(r.rights, sizeof(r.rights)));
    o.insert(QStringLiteral("weekdays"), FieldText(r.weekdays, sizeof(r.weekdays)));
    o.insert(QStringLiteral("periods"), FieldText(r.periods, sizeof(r.periods)));
    QJsonArray channels;
    for (int i = 0; r.channels && i < r.channelCount; ++i) {
        const ShareSubDeviceRecord& c = r.channels[i];
        QJsonObject ch;
        const QString code = FieldText(c.code, sizeof(c.code));
        ch.insert(QStringLiteral("code"), code);
        ch.insert(QStringLiteral("channel"), code.startsWith(QLatin1String("ch")) ? code.mid(2).toInt() : 0);
        ch.insert(QStringLiteral("name"), FieldText(c.name, sizeof(c.name)));
        ch.insert(QStringLiteral("rights"), FieldText(c.rights, sizeof(c.rights)));
        ch.insert(QStringLiteral("weekdays"), FieldText(c.weekdays, sizeof(c.weekdays)));
        ch.insert(QStringLiteral("periods"), FieldText(c.periods, sizeof(c.periods)));
        channels.append(ch);
    }
    if (r.channels)
        o.insert(QStringLiteral("channels"), channels);
    return o;
}

int ShareCall(const char* user, const char* password, const VMSCloudConfig* config, const QJsonArray& shares)
{
    if (!config)
        return VMSCloudAccount::NoConfig;
    QJsonObject in;
    in.insert(QStringLiteral("shares"), shares);
    QJsonObject out;
    return SessionFor(user, password, config)->Call("share", in, &out);
}

} // namespace

int VMSCloudAccountNimbo::AddFriendShare(const char* user, const char* password, const VMSCloudConfig* config,
                                         const tag_NimboCLOUD_SHARE_DEVICE* record)
{
    if (!record)
        return -1;
    QJsonObject share = ShareJson(*record);
    share.remove(QStringLiteral("channels"));
    return ShareCall(user, password, config, QJsonArray{share});
}

int VMSCloudAccountNimbo::ShareSubdevs(const char* user, const char* password, const char* cloudId,
                                       const VMSCloudConfig* config, const tag_NimboCLOUD_SHARE_DEVICE* record)
{
    if (!record)
        return -1;
    QJsonObject share = ShareJson(*record);
    share.insert(QStringLiteral("cloudid"), QString::fromUtf8(cloudId ? cloudId : ""));
    if (!share.contains(QStringLiteral("channels")))
        share.insert(QStringLiteral("channels"), QJsonArray());
    return ShareCall(user, password, config, QJsonArray{share});
}

int VMSCloudAccountNimbo::AddDeviceShare(const char* user, const char* password, const VMSCloudConfig* config,
                                         const tag_NimboCLOUD_SHARE_DEVICE* records, int count)
{
    if (!records || count <= 0)
        return -1;
    QJsonArray shares;
    for (int i = 0; i < count; ++i) {
        QJsonObject share = ShareJson(records[i]);
        share.remove(QStringLiteral("channels"));
        shares.append(share);
    }
    return ShareCall(user, password, config, shares);
}

int VMSCloudAccountNimbo::GetAllDevicesShareTo(const char* user, const char* password, const VMSCloudConfig* config,
                                               IVMSArray* list)
{
    if (!list)
        return -1;
    list->Clear();
    if (!config)
        return VMSCloudAccount::NoConfig;
    QJsonObject out;
    const int rc = SessionFor(user, password, config)->Call("sharesgiven", QJsonObject(), &out);
    if (rc != 0)
        return rc;
    for (const QJsonValue& v : out.value(QStringLiteral("shares")).toArray()) {
        const QJsonObject o = v.toObject();
        auto* share = IVMSCloudShareDevice::CreateObject();
        share->SetDeviceid(o.value(QStringLiteral("cloudid")).toString());
        share->SetAccount(o.value(QStringLiteral("receiver")).toString());
        share->SetAccountid(o.value(QStringLiteral("receiverid")).toString());
        share->SetIshsDevice(o.value(QStringLiteral("hs")).toInt());
        share->SetShareMode(o.value(QStringLiteral("mode")).toString());
        share->SetPowers(o.value(QStringLiteral("rights")).toString());
        share->SetWeekdays(o.value(QStringLiteral("weekdays")).toString());
        share->SetPeriods(o.value(QStringLiteral("periods")).toString());
        share->SetShareState(o.value(QStringLiteral("state")).toInt());
        QJsonArray subs;
        for (const QJsonValue& c : o.value(QStringLiteral("channels")).toArray()) {
            const QJsonObject co = c.toObject();
            subs.append(QJsonObject{{QStringLiteral("subcode"), QStringLiteral("ch%1").arg(co.value(QStringLiteral("channel")).toInt())},
                                    {QStringLiteral("powers"), co.value(QStringLiteral("rights"))},
                                    {QStringLiteral("weekdays"), co.value(QStringLiteral("weekdays"))},
                                    {QStringLiteral("periods"), co.value(QStringLiteral("periods"))}});
        }
        share->SetSubDevList(subs);
        list->Add(share);
        share->Release();
    }
    return 0;
}

int VMSCloudAccountNimbo::CancelFriendShare(const char* user, const char* password, const VMSCloudConfig* config,
                                            const tag_NimboCLOUD_SHARE_DEVICE* record)
{
    if (!record)
        return -1;
    if (!config)
        return VMSCloudAccount::NoConfig;
    QJsonObject in;
    in.insert(QStringLiteral("cloudid"), FieldText(record->cloudId, sizeof(record->cloudId)));
    in.insert(QStringLiteral("receiver"), FieldText(record->account, sizeof(record->account)));
    QJsonObject out;
    return SessionFor(user, password, config)->Call("cancelshare", in, &out);
}

int VMSCloudAccountNimbo::ShareDeviceAudit(const char* user, const char* password, const VMSCloudConfig* config,
                                           const char* cloudId, int accept)
{
    if (!config)
        return VMSCloudAccount::NoConfig;
    QJsonObject in;
    in.insert(QStringLiteral("cloudid"), QString::fromUtf8(cloudId ? cloudId : ""));
    in.insert(QStringLiteral("accept"), accept ? 1 : 0);
    QJsonObject out;
    return SessionFor(user, password, config)->Call("audit", in, &out);
}

int VMSCloudAccountNimbo::UnBindDevice2(const IVMSDataDEV* request, const VMSCloudConfig* config)
{
    return UnbindDevice(request, config);
}

int VMSCloudAccountNimbo::ExitDeviceShare(const IVMSDataDEV* request, const VMSCloudConfig* config)
{
    return DeviceCall(request, config, "exitshare", QJsonObject(), nullptr);
}
