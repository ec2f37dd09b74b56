#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataEMAP.h>

#include <KelBase/CKelString.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>

#include <QJsonArray>
#include <QUrl>

unsigned IVMSDataGRPItem::GetRelateDataID(int objectType) const
{
    if (objectType == VMSType::Device)
        return m_DevId;
    if (objectType == VMSType::Group)
        return m_GroupId;
    return IVMSData::GetRelateDataID(objectType);
}

void IVMSDataGRPItem::TakeDeviceDetails(const IVMSDataDEV* device)
{
    if (!device)
        return;
    m_DevIP = device->GetAddress();
    if (m_DevIP.isEmpty())
        m_DevIP = device->GetCloudID();
    m_DevPort = device->GetIPPort();
    m_DevUser = device->GetUser();
    m_DevPwd = device->GetPwd();
    m_DevGuid = device->GetGUID();
    m_State = device->IsOnline() ? 2 : 1;
}

void IVMSDataGRPItem::ClearDeviceDetails()
{
    m_DevIP.clear();
    m_DevPort = 0;
    m_DevUser.clear();
    m_DevPwd.clear();
    m_DevGuid.clear();
    m_State = 0;
}

namespace {
int UrlIndex(int stream)
{
    return stream <= 1 ? 0 : stream - 1;
}
} // namespace

QString IVMSDataGRPVideoItem::GetURL(int stream) const
{
    return m_StreamURLs.value(UrlIndex(stream));
}

bool IVMSDataGRPVideoItem::GetURL(int stream, CKelString& url, const char* user, const char* password) const
{
    url = QString();
    const QString text = m_StreamURLs.value(UrlIndex(stream));
    if (text.isEmpty())
        return false;
    QUrl u(text);
    if (user && *user) {
        u.setUserName(QString::fromUtf8(user));
        u.setPassword(QString::fromUtf8(password ? password : ""));
    }
    url = u.toString(QUrl::FullyEncoded);
    return true;
}

// --- Groups ---------------------------------------------------------------------------------

int IVMSDataGRP::GetItemCount(int type) const
{
    if (type == VMSType::GroupVideoItem)
        return m_video.size();
    if (type == VMSType::GroupAlarmInItem)
        return m_alarmIn.size();
    return m_video.size() + m_alarmIn.size();
}

IVMSDataGRPVideoItem* IVMSDataGRP::GetVideoItemByIndex(int index) const
{
    return index >= 0 && index < m_video.size() ? m_video[index].Get() : nullptr;
}

IVMSDataGRPAlarmInItem* IVMSDataGRP::GetAlarmInItemByIndex(int index) const
{
    return index >= 0 && index < m_alarmIn.size() ? m_alarmIn[index].Get() : nullptr;
}

IVMSDataGRPVideoItem* IVMSDataGRP::GetVideoItem(unsigned id) const
{
    for (const auto& item : m_video) {
        if (item->GetID() == id)
            return item.Get();
    }
    return nullptr;
}

IVMSDataGRPAlarmInItem* IVMSDataGRP::GetAlarmInItem(unsigned id) const
{
    for (const auto& item : m_alarmIn) {
        if (item->GetID() == id)
            return item.Get();
    }
    return nullptr;
}

IVMSDataGRPItem* IVMSDataGRP::GetItem(int type, unsigned id) const
{
    if (type == VMSType::GroupVideoItem)
        return GetVideoItem(id);
    if (type == VMSType::GroupAlarmInItem)
        return GetAlarmInItem(id);
    return nullptr;
}

int IVMSDataGRP::GetItems(int type, IVMSList* list) const
{
    if (!list)
        return 0;
    int n = 0;
    if (type == 0 || type == VMSType::GroupVideoItem) {
        for (const auto& item : m_video) {
            list->Add(item.Get());
            ++n;
        }
    }
    if (type == 0 || type == VMSType::GroupAlarmInItem) {
        for (const auto& item : m_alarmIn) {
            list->Add(item.Get());
            ++n;
        }
    }
    return n;
}

IVMSDataGRPItem* IVMSDataGRP::InsertItem(const IVMSDataDEV* device, const IVMSData* data)
{
    if (!data)
        return nullptr;
    if (const auto* chn = VMSDataCast<IVMSDataCHN>(data)) {
        if (GetVideoItem(chn->GetID()))
            return nullptr;
        auto item = KelRefPtr<IVMSDataGRPVideoItem>::Adopt(IVMSDataGRPVideoItem::CreateObject());
        item->SetID(chn->GetID());
        item->SetDevId(chn->GetDeviceId());
        item->SetChnIndex(chn->GetChnIndex());
        item->SetName(chn->GetChnName());
        item->SetStreamURLs(chn->GetStreamURLs());
        if (device) {
            item->SetProtocol(device->GetProtocal());
            const QString p = device->GetProtocal().toLower();
            item->SetProtocolType(p == QLatin1String("onvif") ? 2 : p == QLatin1String("rtsp") ? 3 : 1);
        }
        item->SetTransProtocol(1);
        item->SetGroupId(GetID());
        item->TakeDeviceDetails(device);
        m_video.append(item);
        return item.Get();
    }
    if (const auto* port = VMSDataCast<IVMSDataPORT>(data)) {
        if (GetAlarmInItem(port->GetID()))
            return nullptr;
        auto item = KelRefPtr<IVMSDataGRPAlarmInItem>::Adopt(IVMSDataGRPAlarmInItem::CreateObject());
        item->SetID(port->GetID());
        item->SetDevId(port->GetDeviceId());
        item->SetChnIndex(port->GetPortIndex());
        item->SetName(port->GetPortName());
        item->SetGroupId(GetID());
        item->TakeDeviceDetails(device);
        m_alarmIn.append(item);
        return item.Get();
    }
    return nullptr;
}

int IVMSDataGRP::InsertList(const IVMSDataDEV* device, const IVMSList* list)
{
    int n = 0;
    if (!list)
        return 0;
    for (IVMSData* d : list->GetTable()) {
        if (InsertItem(device, d))
            ++n;
    }
    return n;
}

bool IVMSDataGRP::AppendItem(const IVMSDataGRPItem* item)
{
    if (!item || GetItem(item->GetObjectID(), item->GetID()))
        return false;
    if (const auto* v = VMSDataCast<IVMSDataGRPVideoItem>(item)) {
        auto copy = KelRefPtr<IVMSDataGRPVideoItem>::Adopt(static_cast<IVMSDataGRPVideoItem*>(v->Duplicate()));
        copy->SetGroupId(GetID());
        m_video.append(copy);
        return true;
    }
    if (const auto* a = VMSDataCast<IVMSDataGRPAlarmInItem>(item)) {
        auto copy = KelRefPtr<IVMSDataGRPAlarmInItem>::Adopt(static_cast<IVMSDataGRPAlarmInItem*>(a->Duplicate()));
        copy->SetGroupId(GetID());
        m_alarmIn.append(copy);
        return true;
    }
    return false;
}

int IVMSDataGRP::DeleteItem(int type, unsigned id)
{
    if (type == VMSType::GroupVideoItem) {
        for (int i = 0; i < m_video.size(); ++i) {
            if (m_video[i]->GetID() == id) {
                m_video.removeAt(i);
                return 0;
            }
        }
    } else if (type == VMSType::GroupAlarmInItem) {
        for (int i = 0; i < m_alarmIn.size(); ++i) {
            if (m_alarmIn[i]->GetID() == id) {
                m_alarmIn.removeAt(i);
                return 0;
            }
        }
    }
    return -1;
}

int IVMSDataGRP::DeleteItem(const IVMSList* items)
{
    int n = 0;
    if (!items)
        return 0;
    for (IVMSData* d : items->GetTable()) {
        if (d && DeleteItem(d->GetObjectID(), d->GetID()) == 0)
            ++n;
    }
    return n;
}

void IVMSDataGRP::ClearChangeItems()
{
    m_added.clear();
    m_removed.clear();
}

void IVMSDataGRP::SetChangeItems(int kind, const QStringList& items)
{
    (kind == ChangeAdded ? m_added : m_removed) = items;
}

void IVMSDataGRP::AddChangeItems(int kind, const QString& item)
{
    (kind == ChangeAdded ? m_added : m_removed).append(item);
}

IVMSDataGRP* IVMSDataGRP::FilterZeroChannel(bool filter) const
{
    auto* copy = static_cast<IVMSDataGRP*>(Duplicate());
    if (filter) {
        for (int i = copy->m_video.size() - 1; i >= 0; --i) {
            if (copy->m_video[i]->GetChnIndex() == 0)
                copy->m_video.removeAt(i);
        }
    }
    return copy;
}

IVMSDataGRP* IVMSDataGRP::FilterZeroChannel(const IVMSDataGRP* group, bool filter)
{
    return group ? group->FilterZeroChannel(filter) : nullptr;
}

namespace {

template <class T>
QJsonArray ItemsJson(const QVector<KelRefPtr<T>>& items)
{
    QJsonArray a;
    for (const auto& item : items)
        a.append(item->ToJson());
    return a;
}

template <class T>
void ItemsFrom(const QJsonValue& v, unsigned groupId, QVector<KelRefPtr<T>>& out)
{
    out.clear();
    for (const QJsonValue& e : v.toArray()) {
        auto item = KelRefPtr<T>::Adopt(T::CreateObject());
        item->FromJson(e.toObject());
        if (groupId)
            item->SetGroupId(groupId);
        out.append(item);
    }
}

} // namespace

QJsonObject IVMSDataGRP::ToJson() const
{
    QJsonObject o = IVMSData::ToJson();
    o.insert(QStringLiteral("videos"), ItemsJson(m_video));
    o.insert(QStringLiteral("alarmins"), ItemsJson(m_alarmIn));
    if (!m_added.isEmpty())
        o.insert(QStringLiteral("added"), QJsonArray::fromStringList(m_added));
    if (!m_removed.isEmpty())
        o.insert(QStringLiteral("removed"), QJsonArray::fromStringList(m_removed));
    return o;
}

int IVMSDataGRP::FromJson(const QJsonObject& obj)
{
    IVMSData::FromJson(obj);
    if (obj.contains(QStringLiteral("videos")))
        ItemsFrom(obj.value(QStringLiteral("videos")), 0, m_video);
    if (obj.contains(QStringLiteral("alarmins")))
        ItemsFrom(obj.value(QStringLiteral("alarmins")), 0, m_alarmIn);
    auto strings = [&](const char* key, QStringList& out) {
        if (!obj.contains(QLatin1String(key)))
            return;
        out.clear();
        for (const QJsonValue& v : obj.value(QLatin1String(key)).toArray())
            out.append(v.toString());
    };
    strings("added", m_added);
    strings("removed", m_removed);
    return 0;
}

void IVMSDataGRP::Clear()
{
    IVMSData::Clear();
    m_video.clear();
    m_alarmIn.clear();
    ClearChangeItems();
}

// --- Map binder ------------------------------------------------------------------------------

namespace {
QJsonArray PointsJson(const QVector<EMapPointItem>& points)
{
    QJsonArray a;
    for (const EMapPointItem& p : points) {
        QJsonObject o;
        o.insert(QStringLiteral("id"), double(p.id));
        o.insert(QStringLiteral("grpid"), double(p.groupId));
        o.insert(QStringLiteral("x"), p.x);
        o.insert(QStringLiteral("y"), p.y);
        o.insert(QStringLiteral("reserved"), p.reserved);
        o.insert(QStringLiteral("start"), p.startAngle);
        o.insert(QStringLiteral("end"), p.endAngle);
        o.insert(QStringLiteral("radius"), p.radius);
        a.append(o);
    }
    return a;
}

QVector<EMapPointItem> PointsFrom(const QJsonValue& v)
{
    QVector<EMapPointItem> points;
    for (const QJsonValue& e : v.toArray()) {
        const QJsonObject o = e.toObject();
        EMapPointItem p;
        p.id = unsigned(o.value(QStringLiteral("id")).toDouble());
        p.groupId = unsigned(o.value(QStringLiteral("grpid")).toDouble());
        p.x = o.value(QStringLiteral("x")).toDouble();
        p.y = o.value(QStringLiteral("y")).toDouble();
        p.reserved = o.value(QStringLiteral("reserved")).toDouble();
        p.startAngle = o.value(QStringLiteral("start")).toDouble();
        p.endAngle = o.value(QStringLiteral("end")).toDouble(120);
        p.radius = o.value(QStringLiteral("radius")).toInt(50);
        points.append(p);
    }
    return points;
}
} // namespace

int IVMSDataEMAPBinder::DeleteHotzone(int index)
{
    if (index < 0 || index >= m_zones.size())
        return -1;
    m_zones.remove(index);
    return 0;
}

QJsonObject IVMSDataEMAPBinder::ToJson() const
{
    QJsonObject o = IVMSData::ToJson();
    o.insert(QStringLiteral("videos"), PointsJson(m_videos));
    o.insert(QStringLiteral("alarmins"), PointsJson(m_alarms));
    o.insert(QStringLiteral("hotzones"), PointsJson(m_zones));
    return o;
}

int IVMSDataEMAPBinder::FromJson(const QJsonObject& obj)
{
    IVMSData::FromJson(obj);
    if (obj.contains(QStringLiteral("videos")))
        m_videos = PointsFrom(obj.value(QStringLiteral("videos")));
    if (obj.contains(QStringLiteral("alarmins")))
        m_alarms = PointsFrom(obj.value(QStringLiteral("alarmins")));
    if (obj.contains(QStringLiteral("hotzones")))
        m_zones = PointsFrom(obj.value(QStringLiteral("hotzones")));
    return 0;
}

void IVMSDataEMAPBinder::Clear()
{
    IVMSData::Clear();
    ClearItems();
}

// --- Map record ------------------------------------------------------------------------------

QJsonObject IVMSDataEMAP::ToJson() const
{
    QJsonObject o = IVMSData::ToJson();
    o.insert(QStringLiteral("pic"), QString::fromLatin1(m_data.ToByteArray()));
    return o;
}

int IVMSDataEMAP::FromJson(const QJsonObject& obj)
{
    IVMSData::FromJson(obj);
    if (obj.contains(QStringLiteral("pic")))
        m_data = obj.value(QStringLiteral("pic")).toString().toLatin1();
    return 0;
}

void IVMSDataEMAP::Clear()
{
    IVMSData::Clear();
    m_data.Empty();
}
