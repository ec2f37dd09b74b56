// Device connections over the vesk protocol, and the data model's own device connection.
#include "VeskClient.h"
#include "KelDeviceInternal.h"
#include "KelRecordCfgWire.h"

#include <KelBase/CKelUrl.h>
#include <KelConfig/KelConfig.h>
#include <KelCore/KelDevice.h>
#include <KelCore/VeskProtocol.h>
#include <SightCore/VMSDataTypes.h>

#include <KelBase/CKelTime.h>

#include <QJsonArray>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <cstring>
#include <mutex>

namespace {

// Guards g_settings. It may be taken while a connection's mutex is held (Call reopening through
// OpenClient), so the code that holds it must not reach for a connection's mutex; the setter and
// getter below only copy the struct under it.
std::mutex g_settingsMutex;
KelDeviceNetSettings g_settings;

// What a KEL_DEVICE points to: the session and what opened it, so that a connection the device
// closed (it went offline and came back) can be opened again.
struct DeviceConnection
{
    ~DeviceConnection() { secret.fill('\0'); } // no copy of the secret outlives the handle
    // Serialises the use of client and the fields a reopen may change. Call, KelDevicePing,
    // Subscribe, KelDeviceWaitEvent and KelDeviceModel take it; the open functions don't need it,
    // because nobody else has the handle yet.
    std::mutex mutex;
    VeskClient client;
    // A network address when port is above 0, otherwise the device's cloud id, which OpenClient
    // passes to the relay.
    QString host;
    int port = 0;
    QString user;
    QByteArray secret;
    // With a key, secret holds the key and user stays empty; otherwise secret is the account's
    // password or token.
    bool accessKey = false;
    bool accountToken = false; // through the relay with a cloud account's token
    QString model; // as the device told at its last login
};

// An access key is 32 hex digits; an account whose user name equals its password is no key.
bool LooksLikeKey(const QString& user, const QString& password)
{
    // Both strings must be the same 32 characters, and the letters must be lower case: a key typed
    // with A to F is tried as an ordinary account instead.
    if (user != password || user.size() != 32)
        return false;
    for (const QChar c : user) {
        if (!c.isDigit() && !(c >= QLatin1Char('a') && c <= QLatin1Char('f')))
            return false;
    }
    return true;
}

// Opens the session from the fields kept in the handle, for the first login and for a later reopen
// alike. Callers other than the open functions must hold the connection's mutex, because both the
// client and the model change here.
int OpenClient(DeviceConnection* c, KelDeviceLogin* login)
{
    // Read afresh at each open, so a changed relay address or connect timeout applies to a
    // handle's next reopen, not to a session already running.
    const KelDeviceNetSettings s = KelDeviceGetNetSettings();
    // The port alone decides the route. With port 0 and host "X", the connection goes to the
    // relay's address and port and "X" is passed along as the id; with a port above 0 the host is
    // dialled directly and the id stays empty.
    const bool byCloudId = c->port <= 0;
    const QString host = byCloudId ? s.cloudRelayAddress : c->host;
    const int port = byCloudId ? s.cloudRelayPort : c->port;
    const int rc = c->client.Open(host, port, byCloudId ? c->host : QString(), c->user, c->secret, c->accessKey,
                                  s.connectTimeoutMs, login, byCloudId && c->accountToken);
    // A failed login leaves the model of the last good one in place.
    if (rc == 0 && login)
        c->model = login->device.model;
    return rc;
}

// Opens with a key when the credentials look like one, else (or when the key is refused) with
// the account.
DeviceConnection* OpenDevice(const QString& host, int port, const QString& user, const QString& password, int* rc,
                             KelDeviceLogin* login)
{
    auto* c = new DeviceConnection;
    c->host = host;
    c->port = port;
    // A local result is used even when the caller wants none, since OpenClient notes the model
    // only when it is given a login to fill.
    KelDeviceLogin result;
    if (LooksLikeKey(user, password)) {
        c->secret = password.toUtf8();
        c->accessKey = true;
        *rc = OpenClient(c, &result);
        // Only a device that answered and turned the key down is worth a second attempt. If it
        // could not be reached or timed out, the account login would meet the same obstacle and
        // could cost another full connect timeout, so that result is final.
        if (*rc == 0 || *rc == KelDeviceError::Unreachable || *rc == KelDeviceError::TimedOut) {
            if (login)
                *login = result;
            if (*rc == 0)
                return c;
            delete c;
            return nullptr;
        }
    }
    // Reached directly for ordinary credentials, or after a refused key; the same client is then
    // opened a second time and rc and login describe this second attempt. The flag has to be
    // cleared, or the password would go out as a key again.
    c->user = user;
    c->secret = password.toUtf8();
    c->accessKey = false;
    *rc = OpenClient(c, &result);
    if (login)
        *login = result;
    if (*rc == 0)
        return c;
    delete c;
    return nullptr;
}

QByteArray Utf8(const QJsonValue& v)
{
    // A value that is missing or not a string gives an empty array, so constData() on the result
    // is still a valid C string.
    return v.toString().toUtf8();
}

QSet<int> IntSet(const QJsonValue& v)
{
    // Duplicates collapse and the order is not kept, which suits the callers, as they only switch
    // on one flag per number. A value that is not an array gives an empty set.
    QSet<int> out;
    for (const QJsonValue& x : v.toArray())
        out.insert(x.toInt());
    return out;
}

CKelTime TimeOfDay(int seconds)
{
    // Seconds since midnight to a clock time: 45296 gives 45296 / 3600 = 12 hours, 45296 / 60 % 60
    // = 34 minutes and 45296 % 60 = 56 seconds. The input is not range-checked.
    CKelTime t;
    t.SetHour(seconds / 3600);
    t.SetMinute(seconds / 60 % 60);
    t.SetSecond(seconds % 60);
    return t;
}

// Builds one channel's image settings from the device's JSON. Absent keys read as 0 or as empty
// lists, so an answer that lacks some of the fields still gives a usable part instead of an error.
CKelCameraImageChnCfg ImagePartFromJson(const QJsonObject& o)
{
    CKelCameraImageChnCfg part;
    part.SetChannelNo(o.value(QLatin1String("channel")).toInt());
    part.SetImageMode(o.value(QLatin1String("imageMode")).toInt());
    part.SetDayNightMode(o.value(QLatin1String("dayNightMode")).toInt());
    // The getters give access to the period inside the part, so these assignments change the part
    // itself.
    part.GetDayPeriod()->GetBeginTime() = TimeOfDay(o.value(QLatin1String("dayBegin")).toInt());
    part.GetDayPeriod()->GetEndtime() = TimeOfDay(o.value(QLatin1String("dayEnd")).toInt());
    part.SetAutoFocus(uint8_t(o.value(QLatin1String("autoFocus")).toInt()));
    part.SetAutoFocusMask(uint32_t(o.value(QLatin1String("autoFocusMask")).toDouble()));
    const QJsonObject light = o.value(QLatin1String("smartLight")).toObject();
    CKelSmartLightCfg* sl = part.GetSmartLightCfg();
    sl->SetCurSmartLightMode(light.value(QLatin1String("mode")).toInt());
    for (int m : IntSet(light.value(QLatin1String("modes"))))
        sl->SetSupportSmartLightMode(m, true);
    for (int a : IntSet(light.value(QLatin1String("abilities"))))
        sl->SetSupportSmartLightAbility(a, true);
    const QJsonArray profiles = o.value(QLatin1String("profiles")).toArray();
    // The array index is the profile's slot. An entry that is not an object is skipped without
    // moving the later ones up, so profile 2 stays in slot 2 when entry 1 is null; entries past
    // the third are ignored.
    for (int i = 0; i < 3 && i < profiles.size(); ++i) {
        if (!profiles[i].isObject())
            continue;
        CKelImageInfo* info = part.SetImageInfo(i, true);
        for (int f : IntSet(profiles[i].toObject().value(QLatin1String("funcs"))))
            info->SetSupportFunc(f, true);
        info->GetIrisCfg()->SetCurIRISType(profiles[i].toObject().value(QLatin1String("iris")).toInt());
    }
    return part;
}

// Turns the "out" object of an answer into the record type that belongs to the code. The record
// arrives as an untyped pointer, so the caller must have passed exactly the type cast to here;
// nothing can check it at run time.
int FillRecord(int code, const QJsonObject& out, void* record)
{
    switch (code) {
    case KelIoCode::CameraImageCfg: {
        auto* cfg = static_cast<CKelCameraImageCfg*>(record);
        // The list cases empty the record first, so reading again into the same record replaces
        // the entries rather than adding to them. A missing list therefore leaves the record empty
        // and still counts as success.
        cfg->RemoveAll();
        for (const QJsonValue& v : out.value(QLatin1String("channels")).toArray())
            cfg->AddChannel(ImagePartFromJson(v.toObject()));
        return 0;
    }
    case KelIoCode::OnlineUserCfg: {
        auto* cfg = static_cast<CKelOnlineUserCfg*>(record);
        cfg->RemoveAllOnlineUser();
        for (const QJsonValue& v : out.value(QLatin1String("users")).toArray()) {
            const QJsonObject u = v.toObject();
            // The temporary byte arrays live until the end of the whole statement, so the char
            // pointers are valid while the constructor runs. The login time goes through double to
            // keep values above the int range.
            cfg->AddOnlineUser(CKelOnlineUser(Utf8(u.value(QLatin1String("name"))).constData(),
                                              Utf8(u.value(QLatin1String("ip"))).constData(),
                                              Utf8(u.value(QLatin1String("loginType"))).constData(),
                                              unsigned(u.value(QLatin1String("loginTime")).toDouble())));
        }
        return 0;
    }
    case KelIoCode::HddCfg: {
        auto* cfg = static_cast<CKelHDDCfg*>(record);
        cfg->RemoveAllHDD();
        for (const QJsonValue& v : out.value(QLatin1String("disks")).toArray()) {
            const QJsonObject k = v.toObject();
            cfg->AddHDD(CKelHDDInfo(Utf8(k.value(QLatin1String("name"))).constData(),
                                    unsigned(k.value(QLatin1String("capacityMB")).toDouble()),
                                    unsigned(k.value(QLatin1String("usedMB")).toDouble()),
                                    k.value(QLatin1String("backup")).toBool(), k.value(QLatin1String("status")).toInt()));
        }
        return 0;
    }
    case KelIoCode::RecordCfg:
        return KelRecordCfgFromJson(out, static_cast<CKelRecordCfg*>(record));
    case KelIoCode::ChannelsName: {
        auto* cfg = static_cast<CKelChannelsName*>(record);
        cfg->RemoveAll();
        for (const QJsonValue& v : out.value(QLatin1String("names")).toArray())
            cfg->AddChannelName(Utf8(v));
        return 0;
    }
    default:
        return KelDeviceError::NotSupported;
    }
}

// One request on the session; a connection the device closed is opened again once.
int Call(DeviceConnection* c, quint16 kind, const QJsonObject& body, int timeoutMs, QJsonObject* answer)
{
    // Held across the request, a possible reopen and the repeated request, so two threads on one
    // handle take turns and cannot both reopen the session. A call may therefore wait for the one
    // before it.
    std::lock_guard<std::mutex> lock(c->mutex);
    // Starting from Unreachable sends a client that is not open straight to the reopen branch
    // below.
    int rc = KelDeviceError::Unreachable;
    if (c->client.IsOpen())
        rc = c->client.Request(kind, body, timeoutMs, answer);
    // Only a lost connection is repaired. A request that timed out is returned as it is, without
    // being sent again.
    if (rc == KelDeviceError::Unreachable) {
        KelDeviceLogin login;
        rc = OpenClient(c, &login);
        // The request is repeated once on the new session and its result stands, whatever it is.
        // If the login fails, TimedOut is passed on and any other login error becomes Unreachable,
        // so the caller of an ordinary request sees a connection problem rather than a login code.
        if (rc == 0)
            rc = c->client.Request(kind, body, timeoutMs, answer);
        else if (rc != KelDeviceError::TimedOut)
            rc = KelDeviceError::Unreachable;
    }
    if (rc != 0)
        return rc;
    // Two levels of result: rc covers the transport, "code" is the device's own verdict. An answer
    // without a numeric code counts as Unreachable, never as success.
    return answer->value(QLatin1String("code")).toInt(KelDeviceError::Unreachable);
}

} // namespace

void KelDeviceSetNetSettings(const KelDeviceNetSettings& settings)
{
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    g_settings = settings;
}

KelDeviceNetSettings KelDeviceGetNetSettings()
{
    // The copy is made under the lock, so the caller gets address, port and timeouts that belong
    // together even while another thread sets new ones.
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    return g_settings;
}

int KelDeviceOpen(KEL_DEVICE* dev, const CKelUrl* url, const char* user, const char* password)
{
    if (!dev)
        return KelDeviceError::BadArgument;
    *dev = nullptr;
    if (!url || !url->IsValid())
        return KelDeviceError::BadArgument;
    // A URL without a port passes 0, which makes OpenClient treat its host as a cloud id and go
    // through the relay. On failure the handle stays null and the return value says why.
    int rc = 0;
    *dev = OpenDevice(url->GetHost().ToQString(), url->HasPort() ? url->GetPort() : 0,
                      QString::fromUtf8(user ? user : ""), QString::fromUtf8(password ? password : ""), &rc, nullptr);
    return rc;
}

int KelDeviceOpen(KEL_DEVICE* dev, const char* url, const char* user, const char* password)
{
    const CKelUrl parsed(url ? url : "");
    return KelDeviceOpen(dev, &parsed, user, password);
}

// Logs in with exactly the kind of credentials named by the caller: unlike OpenDevice, it neither
// guesses from their look nor falls back from key to account. The login result is handed over on
// failure too, while the handle is set only on success.
int KelDeviceLoginTo(KEL_DEVICE* dev, const QString& host, int port, const QString& user, const QString& secret,
                     bool accessKey, KelDeviceLogin* login)
{
    if (!dev)
        return KelDeviceError::BadArgument;
    *dev = nullptr;
    auto* c = new DeviceConnection;
    c->host = host;
    c->port = port;
    c->user = accessKey ? QString() : user;
    c->secret = secret.toUtf8();
    c->accessKey = accessKey;
    KelDeviceLogin result;
    const int rc = OpenClient(c, &result);
    if (login)
        *login = result;
    if (rc != 0) {
        delete c;
        return rc;
    }
    *dev = c;
    return 0;
}

int KelDeviceLoginToCloud(KEL_DEVICE* dev, const QString& cloudId, const QString& account, const QByteArray& token,
                          KelDeviceLogin* login)
{
    if (!dev)
        return KelDeviceError::BadArgument;
    *dev = nullptr;
    // The id is trimmed for the check as well as for the use, so one made of blanks is rejected
    // before anything is sent.
    if (cloudId.trimmed().isEmpty() || account.isEmpty() || token.isEmpty())
        return KelDeviceError::BadArgument;
    auto* c = new DeviceConnection;
    c->host = cloudId.trimmed();
    // Port 0 selects the relay route in OpenClient, and accountToken takes effect on that route
    // only.
    c->port = 0;
    c->user = account;
    c->secret = token;
    c->accountToken = true;
    KelDeviceLogin result;
    const int rc = OpenClient(c, &result);
    if (login)
        *login = result;
    if (rc != 0) {
        delete c;
        return rc;
    }
    *dev = c;
    return 0;
}

// Runs one control code on the device. The helper functions are asked first, in order; one that
// returns true has handled the code and left its result in maintained. What remains is either a
// write, which takes its record from in, or one of the five reads that FillRecord can decode into
// out.
int KelDeviceIoControl(KEL_DEVICE dev, int code, const void* in, void* out, int timeoutMs)
{
    auto* c = static_cast<DeviceConnection*>(dev);
    if (!c)
        return KelDeviceError::NoHandle;
    // Zero or a negative timeout means the configured default, and the helpers below receive the
    // resolved value.
    if (timeoutMs <= 0)
        timeoutMs = KelDeviceGetNetSettings().ioTimeoutMs;
    // Network, reboot and firmware upgrade: KelDeviceMaintain.cpp.
    int maintained = 0;
    if (KelDeviceMaintainIoControl(dev, code, in, out, timeoutMs, &maintained))
        return maintained;
    // PTZ configuration, camera abilities and coaxial control: KelDevicePtz.cpp.
    if (KelDevicePtzIoControl(dev, code, in, out, timeoutMs, &maintained))
        return maintained;
    // Record search of ONVIF devices: KelDeviceOnvif.cpp.
    if (KelDeviceOnvifIoControl(dev, code, in, out, timeoutMs, &maintained))
        return maintained;
    // Record-file lock: KelDeviceLock.cpp.
    if (KelDeviceLockIoControl(dev, code, in, out, timeoutMs, &maintained))
        return maintained;
    QJsonObject request{{QStringLiteral("code"), code}};
    QJsonObject answer;
    // Writes of a camera image part: what the device takes of it.
    if (code == KelIoCode::WriteSmartLight || code == KelIoCode::WriteAutoFocus) {
        if (!in)
            return KelDeviceError::BadArgument;
        // The cast drops const only so that the record's accessors can be called; the part is read
        // here, not changed.
        auto* part = static_cast<CKelCameraImageChnCfg*>(const_cast<void*>(in));
        QJsonObject o{{QStringLiteral("channel"), part->GetChannelNo()}};
        if (code == KelIoCode::WriteSmartLight)
            o.insert(QStringLiteral("smartLight"), QJsonObject{{QStringLiteral("mode"), part->GetSmartLightCfg()->GetCurSmartLightMode()}});
        else
            o.insert(QStringLiteral("autoFocus"), int(part->GetAutoFocus()));
        // Only the channel and the one field being written go into the request, so the other
        // settings held in the part are not sent to the device.
        request.insert(QStringLiteral("in"), o);
        return Call(c, Vesk::IoControl, request, timeoutMs, &answer);
    }
    if (code == KelIoCode::WriteRecordCfg) {
        if (!in)
            return KelDeviceError::BadArgument;
        request.insert(QStringLiteral("in"), KelRecordCfgToJson(*static_cast<const CKelRecordCfg*>(in)));
        return Call(c, Vesk::IoControl, request, timeoutMs, &answer);
    }
    // For this read, out is input as well: the caller sets the related channel in the record
    // beforehand, and it has to be read now, before the answer fills the record. A null out passes
    // by here and is turned down below.
    if (code == KelIoCode::RecordCfg && out)
        request.insert(QStringLiteral("in"), QJsonObject{{QStringLiteral("channel"), static_cast<CKelRecordCfg*>(out)->GetRelatedChannel()}});
    // A code added to FillRecord must be added to this list too, otherwise it ends here without a
    // request being sent.
    if (code != KelIoCode::OnlineUserCfg && code != KelIoCode::HddCfg && code != KelIoCode::ChannelsName &&
        code != KelIoCode::CameraImageCfg && code != KelIoCode::RecordCfg)
        return KelDeviceError::NotSupported;
    if (!out)
        return KelDeviceError::BadArgument;
    // As with the record configuration, the wanted channel is taken from the caller's record
    // before FillRecord empties it.
    if (code == KelIoCode::CameraImageCfg)
        request.insert(QStringLiteral("in"), QJsonObject{{QStringLiteral("channel"), static_cast<CKelCameraImageCfg*>(out)->GetDoChannelNo()}});
    const int rc = Call(c, Vesk::IoControl, request, timeoutMs, &answer);
    if (rc != 0)
        return rc;
    return FillRecord(code, answer.value(QLatin1String("out")).toObject(), out);
}

int KelDevicePTZControl(KEL_DEVICE dev, int command, int channel, int p1, int p2, int p3, bool stop)
{
    auto* c = static_cast<DeviceConnection*>(dev);
    if (!c)
        return KelDeviceError::NoHandle;
    const QJsonObject body{{QStringLiteral("command"), command}, {QStringLiteral("channel"), channel},
                           {QStringLiteral("p1"), p1},           {QStringLiteral("p2"), p2},
                           {QStringLiteral("p3"), p3},           {QStringLiteral("stop"), stop}};
    QJsonObject answer;
    return Call(c, Vesk::Ptz, body, KelDeviceGetNetSettings().ioTimeoutMs, &answer);
}

int KelDevicePing(KEL_DEVICE dev, int timeoutMs)
{
    auto* c = static_cast<DeviceConnection*>(dev);
    if (!c)
        return KelDeviceError::NoHandle;
    // Goes to the client directly instead of through Call, so a lost session is reported and not
    // quietly reopened. The timeout is used as given, without the configured default.
    std::lock_guard<std::mutex> lock(c->mutex);
    QJsonObject answer;
    const int rc = c->client.Request(Vesk::Ping, QJsonObject(), timeoutMs, &answer);
    return rc != 0 ? rc : answer.value(QLatin1String("code")).toInt(KelDeviceError::Unreachable);
}

namespace {
int Subscribe(KEL_DEVICE dev, const QJsonObject& body)
{
    auto* c = static_cast<DeviceConnection*>(dev);
    if (!c)
        return KelDeviceError::NoHandle;
    // Also bypasses Call: the subscription is asked for on the session that exists now, and a lost
    // one gives an error to the caller, who must open the device again.
    std::lock_guard<std::mutex> lock(c->mutex);
    QJsonObject answer;
    const int rc = c->client.Request(Vesk::Subscribe, body, KelDeviceGetNetSettings().ioTimeoutMs, &answer);
    return rc != 0 ? rc : answer.value(QLatin1String("code")).toInt(KelDeviceError::Unreachable);
}
} // namespace

int KelDeviceSubscribe(KEL_DEVICE dev)
{
    return Subscribe(dev, QJsonObject());
}

int KelDeviceSubscribeSmart(KEL_DEVICE dev, int channel)
{
    // The channel is checked only for a real handle, so a null one falls through to Subscribe and
    // gets NoHandle, whatever the channel is.
    if (dev && channel < 1)
        return KelDeviceError::BadArgument;
    return Subscribe(dev, QJsonObject{{QStringLiteral("smart"), channel}});
}

int KelDeviceWaitEvent(KEL_DEVICE dev, int timeoutMs, KelDeviceEvent* event)
{
    auto* c = static_cast<DeviceConnection*>(dev);
    if (!c)
        return KelDeviceError::NoHandle;
    if (!event)
        return KelDeviceError::BadArgument;
    // The lock stays held for the whole wait, so any other call on this handle may be held up for
    // as long as timeoutMs. Event is written only when one was read.
    std::lock_guard<std::mutex> lock(c->mutex);
    QJsonObject e;
    const int rc = c->client.ReadEvent(timeoutMs, &e);
    if (rc != 0)
        return rc;
    event->type = e.value(QLatin1String("type")).toString();
    event->channel = e.value(QLatin1String("channel")).toInt();
    event->time = qint64(e.value(QLatin1String("time")).toDouble());
    event->data = e.value(QLatin1String("data")).toString();
    return 0;
}

int KelDeviceClose(KEL_DEVICE dev)
{
    // Deleting null does nothing, so closing an empty handle is fine. The mutex is destroyed along
    // with the connection, so no other thread may still be inside a call on this handle.
    delete static_cast<DeviceConnection*>(dev);
    return 0;
}

namespace {

// Shared by the paged searches. The body is taken by value, so the page fields can be added
// without touching the caller's object; listKey names the array in the answer that holds the
// entries.
int PagedCall(KEL_DEVICE dev, quint16 kind, QJsonObject body, int page, int pageSize, const char* listKey,
              QJsonArray* items, bool* more)
{
    auto* c = static_cast<DeviceConnection*>(dev);
    if (!c)
        return KelDeviceError::NoHandle;
    if (!items || page < 0 || pageSize < 1 || pageSize > Vesk::MaxPage)
        return KelDeviceError::BadArgument;
    body.insert(QStringLiteral("page"), page);
    body.insert(QStringLiteral("pageSize"), pageSize);
    QJsonObject answer;
    const int rc = Call(c, kind, body, KelDeviceGetNetSettings().ioTimeoutMs, &answer);
    // Set before the error return, so on a failed call the caller reads false rather than a stale
    // value.
    if (more)
        *more = rc == 0 && answer.value(QLatin1String("more")).toBool();
    if (rc != 0)
        return rc;
    *items = answer.value(QLatin1String(listKey)).toArray();
    // An empty page is NotFound, not success, so a caller stepping through pages must take that
    // code as the end of the list.
    return items->isEmpty() ? KelDeviceError::NotFound : 0;
}

void Put16(unsigned char* p, unsigned v)
{
    // Least significant byte first, whatever the machine's own order: 0x1234 is stored as 0x34,
    // 0x12. Higher bits are dropped.
    p[0] = uchar(v);
    p[1] = uchar(v >> 8);
}

void Put32(unsigned char* p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uchar(v >> (8 * i));
}

} // namespace

namespace {

int SearchFiles(KEL_DEVICE dev, int media, int channel, qint64 start, qint64 end, int typeMask, int stream, int page,
                int pageSize, QList<KelDeviceRecordFile>* out, bool* more)
{
    if (more)
        *more = false;
    // Covers an empty or reversed time span. A null handle takes precedence over the bad argument,
    // which gives the same NoHandle that PagedCall would return.
    if (!out || end <= start || channel < 0)
        return dev ? KelDeviceError::BadArgument : KelDeviceError::NoHandle;
    // Times travel as JSON doubles, which hold whole numbers exactly up to 2 to the power of 53,
    // far beyond any time in seconds. Any stream other than 1 is sent as 0.
    const QJsonObject body{{QStringLiteral("channel"), channel}, {QStringLiteral("start"), double(start)},
                           {QStringLiteral("end"), double(end)},   {QStringLiteral("types"), typeMask},
                           {QStringLiteral("stream"), stream == 1 ? 1 : 0}, {QStringLiteral("media"), media}};
    QJsonArray files;
    const int rc = PagedCall(dev, Vesk::RecordSearch, body, page, pageSize, "files", &files, more);
    if (rc != 0)
        return rc;
    for (const QJsonValue& v : files) {
        const QJsonObject o = v.toObject();
        KelDeviceRecordFile f;
        f.channel = o.value(QLatin1String("channel")).toInt();
        f.start = qint64(o.value(QLatin1String("start")).toDouble());
        f.end = qint64(o.value(QLatin1String("end")).toDouble());
        f.type = o.value(QLatin1String("type")).toInt();
        f.size = qint64(o.value(QLatin1String("size")).toDouble());
        f.url = o.value(QLatin1String("url")).toString();
        f.locked = o.value(QLatin1String("locked")).toBool();
        // Entries are appended and the list is not cleared, so successive pages can be collected
        // in one list; a caller who wants only this page must pass an empty one.
        out->append(f);
    }
    return 0;
}

} // namespace

int KelDeviceSearchRecords(KEL_DEVICE dev, int channel, qint64 start, qint64 end, int typeMask, int stream, int page,
                           int pageSize, QList<KelDeviceRecordFile>* out, bool* more)
{
    return SearchFiles(dev, 1, channel, start, end, typeMask, stream, page, pageSize, out, more);
}

int KelDeviceSearchPictures(KEL_DEVICE dev, int channel, qint64 start, qint64 end, int typeMask, int stream, int page,
                            int pageSize, QList<KelDeviceRecordFile>* out, bool* more)
{
    return SearchFiles(dev, 2, channel, start, end, typeMask, stream, page, pageSize, out, more);
}

int KelDeviceRecordDays(KEL_DEVICE dev, int channel, int year, int month, int typeMask, quint32* mask)
{
    auto* c = static_cast<DeviceConnection*>(dev);
    if (!c)
        return KelDeviceError::NoHandle;
    if (!mask || channel < 0 || month < 1 || month > 12)
        return KelDeviceError::BadArgument;
    const QJsonObject body{{QStringLiteral("channel"), channel}, {QStringLiteral("year"), year},
                           {QStringLiteral("month"), month}, {QStringLiteral("types"), typeMask}};
    QJsonObject answer;
    const int rc = Call(c, Vesk::RecordDays, body, KelDeviceGetNetSettings().ioTimeoutMs, &answer);
    // The mask is written on success only. It is read as a double because toInt would give 0 for a
    // value with bit 31 set.
    if (rc == 0)
        *mask = quint32(answer.value(QLatin1String("mask")).toDouble());
    return rc;
}

int KelDeviceSearchEvents(KEL_DEVICE dev, int channel, qint64 start, qint64 end, quint64 kindMask, int page,
                          int pageSize, QList<KelDeviceRecordEvent>* out, bool* more)
{
    if (more)
        *more = false;
    // Channel -1 is let through here, whereas the file search starts at 0.
    if (!out || end <= start || channel < -1)
        return dev ? KelDeviceError::BadArgument : KelDeviceError::NoHandle;
    const QJsonObject body{{QStringLiteral("channel"), channel}, {QStringLiteral("start"), double(start)},
                           {QStringLiteral("end"), double(end)},   {QStringLiteral("kinds"), double(kindMask)}};
    QJsonArray events;
    const int rc = PagedCall(dev, Vesk::EventSearch, body, page, pageSize, "events", &events, more);
    if (rc != 0)
        return rc;
    for (const QJsonValue& v : events) {
        const QJsonObject o = v.toObject();
        KelDeviceRecordEvent e;
        e.kind = o.value(QLatin1String("kind")).toInt();
        e.channel = o.value(QLatin1String("channel")).toInt();
        e.alarmInput = o.value(QLatin1String("alarmInput")).toInt();
        e.time = qint64(o.value(QLatin1String("time")).toDouble());
        e.ms = o.value(QLatin1String("ms")).toInt();
        e.duration = o.value(QLatin1String("duration")).toInt();
        out->append(e);
    }
    return 0;
}

// Packs an event into a fixed record of 28 bytes, low byte first: alarm input at 0, kind at 5,
// channel at 6, duration at 8, packed time at 12 and milliseconds at 16. The remaining bytes stay
// zero from the memset. Kind and channel keep their low 8 bits only, so channel -1 becomes 255.
void KelDevicePackEvent(const KelDeviceRecordEvent& event, unsigned char out[28])
{
    memset(out, 0, 28);
    Put16(out, unsigned(event.alarmInput));
    out[5] = uchar(event.kind);
    out[6] = uchar(event.channel);
    // A negative duration is stored as 0; converted to unsigned directly, -1 would turn into
    // 4294967295.
    Put32(out + 8, quint32(qMax(0, event.duration)));
    CKelTime t;
    // The event's time is in seconds and the setter takes milliseconds; the event's own ms part
    // goes separately into bytes 16 and 17.
    t.SetTimeMS(event.time * 1000, false);
    Put32(out + 12, t.ToPacked());
    Put16(out + 16, unsigned(event.ms));
}

int KelDeviceStreamUrl(KEL_DEVICE dev, int channel, int stream, QString* url)
{
    auto* c = static_cast<DeviceConnection*>(dev);
    if (!c)
        return KelDeviceError::NoHandle;
    if (!url || channel < 0)
        return KelDeviceError::BadArgument;
    QJsonObject answer;
    const int rc = Call(c, Vesk::StreamUrl, QJsonObject{{QStringLiteral("channel"), channel}, {QStringLiteral("stream"), stream == 1 ? 1 : 0}},
                        KelDeviceGetNetSettings().ioTimeoutMs, &answer);
    if (rc == 0)
        *url = answer.value(QLatin1String("url")).toString();
    return rc;
}

namespace {

// A record file named by the device ("mode=file&type=rec&filename=<name>", as the CGI search of
// IoT devices lists them): the device names its files "ch<n>_<main|sub>_<yyyyMMddHHmmss>-<HHmmss>"
// and is asked for the files of that span, whose one of that name gives the playback address.
int ResolveRecordFile(KEL_DEVICE dev, const QString& address, QString* rtspUrl)
{
    const int at = address.lastIndexOf(QLatin1String("filename="));
    if (at < 0)
        return KelDeviceError::BadArgument;
    // The 9 is the length of "filename=". Anything from the next & on belongs to other items of
    // the address and is cut off.
    const QString name = address.mid(at + 9).section(QLatin1Char('&'), 0, 0);
    static const QRegularExpression form(QStringLiteral("^ch(\\d+)_(main|sub)_(\\d{14})-(\\d{6})(\\.\\w+)?$"));
    const QRegularExpressionMatch m = form.match(name);
    if (!m.hasMatch())
        return KelDeviceError::BadArgument;
    const int channel = m.captured(1).toInt();
    const QDateTime start = QDateTime::fromString(m.captured(3), QStringLiteral("yyyyMMddHHmmss"));
    const QTime endTime = QTime::fromString(m.captured(4), QStringLiteral("HHmmss"));
    // The pattern checks only the number of digits, so a month 13 or an hour 25 gets past it and
    // is caught here by isValid.
    if (channel < 1 || channel > 256 || !start.isValid() || !endTime.isValid())
        return KelDeviceError::BadArgument;
    // The name gives no date for the end, so the start's date is assumed. A file from 23:30:00 to
    // 00:00:00 would then end before it starts, and the added day puts the end at the following
    // midnight.
    QDateTime end(start.date(), endTime);
    if (end <= start)
        end = end.addDays(1); // a file that ends at midnight
    QList<KelDeviceRecordFile> files;
    bool more = false;
    // Names count channels from 1 and the search counts from 0, so "ch3" asks for channel 2.
    const int rc = KelDeviceSearchRecords(dev, channel - 1, start.toSecsSinceEpoch(), end.toSecsSinceEpoch(),
                                          KelRecordType::All, m.captured(2) == QLatin1String("sub") ? 1 : 0, 0, 256,
                                          &files, &more);
    if (rc != 0)
        return rc;
    for (const KelDeviceRecordFile& f : qAsConst(files)) {
        // The time span may match several files, so the name decides. Including "filename=" in the
        // comparison keeps a longer name with the same ending from matching.
        if (f.url.endsWith(QLatin1String("filename=") + name)) {
            *rtspUrl = f.url;
            return 0;
        }
    }
    return KelDeviceError::NotFound;
}

} // namespace

int KelDeviceResolveLiveUrl(const char* veskUrl, const char* user, const char* password, QString* rtspUrl)
{
    if (!veskUrl || !rtspUrl)
        return KelDeviceError::BadArgument;
    const CKelUrl url(veskUrl);
    if (!url.IsValid() || url.GetProtocol().ToQString() != QLatin1String("vesk") || !url.HasPort())
        return KelDeviceError::BadArgument;
    // Items of the address: "idc=" channel (1-based), "ids=" stream.
    const QString text = QString::fromUtf8(veskUrl);
    auto item = [&](const char* name, int fallback) {
        // The character in front must be /, & or ?, so the name is not found at the end of a
        // longer item name. A number too large for int reads as 0, which the channel check below
        // rejects.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("[/&?]%1=(\\d+)").arg(QLatin1String(name))).match(text);
        return m.hasMatch() ? m.captured(1).toInt() : fallback;
    };
    const int channel = item("idc", 1);
    // The address counts streams from 1 and the device from 0: ids=1 or no ids gives 0, while 2
    // and above give 1.
    const int stream = item("ids", 1) >= 2 ? 1 : 0;
    if (channel < 1 || channel > 256)
        return KelDeviceError::BadArgument;
    // User and password come from the same source: once a user is passed in, the password in the
    // address is not used, even if the one passed in is null.
    const bool given = user && *user;
    const QString u = given ? QString::fromUtf8(user) : url.GetUser().ToQString();
    const QString p = given ? QString::fromUtf8(password ? password : "") : url.GetPassword().ToQString();
    // The data model's masked password is no password: trying it would only count toward a lock.
    if (p == QLatin1String("*****"))
        return KelDeviceError::BadArgument;
    int rc = 0;
    // The connection serves this one question and is closed again below whether or not the address
    // was found.
    DeviceConnection* c = OpenDevice(url.GetHost().ToQString(), url.GetPort(), u, p, &rc, nullptr);
    if (!c)
        return rc;
    if (text.contains(QLatin1String("mode=file")))
        rc = ResolveRecordFile(c, text, rtspUrl);
    else
        rc = KelDeviceStreamUrl(c, channel - 1, stream, rtspUrl);
    KelDeviceClose(c);
    return rc;
}

// Narrows a device's playback address to a given time span. An address of another scheme or path
// is returned unchanged, so callers need not sort them beforehand.
QString KelDevicePlaybackUrl(const QString& url, qint64 start, qint64 end, int rate)
{
    QUrl u(url);
    if (u.scheme() != QLatin1String("rtsp") || !u.path().endsWith(QLatin1String("/playback")))
        return url;
    QUrlQuery q(u);
    const QString stream = q.queryItemValue(QStringLiteral("stream"));
    // The query is rebuilt rather than edited, so only start, end, stream and rate remain. Any
    // stream other than "sub" becomes "main"; a rate of 1 or less is left out and one of 100 is
    // sent as 64.
    QUrlQuery n;
    n.addQueryItem(QStringLiteral("start"), QString::number(start));
    n.addQueryItem(QStringLiteral("end"), QString::number(end));
    n.addQueryItem(QStringLiteral("stream"), stream == QLatin1String("sub") ? stream : QStringLiteral("main"));
    if (rate > 1)
        n.addQueryItem(QStringLiteral("rate"), QString::number(qMin(rate, 64)));
    u.setQuery(n);
    return u.toString();
}

void* IVMSDataDEV::Open(const QString& user, const QString& pwd) const
{
    // A device known by its cloud id only is reached through that id.
    const bool byCloudId = m_Address.trimmed().isEmpty() || m_IPPort <= 0;
    const QString host = byCloudId ? m_CloudID.trimmed() : m_Address.trimmed();
    if (host.isEmpty())
        return nullptr;
    int rc = 0;
    // The error code is dropped, so the caller learns of a failure only from the null handle. The
    // result must be given back through Close.
    return OpenDevice(host, byCloudId ? 0 : m_IPPort, user, pwd, &rc, nullptr);
}

// Lets other sources send a control request they have built themselves, with Call's locking and
// single reopen. The request must already contain its "code", the answer must not be null, and the
// timeout is passed on without a default.
int KelDeviceCallIo(KEL_DEVICE dev, const QJsonObject& request, int timeoutMs, QJsonObject* answer)
{
    auto* c = static_cast<DeviceConnection*>(dev);
    if (!c)
        return KelDeviceError::NoHandle;
    return Call(c, Vesk::IoControl, request, timeoutMs, answer);
}

QString KelDeviceModel(KEL_DEVICE dev)
{
    auto* c = static_cast<DeviceConnection*>(dev);
    if (!c)
        return QString();
    // Needed because a reopen inside Call may be replacing the string on another thread.
    std::lock_guard<std::mutex> lock(c->mutex);
    return c->model;
}

void IVMSDataDEV::Close(void* handle)
{
    KelDeviceClose(handle);
}
