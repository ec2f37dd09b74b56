#include <SightCore/VMSDataTypes.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <KelBase/CKelString.h>

namespace {

QString RightKey(int right)
{
    return QString::number(right);
}

// Adds or removes one entry of a right's array in a {"<right>": [...]} table; a right whose
// array becomes empty leaves the table.
void SetEntry(QJsonValue& table, int right, const QJsonValue& entry, bool on)
{
    QJsonObject obj = table.toObject();
    QJsonArray list = obj.value(RightKey(right)).toArray();
    const bool present = list.contains(entry);
    if (on == present)
        return;
    if (on) {
        list.append(entry);
    } else {
        for (int i = list.size() - 1; i >= 0; --i) {
            if (list.at(i) == entry)
                list.removeAt(i);
        }
    }
    if (list.isEmpty())
        obj.remove(RightKey(right));
    else
        obj.insert(RightKey(right), list);
    table = obj;
}

QJsonValue ItemToJson(const GroupItemId& item)
{
    return QJsonArray{static_cast<qint64>(item.groupId), static_cast<qint64>(item.itemId),
                      static_cast<qint64>(item.kind)};
}

GroupItemId ItemFromJson(const QJsonValue& v)
{
    const QJsonArray a = v.toArray();
    GroupItemId item;
    item.groupId = static_cast<unsigned>(a.at(0).toDouble());
    item.itemId = static_cast<unsigned>(a.at(1).toDouble());
    item.kind = static_cast<unsigned>(a.at(2).toDouble());
    return item;
}

} // namespace

int IVMSDataUSR::GetDevAuthority(int right, QList<unsigned>& list) const
{
    list.clear();
    for (const QJsonValue& v : m_DevAuthority.toObject().value(RightKey(right)).toArray())
        list.append(static_cast<unsigned>(v.toDouble()));
    return list.size();
}

void IVMSDataUSR::SetDevAuthority(int right, unsigned devId, bool on)
{
    SetEntry(m_DevAuthority, right, QJsonValue(static_cast<qint64>(devId)), on);
}

int IVMSDataUSR::GetGroupAuthority(int right, QList<GroupItemId>& list) const
{
    list.clear();
    for (const QJsonValue& v : m_GroupAuthority.toObject().value(RightKey(right)).toArray())
        list.append(ItemFromJson(v));
    return list.size();
}

void IVMSDataUSR::SetGroupAuthority(int right, const GroupItemId& item, bool on)
{
    SetEntry(m_GroupAuthority, right, ItemToJson(item), on);
}

QMap<int, QList<unsigned>> IVMSDataUSR::GetDevAuthorityMap() const
{
    QMap<int, QList<unsigned>> map;
    const QJsonObject obj = m_DevAuthority.toObject();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool ok = false;
        const int right = it.key().toInt(&ok);
        if (ok)
            GetDevAuthority(right, map[right]);
    }
    return map;
}

QMap<int, QList<GroupItemId>> IVMSDataUSR::GetGroupAuthorityMap() const
{
    QMap<int, QList<GroupItemId>> map;
    const QJsonObject obj = m_GroupAuthority.toObject();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool ok = false;
        const int right = it.key().toInt(&ok);
        if (ok)
            GetGroupAuthority(right, map[right]);
    }
    return map;
}

bool IVMSDataDEV::IsAccessConfidentialEqual(const IVMSDataDEV* a, const IVMSDataDEV* b)
{
    if (!a || !b)
        return a == b;
    return a->m_AccessKey == b->m_AccessKey && a->m_User == b->m_User && a->m_Pwd == b->m_Pwd &&
           a->m_SubDevPwdText == b->m_SubDevPwdText;
}

bool IVMSDataDEV::IsAccessEqual(const IVMSDataDEV* a, const IVMSDataDEV* b)
{
    if (!IsAccessConfidentialEqual(a, b))
        return false;
    if (!a)
        return true;
    return a->m_Address == b->m_Address && a->m_IPPort == b->m_IPPort && a->m_Protocal == b->m_Protocal &&
           a->m_Tls == b->m_Tls && a->m_CloudID == b->m_CloudID && a->m_Cloud == b->m_Cloud &&
           a->m_CloudLoginType == b->m_CloudLoginType && a->m_AccessUrl == b->m_AccessUrl &&
           a->m_CgiUrl == b->m_CgiUrl;
}

void IVMSDataDEV::SetSubDevPwd(int channel1, const QString& password)
{
    QJsonObject obj = QJsonDocument::fromJson(m_SubDevPwdText.toUtf8()).object();
    obj.insert(QString::number(channel1), password);
    m_SubDevPwdText = QString::fromUtf8(QJsonDocument(obj).toJson(QJsonDocument::Compact));
}

bool IVMSDataDEV::CheckSubDevList(int channel1, bool mode, QString* pwd) const
{
    if (pwd)
        pwd->clear();
    if (m_SubDevPwdText.isEmpty())
        return false;
    const QJsonObject obj = QJsonDocument::fromJson(m_SubDevPwdText.toUtf8()).object();
    const QJsonValue v = obj.value(QString::number(channel1));
    if (!v.isString())
        return false;
    const QString password = v.toString();
    if (password.isEmpty() && !mode)
        return false;
    if (pwd)
        *pwd = password;
    return true;
}

int IVMSDataDEVSrh::GetData(IVMSDataDEV* dev) const
{
    if (!dev)
        return -1;
    dev->SetAddress(m_IP);
    dev->SetIPPort(m_Port);
    dev->SetMAC(m_MacAddr);
    dev->SetGUID(m_GUID);
    dev->SetCloudID(m_CloudId);
    dev->SetProtocal(m_DeviceProtocol);
    dev->SetModel(m_DeviceMode);
    dev->SetNewVersion(m_Version);
    dev->SetUser(m_SrhUsr);
    dev->SetPwd(m_SrhPwd);
    dev->SetType(DeviceTypeOf(m_DeviceType));
    dev->SetIsTls(m_TlsPort > 0);
    if (m_TlsPort > 0)
        dev->SetIPPort(m_TlsPort);
    // A device found on the network is reached by its address.
    dev->SetAddressMode(1);
    return 0;
}

namespace {
struct SearchTypeName
{
    int type;
    const char* text;
};
// The first text of a type is the one results carry; the others are older spellings.
const SearchTypeName SearchTypeNames[] = {
    {IVMSDataDEV::IPC, "IPCamera"}, {IVMSDataDEV::NVR, "NVR"},   {IVMSDataDEV::UVR, "DVR"},
    {IVMSDataDEV::IoT, "IOT"},      {IVMSDataDEV::IPS, "IPS"},   {IVMSDataDEV::Decoder, "Decoder"},
    {IVMSDataDEV::IPC, "IPC"},      {IVMSDataDEV::UVR, "UVR"},
};
} // namespace

int IVMSDataDEVSrh::DeviceTypeOf(const QString& text)
{
    const QString t = text.trimmed();
    for (const SearchTypeName& n : SearchTypeNames)
        if (t.compare(QLatin1String(n.text), Qt::CaseInsensitive) == 0)
            return n.type;
    return IVMSDataDEV::IPC;
}

QString IVMSDataDEVSrh::DeviceTypeText(int type)
{
    for (const SearchTypeName& n : SearchTypeNames)
        if (n.type == type)
            return QString::fromLatin1(n.text);
    return QStringLiteral("--");
}

bool VMSCloudConfig::GetCloudidUrl(const IVMSDataDEV* device, CKelString& url, const char* userName) const
{
    url = CKelString();
    const QString server = m_Server.trimmed();
    const QString cloudId = device ? device->GetCloudID().trimmed() : QString();
    if (server.isEmpty() || cloudId.isEmpty())
        return false;
    const QString scheme = m_Scheme.trimmed().isEmpty() ? QStringLiteral("http") : m_Scheme.trimmed().toLower();
    // An IPv6 server goes in brackets so that its colons do not read as the port.
    const QString host = server.contains(QLatin1Char(':')) && !server.startsWith(QLatin1Char('['))
                             ? QStringLiteral("[%1]").arg(server)
                             : server;
    QString text = scheme + QStringLiteral("://") + host;
    if (m_Port > 0 && m_Port < 65536)
        text += QLatin1Char(':') + QString::number(m_Port);
    text += QStringLiteral("/cloudid/") + QString::fromLatin1(QUrl::toPercentEncoding(cloudId));
    const QString user = userName ? QString::fromUtf8(userName) : QString();
    if (!user.isEmpty())
        text += QStringLiteral("?user=") + QString::fromLatin1(QUrl::toPercentEncoding(user));
    url = CKelString(text);
    return true;
}

bool VMSCloudConfig::GetCloudidUrl(const VMSCloudConfig* config, const IVMSDataDEV* device, CKelString& url,
                                   const char* userName)
{
    if (!config) {
        url = CKelString();
        return false;
    }
    return config->GetCloudidUrl(device, url, userName);
}
