#pragma once

// Objects of the event service: configuration entries of a device's events, handling notes and
// the operation-log record. Events themselves are IVMSEvent (SightCore/VMSDataTypes.h).

#include <SightCore/VMSDataTypes.h>

#include <KelBase/CKelTime.h>

#include <KelBase/KelRefPtr.h>

#include <QJsonArray>
#include <QSet>

#include <set>

#include <algorithm>
#include <map>

namespace PellEventType {
enum : int {
    EventCFG = 2819,
    EventNote = 2820,
    EventNote2 = 2821,
    OperationLog = 1025,
    EventQuery = 2822,
};
}

// One event code on one channel (channel index from 1, 512 + alarm input, 2000 + network
// alarm) of a device: whether it is on, its priority, linkage record and alarm-preview list
// ("12_1,12_3", at most four pairs; empty: none).
#define IVMSEventCFG_FIELDS(F)            \
    F(unsigned, DevID, "devid")           \
    F(unsigned, Event, "event")           \
    F(int, ChanID, "chan")                \
    F(bool, Enabled, "enabled")           \
    F(int, Priority, "priority")          \
    F(QByteArray, EventACTData, "act")    \
    F(QString, AlarmPreviewText, "preview")

class IVMSEventCFG : public IVMSData
{
    VMS_DATA_TYPE(IVMSEventCFG, IVMSData, PellEventType::EventCFG, IVMSEventCFG_FIELDS)
public:
    quint64 GetKey() const { return IVMSEvent::GetEventID(m_Event, m_ChanID); }
    bool IsEnabled() const { return m_Enabled; }
    void Enable(bool on) { m_Enabled = on; }
    tag_EVTACT& GetEventACT()
    {
        if (m_EventACTData.size() < int(sizeof(tag_EVTACT)))
            m_EventACTData.append(QByteArray(int(sizeof(tag_EVTACT)) - m_EventACTData.size(), '\0'));
        return *reinterpret_cast<tag_EVTACT*>(m_EventACTData.data());
    }
    // Copies the whole record, bytes after the four known fields included.
    void SetEventACT(const QByteArray& record) { m_EventACTData = record; }
    void SetEventACT(const tag_EVTACT& act)
    {
        GetEventACT() = act;
    }
    quint32 GetACTTask() { return GetEventACT().task; }
    quint8 GetACTSound() { return GetEventACT().sound; }
    bool IsACTEmail() { return GetEventACT().email != 0; }
    bool IsACTEmap() { return GetEventACT().emap != 0; }
    // Null when the entry opens no preview.
    QByteArray GetAlarmPreview() const { return m_AlarmPreviewText.toUtf8(); }
    void SetAlarmPreview(const char* text) { m_AlarmPreviewText = QString::fromUtf8(text ? text : ""); }
};

// The event configuration of one device (object type 2817, id = device id, stored with
// category 11): its entries by key, in key order. Copies and comparisons cover every entry
// and every byte of each entry's linkage record.
class IVMSEventDEV : public IVMSData
{
public:
    static constexpr int TypeId = 2817;
    using Table = std::map<quint64, KelRefPtr<IVMSEventCFG>>;

    IVMSEventDEV() : IVMSData(TypeId) {}
    static IVMSEventDEV* CreateObject() { return new IVMSEventDEV(); }

    const Table& GetTable() const { return m_table; }
    // The entry of a key, or null; the object keeps its reference.
    IVMSEventCFG* GetConfig(quint64 key) const
    {
        const auto it = m_table.find(key);
        return it == m_table.end() ? nullptr : it->second.Get();
    }
    // Puts a copy of entry in its key's place.
    void SetConfig(const IVMSEventCFG* entry)
    {
        if (!entry)
            return;
        auto copy = KelRefPtr<IVMSEventCFG>::Adopt(static_cast<IVMSEventCFG*>(entry->Duplicate()));
        const quint64 key = copy->GetKey();
        m_table[key] = std::move(copy);
    }
    // Family of a key: 1 device, 2 alarm input or network alarm, 3 channel.
    static int Family(quint64 key) { return int((key >> 24) & 0xFF); }

    bool HasDataBeyondFields() const override { return true; }
    void Clear() override
    {
        IVMSData::Clear();
        m_table.clear();
    }
    QJsonObject ToJson() const override
    {
        QJsonObject obj = IVMSData::ToJson();
        QJsonArray entries;
        for (const auto& entry : m_table)
            entries.append(entry.second->ToJson());
        obj.insert(QStringLiteral("entries"), entries);
        return obj;
    }
    int FromJson(const QJsonObject& obj) override
    {
        if (IVMSData::FromJson(obj) != 0)
            return -1;
        if (obj.contains(QStringLiteral("entries"))) {
            m_table.clear();
            for (const QJsonValue& value : obj.value(QStringLiteral("entries")).toArray()) {
                auto entry = KelRefPtr<IVMSEventCFG>::Adopt(IVMSEventCFG::CreateObject());
                entry->FromJson(value.toObject());
                const quint64 key = entry->GetKey();
                m_table[key] = std::move(entry);
            }
        }
        return 0;
    }

protected:
    IVMSData* CreateEmpty() const override { return new IVMSEventDEV(); }

private:
    Table m_table;
};

// A handling note of one event. Time in ms since the epoch (UTC), set by the event service.
#define IVMSEventNote_FIELDS(F)           \
    F(QString, User, "user")              \
    F(QString, Note, "note")              \
    F(unsigned, EVTDeviceID, "evtdevid")  \
    F(unsigned, EventID, "eventid")       \
    F(qint64, Time, "time")

class IVMSEventNote : public IVMSData
{
    VMS_DATA_TYPE(IVMSEventNote, IVMSData, PellEventType::EventNote, IVMSEventNote_FIELDS)
public:
    void SetUser(const char* user) { m_User = QString::fromUtf8(user ? user : ""); }
    void SetNote(const char* note) { m_Note = QString::fromUtf8(note ? note : ""); }
};

// One note for several events of one event server.
#define IVMSEventNote2_FIELDS(F)          \
    F(QString, User, "user")              \
    F(QString, Note, "note")              \
    F(unsigned, EVTDeviceID, "evtdevid")  \
    F(QList<unsigned>, EventIDs, "ids")

class IVMSEventNote2 : public IVMSData
{
    VMS_DATA_TYPE(IVMSEventNote2, IVMSData, PellEventType::EventNote2, IVMSEventNote2_FIELDS)
public:
    void AppendEventId(unsigned id)
    {
        if (!m_EventIDs.contains(id)) {
            m_EventIDs.append(id);
            std::sort(m_EventIDs.begin(), m_EventIDs.end());
        }
    }
    // The ids in ascending order.
    const QList<unsigned>& GetEventID() const { return m_EventIDs; }
};

// An operation-log record: log type (1 operation log), module (11 alarm management) and
// operation (7 handling note, 8 alarm mail sent, 9 alarm mail failed), the user and a detail
// text. Time in ms since the epoch, set when written.
struct tag_LOGVALUE
{
    int logType = 0;
    int module = 0;
    int operation = 0;
};

#define IVMSDataLOG_FIELDS(F)             \
    F(int, LogType, "logtype")            \
    F(int, Module, "module")              \
    F(int, Operation, "operation")        \
    F(QString, User, "user")              \
    F(QString, Detail, "detail")          \
    F(qint64, Time, "time")

class IVMSDataLOG : public IVMSData
{
    VMS_DATA_TYPE(IVMSDataLOG, IVMSData, PellEventType::OperationLog, IVMSDataLOG_FIELDS)
public:
    // The log item, writable in place; DornWriteLog reads it.
    tag_LOGVALUE& GetValue() { return m_value; }
    const tag_LOGVALUE& GetValue() const { return m_value; }

private:
    tag_LOGVALUE m_value;
};

// The conditions of one event search (DornEQueryEvents2): an event matches when it started
// within [TimeS, TimeE] (an empty time leaves that side open), its device's (GUID, address)
// is in the two sets, its source number and code are in theirs, its note count fits the
// handled state (-1 any, 0 no note, 1 one or more) and the bit (1 << priority) is in the
// priority mask. An empty set or a mask of 0 sets no condition.
#define IVMSEventQuery_FIELDS(F)

class IVMSEventQuery : public IVMSData
{
    VMS_DATA_TYPE(IVMSEventQuery, IVMSData, PellEventType::EventQuery, IVMSEventQuery_FIELDS)
public:
    CKelTime& GetTimeS() { return m_timeS; }
    CKelTime& GetTimeE() { return m_timeE; }
    const CKelTime& GetTimeS() const { return m_timeS; }
    const CKelTime& GetTimeE() const { return m_timeE; }
    std::set<QString>& GetTableGuid() { return m_guids; }
    std::set<QString>& GetTableAddr() { return m_addrs; }
    std::set<unsigned>& GetEventSRC() { return m_sources; }
    std::set<unsigned>& GetEventName() { return m_codes; }
    const std::set<QString>& GetTableGuid() const { return m_guids; }
    const std::set<QString>& GetTableAddr() const { return m_addrs; }
    const std::set<unsigned>& GetEventSRC() const { return m_sources; }
    const std::set<unsigned>& GetEventName() const { return m_codes; }
    void SetHandleStatus(int status) { m_handled = status; }
    int GetHandleStatus() const { return m_handled; }
    void SetPriorityMask(unsigned mask) { m_priorityMask = mask; }
    unsigned GetPriorityMask() const { return m_priorityMask; }

    int Copy(const IVMSData* src, int mode = 1) override
    {
        IVMSData::Copy(src, mode);
        if (const auto* q = dynamic_cast<const IVMSEventQuery*>(src)) {
            m_timeS = q->m_timeS;
            m_timeE = q->m_timeE;
            m_guids = q->m_guids;
            m_addrs = q->m_addrs;
            m_sources = q->m_sources;
            m_codes = q->m_codes;
            m_handled = q->m_handled;
            m_priorityMask = q->m_priorityMask;
        }
        return 0;
    }

private:
    CKelTime m_timeS;
    CKelTime m_timeE;
    std::set<QString> m_guids;
    std::set<QString> m_addrs;
    std::set<unsigned> m_sources;
    std::set<unsigned> m_codes;
    int m_handled = -1;
    unsigned m_priorityMask = 0;
};
