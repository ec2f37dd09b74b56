#include <SightCore/VMSDataCruise.h>

#include <KelBase/KelRefPtr.h>

#include <QJsonArray>

// --- Channel entries ------------------------------------------------------------------------

int IVMSDataCruiseChan::Copy(const IVMSData* src, int mode)
{
    const int rc = IVMSData::Copy(src, mode);
    if (rc == 0 && src != this)
        m_url = static_cast<const IVMSDataCruiseChan*>(src)->m_url;
    return rc;
}

void IVMSDataCruiseChan::Clear()
{
    IVMSData::Clear();
    m_url.clear();
}

// --- Tasks ----------------------------------------------------------------------------------

namespace {
IVMSDataCruiseChan* Chan(IVMSData* data)
{
    return VMSDataCast<IVMSDataCruiseChan>(data);
}

QJsonArray ArrayJson(const IVMSArray* array)
{
    QJsonArray out;
    for (IVMSData* d : array->GetTable())
        out.append(d->ToJson());
    return out;
}

// Reads elements of one type from a JSON array into array (replacing its contents).
template <class T>
void ReadArray(IVMSArray* array, const QJsonValue& value)
{
    array->Clear();
    for (const QJsonValue& v : value.toArray()) {
        auto item = KelRefPtr<T>::Adopt(T::CreateObject());
        if (item->FromJson(v.toObject()) == 0)
            array->Add(item.Get());
    }
}
} // namespace

IVMSDataCruiseTask::~IVMSDataCruiseTask()
{
    if (m_chans)
        m_chans->Release();
}

IVMSArray* IVMSDataCruiseTask::GetChans() const
{
    if (!m_chans)
        m_chans = IVMSArray::CreateObject();
    return m_chans;
}

int IVMSDataCruiseTask::InsertChannel(IVMSDataCruiseChan* chan)
{
    return chan ? GetChans()->Add(chan) : -1;
}

int IVMSDataCruiseTask::GetGridItems(IVMSArray* out, int window) const
{
    if (!out)
        return 0;
    int count = 0;
    for (IVMSData* d : GetChans()->GetTable()) {
        IVMSDataCruiseChan* c = Chan(d);
        if (c && int(c->GetGridNumber()) == window) {
            out->Add(c);
            ++count;
        }
    }
    return count;
}

IVMSDataCruiseChan* IVMSDataCruiseTask::GetCruiseChnByID(int id) const
{
    for (IVMSData* d : GetChans()->GetTable()) {
        if (Chan(d) && int(d->GetID()) == id)
            return Chan(d);
    }
    return nullptr;
}

IVMSDataCruiseChan* IVMSDataCruiseTask::IsCruiseChnExist(int channelId, int window) const
{
    for (IVMSData* d : GetChans()->GetTable()) {
        IVMSDataCruiseChan* c = Chan(d);
        if (c && int(c->GetChnID()) == channelId && int(c->GetGridNumber()) == window)
            return c;
    }
    return nullptr;
}

int IVMSDataCruiseTask::DeleteFirstCruizeChn(int channelId, int window)
{
    IVMSDataCruiseChan* c = IsCruiseChnExist(channelId, window);
    return c ? GetChans()->Delete(c) : -1;
}

int IVMSDataCruiseTask::DeleteItemByID(int id)
{
    IVMSDataCruiseChan* c = GetCruiseChnByID(id);
    return c ? GetChans()->Delete(c) : -1;
}

int IVMSDataCruiseTask::DeleteItemsByGridIndex(int window)
{
    int removed = 0;
    for (;;) {
        IVMSDataCruiseChan* found = nullptr;
        for (IVMSData* d : GetChans()->GetTable()) {
            if (Chan(d) && int(Chan(d)->GetGridNumber()) == window) {
                found = Chan(d);
                break;
            }
        }
        if (!found)
            return removed;
        GetChans()->Delete(found);
        ++removed;
    }
}

unsigned IVMSDataCruiseTask::NextChannelId() const
{
    unsigned top = 0;
    for (IVMSData* d : GetChans()->GetTable())
        top = qMax(top, d->GetID());
    return top + 1;
}

int IVMSDataCruiseTask::Copy(const IVMSData* src, int mode)
{
    if (src == this)
        return 0;
    const auto* other = dynamic_cast<const IVMSDataCruiseTask*>(src);
    if (!other || src->GetObjectID() != GetObjectID())
        return -1;
    const int rc = IVMSData::Copy(src, mode);
    if (rc == 0)
        GetChans()->Copy(other->GetChans(), mode);
    return rc;
}

QJsonObject IVMSDataCruiseTask::ToJson() const
{
    QJsonObject o = IVMSData::ToJson();
    o.insert(QStringLiteral("chans"), ArrayJson(GetChans()));
    return o;
}

int IVMSDataCruiseTask::FromJson(const QJsonObject& obj)
{
    const int rc = IVMSData::FromJson(obj);
    if (rc == 0 && obj.contains(QStringLiteral("chans")))
        ReadArray<IVMSDataCruiseChan>(GetChans(), obj.value(QStringLiteral("chans")));
    return rc;
}

void IVMSDataCruiseTask::Clear()
{
    IVMSData::Clear();
    GetChans()->Clear();
}

unsigned IVMSVirtualCruiseTask::GetRelateDataID(int objectType) const
{
    return objectType == VMSType::User ? m_User : IVMSDataCruiseTask::GetRelateDataID(objectType);
}

// --- Plans ----------------------------------------------------------------------------------

namespace {
const QString StartFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

CKelTime IVMSDataCruiseScheduleItem::GetStartTime() const
{
    if (m_StartText.isEmpty())
        return CKelTime();
    return CKelTime(QDateTime::fromString(m_StartText, StartFormat));
}

void IVMSDataCruiseScheduleItem::SetStartTime(const CKelTime& time)
{
    m_StartText = time.IsEmpty() ? QString() : time.ToQDateTime().toString(StartFormat);
}

QString IVMSDataCruiseScheduleItem::TimeOfDay() const
{
    return m_StartText.mid(11, 8);
}

IVMSDataCruiseSchedule::~IVMSDataCruiseSchedule()
{
    if (m_items)
        m_items->Release();
}

IVMSArray* IVMSDataCruiseSchedule::Items() const
{
    if (!m_items)
        m_items = IVMSArray::CreateObject();
    return m_items;
}

int IVMSDataCruiseSchedule::InsertItem(IVMSData* item)
{
    return VMSDataCast<IVMSDataCruiseScheduleItem>(item) ? Items()->Add(item) : -1;
}

QJsonObject IVMSDataCruiseSchedule::ToJson() const
{
    QJsonObject o = IVMSData::ToJson();
    o.insert(QStringLiteral("items"), ArrayJson(Items()));
    return o;
}

int IVMSDataCruiseSchedule::FromJson(const QJsonObject& obj)
{
    const int rc = IVMSData::FromJson(obj);
    if (rc == 0 && obj.contains(QStringLiteral("items")))
        ReadArray<IVMSDataCruiseScheduleItem>(Items(), obj.value(QStringLiteral("items")));
    return rc;
}

void IVMSDataCruiseSchedule::Clear()
{
    IVMSData::Clear();
    Items()->Clear();
}
