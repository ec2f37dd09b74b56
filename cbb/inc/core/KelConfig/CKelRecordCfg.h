#pragma once

// A device's record configuration (IO-control 99 reads it, 100 writes it): per channel a weekly
// guard schedule, a list of time periods for each weekday, each period enabled per defence kind.

#include <KelConfig/CKelTimePeriod.h>

#include <QJsonObject>

#include <memory>
#include <vector>

// Weekdays of a schedule.
enum KelEmWeekday : int {
    KelSunday = 0,
    KelMonday = 1,
    KelTuesday = 2,
    KelWednesday = 3,
    KelThursday = 4,
    KelFriday = 5,
    KelSaturday = 6,
    KelWeekdayCount = 7
};

// Kinds a period can be enabled for.
enum KelEmDefenseType : int {
    KelDefenseMotion = 1, // motion detection
    KelDefenseAlarm = 2,  // alarm input
    KelDefenseCommon = 4, // timed (common) recording
};

class CKelAlarmScheduleCfg
{
public:
    // Periods a device keeps per weekday at most; a write with more is refused.
    static constexpr int MaxPeriodsPerDay = 8;

    CKelAlarmScheduleCfg() = default;
    CKelAlarmScheduleCfg(const CKelAlarmScheduleCfg& other) { *this = other; }
    CKelAlarmScheduleCfg& operator=(const CKelAlarmScheduleCfg& other)
    {
        if (this == &other)
            return *this;
        for (int d = 0; d < KelWeekdayCount; ++d) {
            m_days[d].clear();
            for (const auto& p : other.m_days[d])
                m_days[d].push_back(std::make_unique<CKelTimePeriod>(*p));
        }
        return *this;
    }

    // 0 for a day out of range.
    int GetPeriodCount(int day) const { return Valid(day) ? int(m_days[day].size()) : 0; }
    // Owned by the schedule and stable until the day is cleared; null out of range.
    CKelTimePeriod* GetPeriod(int day, int index)
    {
        return Valid(day) && index >= 0 && index < int(m_days[day].size()) ? m_days[day][size_t(index)].get() : nullptr;
    }
    const CKelTimePeriod* GetPeriod(int day, int index) const
    {
        return const_cast<CKelAlarmScheduleCfg*>(this)->GetPeriod(day, index);
    }
    // Appends a copy; the schedule keeps it. False (nothing added) for a day out of range.
    bool AddPeriod(int day, const CKelTimePeriod& period)
    {
        if (!Valid(day))
            return false;
        m_days[day].push_back(std::make_unique<CKelTimePeriod>(period));
        return true;
    }
    void RemoveAllPeriods(int day)
    {
        if (Valid(day))
            m_days[day].clear();
    }
    void RemoveAll()
    {
        for (auto& d : m_days)
            d.clear();
    }

private:
    static bool Valid(int day) { return day >= 0 && day < KelWeekdayCount; }
    std::vector<std::unique_ptr<CKelTimePeriod>> m_days[KelWeekdayCount];
};

class CKelRecChannelInfo
{
public:
    CKelRecChannelInfo() = default;
    explicit CKelRecChannelInfo(int channel) : m_channel(channel) {}
    // 0-based channel index.
    int GetChannel() const { return m_channel; }
    void SetChannel(int channel) { m_channel = channel; }
    // Belongs to the entry (and so to the record configuration).
    CKelAlarmScheduleCfg* GetGuardSchedule() { return &m_guard; }
    const CKelAlarmScheduleCfg* GetGuardSchedule() const { return &m_guard; }
    // Settings of the entry this layer does not model; written back as they were read.
    const QJsonObject& GetExtra() const { return m_extra; }
    void SetExtra(const QJsonObject& extra) { m_extra = extra; }

private:
    int m_channel = 0;
    CKelAlarmScheduleCfg m_guard;
    QJsonObject m_extra;
};

class CKelRecordCfg
{
public:
    // The channel (0-based) that the next read asks for and a write is meant for; -1 every one.
    void SetRelatedChannel(int channel) { m_related = channel; }
    int GetRelatedChannel() const { return m_related; }

    int GetRecChannelCount() const { return int(m_channels.size()); }
    // By position; null out of range.
    CKelRecChannelInfo* GetRecChannel(int position)
    {
        return position >= 0 && position < int(m_channels.size()) ? m_channels[size_t(position)].get() : nullptr;
    }
    // The entry of a channel index; null when the record has none.
    CKelRecChannelInfo* FindRecChannel(int channel)
    {
        for (auto& c : m_channels) {
            if (c->GetChannel() == channel)
                return c.get();
        }
        return nullptr;
    }
    // Adds an entry (a copy), or replaces the one of the same channel; the stored entry.
    CKelRecChannelInfo* AddRecChannel(const CKelRecChannelInfo& info)
    {
        if (CKelRecChannelInfo* old = FindRecChannel(info.GetChannel())) {
            *old = info;
            return old;
        }
        m_channels.push_back(std::make_unique<CKelRecChannelInfo>(info));
        return m_channels.back().get();
    }
    void RemoveAll() { m_channels.clear(); }

private:
    int m_related = -1;
    std::vector<std::unique_ptr<CKelRecChannelInfo>> m_channels;
};
