#include <SightCore/VMSDataTypes.h>

#include <KelBase/CKelString.h>

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {
const QList<tag_ITEMSCH>& NoItems()
{
    static const QList<tag_ITEMSCH> none;
    return none;
}
} // namespace

const QList<tag_ITEMSCH>& IVMSDataSCH::GetSchedule(int day) const
{
    return day >= 0 && day < Days ? m_days[day] : NoItems();
}

bool IVMSDataSCH::Add(int day, int start, int length)
{
    // The end is computed in 64 bits: a huge length must not wrap into the day.
    if (day < 0 || day >= Days || start < 0 || length <= 0 || qint64(start) + length > DaySeconds)
        return false;
    QList<tag_ITEMSCH>& items = m_days[day];
    const tag_ITEMSCH item{start, start + length};
    auto at = std::upper_bound(items.begin(), items.end(), item,
                               [](const tag_ITEMSCH& a, const tag_ITEMSCH& b) { return a.start < b.start; });
    items.insert(at, item);
    return true;
}

void IVMSDataSCH::Clear()
{
    for (auto& d : m_days)
        d.clear();
}

bool IVMSDataSCH::IsEmpty() const
{
    for (const auto& d : m_days)
        if (!d.isEmpty())
            return false;
    return true;
}

bool IVMSDataSCH::IsValid() const
{
    for (const auto& d : m_days) {
        int lastEnd = -1;
        for (const tag_ITEMSCH& it : d) {
            if (it.start < 0 || it.start >= it.end || it.end > DaySeconds)
                return false;
            if (it.start < lastEnd)
                return false;
            lastEnd = it.end;
        }
    }
    return true;
}

bool IVMSDataSCH::Contains(int day, int second) const
{
    for (const tag_ITEMSCH& it : GetSchedule(day))
        if (second >= it.start && second < it.end)
            return true;
    return false;
}

void IVMSDataSCH::CopyFrom(const IVMSDataSCH& other)
{
    for (int i = 0; i < Days; ++i)
        m_days[i] = other.m_days[i];
}

bool IVMSDataSCH::Equals(const IVMSDataSCH& other) const
{
    for (int i = 0; i < Days; ++i)
        if (m_days[i] != other.m_days[i])
            return false;
    return true;
}

QJsonArray IVMSDataSCH::ToJson() const
{
    QJsonArray days;
    for (const auto& d : m_days) {
        QJsonArray items;
        for (const tag_ITEMSCH& it : d)
            items.append(QJsonArray{it.start, it.end});
        days.append(items);
    }
    return days;
}

void IVMSDataSCH::FromJson(const QJsonArray& days)
{
    Clear();
    for (int i = 0; i < Days && i < days.size(); ++i) {
        for (const QJsonValue& v : days.at(i).toArray()) {
            const QJsonArray pair = v.toArray();
            if (pair.size() != 2)
                continue;
            // Kept as read (sorted), so that IsValid judges what was stored.
            tag_ITEMSCH item{pair.at(0).toInt(), pair.at(1).toInt()};
            auto at = std::upper_bound(m_days[i].begin(), m_days[i].end(), item,
                                       [](const tag_ITEMSCH& a, const tag_ITEMSCH& b) { return a.start < b.start; });
            m_days[i].insert(at, item);
        }
    }
}

void IVMSDataCHNRec::SetRecSTM(int slot, int stream)
{
    if (slot < 0 || slot > 2)
        return;
    while (m_RecSTMs.size() <= slot)
        m_RecSTMs.append(-1);
    m_RecSTMs[slot] = stream;
}

int IVMSDataCHNRec::GetRecSTM(int slot) const
{
    return slot >= 0 && slot < m_RecSTMs.size() ? m_RecSTMs.at(slot) : -1;
}

void IVMSDataCHNRec::SetURL(int index, const QString& url)
{
    if (index < 0 || index > 15)
        return;
    while (m_URLs.size() <= index)
        m_URLs.append(QString());
    m_URLs[index] = url;
}

KelRefPtr<IVMSDataSCH>& IVMSDataCHNRec::Sch(int type) const
{
    KelRefPtr<IVMSDataSCH>& s = m_sch[type];
    if (!s)
        s = KelRefPtr<IVMSDataSCH>::Adopt(IVMSDataSCH::CreateObject());
    return s;
}

IVMSDataSCH* IVMSDataCHNRec::GetSchedule(int type) const
{
    return type >= 0 && type < 3 ? Sch(type).Get() : nullptr;
}

bool IVMSDataCHNRec::IsScheduleEmpty() const
{
    for (int i = 0; i < 3; ++i)
        if (!Sch(i)->IsEmpty())
            return false;
    return true;
}

bool IVMSDataCHNRec::IsScheduleValid() const
{
    for (int i = 0; i < 3; ++i)
        if (!Sch(i)->IsValid())
            return false;
    return true;
}

unsigned IVMSDataCHNRec::GetRelateDataID(int objectType) const
{
    if (objectType == VMSType::Channel || objectType == VMSType::GroupVideoItem)
        return m_ChnID;
    if (objectType == VMSType::Device)
        return m_DevID;
    return IVMSData::GetRelateDataID(objectType);
}

QJsonObject IVMSDataCHNRec::ToJson() const
{
    QJsonObject o = IVMSData::ToJson();
    QJsonArray sch;
    for (int i = 0; i < 3; ++i)
        sch.append(Sch(i)->ToJson());
    o.insert(QStringLiteral("schedules"), sch);
    return o;
}

int IVMSDataCHNRec::FromJson(const QJsonObject& obj)
{
    const int rc = IVMSData::FromJson(obj);
    if (rc)
        return rc;
    if (obj.contains(QStringLiteral("schedules"))) {
        const QJsonArray sch = obj.value(QStringLiteral("schedules")).toArray();
        for (int i = 0; i < 3; ++i)
            Sch(i)->FromJson(sch.at(i).toArray());
    }
    return 0;
}

void IVMSDataCHNRec::Clear()
{
    IVMSData::Clear();
    for (int i = 0; i < 3; ++i)
        Sch(i)->Clear();
}

const char* IVMSText::GetText() const
{
    m_utf8 = m_Value.toUtf8();
    return m_utf8.constData();
}

void IVMSText::SetText(const QString& text)
{
    m_Value = text;
}

bool IVMSDataDEV::GetCUID(CKelString& text, int chnIndex) const
{
    const QString cuid = GetCUID(chnIndex);
    text = cuid;
    return !cuid.isEmpty();
}

QString IVMSDataDEV::GetCUID(int chnIndex) const
{
    // Device ids stay with a device for as long as it is stored, whatever its address, account
    // or GUID later become: 10 + 1 + at most 3 digits.
    if (GetID() == 0 || chnIndex < 1 || chnIndex > 999)
        return QString();
    return QStringLiteral("%1-%2").arg(GetID()).arg(chnIndex);
}
