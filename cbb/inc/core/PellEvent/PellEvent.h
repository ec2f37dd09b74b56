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
#include <cstddef>
#include <cstring>
#include <map>

namespace PellEventType {
enum : int {
    EventCFG = 2819,
    EventNote = 2820,
    EventNote2 = 2821,
    OperationLog = 1025,
    LogCommand = 1026,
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

// A log record, laid out as the log page reads it. Texts are NUL-terminated UTF-8; a negative
// log type, module, operation, device type, channel type or detail means the record gives none.
// Log types: 0 system, 1 operation. Modules: 1 devices, 2 accounts, 3 groups, 4 logs,
// 11 alarms, 32767 sessions (operations 5 login, 6 logout). Operations: 0 add, 1 delete,
// 2 change, 3 log search, 4 log clear, 7 handling note, 8 alarm mail sent, 9 alarm mail failed.
struct tag_LOGITEM
{
    PackedDeviceTime time = 0; // UTC fields
    int logType = -1;
    int module = -1;
    int operation = -1;
    char userName[64] = {};
    int deviceType = -1;
    char deviceName[256] = {};
    char groupName[256] = {};
    int channelType = -1;
    char channelName[256] = {};
    char objectName[256] = {};
    int objectType = -1;
    int detail = -1;
};
static_assert(offsetof(tag_LOGITEM, time) == 0 && offsetof(tag_LOGITEM, logType) == 4 &&
                  offsetof(tag_LOGITEM, module) == 8 && offsetof(tag_LOGITEM, operation) == 12 &&
                  offsetof(tag_LOGITEM, userName) == 16 && offsetof(tag_LOGITEM, deviceType) == 80 &&
                  offsetof(tag_LOGITEM, deviceName) == 84 && offsetof(tag_LOGITEM, groupName) == 340 &&
                  offsetof(tag_LOGITEM, channelType) == 596 && offsetof(tag_LOGITEM, channelName) == 600 &&
                  offsetof(tag_LOGITEM, objectName) == 856 && offsetof(tag_LOGITEM, objectType) == 1112 &&
                  offsetof(tag_LOGITEM, detail) == 1116,
              "log record layout");
using tag_LOGVALUE = tag_LOGITEM;

// Copies text into a fixed field as UTF-8, cut at a character boundary so that it fits with
// its terminating NUL.
template <size_t N>
inline void VMSCopyLogText(char (&field)[N], const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    int n = qMin(utf8.size(), int(N) - 1);
    // Back up over continuation bytes so a multi-byte character is kept whole or dropped.
    if (n < utf8.size())
        while (n > 0 && (uchar(utf8[n]) & 0xC0) == 0x80)
            --n;
    memcpy(field, utf8.constData(), size_t(n));
    field[n] = '\0';
}

template <size_t N>
inline QString VMSLogText(const char (&field)[N])
{
    return QString::fromUtf8(field, int(qstrnlen(field, N)));
}

// A log record object (data category 4). The record (GetValue) is what is stored and searched;
// User and Detail are older text fields that DornWriteLog still takes: a user name set there is
// used when the record's own is empty. Time in ms since the epoch, set when written.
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
    tag_LOGITEM& GetValue() { return m_value; }
    const tag_LOGITEM& GetValue() const { return m_value; }

private:
    tag_LOGITEM m_value;
};

// A log search (operation 1: the records of [start, end], both UTC and both ends included,
// whose log type n has bit n set in the mask) or a clear (operation 2) for DornSearchLog and
// DornClearLog.
#define IVMSCmdLOG_FIELDS(F)

class IVMSCmdLOG : public IVMSData
{
    VMS_DATA_TYPE(IVMSCmdLOG, IVMSData, PellEventType::LogCommand, IVMSCmdLOG_FIELDS)
public:
    struct tag_CMD_ITEM
    {
        int operation = 0;
        int reserved = 0;
        CKelTime start;
        CKelTime end;
        unsigned logTypeMask = 0;
    };
    tag_CMD_ITEM& GetValue() { return m_value; }
    const tag_CMD_ITEM& GetValue() const { return m_value; }

private:
    tag_CMD_ITEM m_value;
};
static_assert(offsetof(IVMSCmdLOG::tag_CMD_ITEM, operation) == 0 && offsetof(IVMSCmdLOG::tag_CMD_ITEM, start) == 8 &&
                  offsetof(IVMSCmdLOG::tag_CMD_ITEM, end) == 24 &&
                  offsetof(IVMSCmdLOG::tag_CMD_ITEM, logTypeMask) == 40,
              "log command layout");

// The conditions of one event search (DornEQueryEvents2): an event matches when it started
// within [TimeS, TimeE] (an empty time leaves that side open), its device's (GUID, address)
// is in the two sets, its device's store id is in the device set, its source number and code are in theirs, its note count fits the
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
    std::set<unsigned>& GetTableDevId() { return m_devIds; }
    std::set<unsigned>& GetEventSRC() { return m_sources; }
    std::set<unsigned>& GetEventName() { return m_codes; }
    const std::set<QString>& GetTableGuid() const { return m_guids; }
    const std::set<QString>& GetTableAddr() const { return m_addrs; }
    const std::set<unsigned>& GetTableDevId() const { return m_devIds; }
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
            m_devIds = q->m_devIds;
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
    std::set<unsigned> m_devIds;
    std::set<unsigned> m_sources;
    std::set<unsigned> m_codes;
    int m_handled = -1;
    unsigned m_priorityMask = 0;
};
