#pragma once

// Recording plans (category 7): the plan a recording server keeps for one channel, with three
// weekly schedules (record type 0, 1 and 2), and the small text object of the recording
// service's lists.

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSData.h>

#include <QJsonArray>
#include <QList>

class CKelString;

// One schedule item: seconds of the day, start inclusive, end exclusive.
struct tag_ITEMSCH
{
    int start = 0;
    int end = 0;
    bool operator==(const tag_ITEMSCH& o) const { return start == o.start && end == o.end; }
    bool operator!=(const tag_ITEMSCH& o) const { return !(*this == o); }
};

// A weekly schedule: per weekday (0 Sunday .. 6 Saturday) an ordered list of items.
// Reference counted; a plan owns its three schedules.
class IVMSDataSCH : public IKelRef
{
public:
    static constexpr int Days = 7;
    static constexpr int DaySeconds = 86400;
    static IVMSDataSCH* CreateObject() { return new IVMSDataSCH(); }

    // The items of a day, ordered by start; an empty list for a day out of 0..6.
    const QList<tag_ITEMSCH>& GetSchedule(int day) const;
    // Adds (start, start + length) to a day, in start order. Refused (false, nothing added) for
    // a day out of 0..6, a negative start, a length of 0 or less, or an end past 86400.
    bool Add(int day, int start, int length);
    void Clear();
    bool IsEmpty() const;
    // Every item inside the day and no two items of one day overlapping (touching is fine).
    bool IsValid() const;
    // Is the second of the day (0..86399) of weekday day inside an item?
    bool Contains(int day, int second) const;

    void CopyFrom(const IVMSDataSCH& other);
    bool Equals(const IVMSDataSCH& other) const;
    // [[[start, end], ...] x 7]; reading drops nothing, so a stored bad item stays visible to
    // IsValid.
    QJsonArray ToJson() const;
    void FromJson(const QJsonArray& days);

protected:
    IVMSDataSCH() = default;
    ~IVMSDataSCH() override = default;

private:
    QList<tag_ITEMSCH> m_days[Days];
};

// RecID: the recording server's device id. ChnID: the channel (1281, also the group video item
// id); DevID: its device. RecSTM: the stream per record type slot (0 main, 1 sub, 2 third).
// URLs: the channel's stream addresses (0 main, 1 sub, 2 third). Pwd and AccessKey are secrets:
// stores keep them sealed, and the recording service never answers or logs them.
#define IVMSDataCHNRec_FIELDS(F)           \
    F(unsigned, RecID, "recid")            \
    F(unsigned, ChnID, "chnid")            \
    F(unsigned, DevID, "devid")            \
    F(QString, Username, "user")           \
    F(QString, Pwd, "pwd")                 \
    F(QList<int>, RecSTMs, "streams")      \
    F(QString, Name, "name")               \
    F(QString, CUID, "cuid")               \
    F(QString, AccessKey, "accesskey")     \
    F(QStringList, URLs, "urls")

class IVMSDataCHNRec : public IVMSData
{
    VMS_DATA_TYPE(IVMSDataCHNRec, IVMSData, VMSType::RecordChannel, IVMSDataCHNRec_FIELDS)
public:
    // The spellings the callers use.
    void SetPassword(const QString& pwd) { m_Pwd = pwd; }
    const QString& GetPassword() const { return m_Pwd; }
    void SetKey(const QString& key) { m_AccessKey = key; }
    const QString& GetKey() const { return m_AccessKey; }
    // Stream of a slot (0..2); a slot never set reads -1.
    void SetRecSTM(int slot, int stream);
    int GetRecSTM(int slot) const;
    void SetURL(int index, const QString& url);
    QString GetURL(int index) const { return m_URLs.value(index); }

    // Schedule of record type 0, 1 or 2, owned by the record (null for another type).
    IVMSDataSCH* GetSchedule(int type) const;
    bool IsScheduleEmpty() const;
    // All three schedules valid (see IVMSDataSCH::IsValid).
    bool IsScheduleValid() const;

    unsigned GetRelateDataID(int objectType) const override;

    bool HasDataBeyondFields() const override { return true; }
    // The schedules go into the JSON under "schedules".
    QJsonObject ToJson() const override;
    int FromJson(const QJsonObject& obj) override;
    void Clear() override;

protected:
    ~IVMSDataCHNRec() override = default;

private:
    KelRefPtr<IVMSDataSCH>& Sch(int type) const;
    mutable KelRefPtr<IVMSDataSCH> m_sch[3];
};

// A text in a list of the recording service (the CUIDs it records).
#define IVMSText_FIELDS(F) F(QString, Value, "text")

class IVMSText : public IVMSData
{
    VMS_DATA_TYPE(IVMSText, IVMSData, VMSType::Text, IVMSText_FIELDS)
public:
    // UTF-8 of the text; valid as long as the object and its text live.
    const char* GetText() const;
    void SetText(const QString& text);

private:
    mutable QByteArray m_utf8;
};
