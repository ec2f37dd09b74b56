#pragma once

// Concrete types of the data model. Each type lists its fields once; accessors, JSON, copy and
// comparison follow from the list (see VMSField.h). Add a field by adding one line.

#include <SightCore/IVMSData.h>

#include <QHash>
#include <QList>
#include <cstring>
#include <QMap>

class CKelString;

// --- Users (category 2) ---------------------------------------------------------------------
// Rights of a user account, by number.
enum UserAuthority : int {
    UA_AccountManager = 0,
    UA_DeviceManager = 1,
    UA_Playback = 2,
    UA_PtzControl = 3,
    UA_AlarmCenter = 4,
    UA_MonitorProject = 5,
    UA_LogSearch = 6,
    UA_EMap = 7,
    UA_RecordManager = 8,
    UA_MainView = 9,
    UA_Configuration = 10,
    UA_AlarmManager = 11,
    UA_RemoteConfig = 12,
    UA_RecordDownload = 13,
    UA_FaceSmart = 14,
    UA_GroupManager = 15,
    UA_FaceSearch = 16,
    UA_HumanShape = 17,
    UA_PlateRecognition = 18,
    UA_PeopleCounting = 19,
    UA_Broadcast = 20,
    UA_Snapshot = 21,
    UA_LocalRecord = 22,
    UA_Count = 23,
};

// One group item a right is granted on. Kind: 0 channel item (770), 1 alarm-input item (771).
struct GroupItemId
{
    unsigned groupId = 0;
    unsigned itemId = 0;
    unsigned kind = 0;
    bool operator==(const GroupItemId& o) const
    {
        return groupId == o.groupId && itemId == o.itemId && kind == o.kind;
    }
    bool operator!=(const GroupItemId& o) const { return !(*this == o); }
};

inline uint qHash(const GroupItemId& g, uint seed = 0)
{
    return ::qHash((quint64(g.groupId) << 32 | g.itemId) ^ (quint64(g.kind) << 31), seed);
}

// Type: 1 super user, 2 administrator, 3 operator (a lower number is a higher rank).
// Pwd carries a new password towards the server and is empty in every object the server returns.
// OldPwd carries the current password when a user changes their own one.
// DevAuthority: {"<right>": [device id, ...]}; GroupAuthority: {"<right>": [[group, item, kind], ...]}.
#define IVMSDataUSR_FIELDS(F)                 \
    F(QString, Name, "name")                  \
    F(QString, Pwd, "pwd")                    \
    F(QString, OldPwd, "oldpwd")              \
    F(int, Type, "type")                      \
    F(QList<int>, Authority, "rights")        \
    F(QJsonValue, DevAuthority, "devrights")  \
    F(QJsonValue, GroupAuthority, "grprights")

class IVMSDataUSR : public IVMSData
{
    VMS_DATA_TYPE(IVMSDataUSR, IVMSData, VMSType::User, IVMSDataUSR_FIELDS)
public:
    enum UserType { SuperUser = 1, Administrator = 2, Operator = 3 };
    bool HaveAuthority(int right) const { return m_Authority.contains(right); }
    void SetAuthority(int right, bool on)
    {
        if (on && !m_Authority.contains(right))
            m_Authority.append(right);
        else if (!on)
            m_Authority.removeAll(right);
    }
    void CopyAuthority(const IVMSDataUSR* src)
    {
        if (!src)
            return;
        m_Authority = src->m_Authority;
        m_DevAuthority = src->m_DevAuthority;
        m_GroupAuthority = src->m_GroupAuthority;
    }

    // Device permissions of one right (copied into list); the number of ids.
    int GetDevAuthority(int right, QList<unsigned>& list) const;
    // Grants (on) or withdraws one device for a right.
    void SetDevAuthority(int right, unsigned devId, bool on);
    // Group-item permissions of one right (copied into list); the number of entries.
    int GetGroupAuthority(int right, QList<GroupItemId>& list) const;
    void SetGroupAuthority(int right, const GroupItemId& item, bool on);
    // The whole permission tables, right -> entries (rights without entries left out).
    QMap<int, QList<unsigned>> GetDevAuthorityMap() const;
    QMap<int, QList<GroupItemId>> GetGroupAuthorityMap() const;
};

// Row of the rights table: a display name and the right number. Never stored.
#define IVMSDataAuthority_FIELDS(F)   \
    F(QString, Name, "name")          \
    F(int, Authority, "right")

class IVMSDataAuthority : public IVMSData
{
    VMS_DATA_TYPE(IVMSDataAuthority, IVMSData, -1, IVMSDataAuthority_FIELDS)
public:
    static IVMSDataAuthority* CreatObject() { return CreateObject(); }
};

class CKelString;

// --- Devices (category 1) -------------------------------------------------------------------
// Type: 0 IPC, 1 NVR, 2 UVR, 3 IoT, 4 IPS, 5 decoder, 50 recording server, 51 event server,
// 500 cloud-id device. Online: 0 offline, 1 online, 2 connecting.
// Cloud: 0 no cloud device, 1-19999 the owning cloud account, 20000 a cloud-id device reached
// with its own code or password, 30000 one reached through the platform's app user. Account and
// AccountPwd: the account-platform login a cloud-id device is reached through.
#define IVMSDataDEV_FIELDS(F)              \
    F(QString, Name, "name")               \
    F(QString, Address, "addr")            \
    F(int, IPPort, "port")                 \
    F(QString, User, "user")               \
    F(QString, Pwd, "pwd")                 \
    F(int, Type, "type")                   \
    F(QString, Protocal, "protocol")       \
    F(QString, Model, "model")             \
    F(QString, MAC, "mac")                 \
    F(QString, GUID, "guid")               \
    F(QString, CloudID, "cloudid")         \
    F(QString, CloudIDEx, "cloudidex")     \
    F(unsigned, Cloud, "cloud")            \
    F(int, CloudLoginType, "cloudlogin")   \
    F(QString, NewVersion, "version")      \
    F(int, ChanNumber, "chans")            \
    F(int, PortINumber, "alarmins")        \
    F(int, PortONumber, "alarmouts")       \
    F(int, PortIAudioNumber, "audioins")   \
    F(int, PortOAudioNumber, "audioouts")  \
    F(int, Online, "online")               \
    F(int, LoginErrorCode, "loginerr")     \
    F(bool, Enabled, "enabled")            \
    F(int, AnalogChanNumber, "analogchans")   \
    F(int, DigitalChanNumber, "digitalchans") \
    F(QString, AccessKey, "accesskey")     \
    F(QString, AccessUrl, "accessurl")     \
    F(QString, CgiUrl, "cgiurl")           \
    F(QString, MemoName, "memo")           \
    F(int, AddressMode, "addrmode")        \
    F(int, ConnMode, "connmode")           \
    F(int, ShareState, "sharestate")       \
    F(bool, FromShare, "fromshare")        \
    F(bool, ManualDisc, "manualdisc")      \
    F(bool, PwdChanged, "pwdchanged")      \
    F(bool, Grouped, "grouped")            \
    F(bool, IOTDev, "iot")                 \
    F(bool, Tls, "tls")                    \
    F(unsigned, EventSVR, "eventsvr")      \
    F(bool, EnableDele, "enabledele")      \
    F(int, LogginFailedInterval, "loginwait") \
    F(int, LogginFailedTryTimes, "logintries") \
    F(int, UpgState, "upgstate")           \
    F(int, UpgPercent, "upgpercent")       \
    F(quint64, Ablity, "ability")          \
    F(QString, ProtocalVS, "protocolvs")   \
    F(bool, PortMapping, "portmap")        \
    F(int, PortMapHttp, "portmaphttp")     \
    F(int, PortMapHttps, "portmaphttps")   \
    F(int, PortMapRtsp, "portmaprtsp")     \
    F(QString, VerifiCodeValue, "verificode") \
    F(bool, OffAdd, "offadd")              \
    F(bool, ReLogin, "relogin")            \
    F(bool, Synced, "synced")              \
    F(QString, Account, "account")         \
    F(QString, AccountPwd, "accountpwd")   \
    F(bool, Binded, "binded")              \
    F(QString, SubDevPwdText, "subdevpwd") \
    F(quint64, UVRDevChannelOrder, "chnorder")

class IVMSDataDEV : public IVMSData
{
    VMS_DATA_TYPE(IVMSDataDEV, IVMSData, VMSType::Device, IVMSDataDEV_FIELDS)
public:
    enum DeviceType { IPC = 0, NVR = 1, UVR = 2, IoT = 3, IPS = 4, Decoder = 5,
                      RecordServer = 50, EventServer = 51, CloudIdDevice = 500 };
    int IsOnline() const { return m_Online; }
    bool IsEnabled() const { return m_Enabled; }
    bool IsFromShare() const { return m_FromShare; }
    bool IsGrouped() const { return m_Grouped; }
    bool IsPwdChanged() const { return m_PwdChanged; }
    bool IsIOTDev() const { return m_IOTDev; }
    bool IsTls() const { return m_Tls; }
    void SetIsTls(bool on) { m_Tls = on; }
    // A cloud-id device bound to the platform with its own access key.
    bool IsBinded() const { return m_Binded; }
    // Spellings the callers use.
    bool GetManaulDisc() const { return m_ManualDisc; }
    int GetUpgPecent() const { return m_UpgPercent; }
    // The URL the device is reached at (its access URL).
    QString GetDeviceURL() const { return m_AccessUrl; }
    // Recorders whose channels can go into a group of their own.
    static bool IsXVR(int type) { return type == NVR || type == UVR; }
    bool IsXVR() const { return IsXVR(m_Type); }
    // Derives the access URL from protocol, address and port ("<protocol>://<address>:<port>/");
    // a cloud-id device keeps the URL its cloud platform gave it.
    void UpdateDeviceURL()
    {
        if (m_AddressMode == 5)
            return;
        const QString scheme = m_Protocal.isEmpty() ? QStringLiteral("vesk") : m_Protocal.toLower();
        m_AccessUrl = QStringLiteral("%1://%2:%3/").arg(scheme, m_Address).arg(m_IPPort);
    }
    // The live address of a channel (1-based) on the way the device is reached (its access URL):
    // on the device protocol "<access URL>mode=real&idc=<channel>&ids=<stream, 1 main, 2 sub>"
    // (stream 0 reads as main); a device on another protocol has no channel items, so the access
    // URL alone. false, and url empty, without an access URL. flag is the callers' (always 1).
    bool GetStreamURL(CKelString& url, int channelIndex, int stream, int flag) const;
    // The same address as a live view opens it: with the device's own account or, for a device
    // without one (taken from a cloud account and reached with that account's relay login), the
    // session key of that login as its account. false, and url empty, without an access URL or
    // without an account and a key. Held only in memory: never logged, shown or stored.
    bool GetLoginStreamURL(CKelString& url, int channelIndex, int stream) const;
    // The two-way talk address of a channel (1-based), or of the device itself for 0, on the
    // device protocol: "<access URL>mode=talk&idc=<channel>", without credentials (the talk
    // logs in with the device's account or key). false, and url empty, for a negative channel
    // or a device not on the device protocol (it has no talk).
    bool GetTalkURL(CKelString& url, int channelIndex) const;
    // The same address with the device's account in it, as a talk opens it. Held only in
    // memory: never logged, shown or stored.
    bool GetLoginTalkURL(CKelString& url, int channelIndex) const;
    // The broadcast address of the channels two 256-bit masks name (8 words of 32 bits each,
    // least significant first; bit p-1 is channel p; null reads as no channel), on the device
    // protocol: "<access URL>mode=broadcast&ipc=<video channels>&ips=<IPS channels>", each list
    // comma-separated, without credentials. false, and url empty, for a device not on the device
    // protocol or when no mask names a channel.
    bool GetBroadcastURL(CKelString& url, const quint32* videoMask, const quint32* ipsMask) const;
    // The same address with the device's account in it; held only in memory like the talk's.
    bool GetLoginBroadcastURL(CKelString& url, const quint32* videoMask, const quint32* ipsMask) const;
    // Is a device reached the same way in both states: endpoint, protocol, TLS, cloud binding,
    // URLs and credentials? Two nulls are equal, one null is not.
    static bool IsAccessEqual(const IVMSDataDEV* a, const IVMSDataDEV* b);
    // Are the secrets that open the device's streams the same: access key, user and password?
    static bool IsAccessConfidentialEqual(const IVMSDataDEV* a, const IVMSDataDEV* b);
    // Ability n is bit n of the ability word.
    bool IsSupport(int n) const { return n >= 0 && n < 64 && ((m_Ablity >> n) & 1); }
    // Features a channel (1-based) may have: the device's abilities 7 (third stream), 12 (warning
    // light) and 13 (whistle). Which channels really have a light or whistle the device's CGI
    // tells per channel.
    bool IsThirdStreamSupported(int channel1) const { return channel1 > 0 && IsSupport(7); }
    bool IsWarningLightSupported(int channel1) const { return channel1 > 0 && IsSupport(12); }
    bool IsWhistleSupported(int channel1) const { return channel1 > 0 && IsSupport(13); }
    QStringList StateKeys() const override
    {
        return {"online", "loginerr", "upgstate", "upgpercent"};
    }

    // Device connection to this device (address and port, or the cloud id when the address is
    // empty) through the media engine: the KEL_DEVICE handle of KelCore/KelDevice.h, or null.
    // Both are defined in the KelCore library, so a program that calls them links KelCore.
    // Close accepts null.
    void* Open(const QString& user, const QString& pwd) const;
    static void Close(void* handle);

    // Passwords of the cameras behind a recorder that are reached with their own password, by
    // channel (1-based). Kept as one JSON object text {"<channel>": "<password>"} so that the
    // store seals it like the device password. Null when the device has none.
    const QString* GetSubDevPwd() const { return m_SubDevPwdText.isEmpty() ? nullptr : &m_SubDevPwdText; }
    void SetSubDevPwd(int channel1, const QString& password);
    // Is channel (1-based) a sub-device with a password of its own? pwd receives it. mode true
    // also answers true for a listed channel whose password is empty.
    bool CheckSubDevList(int channel1, bool mode, QString* pwd) const;

    // The unique id of a channel (1-based index) by which recording servers know it: stable for
    // the device and channel, at most 19 characters ("<device id>-<channel>", both decimal).
    // False, text empty, for a device without id or a channel below 1.
    bool GetCUID(CKelString& text, int chnIndex) const;
    QString GetCUID(int chnIndex) const;
};

// Device state event of the system data notices. Type: 28 online, 29 offline or login error,
// 30 upgrade state, 33 cloud link state; Code the detail of the type.
#define IVMSDataEVT_FIELDS(F)      \
    F(unsigned, Device, "devid")   \
    F(int, Type, "type")           \
    F(int, Code, "code")           \
    F(bool, ForInit, "init")

class IVMSDataEVT : public IVMSData
{
    VMS_DATA_TYPE(IVMSDataEVT, IVMSData, VMSType::DeviceEvent, IVMSDataEVT_FIELDS)
public:
    bool IsForInit() const { return m_ForInit; }
};

// Result of a LAN device search. A result has one address; the indexed forms take index 0.
// DeviceID is the managed device it matches (0 none); SrhUsr/SrhPwd the credentials to use.
// DHCP: 0 not supported, 1 on, 2 off.
#define IVMSDataDEVSrh_FIELDS(F)             \
    F(QString, MacAddr, "mac")               \
    F(QString, IP, "ip")                     \
    F(int, Port, "port")                     \
    F(int, TlsPort, "tlsport")               \
    F(QString, DeviceProtocol, "protocol")   \
    F(int, HttpPort, "httpport")             \
    F(int, OnvifPort, "onvifport")           \
    F(QString, CloudId, "cloudid")           \
    F(QString, GUID, "guid")                 \
    F(QString, DeviceURL, "url")             \
    F(QString, DeviceType, "devtype")        \
    F(QString, DeviceMode, "model")          \
    F(QString, Version, "version")           \
    F(QString, NetWorkCardIP, "nicip")       \
    F(QString, MajorDNS, "dns1")             \
    F(QString, MinorDNS, "dns2")             \
    F(QString, Gateway, "gateway")           \
    F(QString, SubMask, "mask")              \
    F(int, DHCP, "dhcp")                     \
    F(unsigned, DeviceID, "devid")           \
    F(QString, SrhUsr, "user")               \
    F(QString, SrhPwd, "pwd")

class IVMSDataDEV;

class IVMSDataDEVSrh : public IVMSData
{
    VMS_DATA_TYPE(IVMSDataDEVSrh, IVMSData, VMSType::DeviceSearch, IVMSDataDEVSrh_FIELDS)
public:
    QString GetIP(int index) const { return index == 0 ? m_IP : QString(); }
    int GetPort(int index) const { return index == 0 ? m_Port : 0; }
    QString GetMajorDNS(int index) const { return index == 0 ? m_MajorDNS : QString(); }
    QString GetMinorDNS(int index) const { return index == 0 ? m_MinorDNS : QString(); }
    QString GetGateway(int index) const { return index == 0 ? m_Gateway : QString(); }
    void SetIP(const QString& v, int index, int) { if (index == 0) m_IP = v; }
    void SetGateway(const QString& v, int index, int) { if (index == 0) m_Gateway = v; }
    void SetSubMask(const QString& v, int index) { if (index == 0) m_SubMask = v; }
    void setMajorDNS(const QString& v, int index, int) { if (index == 0) m_MajorDNS = v; }
    void setMinorDNS(const QString& v, int index, int) { if (index == 0) m_MinorDNS = v; }
    // Fills a device from everything the result carries (address, port, identity, type, TLS,
    // credentials; address mode 1, by address); the device's id and name stay. A result with a
    // TLS port is reached over TLS on that port. 0, or -1 for a null device.
    int GetData(IVMSDataDEV* dev) const;
    // The device type of a result's type text and back ("IPCamera", "NVR", "DVR", "IOT", "IPS",
    // "Decoder"); an unknown text is an IP camera, an unknown type "--".
    static int DeviceTypeOf(const QString& text);
    static QString DeviceTypeText(int type);
};

// --- Channels (category 5) ------------------------------------------------------------------
// ChnIndex counts from 1. ChnStatus: 1 offline, 2 online. Supports: bit 1 broadcast.
// Abilities: bit n the channel's own ability n as its device tells it at login (21 people
// counting).
#define IVMSDataCHN_FIELDS(F)              \
    F(unsigned, DeviceId, "devid")         \
    F(int, ChnIndex, "chnidx")             \
    F(QString, ChnName, "name")            \
    F(int, ChnStatus, "status")            \
    F(QStringList, StreamURLs, "streams")  \
    F(unsigned, OutputId, "output")        \
    F(int, Supports, "supports")           \
    F(quint64, Abilities, "abilities")

class IVMSDataCHN : public IVMSData
{
    VMS_DATA_TYPE(IVMSDataCHN, IVMSData, VMSType::Channel, IVMSDataCHN_FIELDS)
public:
    QString GetStreamURL(int stream) const { return m_StreamURLs.value(stream); }
    bool IsSupport(int what) const { return what >= 0 && what < 32 && ((m_Supports >> what) & 1); }
    bool IsAbility(int n) const { return n >= 0 && n < 64 && ((m_Abilities >> n) & 1); }
    unsigned GetRelateDataID(int objectType) const override
    {
        return objectType == VMSType::Device ? m_DeviceId : IVMSData::GetRelateDataID(objectType);
    }
    QStringList StateKeys() const override { return {"status"}; }
};

// Alarm input of a device.
#define IVMSDataPORT_FIELDS(F)         \
    F(unsigned, DeviceId, "devid")     \
    F(int, PortIndex, "portidx")       \
    F(QString, PortName, "name")

class IVMSDataPORT : public IVMSData
{
    VMS_DATA_TYPE(IVMSDataPORT, IVMSData, VMSType::AlarmIn, IVMSDataPORT_FIELDS)
public:
    unsigned GetRelateDataID(int objectType) const override
    {
        return objectType == VMSType::Device ? m_DeviceId : IVMSData::GetRelateDataID(objectType);
    }
};

// Audio channel of a device. Supports: bit 0 talk, bit 1 broadcast.
#define IVMSDataIPS_FIELDS(F)          \
    F(unsigned, DeviceId, "devid")     \
    F(int, ChnIndex, "chnidx")         \
    F(QString, ChnName, "name")        \
    F(int, ChnStatus, "status")        \
    F(int, Supports, "supports")

class IVMSDataIPS : public IVMSData
{
    VMS_DATA_TYPE(IVMSDataIPS, IVMSData, VMSType::IpsChannel, IVMSDataIPS_FIELDS)
public:
    bool IsSupport(int what) const { return what >= 0 && what < 32 && ((m_Supports >> what) & 1); }
    unsigned GetRelateDataID(int objectType) const override
    {
        return objectType == VMSType::Device ? m_DeviceId : IVMSData::GetRelateDataID(objectType);
    }
    QStringList StateKeys() const override { return {"status"}; }
};

// --- Views (category 10) --------------------------------------------------------------------
// Meta is the id of the screen's preview data.
#define IVMSDataPreviewScreen_FIELDS(F)    \
    F(unsigned, UsrID, "usrid")            \
    F(QString, Name, "name")               \
    F(int, ScreenNo, "screenno")           \
    F(QString, ScreenName, "screenname")   \
    F(unsigned, Meta, "meta")

class IVMSDataPreviewScreen : public IVMSData
{
    VMS_DATA_TYPE(IVMSDataPreviewScreen, IVMSData, VMSType::PreviewScreen, IVMSDataPreviewScreen_FIELDS)
public:
    // The owning user, so that owner queries over users find a user's screens.
    unsigned GetRelateDataID(int objectType) const override
    {
        return objectType == VMSType::User ? m_UsrID : IVMSData::GetRelateDataID(objectType);
    }
};

// --- Events (category 11) -------------------------------------------------------------------
// Code: 1 begins, 0 ends. Priority: 0 urgent, 1 important, 2 normal. Times in ms since the epoch
// (UTC); TimeE is 0 while the event lasts. SrcID: channel, 512 + alarm input, 2000 + network alarm.
#define IVMSEvent_FIELDS(F)                 \
    F(unsigned, Event, "event")             \
    F(int, Code, "code")                    \
    F(int, DeviceType, "devtype")           \
    F(int, Priority, "priority")            \
    F(qint64, TimeS, "times")               \
    F(qint64, TimeE, "timee")               \
    F(QString, DeviceName, "devname")       \
    F(QString, ChannelName, "chnname")      \
    F(QString, Address, "addr")             \
    F(int, SrcID, "srcid")                  \
    F(unsigned, DevID, "devid")             \
    F(int, ChnID, "chnid")                  \
    F(unsigned, EVTDeviceID, "evtdevid")    \
    F(int, NoteNum, "notes")                \
    F(bool, Notify, "notify")               \
    F(bool, WriteLog, "writelog")           \
    F(int, EventMode, "mode")               \
    F(QByteArray, EventACTData, "act")

// Linkage record of an event or of an event configuration entry. The event service may keep
// more bytes after these four fields; they travel with the record unchanged.
struct tag_EVTACT
{
    quint32 task = 0;  // cruise task id, 0 none
    quint8 sound = 0;  // alarm sound index, 0 none
    quint8 email = 0;  // non-zero: send an alarm e-mail
    quint8 emap = 0;   // non-zero: blink the event's map items
    quint8 reserved = 0;
};
static_assert(sizeof(tag_EVTACT) == 8, "linkage record layout");

class IVMSEvent : public IVMSData
{
    VMS_DATA_TYPE(IVMSEvent, IVMSData, VMSType::Event, IVMSEvent_FIELDS)
public:
    // The event's linkage record, writable in place (the bytes live in the "act" field).
    tag_EVTACT& GetEventACT()
    {
        if (m_EventACTData.size() < int(sizeof(tag_EVTACT)))
            m_EventACTData.append(QByteArray(int(sizeof(tag_EVTACT)) - m_EventACTData.size(), '\0'));
        return *reinterpret_cast<tag_EVTACT*>(m_EventACTData.data());
    }
    tag_EVTACT GetEventACTCopy() const
    {
        tag_EVTACT act;
        if (m_EventACTData.size() >= int(sizeof(tag_EVTACT)))
            memcpy(&act, m_EventACTData.constData(), sizeof(act));
        return act;
    }
    quint8 GetACTSound() const { return GetEventACTCopy().sound; }
    bool IsACTEmail() const { return GetEventACTCopy().email != 0; }
    // Configuration key of an event code on a channel; bits 24-31 tell the source kind
    // (1 device, 2 alarm input or network alarm, 3 channel).
    static quint64 GetEventID(unsigned code, int channel)
    {
        const quint64 kind = channel <= 0 ? 1 : (channel >= 512 ? 2 : 3);
        return (quint64(code) << 32) | (kind << 24) | quint64(channel & 0xFFFFFF);
    }
};

// --- Cloud (category 14) --------------------------------------------------------------------
class CKelString;

// Platform types of the cloud configurations.
enum VMSCloudPlatform : int {
    CloudPlatformCloudId = 1, // devices reached by their cloud id
    CloudPlatformAccount = 2, // cloud accounts and the devices bound to them
};

// The configuration of one cloud platform, as the management server stores it: where its service
// is (scheme, server, port) and the account the client uses there. AccountPwd is a secret: the
// store keeps it sealed and it never goes into a URL or a log.
#define VMSCloudConfig_FIELDS(F)            \
    F(int, Type, "type")                    \
    F(QString, Server, "server")            \
    F(int, Port, "port")                    \
    F(QString, Scheme, "scheme")            \
    F(QString, Account, "account")          \
    F(QString, AccountPwd, "accountpwd")

class VMSCloudConfig : public IVMSData
{
    VMS_DATA_TYPE(VMSCloudConfig, IVMSData, VMSType::CloudConfig, VMSCloudConfig_FIELDS)
public:
    // The access URL of a cloud-id device on this platform:
    //   <scheme>://<server>:<port>/cloudid/<cloud id>[?user=<user name>]
    // (cloud id and user percent-encoded; "http" when no scheme is set). It never carries a
    // password. False, with url empty, without a device, a cloud id or a server.
    bool GetCloudidUrl(const IVMSDataDEV* device, CKelString& url, const char* userName) const;
    // The same for a configuration that may be null (false, url empty).
    static bool GetCloudidUrl(const VMSCloudConfig* config, const IVMSDataDEV* device, CKelString& url,
                              const char* userName);
};

// Channel groups and their items.
#include <SightCore/VMSDataGRP.h>
// Recording plans and their schedules.
#include <SightCore/VMSDataREC.h>
// Cruise tasks and plans.
#include <SightCore/VMSDataCruise.h>
