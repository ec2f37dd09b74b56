#pragma once

// Cruise records (category 13): stored tasks (3329) with their channels, plans (3331) with
// their timed items, and the running cruise of one user on one live page (3333). Copies are
// deep: a copied task or plan owns copies of its channels or items.

#include <KelBase/CKelTime.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSData.h>

// Types of the entries inside tasks and plans; never stored on their own.
namespace VMSType {
enum : int {
    CruiseChan = 3330,
    CruiseScheduleItem = 3332,
};
}

// One channel entry of a task. Window (GridNumber) counts from 0, ChnIndex from 1; StreamType
// 0 automatic, 1 main, 2 sub, 3 third; TimeInterval is the dwell in seconds. Url is filled by the
// runner from the stored channel and device and may carry credentials: it is never stored and
// never logged.
#define IVMSDataCruiseChan_FIELDS(F)        \
    F(QString, Name, "name")                \
    F(unsigned, Seq, "seq")                 \
    F(unsigned, ChnIndex, "chnidx")         \
    F(unsigned, ChnID, "chnid")             \
    F(unsigned, DevID, "devid")             \
    F(unsigned, GrpID, "grpid")             \
    F(unsigned, TimeInterval, "interval")   \
    F(unsigned, StreamType, "stream")       \
    F(unsigned, GridNumber, "grid")

class IVMSDataCruiseChan : public IVMSData
{
    VMS_DATA_TYPE(IVMSDataCruiseChan, IVMSData, VMSType::CruiseChan, IVMSDataCruiseChan_FIELDS)
public:
    const QByteArray& GetUrl() const { return m_url; }
    void SetUrl(const QByteArray& url) { m_url = url; }
    int Copy(const IVMSData* src, int mode = 1) override;
    void Clear() override;

private:
    QByteArray m_url;
};

// A stored task. Layout is a predefined layout id, or the id of a stored custom layout (2563)
// when UserDefined is set. The channels of every window go into the JSON under "chans".
#define IVMSDataCruiseTask_FIELDS(F)        \
    F(QString, Name, "name")                \
    F(unsigned, Layout, "layout")           \
    F(bool, UserDefined, "userdefined")

class IVMSDataCruiseTask : public IVMSData
{
    VMS_DATA_TYPE(IVMSDataCruiseTask, IVMSData, VMSType::CruiseTask, IVMSDataCruiseTask_FIELDS)
public:
    bool IsUserDefined() const { return m_UserDefined; }

    // Every channel of every window, borrowed.
    IVMSArray* GetChans() const;
    // Adds a channel and keeps a reference; the new count, -1 for null.
    int InsertChannel(IVMSDataCruiseChan* chan);
    // Appends the channels of one window to out (which takes its references); the count added.
    int GetGridItems(IVMSArray* out, int window) const;
    // Borrowed; null when none.
    IVMSDataCruiseChan* GetCruiseChnByID(int id) const;
    IVMSDataCruiseChan* IsCruiseChnExist(int channelId, int window) const;
    // 0, or -1 when there is no such channel.
    int DeleteFirstCruizeChn(int channelId, int window);
    int DeleteItemByID(int id);
    // The number removed.
    int DeleteItemsByGridIndex(int window);
    // An id that no channel of the task carries (the largest plus one).
    unsigned NextChannelId() const;

    // Channels are copied with everything they hold (their runtime URL included).
    int Copy(const IVMSData* src, int mode = 1) override;
    bool HasDataBeyondFields() const override { return true; }
    QJsonObject ToJson() const override;
    int FromJson(const QJsonObject& obj) override;
    void Clear() override;

protected:
    ~IVMSDataCruiseTask() override;

private:
    mutable IVMSArray* m_chans = nullptr;
};

// The running cruise of one user on one live page. Type: 1 a group in one window, 2 a group
// over all windows, 3 a stored task (BindTaskID). Its name is "virtual-cruzie-task" in modes 1
// and 2. It belongs to its user (owner queries by user, type 513).
#define IVMSVirtualCruiseTask_FIELDS(F)     \
    F(unsigned, User, "user")               \
    F(unsigned, Premeta, "premeta")         \
    F(int, GridCount, "gridcount")          \
    F(bool, Runing, "running")              \
    F(int, Type, "type")                    \
    F(unsigned, BindTaskIDValue, "bindtask")

class IVMSVirtualCruiseTask : public IVMSDataCruiseTask
{
    VMS_DATA_TYPE(IVMSVirtualCruiseTask, IVMSDataCruiseTask, VMSType::VirtualCruiseTask, IVMSVirtualCruiseTask_FIELDS)
public:
    static constexpr const char* VirtualName = "virtual-cruzie-task";
    bool IsRunning() const { return m_Runing; }
    int GetBindTaskID() const { return int(m_BindTaskIDValue); }
    void SetBindTaskID(unsigned id) { m_BindTaskIDValue = id; }
    unsigned GetRelateDataID(int objectType) const override;
};

// One timed entry of a plan: the task it starts (by id, and its name) and the time of day.
#define IVMSDataCruiseScheduleItem_FIELDS(F) \
    F(QString, Name, "name")                 \
    F(unsigned, TaskID, "taskid")            \
    F(QString, StartText, "start")

class IVMSDataCruiseScheduleItem : public IVMSData
{
    VMS_DATA_TYPE(IVMSDataCruiseScheduleItem, IVMSData, VMSType::CruiseScheduleItem, IVMSDataCruiseScheduleItem_FIELDS)
public:
    // Kept as "yyyy-MM-dd HH:mm:ss" local time; an empty text reads as an empty time.
    CKelTime GetStartTime() const;
    void SetStartTime(const CKelTime& time);
    // "HH:mm:ss" of the start time: what plans compare items by.
    QString TimeOfDay() const;
};

// A plan; its items go into the JSON under "items".
#define IVMSDataCruiseSchedule_FIELDS(F)    \
    F(QString, Name, "name")

class IVMSDataCruiseSchedule : public IVMSData
{
    VMS_DATA_TYPE(IVMSDataCruiseSchedule, IVMSData, VMSType::CruiseSchedule, IVMSDataCruiseSchedule_FIELDS)
public:
    // Borrowed.
    IVMSArray* Items() const;
    // Adds an item and keeps a reference; the new count, -1 for null or another type.
    int InsertItem(IVMSData* item);

    bool HasDataBeyondFields() const override { return true; }
    QJsonObject ToJson() const override;
    int FromJson(const QJsonObject& obj) override;
    void Clear() override;

protected:
    ~IVMSDataCruiseSchedule() override;

private:
    mutable IVMSArray* m_items = nullptr;
};
